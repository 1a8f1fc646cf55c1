"""Answers every DNS question on ADDRESS:53 with REFUSED, so a server's lookups end at once.
    python3 dnsrefuse.py ADDRESS"""
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((sys.argv[1], 53))
while True:
    q, peer = s.recvfrom(4096)
    if len(q) < 12:
        continue
    # same id and question, QR=1, opcode kept, RCODE=5 (refused)
    flags = bytes([0x80 | (q[2] & 0x79), 0x05])
    s.sendto(q[:2] + flags + q[4:], peer)
