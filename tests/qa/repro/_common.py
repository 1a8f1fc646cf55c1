import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import qa  # noqa: E402

faults = []


def check(ok, what):
    """Records a fault when ok is false; prints either way."""
    print(("ok     " if ok else "FAULT  ") + what, flush=True)
    if not ok:
        faults.append(what)


def finish():
    qa.stop_all()
    sys.exit(1 if faults else 0)
