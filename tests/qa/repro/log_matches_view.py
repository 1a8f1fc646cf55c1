"""The conversation log is not what the room showed: lines a lost connection did not
send stand in it as said, the loss itself is not in it, and a peer's control
characters (terminal escapes) go to disk as they came.
    python3 tests/qa/repro/log_matches_view.py"""
import glob
import os
import time

from _common import check, finish, qa

srv = qa.Server("inspircd", flood=True)
kim = qa.Host("kim", srv.address)
kim.login("김철수")
kim.run('dialog 130 type 131 "방" ok', "call CreateChannel", 'wait tab "방"')
bob = qa.Raw(srv.port, "bob")
bob.send("JOIN #방")
kim.run('wait history "bob"')
bob.sendb(b"PRIVMSG #\xeb\xb0\xa9 :esc\x1b]0;owned\x07 \x1b[31mred")
kim.run('wait history "esc"')
kim.run(*['call SendMessage "줄 %d"' % i for i in range(1, 6)])
srv.kill()
time.sleep(2)
hist = kim.history()
log = open(glob.glob(os.path.join(kim.home, "data/confab/logs/*/#*/*.log"))[0], encoding="utf-8").read()
print(log)
check("\x1b" not in log and "\x07" not in log, "no terminal escape from a peer reaches the log file")
unsent = [h for h in hist if h.startswith("연결이 끊어져")]
check(not unsent or "끊어져" in log, "lines named not sent in the room are named so in the log")
finish()
