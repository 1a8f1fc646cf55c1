"""A dropped connection the server has not noticed yet (Wi-Fi gone, laptop asleep) leaves
the user's nickname held by the old connection. The automatic login then asks for a new
nickname in a dialog, and an unattended client never comes back, even after the server
lets the old connection go.
    python3 tests/qa/repro/ghost_nickname.py"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import tcpproxy  # noqa: E402

from _common import check, finish, qa

srv = qa.Server("inspircd")
px = tcpproxy.Proxy(0, srv.port)
kim = qa.Host("kim", "127.0.0.1:%d" % px.port)
kim.login("김철수")
kim.run('dialog 130 type 131 "방" ok', "call CreateChannel", 'wait tab "방"')
kim.dump()
# Nobody is there to answer: the script's answer for that dialog is Cancel.
kim.run("dialog 120 cancel")
px.cut_clients()
time.sleep(8)
d = kim.dump()
print(d["host"]["status"])
check(not [g for g in d["dialogs"] if g["template"] == 120], "the automatic login asks nobody for a nickname")
check(d["host"]["reconnect"]["pending"] or d["host"]["connection"] == 4,
      "the client keeps trying to log in again (%s)" % d["host"]["reconnect"])
finish()
