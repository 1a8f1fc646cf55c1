"""A member who renames right after joining: the user gets an error box about a
nickname nobody asked for, and the member's user id stays empty.
    python3 tests/qa/repro/rename_after_join.py [inspircd|ngircd|hybrid]"""
import sys
import time

from _common import check, finish, qa

kind = sys.argv[1] if len(sys.argv) > 1 else "inspircd"
srv = qa.Server(kind)
kim = qa.Host("kim", srv.address)
kim.login("김철수" if kind == "inspircd" else "kimcs")
kim.run('dialog 130 type 131 "방" ok', "call CreateChannel", 'wait tab "방"')
kim.dump()
bob = qa.Raw(srv.port, "bob")
bob.sendb("JOIN #방\r\nNICK bobby\r\nPRIVMSG #방 :hello".encode())
kim.run('wait history "hello"')
time.sleep(2)
d = kim.dump()
boxes = [b["text"] for b in d["messageBoxes"]]
members = {m["nickname"]: m["cells"] for m in d["rooms"][0]["members"]}
check(not boxes, "no error box when a member renames after joining (got %s)" % boxes)
check(members.get("bobby", ["", ""])[1] == "raw", "bobby's user id is shown (got %s)" % members.get("bobby"))
finish()
