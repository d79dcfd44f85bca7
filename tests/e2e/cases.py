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

from harness import (PLAYERS, REPO, STANDIN_FILES, Skip, check, check_equal, folder_tree, main,
                     pixel_places, program_pictures, unescape, uses_pointer, wait_until, windows_path)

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


def open_front_screen(s, players=PLAYERS, extra_files=(), exe_content=None, locked=()):
    """A first run with the game's folder holding these players (and the
    extra files, paths relative to the game folder, and the locked folders
    made unreadable to the program): the dialog is answered and the window
    comes up, and the start-up's records are checked. Gives GameExePath."""
    s.install_program()
    exe = s.install_game(players=players)
    for path in extra_files:
        (s.game / path).parent.mkdir(parents=True, exist_ok=True)
        (s.game / path).write_bytes(f"extra file {path}\r\n".encode())
    if exe_content is not None:
        (s.game / "JK.EXE").write_bytes(exe_content)
    for path in locked:
        s.lock_folder(s.game / path)
    s.open_first_run(exe)
    expected = startup_records_of(exe)
    check_equal(s.wait_debug(expected), expected, "debug records at start-up")
    return exe


def startup_records_of(exe):
    """What a first run whose dialog was answered writes at start-up."""
    return [b"Non-Existant:", f"Existance of:\t{exe}".encode("latin-1")]


def first_run_dialog(s):
    """No ConfigFile: the dialog's answer becomes the path and is kept."""
    exe = open_front_screen(s)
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

def players_folder(exe):
    return exe[:exe.rindex("\\") + 1] + "player\\"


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


def holds(condition, seconds, what):
    """Checks that the condition stays true for the given time (a thing that
    must not happen, given the time it would take to show)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check(condition(), what)
        time.sleep(0.1)


def hidden_profiles(s):
    return sorted(p.relative_to(s.game).as_posix() for p in s.game.rglob("*.nof"))


@uses_pointer
def no_player(s):
    """No player in the game's folder: JKPaths asks for JK.EXE in light red,
    and presses wherever the wandering start picture can be start nothing."""
    # A folder that holds a profile under another name is no player.
    exe = open_front_screen(s, [], extra_files=["player/Ghost/other.plr"])
    jkpaths = wait_until(lambda: [c for c in s.controls() if c.text == "JK.EXE?"], 15,
                         'JKPaths reading "JK.EXE?"')[0]

    seen = {}

    def light_red():
        shot = s.screenshot()
        seen["colour"] = brightest(shot.region(jkpaths.left, jkpaths.top, jkpaths.right,
                                               jkpaths.bottom))
        return all(abs(a - b) <= 8 for a, b in zip(seen["colour"], LIGHT_RED))

    try:
        wait_until(light_red, 15, "JKPaths' text in light red", 0.2)
    except AssertionError as e:
        raise AssertionError(f"{e}: its brightest pixel is {seen.get('colour')}")

    view = View(s)
    game_before = folder_tree(s.game)
    mod_before = folder_tree(s.mod)
    # Without a player the start picture's head stays at y 500 and wanders
    # in x from 0 to 640: one of these presses lands in its box, wherever it
    # is (80 apart, the box is 81 wide); one more where it rests with a player.
    points = [view.screen(x, 519) for x in range(80, 721, 80)] + [view.hit_box_middle()]
    for x, y in points:
        s.click(x, y)

    def nothing_started():
        return (s.standin_report() is None and not (s.mod / "sound").exists()
                and folder_tree(s.game) == game_before and folder_tree(s.mod) == mod_before)

    holds(nothing_started, 3, "a press without a player changed the folders")
    titles = [title for _, _, _, title in s.windows()]
    check("FATAL" not in titles, f"a FATAL box after a press without a player: {titles}")
    check(s.window_enabled(), "the window was switched off by a press without a player")
    check_equal(s.debug_records(), startup_records_of(exe), "debug after the presses")

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")


NAME_SOUND = REPO / "src" / "assets" / "NAMES_Orvel.wav"
ROAD_PLAYERS = ["Nullwick", "Alpha", "Oxa Prime"]
# A second profile beside one player's own, and a file that is no profile.
ROAD_EXTRAS = ["player/Oxa Prime/Spare.plr", "player/Alpha/notes.txt"]


def choose_player(s, name):
    """Clicks the player's entry in the list unless it is the selected one."""
    place, _, selected = s.list_entry(name)
    if not selected:
        lists = [c for c in s.controls() if c.cls.lower() == "listbox"]
        s.click(*place, lists[0].id)
        wait_until(lambda: s.list_entry(name)[2], 10, f"{name} selected in the list")


