# SPDX-License-Identifier: GPL-3.0-or-later
"""Starting the program, a second copy refused, the information messages,
what a run writes, and every way of leaving it."""
import difflib
import re
import signal
import time
from pathlib import Path

import pytest

import layout as L
from driver import pixels_differ, snapshot, wait_until
from pages import first_copy_shows, sound_loaded


def test_main_window_centred(app, x):
    """The main window sits in the middle of the screen, measured on its
    outer frame, and its inner area is the layout's client area plus the
    menu bar."""
    b = app()
    main = b.wait_main()
    main.wait_centred()
    sw, sh = x.screen_size()
    f, (w, h) = main.frame(), main.size()
    print(f"screen {sw}x{sh}, frame {f}, inner {w}x{h}")
    assert w == L.MAIN_CLIENT[0], f"inner width {w}"
    assert 15 <= h - L.MAIN_CLIENT[1] <= 40, f"inner height {h} leaves {h - L.MAIN_CLIENT[1]} px for the menu bar"
    assert f.w > w and f.h > h, f"the frame {f} has no decorations around {w}x{h}"
    # Centring is done in twips and may round by one pixel either way.
    assert abs(f.x - (sw - f.w) // 2) <= 1, f"frame left {f.x}, centred would be {(sw - f.w) // 2}"
    assert abs(f.y - (sh - f.h) // 2) <= 1, f"frame top {f.y}, centred would be {(sh - f.h) // 2}"


def test_second_copy_refused(app, case, x):
    """A second copy shows its message box and ends after OK; the first
    copy's window stays where it was, as it was, and keeps running."""
    b = app()
    main = b.wait_main()
    main.wait_centred()
    before = main.frame()
    first_shot = main.grab_painted()
    assert first_shot is not None, "the first copy's window shows nothing"
    case.save(first_shot, "first-before")

    second = case.start(log="second.log")
    box = x.wait_window(second, L.MESSAGE_TITLE)
    assert not x.shown(second, L.MAIN_TITLE), "the second copy showed a main window"
    case.save(box.grab(), "message")
    # The box is modal and waits for its answer: a copy that answers a
    # round trip through the box's event loop waits there, it does not end.
    answered = x.caught_up(box, second)
    assert second.alive(), "the second copy ended before its message was answered"
    assert answered, "the second copy does not answer while its message waits"
    box.keys("Return")
    assert second.wait_exit(10), "the second copy still runs after OK"

    assert b.program.alive(), "the first copy ended"
    assert main.exists(), "the first copy's main window is gone"
    assert main.frame() == before, f"the first copy's window moved: {before} -> {main.frame()}"
    # The window manager gives the first copy the focus back, and with it
    # its focus mark.
    wait_until(lambda: pixels_differ(first_shot, case.save(main.grab(), "first-after")) == 0, 5,
               lambda: f"the first copy's window changed ({pixels_differ(first_shot, main.grab())} pixels)")
    # Still the only copy: a third one is refused as well.
    b.refuse_another("third.log")


def test_stale_lock_after_kill(app, case, x):
    """A copy killed outright leaves its lock behind; the next start is not
    refused because of it."""
    first = app()
    first.wait_main()
    lock = case.runtime / "brindolia.lock"
    assert lock.exists(), "no lock in the runtime folder while a copy runs"
    first.program.popen.send_signal(signal.SIGKILL)
    assert first.program.wait_exit(5), "the killed copy does not end"
    assert lock.exists() or lock.is_symlink(), "the killed copy left no lock: nothing stale to test"
    first_copy_shows(x, case.start(log="next.log"))


def folders_of(case):
    return [case.home, case.runtime, case.tmp, case.cwd, case.prefix / "lib/brindolia"]


def compare_snapshots(before, after, ignore):
    keep = [line for line in before if not any(re.fullmatch(p, line) for p in ignore)]
    now = [line for line in after if not any(re.fullmatch(p, line) for p in ignore)]
    diff = "\n".join(difflib.unified_diff(keep, now, "before", "after", lineterm=""))
    return diff


def test_writes_only_lock(app, case, x):
    """A run writes nothing but its lock: the home, runtime, temporary and
    working folders and the program's own folder are as they were."""
    before = snapshot(*folders_of(case))
    b = app()
    main = b.wait_main()
    # Both menus opened and closed, then a refused second copy: more than
    # a bare start.
    alone = len(x.windows(b.pid))
    b.open_menu(main)
    x.keys("Escape")
    wait_until(lambda: len(x.windows(b.pid)) == alone, 10, "Escape left the menu open")
    main.click(49, 10)
    wait_until(lambda: len(x.windows(b.pid)) > alone, 10, "a click on the menu bar opened no menu")
    x.keys("Escape")
    b.refuse_another()
    runtime = re.escape(str(case.runtime))
    ignore = [rf"{runtime}/brindolia\.lock .*", rf"{runtime} \d+ \d+ 700"]
    diff = compare_snapshots(before, snapshot(*folders_of(case)), ignore)
    assert not diff, f"files written outside the lock:\n{diff}"


def test_visit_writes_only_named_files(app, case, cups, pulse):
    """A whole visit, with a sound server and a printer, writes nothing the
    README does not name: the lock, gone at the exit; the sound server's
    key, which its client library makes in the home folder when there is
    none; and the print system's files in the temporary folder, gone once
    the page is handed over."""
    before = snapshot(*folders_of(case))
    b = app()
    b.open_season(1)
    b.fill(L.RED, shot="filled")
    b.press(L.PRINT_XY)
    assert cups.wait_pdfs(1, case.started, 60), "no PDF came out of the default printer"
    b.back()
    b.end_normally()
    key = case.home / ".config/pulse/cookie"
    if not key.exists():
        print("the sound server's client library found a key of its own")
    home, runtime, tmp = (re.escape(str(p)) for p in (case.home, case.runtime, case.tmp))
    # The folders that hold the key, and those whose times changed.
    ignore = [rf"{home}/\.config .*", rf"{home}/\.config/pulse .*", rf"{re.escape(str(key))} .*", rf"{home} .*",
              rf"{runtime} \d+ \d+ 700", rf"{tmp} .*"]
    diff = compare_snapshots(before, snapshot(*folders_of(case)), ignore)
    assert not diff, f"files written that the README does not name:\n{diff}"


def test_information_messages(app, case, x):
    """The "?" menu, reached from the keyboard, shows both information
    messages; each waits for OK and leaves the main window as it was."""
    b = app()
    main = b.wait_main()
    main.wait_centred()
    before = main.frame()
    shots = []
    for keys in (("Right", "Return"), ("Right", "Down", "Return")):
        # Alt+F opens "&File"; the arrow moves on to "?".
        b.open_menu(main)
        x.keys(*keys, delay=0.15)
        box = b.window(L.INFORMATION_TITLE, 10)
        shot = box.grab_painted()
        assert shot is not None, f'the message after "{keys}" shows nothing'
        shots.append(case.save(shot, "info-" + "-".join(keys)))
        box.keys("Return")
        assert b.gone(L.INFORMATION_TITLE), f'the message after "{keys}" does not close on OK'
    assert b.program.alive(), "the program ended"
    assert main.frame() == before, "the main window moved"
    # The two messages differ: the author's and the idea's.
    assert pixels_differ(*shots) != 0, "both menu items showed the same message"


# ---- Leaving the program ---------------------------------------------------

def test_exit_close_box_no_then_yes(app):
    app().exit_question_flow("close_box")


def test_exit_menu_no_then_yes(app, case):
    """The menu asks its own question, worded otherwise than the close box's."""
    b = app()
    main = b.wait_main()
    main.wait_centred()
    box = b.ask_exit("close_box")
    close_question = box.grab_painted()
    assert close_question is not None, "the question shows nothing"
    case.save(close_question, "question-close")
    b.answer_no(box)
    menu_question = b.exit_question_flow("menu")
    assert pixels_differ(close_question, menu_question) != 0, "the menu asked the close box's question"


def test_exit_keyboard_close_no(app):
    """The keyboard's close command (Alt+F4 in the window manager) asks the
    close question as the close box does."""
    b = app()
    main = b.wait_main()
    main.wait_centred()
    main.keys("alt+F4")
    box = b.window(L.QUESTION_TITLE, 10)
    b.answer_no(box)
    b.still_runs()
    assert main.exists(), "the main window is gone after No"


def test_exit_sound_heard(app, case, pulse):
    """The exit question is accompanied by the exit sound, heard on the
    sound server's null sink, and nothing is heard before it."""
    b = app()
    main = b.wait_main()
    main.wait_centred()
    # The sound output opens after the window shows.
    wait_until(lambda: sound_loaded(b.program), 30, "the program did not load its sound output")
    quiet = pulse.record(case.dir / "before.wav")
    # Nothing should be heard: silence is heard over a stretch of time, and
    # this second of listening is what is checked, not a wait.
    time.sleep(1)
    assert not quiet.stop().audible(0.1), "sound plays before the question"
    recording = pulse.record(case.dir / "exit.wav")
    box = b.ask_exit("close_box")
    assert recording.until_audible(), "no exit sound reached the sound server"
    b.answer(box, True)
    assert b.program.wait_exit(10), "the program still runs after Yes"


# ---- A desktop logout ------------------------------------------------------

@pytest.fixture
def session_manager(case):
    """A small session manager of the suite's own, as a desktop's asks the
    program to save itself for a shutdown; its log and its address."""
    path = Path(__import__("os").environ.get("E2E_SESSION_MANAGER", ""))
    if not path.is_file():
        pytest.skip("no session manager was built")
    address = case.dir / "session-manager.id"
    popen = case.spawn([str(path), str(address)], "session-manager.out")
    wait_until(lambda: address.exists() and address.read_text().strip(), 10,
               lambda: f"the session manager did not start: {(case.dir / 'session-manager.out').read_text()}")
    return popen, case.dir / "session-manager.out", address.read_text().strip()


def test_logout_question(app, case, session_manager):
    """A desktop logout (interaction allowed) asks the close question: No
    keeps the program and cancels the logout, Yes ends the program."""
    sm, sm_log, address = session_manager

    def lines():
        return sm_log.read_text().splitlines()

    def says(line, timeout=10):
        wait_until(lambda: line in lines(), timeout,
                   lambda: f'the session manager never logged "{line}": {"|".join(lines())}')

    b = app(session_manager=address)
    main = b.wait_main()
    says("registered 1")
    # The first save, with no interaction allowed and no shutdown, asks nothing.
    says("save-yourself-done 1 success=1")
    # Nothing should show: once the program has handled everything the save
    # set off, a question would be there.
    b.caught_up("on a save without a logout")
    assert not b.shown(L.QUESTION_TITLE), "a save without a logout asked the exit question"
    main.wait_centred()
    before = main.frame()

    # The close box's question, to set the logout's beside.
    box = b.ask_exit("close_box")
    close_question = box.grab_painted()
    assert close_question is not None, "the close question shows nothing"
    case.save(close_question, "question-close")
    b.answer_no(box)

    sm.send_signal(signal.SIGUSR1)
    says("interact-request 1")
    box = b.window(L.QUESTION_TITLE, 10)
    logout_question = box.grab_painted()
    assert logout_question is not None, "the logout question shows nothing"
    case.save(logout_question, "question-logout")
    changed = pixels_differ(close_question, logout_question)
    assert changed == 0, f"the logout asked another question than the close box ({changed} pixels differ)"
    b.answer_no(box)
    says("shutdown-cancelled 1")
    # No is the program's one answer for the interaction: the logout cancelled.
    assert "interact-done 1 cancel-shutdown=0" not in lines(), f"the program let the logout go on: {lines()}"
    b.still_runs()
    assert b.shown(L.MAIN_TITLE), "the main window is gone after No"
    assert main.frame() == before, "the main window moved after No"
    assert "closed 1" not in lines(), "the program left the session on No"

    sm.send_signal(signal.SIGUSR1)
    box = b.window(L.QUESTION_TITLE, 10)
    b.answer(box, True)
    assert b.program.wait_exit(10), "the program still runs 10 s after Yes"
    says("closed 1")
    assert lines().count("interact-done 1 cancel-shutdown=1") == 1, f"Yes cancelled the logout: {lines()}"
