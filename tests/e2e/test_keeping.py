# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeping a picture: a copy saved from the keyboard, a save that fails,
and the canvas on the clipboard."""
import filecmp
import re
import shutil
import subprocess

import pytest
from PIL import Image

import layout as L
from driver import Window, eventually, pixels_differ, wait_until


def pictures_folder(case, name):
    """The user's pictures folder is $HOME/name, made empty, as the desktop
    names it in user-dirs.dirs."""
    folder = case.home / name
    folder.mkdir(parents=True)
    (case.home / ".config").mkdir(exist_ok=True)
    (case.home / ".config/user-dirs.dirs").write_text(f'XDG_PICTURES_DIR="$HOME/{name}"\n')
    return folder


def home_files(case):
    """Every file under the case's home with its size and time, and every
    folder by name (a folder's time changes with what it holds), apart from
    the sound server's client cookie."""
    files = set()
    for path in case.home.rglob("*"):
        if "/.config/pulse" in str(path):
            continue
        if path.is_dir():
            files.add(f"{path}/")
        else:
            st = path.stat()
            files.add(f"{path} {st.st_size} {st.st_mtime_ns}")
    return files


def home_written(case, before):
    return sorted(home_files(case) ^ before)


def same_canvas(picture, screenshot):
    """The picture is, pixel for pixel, the canvas as the screenshot of the
    colouring window shows it."""
    image = Image.open(picture).convert("RGB")
    visible = screenshot.crop(L.CANVAS_IN_VIEW.box())
    assert image.size == visible.size, f"{picture} is {image.size}, the canvas in view {visible.size}"
    changed = pixels_differ(image, visible)
    assert changed == 0, f"{picture} differs from the screen's canvas in {changed} pixels"


def test_save_copy_keys(app, case, x):
    """Ctrl+S opens the save dialog, in the pictures folder with the
    season's name; Return saves the canvas as the screen shows it, with the
    season and the program's version in the PNG, and nothing else is
    written. A name that exists and is refused, then a cancel, leave the
    file as it was."""
    pictures = pictures_folder(case, "Immagini")
    b = app()
    b.open_season(0)
    b.fill(L.RED, shot="filled")
    b.colouring_aside()
    shown = case.save(b.colouring.grab(), "before-save")
    before = home_files(case)

    b.colouring.keys("ctrl+s")
    dialog = b.window(L.SAVE_TITLE, 10)
    assert dialog.grab_painted() is not None, "the save dialog shows nothing"
    case.save(dialog.grab(), "save-dialog")
    dialog.keys("Return")
    assert b.gone(L.SAVE_TITLE), "the save dialog stays open after Return"
    saved = pictures / f"{L.SEASON_FILE_NAMES[0]}.png"
    assert saved.is_file(), f"nothing saved as {saved}: {home_written(case, before)}"
    same_canvas(saved, shown)
    text = Image.open(saved).text
    assert text.get("Title") == L.SEASON_FILE_NAMES[0], f'the PNG\'s title is "{text.get("Title")}"'
    assert re.fullmatch(r"Brindolia [0-9]{4}\.[0-9]+", text.get("Software", "")), \
        f'the PNG names its program "{text.get("Software")}"'
    written = home_written(case, before)
    assert len(written) == 1 and written[0].startswith(f"{saved} "), f"written besides the picture: {written}"
    b.canvas_shows("after-save", shown)

    # A name that exists and is refused, then a cancel: the file stays.
    shutil.copy(saved, case.dir / "saved-first.png")
    b.fill(L.BLUE, shot="more")
    before = home_files(case)
    b.colouring.keys("ctrl+s")
    dialog = b.window(L.SAVE_TITLE, 10)
    dialog.keys("Return")
    # The dialog's own question, over it, with its title: No is the default.
    question = wait_until(lambda: [w for w in x.windows(b.pid, L.SAVE_TITLE) if w != dialog.id], 10,
                          f"no question before replacing {saved}")
    Window(x, question[0]).keys("Return")
    # Nothing should close: once the program has handled the answer, a
    # wrong close has had its chance.
    b.caught_up("on refusing to replace the file")
    open_now = x.windows(b.pid, L.SAVE_TITLE)
    assert question[0] not in open_now, "the question stays open after No"
    assert dialog.id in open_now, "refusing to replace the file closed the dialog"
    dialog.keys("Escape")
    assert b.gone(L.SAVE_TITLE), "the save dialog stays open after Escape"
    assert filecmp.cmp(saved, case.dir / "saved-first.png", shallow=False), "a refused and cancelled save changed it"
    assert not home_written(case, before), f"a cancelled save wrote: {home_written(case, before)}"
    assert not b.shown(L.MESSAGE_TITLE), "a cancelled save showed a message"


def test_save_read_only_folder(app, case, x):
    """A save into a read-only folder says why in a message box, writes
    nothing anywhere, and leaves the program and the canvas as they were."""
    pictures = pictures_folder(case, "Immagini")
    locked = pictures / "sola-lettura"
    locked.mkdir()
    b = app(**case.read_only_for_program(locked))
    b.open_season(3)
    b.fill(L.GREEN, shot="filled")
    b.colouring_aside()
    shown = case.save(b.colouring.grab(), "before-save")
    before = home_files(case)

    b.colouring.keys("ctrl+s")
    dialog = b.window(L.SAVE_TITLE, 10)
    dialog.keys("ctrl+a")
    x.type_text(f"{locked}/{L.SEASON_FILE_NAMES[3]}.png")
    x.keys("Return")
    box = b.window(L.MESSAGE_TITLE, 10)
    message = box.grab_painted()
    assert message is not None, "the message box shows nothing"
    case.save(message, "failed-save")
    box.keys("Return")
    assert b.gone(L.MESSAGE_TITLE), "the message stays after OK"
    assert not b.shown(L.SAVE_TITLE), "the save dialog is back after the message"
    assert b.program.alive(), "the program ended"
    assert not home_written(case, before), f"a failed save wrote: {home_written(case, before)}"
    assert not any(locked.iterdir()), f"the read-only folder holds {list(locked.iterdir())}"
    b.canvas_shows("after-save", shown)


def test_copy_to_clipboard(app, case, x):
    """Ctrl+C puts the canvas, as the screen shows it, on the X11 clipboard
    as a PNG image that another program reads."""
    if not shutil.which("xclip"):
        pytest.skip("xclip is not installed")
    b = app()
    b.open_season(1)
    b.fill(L.BLUE, shot="filled")
    shown = case.save(b.colouring.grab(), "copied")
    b.colouring.keys("ctrl+c")

    def clip(*args):
        return subprocess.run(["xclip", "-selection", "clipboard", *args, "-o"], env=x.env(), capture_output=True,
                              timeout=10)

    offered = eventually(lambda: "image/png" in clip("-t", "TARGETS").stdout.decode().split(), 5)
    assert offered, f"the clipboard offers no image/png: {clip('-t', 'TARGETS').stdout.decode()}"
    data = clip("-t", "image/png").stdout
    assert data, "xclip read nothing"
    (case.dir / "clipboard.png").write_bytes(data)
    same_canvas(case.dir / "clipboard.png", shown)
    b.canvas_shows("after-copy", shown)
