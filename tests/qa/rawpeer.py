"""A plain IRC client that stays: reads lines to send from a FIFO, logs what it receives.
    python3 rawpeer.py PORT NICK DIR [ENCODING]
DIR/in is the FIFO (one line each; \\xNN and \\r escapes are decoded; utf-8 or ENCODING),
DIR/log what came in. Answers PING. Ends when the server closes or on "QUIT" written."""
import codecs, os, socket, sys, threading, time
port, nick, d = int(sys.argv[1]), sys.argv[2], sys.argv[3]
enc = sys.argv[4] if len(sys.argv) > 4 else "utf-8"
os.makedirs(d, exist_ok=True)
fifo = os.path.join(d, "in")
if not os.path.exists(fifo):
    os.mkfifo(fifo)
log = open(os.path.join(d, "log"), "ab", buffering=0)
s = socket.create_connection(("127.0.0.1", port))
def send(b):
    s.sendall(b + b"\r\n")
def reader():
    buf = b""
    while True:
        data = s.recv(65536)
        if not data:
            log.write(b"-- closed\n"); os._exit(0)
        buf += data
        while b"\n" in buf:
            line, buf = buf.split(b"\n", 1)
            line = line.rstrip(b"\r")
            if line.startswith(b"PING"):
                send(b"PONG" + line[4:])
            log.write(b"%.3f " % time.time() + line + b"\n")
threading.Thread(target=reader, daemon=True).start()
send(("NICK %s" % nick).encode(enc)); send(b"USER raw 0 * :raw peer")
while True:
    with open(fifo, "rb") as f:
        for line in f:
            line = line.rstrip(b"\n")
            if not line:
                continue
            b = codecs.escape_decode(line.decode("utf-8").encode(enc, "surrogateescape"))[0] if b"\\" in line else line.decode("utf-8").encode(enc)
            send(b)