def game_files(s):
    return folder_tree(s.game, leave_out=STANDIN_FILES)


def press_start(s, view):
    """Presses the middle of the start box; gives the press's wall-clock
    time and the stand-in's report once it is there."""
    pressed_at = s.click(*view.hit_box_middle())
    report = wait_until(s.standin_report, 30, "the stand-in's report after the press")
    return pressed_at, report


def wait_restored(s, game_before):
    """Waits for the end of a game's restore (the profiles' names back, the
    window on again); gives the wall-clock time the names were seen back."""
    wait_until(lambda: game_files(s) == game_before, 30,
               "the game folder as before the game", 0.005)
    restored_at = time.time()
    wait_until(s.window_enabled, 10, "the window switched on again")
    return restored_at


def program_files(s):
    return sorted(p.name for p in s.mod.iterdir())


def ready_to_start(s, players, extra_files=(), exe_content=None, locked=()):
    """The front screen with Nullwick chosen and the start picture at rest:
    GameExePath, the View, and the game folder's and the program folder's
    files before the press."""
    exe = open_front_screen(s, players, extra_files=extra_files, exe_content=exe_content, locked=locked)
    choose_player(s, "Nullwick")
    view = View(s)
    wait_pictures_settled(s, view, title_too=False)
    return exe, view, game_files(s), program_files(s)


def check_undone(s, mod_before, when):
    """After a game: no sound folder, and the program folder's files as
    before it."""
    check(not (s.mod / "sound").exists(), f"sound is still there {when}")
    check_equal(program_files(s), mod_before, f"the program folder's files {when}")


def report_latencies(s, name, values_ms):
    line = (f"{name}: " + " ".join(f"{v:.0f}" for v in values_ms) + " ms"
            + (f" (median {statistics.median(values_ms):.0f}, max {max(values_ms):.0f})"
               if len(values_ms) > 1 else ""))
    print(line)
    with open(s.dir / "latencies.txt", "a") as f:
        f.write(line + "\n")


def files_the_game_finds(game_before, locked=()):
    """The player files as the stand-in lists them while Nullwick plays:
    every other profile hidden, nothing from a folder it may not list."""
    return sorted(
        (k[:-len(".plr")] + ".nof" if k.endswith(".plr") and not k.startswith("player/Nullwick/")
         else k).replace("/", "\\") + f"\t{len(v)}"
        for k, v in game_before.items()
        if k.startswith("player/") and not any(k.startswith(p + "/") for p in locked))


