# SPDX-License-Identifier: GPL-3.0-or-later
"""What is heard: effects and music on the sound server's null sink, a
sound server that dies or freezes, and a program folder with an odd name."""
import math
import os
import struct
import subprocess
import time
import wave

import layout as L
from driver import now, wait_until
from pages import sound_loaded


def test_fixture_records_sound(case, pulse):
    """The sound server of the fixture carries sound to the null sink and
    the recording hears it, and silence stays silence: without this the
    sound cases would prove nothing."""
    tone = case.dir / "tone.wav"
    with wave.open(str(tone), "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(44100)
        out.writeframes(b"".join(struct.pack("<hh", v, v) for v in
                                 (int(16000 * math.sin(2 * math.pi * 440 * i / 44100)) for i in range(44100))))
    recording = pulse.record(case.dir / "rec.wav")
    subprocess.run(["paplay", str(tone)], env=pulse.env(), check=True, timeout=30)
    assert recording.until_audible(), "the tone played to the null sink was not recorded"
    quiet = pulse.record(case.dir / "quiet.wav")
    time.sleep(1)  # nothing plays: silence is heard over a stretch of time, this second of it
    assert not quiet.stop().audible(0.1), "the recording hears sound where none was played"


def season_heard(b, pulse, index, name):
    """Choosing the season is heard: its effect at once, its music a few
    seconds later."""
    recording = pulse.record(b.case.dir / f"{name}.wav")
    b.open_season(index)
    recording.for_seconds(4.5, note=b.case.note)
    assert recording.audible(0, 1), f"no effect on choosing a season ({name})"
    assert recording.audible(2.5, 2), f"no music a few seconds after choosing a season ({name})"


def test_music_plays_and_stops(app, case, pulse):
    """The music goes on during the exit question and stops with the program."""
    b = app()
    b.wait_main()
    wait_until(lambda: sound_loaded(b.program), 30, "the program did not load its sound output")
    season_heard(b, pulse, 0, "season")
    b.back()
    b.main.wait_centred()
    box = b.ask_exit("close_box")
    recording = pulse.record(case.dir / "question.wav")
    # Past the exit sound (under a second), what is heard is the music.
    recording.for_seconds(3, 10, note=case.note)
    assert recording.audible(1.5, 1.5), "the music stopped while the question was open"
    b.answer(box, True)
    assert b.program.wait_exit(10), "the program still runs after Yes"
    after = pulse.record(case.dir / "after.wav")
    time.sleep(1.5)  # nothing plays: silence is heard over a stretch of time, this while of it
    assert not after.stop().audible(0.2), "sound goes on after the program ended"


def test_sound_server_restart(app, case, pulse):
    """The sound server dies while the music plays and is started again, as
    when it crashes or the desktop restarts it for new headphones. While it
    is away the program answers at once and idles; once it is back, the
    next effect and the next season's music are heard, in the same run."""
    b = app()
    b.wait_main()
    wait_until(lambda: sound_loaded(b.program), 30, "the program did not load its sound output")
    recording = pulse.record(case.dir / "before.wav")
    b.open_season(0)
    recording.for_seconds(3, note=case.note)
    assert recording.audible(2, 1), "no music before the sound server went away"

    pulse.kill()
    b.back()
    hz = os.sysconf("SC_CLK_TCK")
    start = b.program.cpu_ticks()
    b.press_season(1)
    b.colouring = b.window(L.COLOUR_TITLE, 3)  # a program waiting on the server would be late
    time.sleep(4)  # the processor time it takes meanwhile is what is measured
    used = b.program.cpu_ticks() - start
    case.note(f"without a sound server: {used} ticks of processor time in about 4.5 s ({hz} a second)")
    # A retry loop would take a whole core; a quarter of one is generous.
    assert used * 4 < hz * 9 / 2, f"the program keeps the processor busy while the sound server is away ({used})"
    assert b.program.alive(), "the program ended while the sound server was away"

    pulse.restart()
    recording = pulse.record(case.dir / "effect.wav")
    b.pick(L.BLUE)
    assert recording.until_audible(), "no effect once the sound server is back"
    b.back()
    season_heard(b, pulse, 2, "season-after")
    b.back()
    box = b.ask_exit("close_box")
    b.answer(box, True)
    assert b.program.wait_exit(10), "the program still runs after Yes"


def steady(read, hold=0.5, timeout=10):
    """A value once it has stayed the same for hold seconds."""
    value, since, deadline = read(), time.monotonic(), time.monotonic() + timeout
    while time.monotonic() - since < hold and time.monotonic() < deadline:
        time.sleep(0.05)
        now_value = read()
        if now_value != value:
            value, since = now_value, time.monotonic()
    return value


def server_connections(program):
    """Connections to the sound server the program holds: its client
    library runs each in a thread of its own, named threaded-ml."""
    return program.thread_names().count("threaded-ml")


def test_sound_server_frozen(app, case, pulse):
    """A sound server that stops answering: the windows keep answering,
    each press of a pencil does not leave another connection waiting, and
    the program goes on normally once the server answers again."""
    b = app()
    b.wait_main()
    wait_until(lambda: sound_loaded(b.program), 30, "the program did not load its sound output")
    pulse.freeze()
    mark = now()
    b.press_season(0)
    b.within(mark, 3000, "the colouring window shows", lambda: b.shown(L.COLOUR_TITLE))
    b.colouring = b.window(L.COLOUR_TITLE)
    # The threads the window's opening started, once their number holds.
    threads = steady(lambda: b.program.status("Threads"))
    for _ in range(10):
        b.pick(L.BLUE)
        time.sleep(0.1)  # presses a hand's pace apart
    b.fill(L.RED, shot="frozen")
    later = b.program.status("Threads")
    case.note(f"threads: {threads} before ten pencil presses, {later} after")
    assert later - threads <= 4, f"each press left a thread waiting on the server ({threads} threads, then {later})"
    case.note(f"connections waiting on the server: {server_connections(b.program)}")
    pulse.thaw()
    # Until the server has answered the playings that waited on it (too late
    # to be heard, they then end), a press is not heard, as with a server
    # that does not answer; so wait for that, which a busy machine may take
    # a while to do.
    wait_until(pulse.answers, 30, "the sound server does not answer after it was let go")
    wait_until(lambda: server_connections(b.program) == 0, 30,
               lambda: f"{server_connections(b.program)} connections still wait on the server")
    recording = pulse.record(case.dir / "effect.wav")
    b.pick(L.GREEN)
    assert recording.until_audible(), "no effect once the sound server answers again"
    b.back()
    b.exit_question_flow("close_box")


def test_music_from_odd_folder(app, case, pulse):
    """The program installed in a folder whose path holds blanks, both kinds
    of quote and accented letters, and is longer than the open command's
    buffer: its music plays."""
    folder = str(case.dir / "Disegni di Giò \"il piccolo\" l'artista")
    while len(folder) < 320:
        folder += "/cartella con spazi, virgolette \"doppie\" e 'semplici', àèìòù"
    prefix = case.private_install(f"{folder}/usr")
    case.note(f"program folder: {len(folder)} characters before /usr/lib/brindolia")
    b = app(prefix=prefix)
    b.wait_main()
    wait_until(lambda: sound_loaded(b.program), 30, "the program did not load its sound output")
    season_heard(b, pulse, 3, "season")
