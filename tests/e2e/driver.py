# SPDX-License-Identifier: GPL-3.0-or-later
"""Starting, finding and driving the program: copies of it in a sandbox of
their own, their windows on an X server (python-xlib), real input through
the XTEST extension, screenshots and pixels (Pillow), and waits on
conditions with a deadline."""
import itertools
import os
import select
import subprocess
import time
from pathlib import Path

from PIL import Image, ImageChops, ImageFilter
import Xlib.ext
from Xlib import X, XK, Xatom, display as xdisplay, error as xerror
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

# Only the extension the driver uses: python-xlib sets up every extension
# the server offers, and some servers' event codes trip it up.
Xlib.ext.__extensions__ = [e for e in Xlib.ext.__extensions__ if e[0] == "XTEST"]

from layout import Rect

SANITIZER_REPORT = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


# ---- Waiting ---------------------------------------------------------------

def eventually(check, timeout, interval=0.1):
    """check() until it gives something true; that, or None after timeout
    seconds. For what a busy machine may show late."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def wait_until(check, timeout, message, interval=0.1):
    """As eventually, but a check that never holds fails the case with the
    message (a string, or a function that tells what was seen instead)."""
    result = eventually(check, timeout, interval)
    if not result:
        raise AssertionError(message() if callable(message) else message)
    return result


def within(since, limit_ms, what, check, note=print):
    """Fails unless a try of check begun within limit_ms of since (a
    time.monotonic() mark) holds. A try that began in time but ends late
    still counts: the answer was there when it was asked for."""
    while True:
        t = time.monotonic()
        if check():
            note(f"{what} after {int((t - since) * 1000)} ms")
            return
        if (t - since) * 1000 > limit_ms:
            raise AssertionError(f"{what}: not within {limit_ms} ms")
        time.sleep(0.05)


def now():
    return time.monotonic()


# ---- Pixels ----------------------------------------------------------------

def colour_mask(img, rgb, tolerance=0):
    """A mask (mode L, 255 where it holds) of the pixels of that colour, each
    channel within tolerance."""
    bands = img.convert("RGB").split()
    masks = [band.point(lambda v, c=c: 255 if abs(v - c) <= tolerance else 0) for band, c in zip(bands, rgb)]
    return ImageChops.darker(ImageChops.darker(masks[0], masks[1]), masks[2])


def count_colour(img, rgb, rect=None, tolerance=0):
    if rect is not None:
        img = img.crop(rect.box())
    return colour_mask(img, rgb, tolerance).histogram()[255]


def colour_box(img, rgb):
    """The bounding Rect of the pixels of that colour, or None."""
    box = colour_mask(img, rgb).getbbox()
    if box is None:
        return None
    return Rect(box[0], box[1], box[2] - box[0], box[3] - box[1])


def pixels_differ(a, b, rect=None):
    """How many pixels differ between two pictures of one size."""
    if rect is not None:
        a, b = a.crop(rect.box()), b.crop(rect.box())
    if a.size != b.size:
        return a.size[0] * a.size[1]
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L")
    return a.size[0] * a.size[1] - diff.histogram()[0]


def colours(img):
    """How many colours the picture shows (up to 2: one, or more)."""
    return len(img.getcolors(1) or [None, None])


def find_white_area(img, rect):
    """A point (x, y) inside rect whose 9 x 9 neighbourhood is pure white:
    somewhere a fill can be seen. None when there is none."""
    part = img.crop(rect.box())
    white = colour_mask(part, (255, 255, 255)).filter(ImageFilter.MinFilter(9))
    w, h = part.size
    for y in range(8, h - 8, 6):
        for x in range(8, w - 8, 6):
            if white.getpixel((x, y)) == 255:
                return (rect.x + x, rect.y + y)
    return None


def trimmed_size(img):
    """The size of what the picture shows on its background (the colour of
    its top-left corner)."""
    img = img.convert("RGB")
    background = Image.new("RGB", img.size, img.getpixel((0, 0)))
    box = ImageChops.difference(img, background).getbbox()
    return (0, 0) if box is None else (box[2] - box[0], box[3] - box[1])


# ---- The program -----------------------------------------------------------

class Program:
    """One running copy, started through the installed launcher, which
    execs the program: the pid is the program's own."""

    def __init__(self, popen, log):
        self.popen = popen
        self.pid = popen.pid
        self.log = log

    def alive(self):
        return self.popen.poll() is None

    def wait_exit(self, timeout=10):
        try:
            self.popen.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def kill(self):
        if self.alive():
            self.popen.kill()
        self.popen.wait()

    def output(self, tail=5):
        try:
            return "\n".join(self.log.read_text(errors="replace").splitlines()[-tail:])
        except OSError:
            return ""

    def maps(self):
        return Path(f"/proc/{self.pid}/maps").read_text()

    def status(self, field):
        for line in Path(f"/proc/{self.pid}/status").read_text().splitlines():
            if line.startswith(field + ":"):
                return int(line.split()[1])
        raise KeyError(field)

    def cpu_ticks(self):
        """Processor time used so far, user and system, in clock ticks."""
        fields = Path(f"/proc/{self.pid}/stat").read_text().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def thread_names(self):
        names = []
        for task in Path(f"/proc/{self.pid}/task").iterdir():
            try:
                names.append((task / "comm").read_text().strip())
            except OSError:
                pass
        return names