@uses_pointer
def game_road(s):
    """A press on the start picture: the other players' profiles hidden, the
    name sound in place, the game started as it expects; the window refuses
    to close while it runs; all of it undone when the game ends."""
    exe, view, game_before, mod_before = ready_to_start(s, ROAD_PLAYERS, extra_files=ROAD_EXTRAS)
    s.configure_standin(exit_after_ms=0)  # it ends at our word
    mod_short = s.short_path(windows_path(s.mod))
    game_short = s.short_path(windows_path(s.game) + "\\")
    check(mod_short != windows_path(s.mod), "the program folder has a short form of its own")

    pressed_at, report = press_start(s, view)
    click_to_start = (int(report["started_at_ms"]) / 1000 - pressed_at) * 1000

    check_equal(report["command_line"], f'"{exe}" -windowgui -path {mod_short}', "command line")
    # The folder as the game reads it back, which drops the trailing backslash.
    check_equal(report["working_folder"], game_short.rstrip("\\"),
                "working folder (the short form of the game folder)")
    check_equal(sorted(report["player_file"]), files_the_game_finds(game_before),
                "player files the game finds")
    sound = NAME_SOUND.read_bytes()
    check_equal(report["name_sound"], mod_short + "\\sound\\curname.wav", "name sound path")
    check_equal((report["name_sound_size"], report["name_sound_crc32"]),
                (str(len(sound)), f"{zlib.crc32(sound):08x}"), "name sound size and CRC-32")
    check((s.mod / "sound" / "curname.wav").read_bytes() == sound,
          "sound/curname.wav does not hold exactly the recording of Nullwick's name")

    # While the game runs the window is off and a close is refused.
    check(not s.window_enabled(), "the window is on while the game runs")
    browse = control_with(s, "Browse")
    check(not browse.enabled, "BrowseJK is on while the game runs")
    s.act("close", "Glimmerfen")
    holds(lambda: s.running() and "Glimmerfen" in [w[3] for w in s.windows() if w[1]], 1.5,
          "the window went away at a close while the game runs")

    s.stop_standin()
    exited = wait_until(s.standin_exit, 30, "the stand-in's end")
    restored_at = wait_restored(s, game_before)
    exit_to_restore = (restored_at - int(exited["exit_at_ms"]) / 1000) * 1000
    check_undone(s, mod_before, "after the game")
    check(control_with(s, "Browse").enabled, "BrowseJK is off after the game")
    lbl1 = control_with(s, "Game Play Information")
    check_equal(one_break(lbl1.text), TIPS[0], "lbl1 after the game")
    click_tip(s, lbl1, TIPS[1])
    report_latencies(s, "click->start", [click_to_start])
    report_latencies(s, "exit->restore", [exit_to_restore])

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")
    expected = startup_records_of(exe) + [players_folder(exe).encode("latin-1")]
    check_equal(s.debug_records(), expected, "debug records after the game")


@uses_pointer
def failed_start(s):
    """A JK.EXE that is no program: the FATAL box with the command line and
    the system's reason, then the record, and everything undone."""
    # Long enough for the patch test to read where it looks, and no program.
    text = b"This is a text file, not a program.\r\n" * 5000
    exe, view, game_before, mod_before = ready_to_start(s, ["Nullwick", "Alpha"], exe_content=text)
    command_line = f'"{exe}" -windowgui -path {s.short_path(windows_path(s.mod))}'

    s.click(*view.hit_box_middle())
    controls = s.wait_window("FATAL", 30000)
    head = "\r".join(["Was unable to perform the execution...", "Executioner unhappy with",
                      command_line]) + "\r"
    texts = [one_break(t) for _, t in controls if one_break(t).startswith(head)]
    check(len(texts) == 1, f"no control of the box starts {head!r}; the box holds {controls!r}")
    reason = texts[0][len(head):]
    check(reason and "\r" not in reason, f"the system's reason in the box: {reason!r}")
    # The box holds the start: the preparations stand while it is open.
    check_equal(hidden_profiles(s), ["player/Alpha/Alpha.nof"], "hidden profiles under the box")
    check((s.mod / "sound" / "curname.wav").is_file(), "the name sound under the box")

    s.act("press", "FATAL", "OK")
    s.wait_gone("FATAL")
    wait_restored(s, game_before)
    check_undone(s, mod_before, "after the failed start")
    record = ("ERROR: " + head + reason).encode("latin-1")
    expected = startup_records_of(exe) + [players_folder(exe).encode("latin-1"), record]
    check_equal(s.wait_debug(expected), expected, "debug records after the failed start")
    print(f"the system's reason: {reason}")

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")


