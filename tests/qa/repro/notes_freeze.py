"""With a real window (Xvfb, xdotool, ImageMagick's import): a received note left open
holds the chat when anything else that opens a dialog comes behind it.
 1. Two notes in a row: while the first is open, room lines stop until it is closed.
 2. A note left open while the server restarts: the client never logs in again, and
    its status line still says it is logged in.
    python3 tests/qa/repro/notes_freeze.py     (needs Xvfb, xdotool, imagemagick)"""
import hashlib
import os
import subprocess
import time

from _common import check, finish, qa

DISPLAY = ":%d" % (90 + os.getpid() % 9)
xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
qa._procs.append(xvfb)
time.sleep(1)
env = dict(os.environ, DISPLAY=DISPLAY)


def x(*args):
    return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True).stdout.strip()


def window(name, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        w = x("search", "--name", name).split()
        if w:
            return w[0]
        time.sleep(0.1)
    return None


def history_digest():
    """A digest of the history pane (left part of the window, below the tabs)."""
    png = subprocess.run(["import", "-window", "root", "-crop", "760x500+16+92", "png:-"],
                         env=env, capture_output=True).stdout
    return hashlib.sha1(png).hexdigest()


srv = qa.Server("inspircd")
home = os.path.join(qa.RUN, "gui-kim")
for d in ("config", "data", "runtime"):
    os.makedirs(os.path.join(home, d), exist_ok=True)
os.chmod(os.path.join(home, "runtime"), 0o700)
henv = dict(env, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
            XDG_RUNTIME_DIR=home + "/runtime", CONFAB_REGISTRY=home + "/registry.db")
host = subprocess.Popen([qa.HOSTBIN, "--server", srv.address, "--user", "kim"], env=henv,
                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
qa._procs.append(host)
x("windowfocus", "--sync", window("^대화명$"))
x("type", "--delay", "30", "김철수")
x("key", "Return")
x("windowfocus", "--sync", window("^로그인$"))
x("key", "Return")
time.sleep(0.5)
x("mousemove", "220", "20", "click", "1")  # 대화방 만들기
x("windowfocus", "--sync", window("^대화방 창$"))
x("type", "--delay", "30", "사랑방")
x("key", "Return")
time.sleep(1.5)

bob = qa.Raw(srv.port, "bob")
bob.send("JOIN #사랑방")
time.sleep(1)
before = history_digest()
bob.send("PRIVMSG #사랑방 :첫 줄")
time.sleep(1)
check(history_digest() != before, "a room line is drawn (the check itself works)")

# 1. two notes in a row, then a room line while the first note is open
bob.send("PRIVMSG 김철수 :첫째 쪽지")
bob.send("PRIVMSG 김철수 :둘째 쪽지")
window("^쪽지 보내기$")
time.sleep(1)
before = history_digest()
bob.send("PRIVMSG #사랑방 :쪽지가 열린 동안의 줄")
time.sleep(1.5)
check(history_digest() != before, "a room line arrives while a received note is open and a second waits")
for _ in range(2):
    w = window("^쪽지 보내기$", 3)
    if w:
        x("windowfocus", "--sync", w)
        x("key", "Escape")
        time.sleep(0.5)

# 2. a note left open while the server restarts
bob.send("PRIVMSG 김철수 :자리 비운 사이 쪽지")
window("^쪽지 보내기$")
srv.kill()
time.sleep(2)
srv.start()
time.sleep(20)  # the backoff is 1, 2, 4 ... seconds
probe = qa.Raw(srv.port, "probe")
probe.send("ISON 김철수")
ison = probe.expect(" 303 ")
check("김철수" in ison.split(" :", 1)[1], "logged in again 20 s after the restart with a note open (%s)" % ison)
finish()
