# SPDX-License-Identifier: GPL-3.0-or-later
"""The services a case runs the program with, each started for the pytest
process by its start script (x-start.sh, ...) and stopped by its stop
script: an X server with a window manager, a sound server with a null sink,
a print spooler with a PDF printer, a Wayland compositor and an
accessibility bus. A service that cannot start says why, and the cases
that need it skip with that reason."""
import array
import math
import os
import signal
import subprocess
import time
from pathlib import Path

from driver import eventually, wait_until

HERE = Path(__file__).resolve().parent
# Each start script gives up on its own after a minute or so; a machine
# busy enough to take far longer gets its reason, once.
START_SECONDS = 240


class Unavailable(Exception):
    """The service could not start: the reason."""


class Service:
    name = None

    def __init__(self, state):
        self.state = Path(state)
        self.values = {}

    def start(self):
        env = dict(os.environ, E2E_STATE=str(self.state))
        try:
            run = subprocess.run(["bash", str(HERE / f"{self.name}-start.sh")], env=env, capture_output=True,
                                 text=True, timeout=START_SECONDS)
        except subprocess.TimeoutExpired:
            self.stop()
            raise Unavailable(f"{self.name}: the start script did not finish within {START_SECONDS} s")
        skip, settings = self.state / f"{self.name}.skip", self.state / f"{self.name}.env"
        if skip.exists():
            raise Unavailable(f"{self.name}: {skip.read_text().strip()}")
        if run.returncode != 0 or not settings.exists():
            raise Unavailable(f"{self.name}: the start script failed: {run.stdout}{run.stderr}")
        for line in settings.read_text().splitlines():
            key, _, value = line.removeprefix("export ").partition("=")
            self.values[key] = value
        return self

    def stop(self):
        subprocess.run(["bash", str(HERE / f"{self.name}-stop.sh")], env=dict(os.environ, E2E_STATE=str(self.state)),
                       capture_output=True, timeout=120)


class XServer(Service):
    """Xvfb (1024 x 768) with openbox."""
    name = "x"

    @property
    def display(self):
        return self.values["DISPLAY"]


class SoundServer(Service):
    """PulseAudio with a private socket and the null sink that recordings
    listen to."""
    name = "pulse"

    @property
    def server(self):
        return self.values["PULSE_SERVER"]

    @property
    def sink(self):
        return self.values["E2E_SINK"]

    def env(self):
        return dict(os.environ, PULSE_SERVER=self.server, PULSE_CLIENTCONFIG="/dev/null")

    def pid(self):
        try:
            return int((self.state / "pulse/pulseaudio.pid").read_text())
        except (OSError, ValueError):
            return None

    def answers(self):
        return subprocess.run(["pactl", "info"], env=self.env(), capture_output=True, timeout=30).returncode == 0

    def kill(self):
        """Gone at once, as when it crashes."""
        pid = self.pid()
        os.kill(pid, signal.SIGKILL)
        wait_until(lambda: not Path(f"/proc/{pid}").exists() or _zombie(pid), 10, "the sound server does not end")

    def restart(self):
        """A fresh server on the same socket, as a desktop starts it again."""
        self.stop()
        self.start()

    def freeze(self):
        os.kill(self.pid(), signal.SIGSTOP)

    def thaw(self):
        os.kill(self.pid(), signal.SIGCONT)

    def make_healthy(self):
        """After a case that froze or killed it, the next case gets a server."""
        pid = self.pid()
        if pid is not None and Path(f"/proc/{pid}").exists():
            os.kill(pid, signal.SIGCONT)
        if not (pid is not None and Path(f"/proc/{pid}").exists() and not _zombie(pid) and self.answers()):
            self.restart()

    def record(self, path):
        return Recording(self, path)