@uses_pointer
def unreadable_player_folders(s):
    """A player's folder, and a folder inside another player's, that the
    program may not list: the game starts all the same with every other
    readable profile hidden, the locked ones untouched, and all are back
    after it."""
    locked = ["player/Locked", "player/Alpha/saves"]
    exe, view, game_before, mod_before = ready_to_start(
        s, ROAD_PLAYERS + ["Locked"], extra_files=ROAD_EXTRAS + ["player/Alpha/saves/keep.plr"],
        locked=locked)
    check("player/Locked/Locked.plr" in game_before and "player/Alpha/saves/keep.plr" in game_before,
          f"the locked profiles as root sees them: {sorted(game_before)}")
    s.configure_standin(exit_after_ms=0)

    _, report = press_start(s, view)
    # The game runs with the program's rights: it cannot list the locked
    # folders either, which shows they really stop the program.
    check_equal(sorted(report["player_file"]), files_the_game_finds(game_before, locked),
                "player files the game finds")
    check_equal(game_files(s)["player/Locked/Locked.plr"], game_before["player/Locked/Locked.plr"],
                "the locked player's profile while the game runs")

    s.stop_standin()
    wait_until(s.standin_exit, 30, "the stand-in's end")
    wait_restored(s, game_before)
    check_undone(s, mod_before, "after the game")
    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")
    expected = startup_records_of(exe) + [players_folder(exe).encode("latin-1")]
    check_equal(s.debug_records(), expected, "debug records after the game")


def unreadable_players_folder(s):
    """A players folder the program may not list: the window comes up with no
    player listed, and the ConfigFile keeps the game's path."""
    s.install_program()
    exe = s.install_game()
    s.answer_first_dialog(exe)
    configs = s.config_files()
    check_equal(len(configs), 1, "config files after the first run")
    kept = configs[0].read_bytes()
    check_equal(kept, exe.encode() + b"\r\n", "ConfigFile after the first run")
    s.lock_folder(s.game / "player")

    s.start()
    s.wait_window("Glimmerfen")
    wait_until(lambda: [c for c in s.controls() if c.text == "JK.EXE?"], 15, 'JKPaths reading "JK.EXE?"')
    check_equal(configs[0].read_bytes(), kept, "ConfigFile after the start-up")
    titles = [title for _, _, _, title in s.windows()]
    check("Find JK.EXE" not in titles, f"a file dialog was offered although the path exists: {titles}")
    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")
    check_equal(s.config_files(), configs, "config files after the run")


ERROR_SHARING_VIOLATION = 32
ERROR_ALREADY_EXISTS = 183


@uses_pointer
def held_name_sound(s):
    """Another program still holds the name sound when the game ends: the
    failed delete's record names the system's real reason, the folder stays,
    and the next game still gets its name sound."""
    exe, view, game_before, mod_before = ready_to_start(s, ["Nullwick", "Alpha"])
    folder = windows_path(s.mod)
    sound = NAME_SOUND.read_bytes()
    s.configure_standin(exit_after_ms=0, hold_name_sound=True)
    press_start(s, view)
    holding = wait_until(s.name_sound_holding, 30, "the holder of the name sound")
    check_equal(holding.get("held"), "1", f"the holder holds curname.wav ({holding})")
    check(int(holding["pid"]) not in [w[0] for w in s.windows()], "the holder is the program itself")

    s.stop_standin()
    wait_until(s.standin_exit, 30, "the stand-in's end")
    wait_restored(s, game_before)

    def text_of(number):
        return unescape(s.act("errortext", str(number)))

    reason = text_of(ERROR_SHARING_VIOLATION)
    print(f"the system's text for {ERROR_SHARING_VIOLATION}: {reason!r}")
    deleted = f"ERROR: Was unable to delete folder...\r{folder}\\sound\r{reason}"
    records = startup_records_of(exe) + [players_folder(exe).encode("latin-1"), deleted.encode("latin-1")]
    check_equal(s.wait_debug(records), records, "debug records after the game")
    check((s.mod / "sound" / "curname.wav").read_bytes() == sound, "the held name sound is still in place")

    # The holder lets go; the next game meets the folder that stayed.
    s.release_name_sound()
    s.clear_standin()
    s.configure_standin(exit_after_ms=0)
    _, report = press_start(s, view)
    check_equal((report["name_sound_size"], report["name_sound_crc32"]),
                (str(len(sound)), f"{zlib.crc32(sound):08x}"), "the second game's name sound")
    created = f"ERROR: Was unable to create folder...\r{folder}\\sound\r{text_of(ERROR_ALREADY_EXISTS)}"
    records += [players_folder(exe).encode("latin-1"), created.encode("latin-1")]
    check_equal(s.wait_debug(records), records, "debug records at the second start")
    s.stop_standin()
    wait_until(s.standin_exit, 30, "the second game's end")
    wait_restored(s, game_before)
    check_undone(s, mod_before, "after the second game")

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")
    check_equal(s.debug_records(), records, "debug records at the end")


