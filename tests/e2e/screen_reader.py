# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader listening on the case's accessibility bus: Debian's Orca,
started by orca_launcher.py with no speech server, its speech written line
by line to a log the test reads. Every file it keeps is in the case's
folder (its settings, its speech and its debug log)."""
import os
import re
import signal
import subprocess
import time
from pathlib import Path

LAUNCHER = Path(__file__).resolve().parent / "orca_launcher.py"
SPEECH_LINE = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: voice=\S+)?$")
START_SECONDS = 60


class ScreenReader:
    def __init__(self, folder, display, a11y):
        self.folder = Path(folder)
        for sub in ("home", "runtime", "config", "data", "cache", "orca"):
            (self.folder / sub).mkdir(parents=True, exist_ok=True)
        (self.folder / "runtime").chmod(0o700)
        self.speech_log = self.folder / "speech.log"
        self.debug_log = self.folder / "orca-debug.log"
        self.speech_log.write_text("")
        self._read = 0
        self._debug_at = 0
        self._pending = 0
        env = {
            "PATH": "/usr/bin:/bin",
            "DISPLAY": display,
            # Orca finds the accessibility bus through the session bus, as
            # on a desktop.
            "DBUS_SESSION_BUS_ADDRESS": a11y.session_bus,
            "HOME": str(self.folder / "home"),
            "XDG_RUNTIME_DIR": str(self.folder / "runtime"),
            "XDG_CONFIG_HOME": str(self.folder / "config"),
            "XDG_DATA_HOME": str(self.folder / "data"),
            "XDG_CACHE_HOME": str(self.folder / "cache"),
            # Its desktop settings in memory, never in a real dconf database.
            "GSETTINGS_BACKEND": "memory",
            "LANG": "C.UTF-8",
            "LANGUAGE": "it",
            "PULSE_SERVER": f"unix:{self.folder}/no-sound-server",
            "ORCA_TEST_SPEECH_LOG": str(self.speech_log),
            "ORCA_TEST_NO_SPEECHD": "1",
        }
        # The accessibility bus switched on, as a desktop with a screen reader has it.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:true"], env=env, check=True, capture_output=True)
        with open(self.folder / "orca.log", "wb") as out:
            self.process = subprocess.Popen(
                ["/usr/bin/python3", str(LAUNCHER), "--debug-file", str(self.debug_log),
                 "-u", str(self.folder / "orca"), "-d", "braille", "-d", "sound", "-d", "key-echo"],
                env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        self._wait(lambda: "ORCA: Starting registry" in self._debug_text(), START_SECONDS, "Orca to start")

    def _alive(self):
        if self.process.poll() is not None:
            raise AssertionError(f"Orca ended (exit {self.process.returncode}); see {self.folder / 'orca.log'}")

    def _debug_text(self):
        self._alive()
        try:
            return self.debug_log.read_text(errors="replace")
        except FileNotFoundError:
            return ""

    def _wait(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while not (value := condition()):
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {seconds} s for {what}")
            time.sleep(0.02)
        return value

    def spoken(self):
        """Every line Orca has said, in order."""
        lines = []
        for line in self.speech_log.read_text(encoding="utf-8", errors="replace").splitlines():
            m = SPEECH_LINE.match(line)
            if m:
                lines.append(m.group(1))
        return lines

    def _busy(self):
        """Events Orca has queued and not yet handled, from its debug log."""
        with open(self.debug_log, encoding="utf-8", errors="replace") as f:
            f.seek(self._debug_at)
            text = f.read()
        whole = text[:text.rfind("\n") + 1]  # a line being written waits for the next look
        self._debug_at += len(whole.encode("utf-8", errors="replace"))
        for line in whole.splitlines():
            if "EVENT MANAGER: Queueing " in line:
                self._pending += 1
            elif line.startswith("^^^^^ PROCESS OBJECT EVENT"):
                self._pending -= 1
        return self._pending

    def say_after(self, act, wanted, seconds=10):
        """Does act, waits until Orca says a line matching wanted (a regular
        expression) and has handled every event queued meanwhile; returns
        every line said since act began."""
        start = len(self.spoken())
        act()
        self._wait(lambda: any(re.search(wanted, line) for line in self.spoken()[start:]), seconds,
                   f"Orca to say /{wanted}/; it said {self.spoken()[start:]}")
        self._wait(lambda: self._busy() <= 0, seconds, "Orca to handle its events")
        return self.spoken()[start:]

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
            except ProcessLookupError:
                pass
