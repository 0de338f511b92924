# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's diagnostics: silent by default, telling why when asked."""
import re

import layout as L
from driver import wait_until


def visit_with_faults(b, printed=None):
    """A visit with no sound server and no printer: a season, a pencil and a
    fill, the print button, back, and the exit question, No then Yes. With
    printed, a pattern, the print's line is awaited before going on: the
    print system may take its time to find no printer, and the exit does
    not wait for it."""
    b.open_season(0)
    b.fill(L.RED)
    b.press(L.PRINT_XY)
    if printed:
        wait_until(lambda: re.search(printed, b.program.log.read_text(errors="replace"), re.M), 30,
                   lambda: f"no line like /{printed}/ in: {b.program.log.read_text(errors='replace')[:2000]}")
    b.back()
    b.exit_question_flow("close_box")


def test_diagnostics_off_by_default(app, case):
    """A default run writes nothing, not even with the sound server and the
    printer missing. With the program's categories turned on, the same visit
    tells why nothing was heard or printed, in lines of its own categories."""
    missing = {"pulse": f"unix:{case.dir}/no-sound-server", "cups": str(case.dir / "no-print-server")}
    visit_with_faults(app(log="default.log", **missing))
    written = (case.dir / "default.log").read_text(errors="replace")
    assert not written, f"a default run wrote: {written[:2000]}"

    visit_with_faults(app(log="diagnostics.log", logging_rules="brindolia.*=true", **missing),
                      printed=r'^brindolia\.print: print system unreachable at "[^"]*/no-print-server": the page is dropped')
    lines = (case.dir / "diagnostics.log").read_text(errors="replace").splitlines()
    for expected in (r'brindolia\.sound: sound effect "[^"]*/suoni/conferma\.wav" not heard: no sound server: .+',
                     r"brindolia\.sound: music output: no sound server: .+",
                     r'brindolia\.print: print system unreachable at "[^"]*/no-print-server": the page is dropped'):
        found = [line for line in lines if re.match(expected, line)]
        assert found, f"no line like /{expected}/ in: {lines[:40]}"
        case.note(found[0])
    other = [line for line in lines if not re.match(r"brindolia\.(sound|print|lock|history): ", line)]
    assert not other, f"lines from elsewhere: {other[:40]}"


def test_diagnostics_printer(app, case, cups):
    """A printer that refuses jobs, and one that is stopped: with
    diagnostics on, a print press says which, in the print system's words."""
    b = app(logging_rules="brindolia.print=true")
    b.open_season(0)
    printer = re.escape(cups.printer)
    for state, expected in (
            ("rejecting", rf'brindolia\.print: the printer "{printer}" did not take the page: .+'),
            ("stopped", rf'brindolia\.print: the default printer "{printer}" is stopped: the page waits in its queue')):
        if state == "rejecting":
            cups.run("cupsreject", cups.printer)
        else:
            cups.run("cupsaccept", cups.printer)
            cups.run("cupsdisable", cups.printer)
        b.press(L.PRINT_XY)
        line = wait_until(lambda: next((l for l in b.program.log.read_text().splitlines() if re.match(expected, l)),
                                       None), 30,
                          lambda: f"{state}: no line like /{expected}/ in: {b.program.log.read_text()[:2000]}")
        case.note(line)
    other = [l for l in b.program.log.read_text().splitlines() if not l.startswith("brindolia.print: ")]
    assert not other, f"lines from elsewhere: {other[:40]}"
