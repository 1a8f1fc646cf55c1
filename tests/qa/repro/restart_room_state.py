"""After the server restarts, the rooms come back, but their topics are gone, the host
is no longer host (an ordinary client that came back first holds the room), and the
room list is shown instead of the room the user was in.
    python3 tests/qa/repro/restart_room_state.py [inspircd|ngircd|hybrid]"""
import sys
import time

from _common import check, finish, qa

kind = sys.argv[1] if len(sys.argv) > 1 else "inspircd"
a = "김철수" if kind == "inspircd" else "kimcs"
srv = qa.Server(kind)
kim = qa.Host("kim", srv.address)
kim.login(a)
kim.run('dialog 130 type 131 "공개방" type 138 "원래 주제" ok', "call CreateChannel", 'wait tab "공개방"')
irc = qa.Raw(srv.port, "minji")
irc.send("JOIN #공개방")
kim.run('wait history "minji"')
srv.kill()
time.sleep(2)
srv.start()
# an ordinary client that reconnects and rejoins at once, as irssi's autoreconnect does
irc = qa.Raw(srv.port, "minji")
irc.send("JOIN #공개방")
kim.run("wait OnConnectionState 4 timeout 60", timeout=65)
time.sleep(3)
peer = qa.Raw(srv.port, "probe")
peer.send("LIST #공개방")
topic = peer.expect(" 322 | 323 ")
peer.send("NAMES #공개방")
names = peer.expect(" 353 ")
print(topic)
print(names)
check("원래 주제" in topic, "the topic is back after the restart")
check(("@" + a) in names, "the room's host is still its host")
d = kim.dump()
check(d["tabs"]["selected"] >= 2, "the room shown before the restart is shown after it (tab %d)" % d["tabs"]["selected"])
finish()
