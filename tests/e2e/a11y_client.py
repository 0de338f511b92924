#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An assistive technology client for the end-to-end cases, on AT-SPI
through pyatspi: it reads the program's accessible objects as a screen
reader does and presses them as a switch device does.

    a11y_client.py PID tree                      every object of the shown windows
    a11y_client.py PID wait ROLE NAME [SECONDS]  until such an object shows
    a11y_client.py PID gone ROLE NAME [SECONDS]  until none shows
    a11y_client.py PID do ROLE NAME ACTION       do the action (by name or localized name)
    a11y_client.py PID get ROLE NAME FIELD       print its name or description
    a11y_client.py PID focused                   print the focused object: role, name

NAME may hold shell wildcards ("Colore attuale: *"). Exit 0 done, 1 not
found or timed out, 2 wrong use.
"""
import fnmatch
import sys
import time

import pyatspi


def application(pid, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def showing(obj):
    try:
        return obj.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(obj, depth=0):
    """Every object under obj that shows, with its depth, windows first."""
    for i in range(obj.childCount):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            continue
        if child is None or not showing(child):
            continue
        yield child, depth
        yield from walk(child, depth + 1)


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


def find(app, role, name):
    for obj, _ in walk(app):
        if obj.getRoleName() == role and fnmatch.fnmatchcase(obj.name or "", name):
            return obj
    return None


def wait_for(app, role, name, seconds, present):
    deadline = time.monotonic() + seconds
    while (find(app, role, name) is not None) != present:
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def line(obj, depth):
    names = ", ".join(n if n == l or not l else f"{n} ({l})" for n, l in actions(obj))
    text = f"{'  ' * depth}{obj.getRoleName()} | {obj.name or ''} | actions: {names or '-'}"
    if obj.description:
        text += f" | {obj.description}"
    if obj.getState().contains(pyatspi.STATE_FOCUSED):
        text += " | focused"
    return text


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    pid, command, args = int(argv[1]), argv[2], argv[3:]
    app = application(pid)
    if app is None:
        print(f"no accessible application with pid {pid}", file=sys.stderr)
        return 1
    if command == "tree":
        for obj, depth in walk(app):
            print(line(obj, depth))
        return 0
    if command in ("wait", "gone") and len(args) >= 2:
        seconds = float(args[2]) if len(args) > 2 else 20
        if wait_for(app, args[0], args[1], seconds, command == "wait"):
            return 0
        print(f"{args[0]} \"{args[1]}\" {'never showed' if command == 'wait' else 'still shows'}", file=sys.stderr)
        return 1
    if command == "focused":
        for obj, _ in walk(app):
            if obj.getState().contains(pyatspi.STATE_FOCUSED):
                print(f"{obj.getRoleName()} | {obj.name or ''}")
                return 0
        return 1
    if command in ("do", "get") and len(args) == 3:
        obj = find(app, args[0], args[1])
        if obj is None:
            print(f"no {args[0]} \"{args[1]}\"", file=sys.stderr)
            return 1
        if command == "get":
            print(obj.description if args[2] == "description" else obj.name)
            return 0
        for i, (name, localized) in enumerate(actions(obj)):
            if args[2] in (name, localized):
                try:
                    obj.queryAction().doAction(i)
                except Exception as error:  # an action that ends the program never answers
                    print(f"{args[0]} \"{obj.name}\": {args[2]}: {error}", file=sys.stderr)
                    return 1
                return 0
        print(f"{args[0]} \"{obj.name}\" has no action {args[2]}: {actions(obj)}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
