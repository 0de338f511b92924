# SPDX-License-Identifier: GPL-3.0-or-later
"""Faults survived: no sound server, missing or spoiled sound files, no
SoundFont, a printer that is missing, stopped, refusing or removed, and a
print server that never answers."""
import os
import shutil
import tempfile
from pathlib import Path

import pytest

import layout as L
from driver import eventually, find_white_area, now, wait_until


# ---- Sound faults ------------------------------------------------------------
# Each breaks something the sound needs and returns what to start the
# program with.

def no_sound_server(case):
    return {"pulse": f"unix:{case.dir}/no-sound-server"}


def missing_effects(case):
    prefix = case.private_install()
    shutil.rmtree(prefix / "lib/brindolia/suoni")
    return {"prefix": prefix}


def empty_effects(case):
    prefix = case.private_install()
    for wav in (prefix / "lib/brindolia/suoni").glob("*.wav"):
        wav.write_bytes(b"")
    return {"prefix": prefix}


def no_soundfont(case):
    return {"hide": ("/usr/share/sounds",)}


def missing_music(case):
    prefix = case.private_install()
    for tune in (prefix / "lib/brindolia").glob("musica*.mid"):
        tune.unlink()
    return {"prefix": prefix}


def noise_for_music(case):
    prefix = case.private_install()
    (prefix / "lib/brindolia/musica1.mid").write_bytes(os.urandom(6000))
    return {"prefix": prefix}


def music_cut_short(case):
    """Cut off after its header."""
    prefix = case.private_install()
    tune = prefix / "lib/brindolia/musica1.mid"
    tune.write_bytes(tune.read_bytes()[:30])
    return {"prefix": prefix}


SOUND_FAULTS = [no_sound_server, missing_effects, empty_effects, no_soundfont, missing_music, noise_for_music,
                music_cut_short]


@pytest.mark.parametrize("fault", SOUND_FAULTS, ids=[f.__name__ for f in SOUND_FAULTS])
def test_sound_fault(app, case, pulse_if_available, fault):
    """The program, started with the fault in place, opens a season, fills,
    goes back, asks the exit question, keeps running on No and ends on Yes."""
    b = app(**fault(case))
    b.open_season(0)
    b.fill(L.RED, shot="fault")
    b.back()
    b.exit_question_flow("close_box")


# ---- Print faults ------------------------------------------------------------

PRINT_DIAGNOSTICS = "brindolia.print=true"


def print_said(b):
    """The print worker has come to the end of a page it could not print:
    its line in the print diagnostics."""
    return any(line.startswith("brindolia.print: ") for line in b.program.log.read_text().splitlines())


def print_survives(b, before_press=None, handled=print_said):
    """With printing broken, the print button neither ends the program nor
    shows anything nor changes the canvas, and a fill right after the press
    shows at once. handled tells when the print system has had the page
    (the program's diagnostics must be on for the default)."""
    p = b.fill(L.GREEN, shot="filled")
    point = find_white_area(b.case.save(b.colouring.grab(), "filled-again"), L.CANVAS_SEARCH)
    assert point, "no white area left on the drawing"
    if before_press:
        before_press()
    mark = now()
    b.press(L.PRINT_XY)
    b.colouring.click(*point)
    b.within(mark, 1000, "a fill right after the press shows",
             lambda: b.colouring.shows((*point, L.PENCIL_RGB[L.GREEN])))
    # Nothing should show: once the print worker is done with the page and
    # the program has handled what that set off, a late fault or window has
    # had its chance. Now and then a refusing printer leaves no line; a page
    # has 30 s to reach the print system, and the case waits no longer for
    # the sign.
    if not eventually(lambda: handled(b) or not b.program.alive(), 30):
        b.case.note("no sign from the print worker within 30 s")
    b.caught_up("on printing")
    assert b.program.alive(), "the program ended on printing"
    shown = len(b.x.windows(b.pid, named=True))
    assert shown == 2, f"printing showed {shown - 2} more windows"
    assert b.colouring.pixel(*p) == L.PENCIL_RGB[L.GREEN], "printing changed the canvas"
    b.back()
    b.exit_question_flow("close_box")


