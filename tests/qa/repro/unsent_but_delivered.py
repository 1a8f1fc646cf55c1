"""Lines a peer did receive are named "not sent" when the server dies before it
confirmed them, so the user sends them again.
    python3 tests/qa/repro/unsent_but_delivered.py [inspircd|ngircd|hybrid]"""
import sys
import time

from _common import check, finish, qa

kind = sys.argv[1] if len(sys.argv) > 1 else "inspircd"
srv = qa.Server(kind, flood=True)
kim = qa.Host("kim", srv.address)
kim.login("김철수" if kind == "inspircd" else "kimcs")
kim.run('dialog 130 type 131 "방" ok', "call CreateChannel", 'wait tab "방"')
bob = qa.Raw(srv.port, "bob")
bob.send("JOIN #방")
kim.run('wait history "bob"')
time.sleep(6)  # the server's penalty for joining passes
kim.run(*['call SendMessage "줄 %d"' % i for i in range(1, 9)])
bob.expect("줄 3", 30)
srv.kill()
got = [l.split(" :", 1)[1] for l in bob.all("PRIVMSG #")]
time.sleep(2)
unsent = [h.split(": ", 1)[1] for h in kim.history() if h.startswith("연결이 끊어져")]
print("peer received:", got)
print("named not sent:", unsent)
check(not [u for u in unsent if u in got], "no line the peer received is named not sent")
check(all(("줄 %d" % i) in got + unsent for i in range(1, 9)), "every line is received or named")
finish()
