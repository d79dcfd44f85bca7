#!/usr/bin/env python3
"""Lays out a demo program folder and game folder and starts the program.

    python3 tests/e2e/demo.py [--win32-build DIR] [--root DIR]

The folders are ROOT/demo/mod (glimmerfen.exe, a placeholder archive) and
ROOT/demo/game (the stand-in JK.EXE and three players). The ConfigFile's name
is a tag the program computes, so a first run answers the program's file
dialog with the stand-in and leaves the ConfigFile behind. Then, with DISPLAY
set, the program runs on that display until it is closed; without one it
runs on a virtual display, a screenshot goes to ROOT/demo/screenshot.png and
the program is closed.
"""

import argparse
import os
import subprocess
import sys
import time

from harness import REPO, WINE_RUN, Session

SETTLE_S = 6  # long enough for the pictures to fade in and glide into place


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--win32-build", default=str(REPO / "build" / "win32"))
    ap.add_argument("--root", default=str(REPO / "build"))
    args = ap.parse_args(argv)
    user_display = os.environ.get("DISPLAY", "")

    # One display for both runs: Wine's programs of one prefix share one.
    s = Session("demo", args.win32_build, args.root, display=user_display or None)
    try:
        s.install_program()
        exe = s.install_game()
        # A started "game" ends by itself after a while.
        s.configure_standin(exit_after_ms=8000)
        s.answer_first_dialog(exe)
        print(f"demo: program folder {s.mod}\ndemo: game folder {s.game}")

        if user_display:
            print(f"demo: running on {user_display}; close the window to end")
            return subprocess.run(["bash", str(WINE_RUN), "--timeout", "86400",
                                   "glimmerfen.exe"], cwd=s.mod, env=s.env).returncode

        s.start()
        s.wait_window("Glimmerfen")
        time.sleep(SETTLE_S)
        shot = s.dir / "screenshot.png"
        s.screenshot().save_png(shot)
        s.act("close", "Glimmerfen")
        rc = s.wait_exit()
        print(f"demo: screenshot {shot}; the program ended with {rc}")
        return rc
    except AssertionError as e:
        print(f"demo: {e}\n{s.diagnostics()}", file=sys.stderr)
        return 1
    finally:
        s.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