def test_fault_no_printer(app, case):
    b = app(cups=str(case.dir / "no-print-server"), logging_rules=PRINT_DIAGNOSTICS)
    b.open_season(0)
    print_survives(b)


@pytest.mark.parametrize("state", ["disabled", "rejecting", "removed"])
def test_fault_printer(app, cups, state):
    """The default printer stopped, refusing jobs, or its queue deleted while
    the colouring window is open."""
    if state == "disabled":
        cups.run("cupsdisable", cups.printer)
    elif state == "rejecting":
        cups.run("cupsreject", cups.printer)
    b = app(logging_rules=PRINT_DIAGNOSTICS)
    b.open_season(0)
    # A stopped printer takes the page into its queue: the page is there
    # once the queue holds it.
    handled = (lambda _: cups.run("lpstat", "-o", check=False).stdout.strip()) if state == "disabled" else print_said
    print_survives(b, (lambda: cups.run("lpadmin", "-x", cups.printer)) if state == "removed" else None, handled)


# ---- A print server that never answers ----------------------------------------

@pytest.fixture
def hung_print_server(case):
    """A print server that accepts and never answers (a hung cupsd, a server
    on a machine gone to sleep): its socket, and a wait for a connection."""
    path = Path(os.environ.get("E2E_HUNG_PRINT_SERVER", ""))
    if not path.is_file():
        pytest.skip("no hung print server was built")
    # A socket's path has room for some hundred bytes: a short one.
    folder = Path(tempfile.mkdtemp(prefix="brindolia-hung."))
    case.remove_later(folder)
    socket, log = folder / "cups.sock", case.dir / "hung-print-server.log"
    case.spawn([str(path), str(socket)], log.name)
    wait_until(lambda: "listening" in log.read_text().splitlines(), 10,
               lambda: f"the hung print server did not start: {log.read_text()}")

    def reached():
        wait_until(lambda: any(l.startswith("accepted") for l in log.read_text().splitlines()), 10,
                   "the program never reached the print server")
    return str(socket), reached


def test_print_server_hangs(app, hung_print_server):
    """Print pressed three times against a server that never answers: the
    window goes on answering at once: a fill shows, the back button closes
    the colouring window and the close box asks the exit question, each
    within a second."""
    socket, reached = hung_print_server
    b = app(cups=socket)
    b.open_season(0)
    b.pick(L.GREEN)
    point = find_white_area(b.case.save(b.colouring.grab(), "before"), L.CANVAS_SEARCH)
    assert point, "no white area on the drawing"
    for _ in range(3):
        b.press(L.PRINT_XY)
    reached()

    mark = now()
    b.colouring.click(*point)
    b.within(mark, 1000, "the fill shows", lambda: b.colouring.shows((*point, L.PENCIL_RGB[L.GREEN])))
    mark = now()
    b.press(L.BACK_XY)
    b.within(mark, 1000, "the back button closes the colouring window", lambda: not b.shown(L.COLOUR_TITLE))
    mark = now()
    b.main.close_box()
    b.within(mark, 1000, "the exit question shows", lambda: b.shown(L.QUESTION_TITLE))
    b.answer_no(b.window(L.QUESTION_TITLE, 1))
    b.still_runs()


def test_exit_while_print_hangs(app, hung_print_server):
    """Leaving while a print job hangs on the server: Yes ends the program
    within 2 s; it does not wait for the server."""
    socket, reached = hung_print_server
    b = app(cups=socket)
    b.open_season(2)
    b.press(L.PRINT_XY)
    reached()
    box = b.ask_exit("menu")
    b.answer(box, True)
    b.within(now(), 2000, "the program ends", lambda: not b.program.alive())