class StartGate:
    """Copies started behind one gate wait until it opens, then start at
    the same instant."""

    def __init__(self):
        self.read_end, self.write_end = os.pipe()

    @staticmethod
    def waiting(program):
        try:
            return "pipe_read" in Path(f"/proc/{program.pid}/wchan").read_text()
        except OSError:
            return False

    def open(self, *programs):
        """Once every copy waits at the gate (or after a few seconds: a copy
        late to it still starts at once), lets them all go."""
        eventually(lambda: all(self.waiting(p) for p in programs), 5, interval=0.02)
        os.close(self.write_end)
        os.close(self.read_end)


class Case:
    """A case's sandbox: home, runtime, temporary and working folders of its
    own, under the build folder, kept after the run; the copies it started,
    ended with it."""

    def __init__(self, folder, prefix, note=print):
        self.dir = Path(folder)
        self.prefix = Path(prefix)
        self.note = note
        for sub in ("home", "runtime", "tmp", "cwd", "shots"):
            (self.dir / sub).mkdir(parents=True, exist_ok=True)
        os.chmod(self.dir / "runtime", 0o700)
        self.home, self.runtime, self.tmp = self.dir / "home", self.dir / "runtime", self.dir / "tmp"
        self.cwd, self.shots = self.dir / "cwd", self.dir / "shots"
        self.defaults = {}  # the services' addresses, for every copy
        self.programs = []
        self.helpers = []
        self.writable_again = []
        self.private_installs = []
        self.elsewhere = []
        (self.dir / "pulse-client.conf").write_text("autospawn = no\n")  # no server of its own

    # The environment of a copy: only what a desktop session gives,
    # pointed at the case's own folders.
    def program_env(self, display=None, pulse=None, cups=None, wayland=None, runtime="default",
                    session_manager=None, logging_rules=None, scale=None, a11y=None, platform=None,
                    wayland_debug=False):
        env = {
            "PATH": "/usr/bin:/bin",
            "HOME": str(self.home),
            "TMPDIR": str(self.tmp),
            "LANG": "C.UTF-8",
            "PULSE_CLIENTCONFIG": str(self.dir / "pulse-client.conf"),
            "PULSE_SERVER": pulse or f"unix:{self.dir}/no-sound-server",
            "CUPS_SERVER": cups or f"{self.dir}/no-print-server",
        }
        if wayland is not None:
            # A Wayland session, with or without XWayland: the program chooses.
            env.update(WAYLAND_DISPLAY=wayland, XDG_SESSION_TYPE="wayland")
            if display:
                env["DISPLAY"] = display
            if platform:
                env["QT_QPA_PLATFORM"] = platform
            if wayland_debug:
                env["WAYLAND_DEBUG"] = "client"  # the requests it makes, in its log
        else:
            env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if runtime == "default":
            runtime = str(self.runtime)
        if runtime:
            env["XDG_RUNTIME_DIR"] = runtime
        if session_manager:
            env["SESSION_MANAGER"] = session_manager
        if logging_rules:
            env["QT_LOGGING_RULES"] = logging_rules
        if scale:
            env["QT_SCALE_FACTOR"] = str(scale)
        if a11y is not None:
            env.update(DBUS_SESSION_BUS_ADDRESS=a11y.session_bus, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        return env

    def start(self, log="program.log", prefix=None, hide=(), read_only=(), bind=(), gate=None, **env_options):
        """Starts a copy from the case's working folder. Folders in hide are
        empty for it, those in read_only read-only, and each (source,
        target) of bind shows source in place of target: it then runs in a
        mount namespace of its own. With a gate, it waits until the gate
        opens."""
        env = self.program_env(**{**self.defaults, **env_options})
        command = [str(Path(prefix or self.prefix) / "bin/brindolia")]
        if hide or read_only or bind:
            if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
                import pytest
                pytest.skip("no private mount namespace to change what the program sees")
            # unshare and the shell exec in turn, so the pid stays the program's.
            script = ('for d in $HIDE; do mount -t tmpfs none "$d" || exit 97; done\n'
                      'for d in $READONLY; do mount --bind "$d" "$d" && mount -o remount,bind,ro "$d" || exit 97; done\n'
                      'for b in $BIND; do mount --bind "${b%%=*}" "${b#*=}" || exit 97; done\n'
                      'exec "$@"')
            command = ["unshare", "-m", "--propagation", "private", "sh", "-c", script, "_"] + command
            env.update(HIDE=" ".join(map(str, hide)), READONLY=" ".join(map(str, read_only)),
                       BIND=" ".join(f"{s}={t}" for s, t in bind))
        log_path = self.dir / log
        stdin = subprocess.DEVNULL
        if gate is not None:
            # The shell waits until the gate's write end closes, then
            # becomes the program (exec), so the pid stays the program's.
            command = ["sh", "-c", 'read -r _; exec "$@" </dev/null', "_"] + command
            stdin = gate.read_end
        with open(log_path, "ab") as out:
            popen = subprocess.Popen(command, cwd=self.cwd, env=env, stdin=stdin, stdout=out,
                                     stderr=subprocess.STDOUT)
        program = Program(popen, log_path)
        self.programs.append(program)
        return program

    def spawn(self, command, log, **kwargs):
        """A helper process of the case's own, ended with the case."""
        with open(self.dir / log, "ab") as out:
            popen = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                     **kwargs)
        self.helpers.append(popen)
        return popen

    def private_install(self, folder=None):
        """A copy of the installed program that the case may break; returns
        its prefix, to start it from."""
        folder = Path(folder or self.dir / "install")
        subprocess.run(["rm", "-rf", str(folder)], check=True)
        folder.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["cp", "-a", str(self.prefix), str(folder)], check=True)
        self.private_installs.append(folder)
        return folder

    def remove_later(self, folder):
        """A folder of the case's outside its sandbox, removed with it."""
        self.elsewhere.append(folder)

    def read_only_for_program(self, folder):
        """Returns what start() needs so that copies may not write in the
        folder: its mode for an ordinary user; root, whom modes do not stop,
        gets a read-only mount of it."""
        if os.getuid() == 0:
            return {"read_only": (folder,)}
        os.chmod(folder, os.stat(folder).st_mode & ~0o222)
        self.writable_again.append(folder)
        return {}

    def close(self, passed):
        for program in self.programs:
            program.kill()
        for helper in self.helpers:
            if helper.poll() is None:
                helper.terminate()
                try:
                    helper.wait(5)
                except subprocess.TimeoutExpired:
                    helper.kill()
                    helper.wait()
        for folder in self.writable_again:
            os.chmod(folder, os.stat(folder).st_mode | 0o200)
        for folder in self.elsewhere:
            subprocess.run(["rm", "-rf", str(folder)])
        if passed:
            # Broken copies of the installation can be large: only a failure keeps them.
            for folder in self.private_installs:
                subprocess.run(["rm", "-rf", str(folder)])
        # A sanitizer report from any copy fails the case, whatever it checked.
        reports = []
        for log in self.dir.glob("*.log"):
            text = log.read_text(errors="replace")
            if any(marker in text for marker in SANITIZER_REPORT):
                reports.append(f"{log.name}:\n{text[-4000:]}")
        if reports:
            raise AssertionError("sanitizer report in the program's output:\n" + "\n".join(reports))

    def save(self, img, name):
        img.save(self.shots / f"{name}.png")
        return img


