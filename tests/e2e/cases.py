#!/usr/bin/env python3
"""The end-to-end cases: the real program, a stand-in game, and a user.

    python3 tests/e2e/cases.py [--win32-build DIR] [--work DIR] CASE
"""

import shutil
import subprocess
import sys

from harness import Skip, check, check_equal, main, windows_path

LINE_BREAKS = ("\r\n", "\r", "\n")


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


CASES = {
    "missing_archive": missing_archive,
    "startup_records": startup_records,
    "first_run_dialog": first_run_dialog,
    "write_protected": write_protected,
}

if __name__ == "__main__":
    sys.exit(main(CASES, sys.argv[1:]))
