"""Drives confab-host in script mode and raw IRC peers, for trying Confab as users would.

    import qa
    srv = qa.Server("inspircd")            # a local server on a free 127.0.0.1 port
    kim = qa.Host("kim", srv.address)       # confab-host --script - of its own
    kim.login("김철수")
    raw = qa.Raw(srv.port, "bob")           # a plain IRC client on a socket
    ...
    qa.stop_all()

Every host has a home of its own (config, data, registry) under the run's folder, so logs
and settings of one user never meet another's. Only 127.0.0.1 is used.
"""

import atexit
import sys
import json
import os
import re
import signal
import socket
import subprocess
import threading
import time

TREE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
HOSTBIN = os.environ.get("CONFAB_HOST", os.path.join(TREE, "build", "host", "confab-host"))
RUN = os.environ.get("QA_RUN", "/tmp/confab-qa/run-%d" % os.getpid())
os.makedirs(RUN, exist_ok=True)

_procs = []
_servers = []


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


class Server:
    def __init__(self, kind="inspircd", flood=False, port=None, folder=None):
        self.kind = kind
        self.flood = flood
        self.port = port or free_port()
        self.dir = folder or os.path.join(RUN, "%s-%d" % (kind, self.port))
        self.start()
        _servers.append(self)

    @property
    def address(self):
        return "127.0.0.1:%d" % self.port

    def start(self):
        args = ["bash", os.path.join(TREE, "tests", "qa", "ircd.sh"), self.kind, str(self.port), self.dir]
        if self.flood:
            args.append("flood")
        out = subprocess.run(args, capture_output=True, text=True)
        if out.returncode != 0:
            raise RuntimeError("server did not start: " + out.stderr)
        self.pid = int(out.stdout.strip())

    def kill(self):
        """SIGKILL, as a crash; start() brings it back on the same port."""
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        dns = self._pidfile("dns.pid")
        if dns:
            try:
                os.kill(dns, signal.SIGTERM)
            except ProcessLookupError:
                pass
        # wait until the port is free
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                time.sleep(0.05)
            except OSError:
                return

    def stop(self):
        for pid in (self.pid, self._pidfile("dns.pid")):
            try:
                if pid:
                    os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass

    def _pidfile(self, name):
        try:
            return int(open(os.path.join(self.dir, name)).read())
        except (OSError, ValueError):
            return None


