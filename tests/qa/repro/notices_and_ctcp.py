"""What an ordinary IRC client or a network service sends that Confab never shows or
answers: a NOTICE to the room, a private NOTICE (how NickServ and ChanServ talk), and
the CTCP queries irssi's /ping and /ctcp version send.
    python3 tests/qa/repro/notices_and_ctcp.py"""
import time

from _common import check, finish, qa

srv = qa.Server("inspircd")
kim = qa.Host("kim", srv.address)
kim.login("김철수")
kim.run('dialog 130 type 131 "방" ok', "call CreateChannel", 'wait tab "방"')
kim.run(*["dialog any read 172 cancel"] * 3)
bob = qa.Raw(srv.port, "bob")
bob.send("JOIN #방")
kim.run('wait history "bob"')
kim.dump()
bob.send("NOTICE #방 :방 공지입니다")
bob.send("NOTICE 김철수 :This nickname is registered. Please identify.")
bob.send("PRIVMSG 김철수 :\x01PING 12345\x01")
bob.send("PRIVMSG 김철수 :\x01VERSION\x01")
bob.send("PRIVMSG #방 :끝")
kim.run('wait history "끝"')
time.sleep(1)
d = kim.dump()
shown = [h["text"] for h in d["rooms"][0]["history"]] + [r["text"] for r in d["reads"]] + \
        [b["text"] for b in d["messageBoxes"]] + [d["host"]["status"]]
check(any("방 공지입니다" in s for s in shown), "a NOTICE to the room is shown")
check(any("registered" in s for s in shown), "a private NOTICE is shown somewhere")
replies = bob.all("NOTICE bob :\x01")
check(any("PING 12345" in r for r in replies), "CTCP PING is answered (%s)" % replies)
finish()