def snapshot(*folders):
    """Every file under the folders: path, size, time and mode."""
    lines = []
    for folder in folders:
        for path in [Path(folder)] + sorted(Path(folder).rglob("*")):
            try:
                st = path.lstat()
            except OSError:
                continue
            lines.append(f"{path} {st.st_size} {st.st_mtime_ns} {st.st_mode & 0o7777:o}")
    return sorted(lines)


# ---- An X server -------------------------------------------------------------

STRIP_BYTES = 200_000


def read_image(drawable, x, y, w, h):
    """A part of a window or the screen as an RGB picture. In strips:
    python-xlib gathers a large reply by copying it over and over, and a
    strip that fits its receive buffer comes some forty times faster."""
    rows = max(1, STRIP_BYTES // (w * 4))
    if rows >= h:
        data = drawable.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        return Image.frombytes("RGB", (w, h), data, "raw", "BGRX")
    picture = Image.new("RGB", (w, h))
    for top in range(0, h, rows):
        part = min(rows, h - top)
        data = drawable.get_image(x, y + top, w, part, X.ZPixmap, 0xFFFFFFFF).data
        picture.paste(Image.frombytes("RGB", (w, part), data, "raw", "BGRX"), (0, top))
    return picture


MODIFIER_KEYS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}

# Space, Return and Enter are the program's switch, which drops a press
# coming less than half a second after the switch came up (a bounce, or a
# double press): a person presses them at least that far apart, and so do
# the cases, unless a case presses them faster on purpose.
SWITCH_KEYS = ("space", "Return", "KP_Enter")
SWITCH_PACE = 0.55


