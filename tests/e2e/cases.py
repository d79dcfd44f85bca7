#!/usr/bin/env python3
"""The end-to-end cases: the real program, a stand-in game, and a user.

    python3 tests/e2e/cases.py [--win32-build DIR] [--work DIR] CASE
"""

import shutil
import statistics
import subprocess
import sys
import time
import zlib

from harness import (REPO, Skip, check, check_equal, folder_tree, main, pixel_places,
                     program_pictures, uses_pointer, wait_until, windows_path)

LINE_BREAKS = ("\r\n", "\r", "\n")

TIPS = [
    "\r".join(["Game Play Information", "", line3, line4, "", "Click here for more info..."])
    for line3, line4 in [
        ("All pickups like keys or batteries cannot be picked up",
         "just by walking into them. You need to activate them."),
        ("You can climb in certain areas like vents, but in order",
         "to climb you will need both hands free."),
        ("If you get into something like reading,",
         "you can get out by using External View (F1), Strafing, or Crouching."),
        ("When you are gonna unlock a door, be sure you",
         "are aiming at the lock when you activate it."),
    ]
]

WHITE, LIGHT_RED = (255, 255, 255), (255, 127, 127)


def one_break(text):
    """A control's text with its line breaks, whatever their form, as CR."""
    return text.replace("\r\n", "\r").replace("\n", "\r")


def missing_archive(s):
    """Without the data archive: only the FATAL box, and the last run's log
    stays as it was."""
    s.install_program(archive=False)
    earlier = b"a record of the run before\r\n"
    (s.mod / "debug").write_bytes(earlier)
    folder = windows_path(s.mod)

    s.start()
    controls = s.wait_window("FATAL")
    texts = [text for _, text in controls]
    expected = ["Glimmerfen.gob not found in" + br + folder for br in LINE_BREAKS]
    check(any(t in expected for t in texts),
          f"no control of the box reads {expected[1]!r}; the box holds {texts!r}")
    titles = [title for _, _, _, title in s.windows()]
    check("Glimmerfen" not in titles, f"a Glimmerfen window exists beside the box: {titles}")
    check_equal((s.mod / "debug").read_bytes(), earlier, "debug while the box is open")

    s.act("press", "FATAL", "OK")
    check_equal(s.wait_exit(), 0, "exit code after OK")
    check_equal((s.mod / "debug").read_bytes(), earlier, "debug after the end")
    check_equal(s.config_files(), [], "config files")


def startup_records(s):
    """A configured start: the five records of the read and the location,
    in order, and a ConfigFile of exactly one line."""
    s.install_program()
    exe = s.install_game()
    s.answer_first_dialog(exe)
    configs = s.config_files()
    check_equal(len(configs), 1, "config files after the first run")
    config = configs[0]
    config.write_bytes(exe.encode() + b"\r\n")
    (s.mod / "debug").unlink()
    config_path = windows_path(config)

    s.start()
    s.wait_window("Glimmerfen")
    expected = [
        f"{config_path} in existance",
        f"Opened:\t{config_path}",
        f"Reading:\t{exe}",
        "Closed",
        f"Existance of:\t{exe}",
    ]
    expected = [r.encode("latin-1") for r in expected]
    check_equal(s.wait_debug(expected), expected, "debug records at start-up")
    check_equal(config.read_bytes(), exe.encode() + b"\r\n", "ConfigFile after start-up")
    titles = [title for _, _, _, title in s.windows()]
    check("Find JK.EXE" not in titles, "a file dialog was offered although the path exists")

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")
    check_equal(s.debug_records(), expected, "debug records after the end")
    check_equal((s.mod / "debug").read_bytes()[-2:], b"\r\n", "the log's last line end")


def first_run_dialog(s):
    """No ConfigFile: the dialog's answer becomes the path and is kept."""
    s.install_program()
    exe = s.install_game()

    s.start()
    s.wait_window("Find JK.EXE")
    s.act("filedialog", "Find JK.EXE", exe)
    s.wait_window("Glimmerfen")
    expected = [b"Non-Existant:", f"Existance of:\t{exe}".encode("latin-1")]
    check_equal(s.wait_debug(expected), expected, "debug records after the answer")
    configs = s.config_files()
    check_equal(len(configs), 1, "config files")
    check_equal(configs[0].read_bytes(), exe.encode() + b"\r\n", "ConfigFile")

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")


