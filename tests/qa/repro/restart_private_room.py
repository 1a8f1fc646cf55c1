"""A private room whose ordinary IRC member gets back first after a server restart comes
back open to anyone: its password and capacity are not set again, while Confab still
treats it as the private room it entered.
    python3 tests/qa/repro/restart_private_room.py [inspircd|ngircd|hybrid]"""
import sys
import time

from _common import check, finish, qa

kind = sys.argv[1] if len(sys.argv) > 1 else "inspircd"
srv = qa.Server(kind)
kim = qa.Host("kim", srv.address)
kim.login("김철수" if kind == "inspircd" else "kimcs")
kim.run('dialog 130 type 131 "비밀방" click 134 type 136 "pw12" ok', "call CreateChannel", 'wait tab "비밀방"')
irc = qa.Raw(srv.port, "minji")
irc.send("JOIN #비밀방 pw12")
kim.run('wait history "minji"')
srv.kill()
time.sleep(2)
srv.start()
irc = qa.Raw(srv.port, "minji")  # autoreconnect and autojoin, with the key, as irssi does
irc.send("JOIN #비밀방 pw12")
kim.run("wait OnConnectionState 4 timeout 60", timeout=65)
time.sleep(3)
stranger = qa.Raw(srv.port, "stranger")
stranger.send("JOIN #비밀방")
answer = stranger.expect(r"JOIN| 475 ")
print(answer)
check(" 475 " in answer, "a stranger without the password is kept out after the restart")
finish()