class Display:
    """A connection to an X server, to find the program's windows, read
    their pixels and give them real input."""

    def __init__(self, name):
        self.name = name
        self.conn = xdisplay.Display(name)
        self.root = self.conn.screen().root
        self.atom = {n: self.conn.intern_atom(n) for n in
                     ("_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "_NET_FRAME_EXTENTS", "_NET_ACTIVE_WINDOW")}
        self.switch_up = 0.0  # when a switch key last came up (time.monotonic())
        self.clicks_from = 0.0  # no click before (time.monotonic()): see pace_clicks
        self._waiter = None  # the connection caught_up listens on
        self._stamps = itertools.count(1)

    def close(self):
        if self._waiter is not None:
            self._waiter.close()
        self.conn.close()

    def env(self):
        return dict(os.environ, DISPLAY=self.name)

    def xdotool(self, *args, check=True):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True, text=True,
                              check=check, timeout=30)

    # -- Windows
    def _property(self, window, atom, kind=X.AnyPropertyType):
        try:
            prop = window.get_full_property(atom, kind)
        except xerror.XError:
            return None
        return None if prop is None else prop.value

    def title(self, wid):
        window = self.conn.create_resource_object("window", wid)
        value = self._property(window, self.atom["_NET_WM_NAME"], self.atom["UTF8_STRING"])
        if value is None:
            value = self._property(window, Xatom.WM_NAME)
        if value is None:
            return None
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def _walk(self, window):
        try:
            children = window.query_tree().children
        except xerror.XError:
            return
        for child in children:
            yield child
            yield from self._walk(child)

    def windows(self, pid, title=None, visible=True, named=False):
        """Ids of the windows of the process, with exactly that title if
        given (or any title but none, if named), that show (mapped, with
        their ancestors)."""
        found = []
        for window in self._walk(self.root):
            value = self._property(window, self.atom["_NET_WM_PID"], Xatom.CARDINAL)
            if value is None or len(value) == 0 or value[0] != pid:
                continue
            try:
                if visible and window.get_attributes().map_state != X.IsViewable:
                    continue
            except xerror.XError:
                continue
            if title is not None and self.title(window.id) != title:
                continue
            if named and not self.title(window.id):
                continue
            found.append(window.id)
        return found

    def shown(self, program, title):
        return bool(self.windows(program.pid, title))

    def wait_window(self, program, title, timeout=20):
        """The visible window of the copy with exactly that title."""
        deadline = time.monotonic() + timeout
        while True:
            ids = self.windows(program.pid, title)
            if ids:
                return Window(self, ids[0])
            if not program.alive():
                raise AssertionError(f'the program (pid {program.pid}) ended while waiting for "{title}": '
                                     f"{program.output()}")
            if time.monotonic() > deadline:
                raise AssertionError(f'no window "{title}" of pid {program.pid} within {timeout} s')
            time.sleep(0.1)

    def wait_gone(self, program, title, timeout=5):
        return eventually(lambda: not self.shown(program, title), timeout) is not None

    def screen_size(self):
        geometry = self.root.get_geometry()
        return geometry.width, geometry.height

    def focus(self):
        """The window with the keyboard; 0 or 1 while it is with no window or
        follows the pointer (X's None and PointerRoot), as it may for a
        moment while the window manager hands it on."""
        focus = self.conn.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    # -- Round trips
    def caught_up(self, window, program=None, timeout=20):
        """True once the program that owns the window has handled every event
        the X server gave it before now (input included) and what handling
        them set off at once, and once the window manager has handled every
        request before now: a late effect of an input has had its chance.
        False if no answer comes in time, or the program ends first.

        The program's sign is a _NET_WM_PING sent back, twice in turn. Qt
        answers a ping as it reads it, but hands the input events read in
        the same turn of its loop to the widgets only at the end of that
        turn; a ping sent after the first answer is read in a later turn,
        after that input, the events it posted and the repaints it asked
        for, whose pixels go out before the answer on the same connection.
        The window manager's sign is its answer to
        _NET_REQUEST_FRAME_EXTENTS: it has then handled each window the
        program asked to show before."""
        conn = self._waiting_connection()
        deadline = time.monotonic() + timeout
        protocols, ping = conn.intern_atom("WM_PROTOCOLS"), conn.intern_atom("_NET_WM_PING")
        target = conn.create_resource_object("window", window.id if isinstance(window, Window) else window)
        for _ in range(2):
            stamp = next(self._stamps)
            try:
                target.send_event(xevent.ClientMessage(window=target, client_type=protocols,
                                                       data=(32, [ping, stamp, target.id, 0, 0])), event_mask=0)
                conn.flush()
            except xerror.XError:
                return False
            if not self._answer(conn, lambda e: e.type == X.ClientMessage and e.client_type == protocols
                                and e.data[1][0] == ping and e.data[1][1] == stamp, deadline, program):
                return False
        return self._window_manager_caught_up(conn, deadline)

    def _waiting_connection(self):
        """A connection of its own, whose events no other step reads: Qt
        sends its answers to the root window, to whoever listens there for
        changes of the root window itself."""
        if self._waiter is None:
            conn = xdisplay.Display(self.name)
            root = conn.screen().root
            root.change_attributes(event_mask=X.StructureNotifyMask)
            self._probe = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
            supported = root.get_full_property(conn.intern_atom("_NET_SUPPORTED"), Xatom.ATOM)
            self._frame_request = conn.intern_atom("_NET_REQUEST_FRAME_EXTENTS")
            self._wm_answers = supported is not None and self._frame_request in supported.value
            conn.sync()
            self._waiter = conn
        return self._waiter

    def _window_manager_caught_up(self, conn, deadline):
        if not self._wm_answers:
            return True  # a window manager that does not answer (weston's): nothing to wait for
        extents = conn.intern_atom("_NET_FRAME_EXTENTS")
        self._probe.delete_property(extents)
        conn.sync()
        self._drain(conn)
        root = conn.screen().root
        root.send_event(xevent.ClientMessage(window=self._probe, client_type=self._frame_request, data=(32, [0] * 5)),
                        event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        conn.flush()
        return self._answer(conn, lambda e: e.type == X.PropertyNotify and e.window.id == self._probe.id
                            and e.atom == extents and e.state == X.PropertyNewValue, deadline)

    @staticmethod
    def _drain(conn):
        while conn.pending_events():
            conn.next_event()

    @staticmethod
    def _answer(conn, matches, deadline, program=None):
        while True:
            while conn.pending_events():
                if matches(conn.next_event()):
                    return True
            if time.monotonic() > deadline or (program is not None and not program.alive()):
                return False
            select.select([conn.fileno()], [], [], 0.05)

    # -- Pixels
    def grab(self, rect=None):
        """What the screen shows, or a part of it, as an RGB picture."""
        if rect is None:
            w, h = self.screen_size()
            rect = Rect(0, 0, w, h)
        return read_image(self.root, rect.x, rect.y, rect.w, rect.h)

    def pixel(self, x, y):
        return self.grab(Rect(x, y, 1, 1)).getpixel((0, 0))

    # -- Input
    def _keycode(self, name):
        keysym = XK.string_to_keysym(name)
        if keysym == 0 and len(name) == 1:
            keysym = ord(name)
        code = self.conn.keysym_to_keycode(keysym)
        if not code:
            raise ValueError(f"no key {name} on the keyboard")
        return code

    def _pace(self, key):
        """A switch key goes down no sooner than a person's pace after the
        last one came up."""
        if key in SWITCH_KEYS:
            time.sleep(max(0.0, self.switch_up + SWITCH_PACE - time.monotonic()))

    def _up(self, key):
        if key in SWITCH_KEYS:
            self.switch_up = time.monotonic()

    def keys(self, *combos, delay=0.05):
        """Types keys on the real keyboard, as xdotool names them:
        "Return", "ctrl+z", "shift+Tab"."""
        for combo in combos:
            *mods, key = combo.split("+")
            codes = [self._keycode(MODIFIER_KEYS.get(m.lower(), m)) for m in mods] + [self._keycode(key)]
            if not mods:
                self._pace(key)
            for code in codes:
                xtest.fake_input(self.conn, X.KeyPress, code)
            for code in reversed(codes):
                xtest.fake_input(self.conn, X.KeyRelease, code)
            self.conn.sync()
            self._up(key)
            time.sleep(delay)

    def key_down(self, key):
        """Holds a key down on the real keyboard, as a switch held does."""
        self._pace(key)
        xtest.fake_input(self.conn, X.KeyPress, self._keycode(key))
        self.conn.sync()

    def key_up(self, key):
        xtest.fake_input(self.conn, X.KeyRelease, self._keycode(key))
        self.conn.sync()
        self._up(key)

    def presses(self, key, timings):
        """Presses a key by the X server's own clock: timings are (down, up)
        pairs in milliseconds, each counted from the event before it (the
        first down from now), which the server waits out itself (XTEST's
        delay) so that neither this process nor the load of the machine
        stretches them. Returns the seconds the whole took as seen from
        here: no less than their sum, and a bound on every time the key
        was down."""
        code = self._keycode(key)
        self._pace(key)
        start = time.monotonic()
        for down, up in timings:
            xtest.fake_input(self.conn, X.KeyPress, code, time=down)
            xtest.fake_input(self.conn, X.KeyRelease, code, time=up)
        self.conn.sync()
        took = time.monotonic() - start
        self._up(key)
        return took

    def clicks(self, x, y, timings, button=1):
        """As presses, with a mouse button at a point of the screen."""
        self.move(x, y)
        time.sleep(0.05)  # the pointer rests a moment, as a hand's does
        start = time.monotonic()
        for down, up in timings:
            xtest.fake_input(self.conn, X.ButtonPress, button, time=down)
            xtest.fake_input(self.conn, X.ButtonRelease, button, time=up)
        self.conn.sync()
        return time.monotonic() - start

    def type_text(self, text):
        self.xdotool("type", "--delay", 20, text)

    def move(self, x, y):
        xtest.fake_input(self.conn, X.MotionNotify, x=x, y=y)
        self.conn.sync()

    def pace_clicks(self):
        """The next click comes a person's pace after this moment: the
        program drops a click soon after one that opened a page, as a
        double click's second."""
        self.clicks_from = time.monotonic() + SWITCH_PACE

    def click_at(self, x, y, button=1, settle=0.05):
        """A pointer click at a point of the screen; the pointer rests there
        a moment first, as a hand's does."""
        self.move(x, y)
        time.sleep(max(settle, self.clicks_from - time.monotonic()))
        xtest.fake_input(self.conn, X.ButtonPress, button)
        xtest.fake_input(self.conn, X.ButtonRelease, button)
        self.conn.sync()


class Window:
    """One top-level window of the program, by its X id."""

    def __init__(self, display, wid):
        self.display = display
        self.id = wid
        self.xwin = display.conn.create_resource_object("window", wid)

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __repr__(self):
        return f"window 0x{self.id:x}"

    def exists(self):
        try:
            self.xwin.get_geometry()
            return True
        except xerror.XError:
            return False

    def origin(self):
        """Where its inner area's top-left lies on the screen."""
        pos = self.display.root.translate_coords(self.xwin, 0, 0)
        return pos.x, pos.y

    def size(self):
        geometry = self.xwin.get_geometry()
        return geometry.width, geometry.height

    def inner(self):
        x, y = self.origin()
        w, h = self.size()
        return Rect(x, y, w, h)

    def frame(self):
        """The outer frame, decorations included, as the window manager
        announces them."""
        inner = self.inner()
        extents = self.display._property(self.xwin, self.display.atom["_NET_FRAME_EXTENTS"], Xatom.CARDINAL)
        left, right, top, bottom = list(extents) if extents is not None and len(extents) == 4 else (0, 0, 0, 0)
        return Rect(inner.x - left, inner.y - top, inner.w + left + right, inner.h + top + bottom)

    def centred(self):
        """The outer frame sits in the middle of the screen (centring is done
        in twips and may round by one pixel either way)."""
        sw, sh = self.display.screen_size()
        f = self.frame()
        return f.w > 0 and abs(f.x - (sw - f.w) // 2) <= 1 and abs(f.y - (sh - f.h) // 2) <= 1

    def wait_centred(self):
        wait_until(self.centred, 20,
                   lambda: f"{self} is not centred: frame {self.frame()} on a {self.display.screen_size()} screen")

    def grab(self):
        """The inner area as it shows on the screen (the part on the screen)."""
        sw, sh = self.display.screen_size()
        r = self.inner()
        x0, y0, x1, y1 = max(r.x, 0), max(r.y, 0), min(r.x + r.w, sw), min(r.y + r.h, sh)
        if (x0, y0, x1, y1) == (r.x, r.y, r.x + r.w, r.y + r.h):
            # From the window itself: XWayland's root shows nothing.
            return read_image(self.xwin, 0, 0, r.w, r.h)
        part = self.display.grab(Rect(x0, y0, x1 - x0, y1 - y0))
        whole = Image.new("RGB", (r.w, r.h))
        whole.paste(part, (x0 - r.x, y0 - r.y))
        return whole

    def pixel(self, x, y):
        return read_image(self.xwin, x, y, 1, 1).getpixel((0, 0))

    def shows(self, *points):
        """True when the window shows each colour at its point: (x, y, rgb)..."""
        img = self.grab()
        return all(img.getpixel((x, y)) == tuple(rgb) for x, y, rgb in points)

    def grab_painted(self, timeout=5):
        """A screenshot once the window shows more than one colour (a window
        just mapped may not be painted yet)."""
        return eventually(lambda: (lambda img: img if colours(img) > 1 else None)(self.grab()), timeout)

    def click(self, x, y, button=1):
        ox, oy = self.origin()
        self.display.click_at(ox + x, oy + y, button)

    def activate(self):
        """Gives the window the keyboard, through the window manager, and
        waits until the X server has given it."""
        if self.display.xdotool("windowactivate", "--sync", self.id, check=False).returncode != 0:
            self.display.xdotool("windowfocus", "--sync", self.id, check=False)
        wait_until(lambda: self.display.focus() == self.id, 5, f"{self} did not get the keyboard")

    def keys(self, *combos, delay=0.05):
        self.activate()
        self.display.keys(*combos, delay=delay)

    def close_box(self):
        """A click on the close button of the window manager's frame (openbox
        draws it at the right end of the title bar)."""
        f = self.frame()
        self.display.click_at(f.x + f.w - 11, f.y + 9, settle=0.2)

    def move(self, x, y):
        self.display.xdotool("windowmove", self.id, x, y)

    def raise_(self):
        self.display.xdotool("windowraise", self.id)

    def normal_hints(self):
        """WM_NORMAL_HINTS as the program set them: flags, x, y, width,
        height, ... win_gravity (python-xlib leaves out the position)."""
        value = self.display._property(self.xwin, Xatom.WM_NORMAL_HINTS, Xatom.WM_SIZE_HINTS)
        names = ("flags", "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
                 "width_inc", "height_inc", "min_aspect_num", "min_aspect_den", "max_aspect_num", "max_aspect_den",
                 "base_width", "base_height", "win_gravity")
        return dict(zip(names, [int(v) for v in value] if value is not None else []))

    def frame_window(self):
        """Its ancestor just below the root: the frame the window manager put
        round it, or itself."""
        window = self.xwin
        while True:
            parent = window.query_tree().parent
            if parent is None or parent.id in (0, self.display.root.id):
                return window
            window = parent
