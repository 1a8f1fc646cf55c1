"""A paste refused because too much still waits for the server ("보낼 내용이 너무
많습니다 ... 다시 보내 주세요") is also wiped from the message line, so the user has
nothing left to send again.
    python3 tests/qa/repro/refused_paste_keeps_text.py"""
import random

from _common import check, finish, qa

srv = qa.Server("inspircd", flood=True)  # the server's own pace: about a line a second
kim = qa.Host("kim", srv.address)
kim.login("김철수")
kim.run('dialog 130 type 131 "방" ok', "call CreateChannel", 'wait tab "방"')
random.seed(2)
text = "".join(chr(0xAC00 + random.randrange(11172)) if i % 17 else " " for i in range(32000))
kim.run('input message "%s"' % text, "button 보내기", timeout=60)
kim.dump()
kim.run('input message "%s"' % ("둘째 " + text), "button 보내기", timeout=60)
d = kim.dump()
refused = [b["text"] for b in d["messageBoxes"] if "너무 많습니다" in b["text"]]
check(bool(refused), "the second paste is refused while the first still waits")
check(len(d["host"]["message"]) > 0, "the refused text stays in the message line (holds %d chars)" % len(d["host"]["message"]))
finish()