def write_protected(s):
    """A program folder nobody may write to: the window still comes up
    without a dialog, and closing it ends the program cleanly."""
    if not shutil.which("chattr"):
        raise Skip("chattr is not available")
    s.install_program()
    exe = s.install_game()
    s.answer_first_dialog(exe)
    before = {p.name: p.read_bytes() for p in s.mod.iterdir()}

    # Root writes through permission bits (Wine too), so the folder and its
    # files are made immutable instead.
    r = subprocess.run(["chattr", "+i", *map(str, s.mod.iterdir()), str(s.mod)],
                       stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise Skip(f"chattr +i refused here: {r.stderr.decode().strip()}")
    try:
        (s.mod / "probe").write_bytes(b"")
        raise Skip("the folder stays writable despite chattr +i")
    except PermissionError:
        pass

    s.start()
    s.wait_window("Glimmerfen")
    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")
    after = {p.name: p.read_bytes() for p in s.mod.iterdir()}
    check_equal(after, before, "the protected folder's files")


# ---- the front screen ------------------------------------------------------------

def open_front_screen(s, players):
    """A first run with the game's folder holding these players: the dialog
    is answered and the window comes up. Gives GameExePath and the records
    the start-up wrote."""
    s.install_program()
    exe = s.install_game(players=players)
    s.start()
    s.wait_window("Find JK.EXE")
    s.act("filedialog", "Find JK.EXE", exe)
    s.wait_window("Glimmerfen")
    startup = [b"Non-Existant:", f"Existance of:\t{exe}".encode("latin-1")]
    check_equal(s.wait_debug(startup), startup, "debug records at start-up")
    return exe


class View:
    """The window's drawing area on screen and the places the layout gives
    the pictures in it."""

    def __init__(self, s):
        self.x, self.y, self.width, self.height = s.client()
        # Where the heads come to rest while a player is listed.
        self.start = (self.width - 128, self.height - 96)
        self.title = (self.width / 2 - 156, self.height / 2 - 64)

    def screen(self, x, y):
        return self.x + x, self.y + y

    def hit_box_middle(self):
        """The middle of the start press's box, on screen: the box runs from
        one past the head to 81 right of it and 38 below it."""
        hx, hy = self.start
        return self.screen(hx + 41, hy + 19)


def picture_shown(shot, view, picture, target):
    """The best share of the picture's points shown in place at the target
    (a head easing to a half may rest on either pixel)."""
    return max(picture.match(shot, *view.screen(x, y))
               for x in pixel_places(target[0]) for y in pixel_places(target[1]))


def wait_pictures_settled(s, view, title_too, timeout_s=45):
    """Screenshots until the start picture (and the title picture) show
    every point in place at full brightness; gives the last one."""
    title, start = program_pictures()
    began = time.monotonic()
    last = {}

    def settled():
        shot = s.screenshot()
        last["shot"] = shot
        last["start"] = picture_shown(shot, view, start, view.start)
        last["title"] = picture_shown(shot, view, title, view.title) if title_too else 1.0
        return shot if last["start"] == 1.0 and last["title"] == 1.0 else None

    try:
        shot = wait_until(settled, timeout_s, "the pictures at rest in place", 0.25)
    except AssertionError as e:
        if "shot" in last:
            last["shot"].save_png(s.dir / "screenshot-unsettled.png")
        raise AssertionError(f"{e} (shown in place: start picture {last.get('start', 0):.1%}, "
                             f"title picture {last.get('title', 0):.1%})")
    print(f"pictures at rest {time.monotonic() - began:.1f} s after the window was measured")
    return shot


def control_with(s, prefix):
    matches = [c for c in s.controls() if c.text.startswith(prefix)]
    check(len(matches) == 1, f"one control whose text starts {prefix!r}: {s.controls()}")
    return matches[0]


def brightest(pixels):
    return max(pixels, key=sum)


def click_tip(s, lbl1, expected):
    """A click on the tip's label; the next tip comes and fades in fully (its
    text white again) before the next click counts."""
    s.click((lbl1.left + lbl1.right) // 2, (lbl1.top + lbl1.bottom) // 2, lbl1.id)
    wait_until(lambda: one_break(control_with(s, "Game Play Information").text) == expected,
               15, f"the tip {TIPS.index(expected) + 1} in lbl1")
    wait_until(lambda: brightest(s.screenshot().region(lbl1.left, lbl1.top, lbl1.right,
                                                       lbl1.bottom)) == WHITE,
               15, "the new tip at full brightness", 0.1)


@uses_pointer
def front_screen(s):
    """One player: the pictures come to rest in their places, the tips show
    and a click on them brings the next, the fourth followed by the first."""
    exe = open_front_screen(s, ["Nullwick"])
    view = View(s)
    shot = wait_pictures_settled(s, view, title_too=True)
    shot.save_png(s.dir / "screenshot.png")

    check_equal(control_with(s, "Z:").text, exe, "JKPaths while a player is listed")
    lbl1 = control_with(s, "Game Play Information")
    check_equal(one_break(lbl1.text), TIPS[0], "lbl1 at start")
    for k in (1, 2, 3, 0, 1):
        click_tip(s, lbl1, TIPS[k])

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")


CASES = {
    "missing_archive": missing_archive,
    "startup_records": startup_records,
    "first_run_dialog": first_run_dialog,
    "write_protected": write_protected,
    "front_screen": front_screen,
}

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
