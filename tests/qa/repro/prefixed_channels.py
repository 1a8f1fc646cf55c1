"""Rooms whose IRC name begins with & or + (ngIRCd's &SERVER, &local rooms) are listed
without their prefix, and entering one from the list enters a new, empty #room.
    python3 tests/qa/repro/prefixed_channels.py"""
import time

from _common import check, finish, qa

srv = qa.Server("ngircd")
kim = qa.Host("kim", srv.address)
kim.login("kimcs")
bob = qa.Raw(srv.port, "bob")
bob.send("JOIN &local")
bob.send("JOIN #normal")
time.sleep(0.5)
kim.run('call ListChannels "" ""', 'wait channels "normal"')
time.sleep(1)
print(kim.dump()["lists"]["channels"]["rows"])
kim.run('dblclick channels "local"')
time.sleep(1.5)
bob.send("NAMES &local")
names = bob.expect(" 353 ")
print(names)
check("kimcs" in names, "entering 'local' from the list enters &local, where bob is")
finish()
