# SPDX-License-Identifier: GPL-3.0-or-later
"""The single-copy guard: whatever was left at its place never refuses a
start, copies started together give one window, and a missing runtime
folder does not open the door to a second copy."""
import os
import socket
import subprocess
import time

import pytest

import layout as L
from driver import StartGate, wait_until
from pages import first_copy_shows


def dead_pid():
    """The pid of a process that has ended."""
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


LEFT_OVERS = {
    "empty-old": lambda lock, outside: (lock.write_bytes(b""), os.utime(lock, (time.time() - 3600,) * 2)),
    "garbage": lambda lock, outside: lock.write_bytes(os.urandom(300)),
    "foreign-host": lambda lock, outside: lock.write_text("4242\nbrindolia\nelsewhere.example.org\n"),
    "dead-process": lambda lock, outside: lock.write_text(f"{dead_pid()}\nbrindolia\n{socket.gethostname()}\n"),
    "folder": lambda lock, outside: lock.mkdir(),
    "dangling-link": lambda lock, outside: lock.symlink_to(outside / "lock"),
}


@pytest.mark.parametrize("shape", list(LEFT_OVERS))
def test_left_over_lock(app, case, x, shape):
    """What a crash, a power cut or an older copy left at the guard's place
    never refuses a start; the guard still keeps a second copy out, nothing
    is written through a link, and a normal exit leaves the place as the
    copy found it (a folder) or empty."""
    lock, outside = case.runtime / "brindolia.lock", case.dir / "outside"
    outside.mkdir()
    LEFT_OVERS[shape](lock, outside)
    b = app(log=f"{shape}.log")
    first_copy_shows(x, b.program)
    b.refuse_another()
    b.wait_main()
    b.end_normally()
    assert not any(outside.iterdir()), f"written outside the runtime folder: {list(outside.iterdir())}"
    if shape == "folder":
        assert lock.is_dir(), "the folder left there is gone"
    else:
        assert not (lock.exists() or lock.is_symlink()), "left at the guard's place after the exit"


def test_two_copies_at_once(case, x):
    """Two copies started at the same instant, ten times: each time exactly
    one main window and one refusal."""
    for round_ in range(1, 11):
        gate = StartGate()
        a = case.start(log=f"round{round_}-a.log", gate=gate)
        c = case.start(log=f"round{round_}-b.log", gate=gate)
        gate.open(a, c)

        def settled(p):
            return x.shown(p, L.MAIN_TITLE) or x.shown(p, L.MESSAGE_TITLE)
        wait_until(lambda: settled(a) and settled(c), 20, f"round {round_}: the copies did not both show a window")
        # A late second main window would show once each copy has handled
        # everything so far, and the window manager after them.
        for p in (a, c):
            assert x.caught_up(x.windows(p.pid)[0], p), f"round {round_}: a copy does not answer"
        mains = sum(x.shown(p, L.MAIN_TITLE) for p in (a, c))
        assert mains == 1, f"round {round_}: {mains} main windows"
        for p in (a, c):
            p.kill()


@pytest.mark.parametrize("runtime", ["", "no-such-folder"], ids=["none", "missing"])
def test_no_runtime_folder(app, case, x, runtime):
    """Without a usable runtime folder (none named, or one that is not
    there) the program starts and the guard still keeps a second copy out."""
    folder = str(case.dir / runtime) if runtime else ""
    b = app(runtime=folder)
    first_copy_shows(x, b.program)
    b.refuse_another(runtime=folder)
    b.wait_main()
    b.end_normally()
