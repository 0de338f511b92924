# SPDX-License-Identifier: GPL-3.0-or-later
"""An assistive technology client on AT-SPI (pyatspi), in the test's own
process: it reads the program's accessible objects as a screen reader
does and presses them as a switch device does. Names may hold shell
wildcards ("Colore attuale: *")."""
import fnmatch
import os
import time

ANSWER_MS, STARTUP_MS = 5000, 15000


class Client:
    def __init__(self, bus):
        # The client library finds both buses in the environment.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.session_bus
        os.environ["AT_SPI_BUS_ADDRESS"] = bus.a11y_bus
        import pyatspi
        from gi.repository import Atspi
        self.pyatspi = pyatspi
        self.atspi = Atspi
        # A busy machine may answer late.
        Atspi.set_timeout(ANSWER_MS, STARTUP_MS)

    def application(self, pid, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                try:
                    app = desktop.getChildAtIndex(i)
                    if app is not None and app.get_process_id() == pid:
                        return App(self, app)
                except Exception:  # an application leaving the bus
                    pass
            if time.monotonic() > deadline:
                raise AssertionError(f"no accessible application with pid {pid}")
            time.sleep(0.1)


class App:
    """The accessible objects of one copy of the program."""

    def __init__(self, client, root):
        self.client = client
        self.root = root

    def showing(self, obj):
        try:
            return obj.getState().contains(self.client.pyatspi.STATE_SHOWING)
        except Exception:
            return False

    def walk(self, obj=None, depth=0):
        """Every object that shows, with its depth, windows first."""
        obj = obj or self.root
        for i in range(obj.childCount):
            try:
                child = obj.getChildAtIndex(i)
            except Exception:
                continue
            if child is None or not self.showing(child):
                continue
            yield child, depth
            yield from self.walk(child, depth + 1)

    def find(self, role, name):
        for obj, _ in self.walk():
            try:
                if obj.getRoleName() == role and fnmatch.fnmatchcase(obj.name or "", name):
                    return obj
            except Exception:
                continue
        return None

    def wait(self, role, name, timeout=20, present=True):
        """True once such an object shows (or, with present False, once none does)."""
        deadline = time.monotonic() + timeout
        while (self.find(role, name) is not None) != present:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def get(self, role, name):
        obj = self.find(role, name)
        assert obj is not None, f'no {role} "{name}"'
        return obj

    @staticmethod
    def actions(obj):
        try:
            action = obj.queryAction()
            count = action.nActions
        except Exception:
            return []
        found = []
        for i in range(count):
            name = action.getName(i)
            try:
                localized = action.getLocalizedName(i)
            except Exception:  # not every toolkit object answers it
                localized = name
            found.append((name, localized))
        return found

    def do(self, role, name, action, wait_answer=True):
        """Does the action, by name or localized name. An action that opens
        a modal window answers only once that closes: without wait_answer
        the call gives up waiting for the answer at once, and the action
        goes on."""
        obj = self.get(role, name)
        for i, (plain, localized) in enumerate(self.actions(obj)):
            if action in (plain, localized):
                if wait_answer:
                    obj.queryAction().doAction(i)
                    return
                atspi = self.client.atspi
                atspi.set_timeout(200, STARTUP_MS)
                try:
                    obj.queryAction().doAction(i)
                except Exception:  # the answer comes after the modal window
                    pass
                finally:
                    atspi.set_timeout(ANSWER_MS, STARTUP_MS)
                return
        raise AssertionError(f'{role} "{obj.name}" has no action {action}: {self.actions(obj)}')

    def line(self, obj, depth):
        names = ", ".join(n if n == l or not l else f"{n} ({l})" for n, l in self.actions(obj))
        text = f"{'  ' * depth}{obj.getRoleName()} | {obj.name or ''} | actions: {names or '-'}"
        if obj.description:
            text += f" | {obj.description}"
        if obj.getState().contains(self.client.pyatspi.STATE_FOCUSED):
            text += " | focused"
        return text

    def tree(self):
        """Every object that shows, one a line: role | name | actions: ..."""
        return [self.line(obj, depth) for obj, depth in self.walk()]

    def focused(self):
        for obj, _ in self.walk():
            if obj.getState().contains(self.client.pyatspi.STATE_FOCUSED):
                return f"{obj.getRoleName()} | {obj.name or ''}"
        return None