GAMES_IN_A_ROW = 20
HANDLE_SLACK = 8


@uses_pointer
def twenty_games(s):
    """After a first game, twenty more started and ended in a row: each is
    undone, and the program holds no more handles at the end than after its
    first game."""
    exe, view, game_before, mod_before = ready_to_start(s, ["Nullwick", "Alpha"],
                                                        extra_files=ROAD_EXTRAS[1:])
    handles = {"at start": int(s.act("handles", "Glimmerfen"))}

    click_to_start, exit_to_restore = [], []
    # One game first: what the first game sets up for good (the sound
    # device, say) is no leak.
    for game in range(GAMES_IN_A_ROW + 1):
        s.clear_standin()
        s.configure_standin(exit_after_ms=1 if game % 2 else 200)
        pressed_at, report = press_start(s, view)
        exited = wait_until(s.standin_exit, 30, f"the end of game {game}")
        restored_at = wait_restored(s, game_before)
        click_to_start.append((int(report["started_at_ms"]) / 1000 - pressed_at) * 1000)
        exit_to_restore.append((restored_at - int(exited["exit_at_ms"]) / 1000) * 1000)
        check_undone(s, mod_before, f"after game {game}")
        if game == 0:
            handles["after the first game"] = int(s.act("handles", "Glimmerfen"))
    handles[f"after {GAMES_IN_A_ROW} more"] = int(s.act("handles", "Glimmerfen"))
    print("handles: " + ", ".join(f"{k} {v}" for k, v in handles.items()))
    report_latencies(s, "click->start", click_to_start)
    report_latencies(s, "exit->restore", exit_to_restore)

    growth = handles[f"after {GAMES_IN_A_ROW} more"] - handles["after the first game"]
    check(growth <= HANDLE_SLACK, f"the handle count grew by {growth} over "
          f"{GAMES_IN_A_ROW} games: {handles}")
    s.clear_standin()
    check_equal(game_files(s), game_before, "the game folder after the games")
    check_undone(s, mod_before, "after the games")
    expected = startup_records_of(exe) + [players_folder(exe).encode("latin-1")] * (GAMES_IN_A_ROW + 1)
    check_equal(s.debug_records(), expected, "debug records after the games")

    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")


def in_locale(s, locale, code_page):
    """Runs the case's programs (ours, wininspect, the stand-in) in that
    locale: Wine takes the ANSI code page from it, and reads the file
    system's UTF-8 names right only when glibc has the locale."""
    have = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, check=True).stdout.decode().split()
    if locale.split(".")[0] + ".utf8" not in have:
        raise Skip(f"no locale {locale} (scripts/deps makes it)")
    s.env.update(LANG=locale, LC_ALL=locale)
    check_equal(s.act("codepage"), str(code_page), f"the ANSI code page in {locale}")


def shown(s, *args):
    """wininspect's lines with --utf8: texts as the window shows them in
    UTF-16, whatever the code page."""
    r = s.inspect("--utf8", *args)
    check(r.returncode == 0, f"wininspect --utf8 {' '.join(args)}: {r.stderr.decode().strip()}")
    return [unescape(line).encode("latin-1").decode("utf-8")
            for line in r.stdout.decode("latin-1").splitlines()]


