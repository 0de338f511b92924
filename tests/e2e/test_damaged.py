# SPDX-License-Identifier: GPL-3.0-or-later
"""A damaged installation: each file the program reads, deleted, cut
short, garbled, a FIFO or grown far too large; the program answers as a
healthy one does and names what it passed over."""
import os
import re
import shutil
import struct
from pathlib import Path

import pytest

import layout as L
from driver import Case, now
from pages import Brindolia


def grown_wave(path, megabytes):
    """A wave file of whole seconds of sound, silence, just within that many
    megabytes, taking no room on the disk."""
    second = 44100 * 4  # 16-bit stereo
    size = 44 + megabytes * 1048576 // second * second
    with open(path, "wb") as out:
        data = size - 44
        out.write(b"RIFF" + struct.pack("<I", size - 8) + b"WAVEfmt " +
                  struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16) + b"data" + struct.pack("<I", data))
        out.truncate(size)


def spoil(case, shape, megabytes, files):
    """Each file as a damaged installation may leave it: deleted, cut to half
    its size, random bytes in place of its own, a FIFO, or grown to that
    many megabytes (a wave file holds that much silence; any other file is
    followed by zeros that take no room on the disk)."""
    for f in files:
        length = f.stat().st_size
        if shape == "deleted":
            f.unlink()
        elif shape == "truncated":
            os.truncate(f, length // 2)
        elif shape == "random":
            f.write_bytes(os.urandom(length))
        elif shape == "fifo":
            f.unlink()
            os.mkfifo(f)
        elif shape == "grown":
            if f.suffix == ".wav":
                grown = case.dir / "grown.wav"
                if not grown.exists():
                    grown_wave(grown, megabytes)
                f.unlink()
                os.link(grown, f)
            else:
                os.truncate(f, megabytes * 1048576)


def visit_damaged(b, name):
    """The season press shows the colouring window within 2 s, a drawing and
    a fill show, and the exit question ends it; returns the copy's memory at
    the height of the visit, in kB."""
    b.wait_main()
    mark = now()
    b.press_season(0)
    b.within(mark, 2000, f"{name}: the colouring window shows", lambda: b.shown(L.COLOUR_TITLE))
    b.colouring = b.window(L.COLOUR_TITLE)
    drawing = b.colouring.grab_painted()
    assert drawing is not None, f"{name}: no drawing shows"
    b.case.save(drawing, f"{name}-drawing")
    b.fill(L.RED, shot=name)
    peak = b.program.status("VmHWM")
    b.back()
    b.end_normally()
    return peak


@pytest.fixture(scope="module")
def healthy_peak(services, x_server):
    """The memory a healthy copy takes at most for the same visit."""
    from conftest import PREFIX, STATE
    folder = STATE / "cases" / "test_damaged" / "healthy"
    shutil.rmtree(folder, ignore_errors=True)
    case = Case(folder, PREFIX)
    case.defaults["display"] = x_server.name
    try:
        case.defaults["pulse"] = services.get("pulse").server  # as the damaged copies have it
    except pytest.skip.Exception:
        pass
    try:
        peak = visit_damaged(Brindolia(case, x_server, case.start(log="healthy.log",
                                                                  logging_rules="brindolia.*=true")), "healthy")
    finally:
        case.close(True)
    print(f"healthy: {peak // 1024} MB at most")
    return peak


MODULE = r'sound module "[^"]*/libbrindolia_soundeffects\.so" refused: '
SOUNDFONT = r'music: SoundFont "[^"]*/TimGM6mb\.sf2" refused: '
# What is damaged: its files, the size a grown one takes (MB), and the
# lines that name a FIFO and a grown file (what follows the category).
DAMAGED = {
    "sound_module": (lambda prefix, case: [prefix / "lib/brindolia/libbrindolia_soundeffects.so"], 200,
                     {"fifo": MODULE + "a FIFO, not a regular file",
                      "grown": MODULE + "200 MiB, more than the 64 MiB allowed"}),
    # A FIFO in place of a tune is refused by the device, which says so.
    "music": (lambda prefix, case: sorted((prefix / "lib/brindolia").glob("musica*.mid")), 200,
              {"fifo": r'music file "[^"]*/musica1\.mid" refused: a FIFO, not a regular file',
               "grown": r'music file "[^"]*/musica1\.mid" refused: 200 MiB, more than the 1 MiB allowed'}),
    # A FIFO among the effects is refused by their reader as well.
    "effects": (lambda prefix, case: sorted((prefix / "lib/brindolia/suoni").glob("*.wav")), 200,
                {"fifo": r'sound effect "[^"]*/suoni/conferma\.wav" refused: a FIFO, not a regular file',
                 "grown": r'sound effect "[^"]*/suoni/conferma\.wav" refused: [0-9]+ bytes, '
                          r"more than the 16 MiB allowed"}),
    # A SoundFont may take hundreds of megabytes: only one grown past the
    # program's limit is refused.
    "soundfont": (lambda prefix, case: [case.dir / "sounds/sf2/TimGM6mb.sf2"], 600,
                  {"fifo": SOUNDFONT + "a FIFO, not a regular file",
                   "grown": SOUNDFONT + "600 MiB, more than the 512 MiB allowed"}),
}
SHAPES = ("deleted", "truncated", "random", "fifo", "grown")


@pytest.mark.parametrize("shape", SHAPES)
@pytest.mark.parametrize("what", list(DAMAGED))
def test_damaged_installation(app, case, pulse_if_available, healthy_peak, what, shape):
    """The program with one of the files it reads damaged answers as a
    healthy one does, in memory not far beyond a healthy copy's; a FIFO and
    a file grown too large are passed over with a line that says so."""
    files, megabytes, lines = DAMAGED[what]
    prefix = case.private_install()
    options = {"prefix": prefix, "logging_rules": "brindolia.*=true", "log": f"{shape}.log"}
    if what == "soundfont":
        # The program sees this folder in place of the system's SoundFonts.
        (case.dir / "sounds/sf2").mkdir(parents=True)
        font = Path("/usr/share/sounds/sf2/TimGM6mb.sf2")
        if not font.exists():
            pytest.skip("no TimGM6mb SoundFont installed")
        shutil.copy(font, case.dir / "sounds/sf2")
        options["bind"] = ((case.dir / "sounds", "/usr/share/sounds"),)
    spoil(case, shape, megabytes, files(prefix, case))
    peak = visit_damaged(app(**options), shape)
    case.note(f"{shape}: {peak // 1024} MB at most, a healthy copy {healthy_peak // 1024} MB")
    assert peak <= healthy_peak + 100 * 1024, f"{shape}: {peak // 1024} MB, a healthy copy takes {healthy_peak // 1024} MB"
    if shape in lines:
        log = (case.dir / f"{shape}.log").read_text(errors="replace").splitlines()
        found = [line for line in log if re.match(r"brindolia\.sound: " + lines[shape], line)]
        assert found, f"{shape}: no line like /{lines[shape]}/ in: {log[:40]}"
        case.note(found[0])