class Host:
    """confab-host --script - ; send() a command line, expect() output, dump() the state."""

    def __init__(self, name, server, user=None, env=None, args=(), home=None):
        self.name = name
        self.home = home or os.path.join(RUN, "home-" + name)
        for d in ("config", "data", "runtime"):
            os.makedirs(os.path.join(self.home, d), exist_ok=True)
        os.chmod(os.path.join(self.home, "runtime"), 0o700)
        e = dict(os.environ)
        e.update(
            XDG_CONFIG_HOME=os.path.join(self.home, "config"),
            XDG_DATA_HOME=os.path.join(self.home, "data"),
            XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"),
            CONFAB_REGISTRY=os.path.join(self.home, "registry.db"),
        )
        e.setdefault("QT_QPA_PLATFORM", "offscreen")
        if env:
            e.update(env)
        self.out_path = os.path.join(RUN, name + ".out")
        self.err_path = os.path.join(RUN, name + ".err")
        cmd = [HOSTBIN, "--server", server, "--user", user or name, "--script", "-"] + list(args)
        self.proc = subprocess.Popen(
            cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(self.err_path, "wb"), env=e
        )
        _procs.append(self.proc)
        self.lines = []
        self.cv = threading.Condition()
        self.pos = 0
        self.log = open(self.out_path, "w")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.log.write(line + "\n")
            self.log.flush()
            with self.cv:
                self.lines.append(line)
                self.cv.notify_all()
        with self.cv:
            self.lines.append(None)
            self.cv.notify_all()

    def send(self, *cmds):
        for c in cmds:
            self.proc.stdin.write((c + "\n").encode("utf-8"))
        self.proc.stdin.flush()

    def expect(self, pattern, timeout=20):
        """The next output line matching the pattern (after the last one taken)."""
        rx = re.compile(pattern)
        end = time.time() + timeout
        with self.cv:
            while True:
                while self.pos < len(self.lines):
                    line = self.lines[self.pos]
                    self.pos += 1
                    if line is None:
                        raise RuntimeError("%s ended (rc %s): %s" % (self.name, self.proc.poll(), self.stderr()[-2000:]))
                    if rx.search(line):
                        return line
                left = end - time.time()
                if left <= 0:
                    raise TimeoutError("%s: no %r" % (self.name, pattern))
                self.cv.wait(left)

    def mark(self, text):
        self.send('echo "@@%s"' % text)
        self.expect("@@" + re.escape(text))

    def run(self, *cmds, timeout=60):
        """Commands, then waits until they have all run (an echo after them)."""
        tag = "done-%f" % time.time()
        self.send(*cmds)
        self.send('echo "@@%s"' % tag)
        self.expect("@@" + re.escape(tag), timeout)

    def dump(self, timeout=20):
        self.send("dump")
        return json.loads(self.expect(r"^\{", timeout))

    def stderr(self):
        try:
            return open(self.err_path, encoding="utf-8", errors="replace").read()
        except OSError:
            return ""

    def alive(self):
        return self.proc.poll() is None

    def login(self, nick, timeout=20):
        self.run('dialog 120 type 121 "%s" ok' % nick, "call Login", "wait OnConnectionState 4 timeout %d" % timeout, timeout=timeout + 5)

    def history(self, slot=None):
        d = self.dump()
        rooms = d["rooms"]
        if slot is None:
            rooms = [r for r in rooms if r["current"]] or rooms[:1]
        else:
            rooms = [rooms[slot]]
        return [h["text"] for h in rooms[0]["history"]]

    def quit(self):
        try:
            self.proc.stdin.close()
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.terminate()
            self.proc.wait(5)
        return self.proc.returncode


class Raw:
    """A plain IRC client on a socket; lines are kept in .lines (decoded bytes kept in .raw)."""

    def __init__(self, port, nick, user="raw", register=True, encoding="utf-8"):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.nick = nick
        self.encoding = encoding
        self.raw = []
        self.lines = []
        self.cv = threading.Condition()
        self.pos = 0
        threading.Thread(target=self._read, daemon=True).start()
        if register:
            self.send("NICK %s" % nick)
            self.send("USER %s 0 * :raw peer" % user)
            self.expect(r" 001 ")

    def _read(self):
        buf = b""
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                break
            buf += data
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                line = line.rstrip(b"\r")
                if line.startswith(b"PING"):
                    self.sendb(b"PONG" + line[4:])
                with self.cv:
                    self.raw.append(line)
                    self.lines.append(line.decode(self.encoding, "replace"))
                    self.cv.notify_all()
        with self.cv:
            self.lines.append(None)
            self.cv.notify_all()

    def sendb(self, data):
        self.sock.sendall(data if data.endswith(b"\n") else data + b"\r\n")

    def send(self, line):
        self.sendb(line.encode(self.encoding) + b"\r\n")

    def expect(self, pattern, timeout=20):
        rx = re.compile(pattern)
        end = time.time() + timeout
        with self.cv:
            while True:
                while self.pos < len(self.lines):
                    line = self.lines[self.pos]
                    self.pos += 1
                    if line is None:
                        raise RuntimeError("raw %s: connection closed" % self.nick)
                    if rx.search(line):
                        return line
                left = end - time.time()
                if left <= 0:
                    raise TimeoutError("raw %s: no %r" % (self.nick, pattern))
                self.cv.wait(left)

    def all(self, pattern):
        rx = re.compile(pattern)
        with self.cv:
            return [l for l in self.lines if l is not None and rx.search(l)]

    def close(self):
        try:
            self.send("QUIT :bye")
        except OSError:
            pass
        self.sock.close()


def stop_all():
    for p in _procs:
        if p.poll() is None:
            try:
                p.stdin.close()
            except Exception:
                pass
    for p in _procs:
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
    for s in _servers:
        s.stop()


atexit.register(stop_all)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