@uses_pointer
def cyrillic_names(s):
    """On a system whose ANSI code page is 1251, names spelled in Cyrillic
    show as spelled: the program folder in the FATAL box, the game's path in
    JKPaths, a player in ListNames; that player, chosen, keeps exactly its
    own profile while the game runs, and all come back after it."""
    in_locale(s, "ru_RU.UTF-8", 1251)
    s.mod, s.game = s.dir / "Программа", s.dir / "Игра"
    s.mod.mkdir()
    s.game.mkdir()

    s.install_program(archive=False)
    s.start()
    controls = [line.split("\t", 1) for line in shown(s, "wait", "FATAL", "60000")]
    expected = ["Glimmerfen.gob not found in" + br + windows_path(s.mod) for br in LINE_BREAKS]
    check(any(t in expected for _, t in controls),
          f"no text of the box reads {expected[1]!r}: {controls!r}")
    # The system's language names the box's one button ("ОК" in Russian).
    buttons = [t for cls, t in controls if cls.lower() == "button"]
    check_equal(len(buttons), 1, f"buttons of the box {buttons}")
    s.act("press", "FATAL", buttons[0])
    check_equal(s.wait_exit(), 0, "exit code after OK")

    s.install_program()
    exe = s.install_game(players=["Алиса", "Nullwick"])
    s.open_first_run(exe)
    # The program's own texts are the code page's bytes.
    expected = [b"Non-Existant:", f"Existance of:\t{exe}".encode("cp1251")]
    check_equal(s.wait_debug(expected), expected, "debug records at start-up")
    wait_until(lambda: exe in [line.split("\t")[8] for line in shown(s, "controls", "Glimmerfen")], 15,
               f"JKPaths showing {exe}")
    check_equal(sorted(shown(s, "items", "Glimmerfen")), ["Nullwick", "Алиса"], "ListNames")

    choose_player(s, "Алиса")
    view = View(s)
    wait_pictures_settled(s, view, title_too=False)
    game_before, mod_before = game_files(s), program_files(s)
    mod_short = s.inspect("--utf8", "shortpath", windows_path(s.mod)).stdout.decode("utf-8").strip()
    _, report = press_start(s, view)
    in_code_page = {k: [x.encode("latin-1").decode("cp1251") for x in v] if isinstance(v, list)
                    else v.encode("latin-1").decode("cp1251") for k, v in report.items()}
    check_equal(in_code_page["command_line"], f'"{exe}" -windowgui -path {mod_short}', "command line")
    sizes = {k: len(v) for k, v in game_before.items()}
    check_equal(sorted(in_code_page["player_file"]),
                [f"player\\Nullwick\\Nullwick.nof\t{sizes['player/Nullwick/Nullwick.plr']}",
                 f"player\\Алиса\\Алиса.plr\t{sizes['player/Алиса/Алиса.plr']}"],
                "player files the game finds")
    check(not (s.mod / "sound").exists(), "a name sound for a name of no row")

    s.stop_standin()
    wait_until(s.standin_exit, 30, "the stand-in's end")
    wait_restored(s, game_before)
    check_undone(s, mod_before, "after the game")
    s.act("close", "Glimmerfen")
    check_equal(s.wait_exit(), 0, "exit code after closing the window")


CASES = {
    "missing_archive": missing_archive,
    "startup_records": startup_records,
    "first_run_dialog": first_run_dialog,
    "write_protected": write_protected,
    "front_screen": front_screen,
    "no_player": no_player,
    "game_road": game_road,
    "cyrillic_names": cyrillic_names,
    "failed_start": failed_start,
    "twenty_games": twenty_games,
    "unreadable_player_folders": unreadable_player_folders,
    "unreadable_players_folder": unreadable_players_folder,
    "held_name_sound": held_name_sound,
}

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