def _zombie(pid):
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class Recording:
    """What reaches the null sink, as raw 16-bit stereo samples at 44.1 kHz
    that can be read while the recording goes on. An idle null sink hands
    its monitor nothing: the recording begins with the first sound the sink
    mixes, so times count from there."""
    RATE, FRAME = 44100, 4

    def __init__(self, sound, path):
        self.sound = sound
        self.raw = Path(path).with_suffix(".raw")
        self.proc = subprocess.Popen(
            ["parec", f"--device={sound.sink}.monitor", "--latency-msec=20", "--rate=44100", "--channels=2",
             "--format=s16le", "--raw", str(self.raw)], env=sound.env(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The stream must be connected before the sound it should catch.
        wait_until(self.connected, 20, "the recording did not connect to the sound server")

    def connected(self):
        out = subprocess.run(["pactl", "list", "source-outputs"], env=self.sound.env(), capture_output=True,
                             text=True, timeout=30).stdout
        return f'application.process.id = "{self.proc.pid}"' in out

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self

    def ms(self):
        try:
            return self.raw.stat().st_size * 1000 // (self.FRAME * self.RATE)
        except OSError:
            return 0

    def samples(self):
        data = array.array("h")
        raw = self.raw.read_bytes() if self.raw.exists() else b""
        data.frombytes(raw[: len(raw) // 2 * 2])
        return data

    def rms(self, start=0.0, length=None):
        """RMS amplitude (0..1) of a stretch, in seconds from the first sound."""
        data = self.samples()
        first = int(start * self.RATE) * 2
        last = len(data) if length is None else min(len(data), first + int(length * self.RATE) * 2)
        part = data[first:last]
        if not part:
            return 0.0
        return math.sqrt(sum(v * v for v in part) / len(part)) / 32768

    def audible(self, start=0.0, length=None):
        return self.rms(start, length) > 0.001

    def for_seconds(self, seconds, limit=30, note=print):
        """Records until the recording holds that much sound, or for limit
        seconds when nothing more comes; then stops."""
        if not eventually(lambda: self.ms() >= seconds * 1000, limit):
            note(f"the recording holds {self.ms()} ms of sound, not {int(seconds * 1000)}")
        return self.stop()

    def until_audible(self, limit=10):
        """Records until the recording is more than silence, or for limit
        seconds; then stops. True when it was heard."""
        heard = eventually(self.audible, limit, interval=0.2) is not None
        self.stop()
        return heard


class PrintServer(Service):
    """cupsd with a private configuration and a default cups-pdf printer
    that writes its PDFs into a folder of the run's."""
    name = "cups"

    @property
    def server(self):
        return self.values["CUPS_SERVER"]

    @property
    def printer(self):
        return self.values["E2E_PRINTER"]

    @property
    def pdf_dir(self):
        return Path(self.values["E2E_PDF_DIR"])

    def env(self):
        return dict(os.environ, CUPS_SERVER=self.server)

    def run(self, *command, check=True):
        return subprocess.run(list(command), env=self.env(), capture_output=True, text=True, check=check, timeout=60)

    def pdfs(self, since):
        return sorted(p for p in self.pdf_dir.glob("**/*.pdf") if p.stat().st_mtime > since)

    def wait_pdfs(self, count, since, timeout=60):
        """The PDFs printed since the time given, once count are there and
        whole: cups-pdf writes the file as it goes, so it is whole once the
        queue holds no job and the file reads as a PDF."""
        def ready():
            pdfs = self.pdfs(since)
            if len(pdfs) >= count and not self.run("lpstat", "-o", check=False).stdout.strip() \
                    and subprocess.run(["pdfinfo", str(pdfs[-1])], capture_output=True).returncode == 0:
                return pdfs
            return None
        return eventually(ready, timeout, interval=0.2)

    def make_healthy(self):
        """The default printer back as the fixture made it, after a case that
        stopped, rejected or removed it."""
        self.run("cancel", "-a", check=False)
        queues = self.run("lpstat", "-p", check=False).stdout
        if self.printer not in queues:
            self.run("lpadmin", "-p", self.printer, "-E", "-v", "cups-pdf:/", "-P",
                     "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")
            self.run("lpadmin", "-d", self.printer)
        self.run("cupsaccept", self.printer, check=False)
        self.run("cupsenable", self.printer, check=False)


def pdf_pages(pdf):
    out = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("Pages:")))


def pdf_render(pdf, png):
    """The first page at 72 dots per inch."""
    from PIL import Image
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", str(pdf), str(Path(png).with_suffix(""))],
                   check=True)
    return Image.open(png).convert("RGB")


class Compositor(Service):
    """weston with XWayland; its screen drawn into a private Xvfb, its
    pointer and keyboard taken from there."""
    name = "wayland"

    @property
    def socket(self):
        return self.values["E2E_WAYLAND_DISPLAY"]

    @property
    def xwayland(self):
        return self.values["E2E_XWAYLAND_DISPLAY"]

    @property
    def screen(self):
        return self.values["E2E_WAYLAND_SCREEN"]

    @property
    def window(self):
        return self.values["E2E_WAYLAND_WINDOW"]

    @property
    def background(self):
        return tuple(int(v) for v in self.values["E2E_WAYLAND_BACKGROUND"].split(","))


class AccessibilityBus(Service):
    """A private session bus with the accessibility bus on it."""
    name = "a11y"

    @property
    def session_bus(self):
        return self.values["E2E_SESSION_BUS"]

    @property
    def a11y_bus(self):
        return self.values["E2E_A11Y_BUS"]


SERVICES = {cls.name: cls for cls in (XServer, SoundServer, PrintServer, Compositor, AccessibilityBus)}


def since_now():
    """A time mark for wait_pdfs, a little before now (file times are
    coarser than the clock)."""
    return time.time() - 0.01
