"""End-to-end harness: runs the real glimmerfen.exe under Wine on a virtual
display and acts on its windows through wininspect, the way a user would.

Every wait has a deadline and polls a condition; nothing sleeps a fixed time.
"""

import os
import select
import shutil
import signal
import subprocess
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
WINE_RUN = REPO / "scripts" / "wine-run"
WINE_ENV = REPO / "scripts" / "wine-env"

PLAYERS = ["Alpha", "Nullwick", "Oxa Prime"]

# Offsets and byte patterns of the unpatched game builds the program refuses.
PATCH_OFFSET = 169074
UNPATCHED = [bytes.fromhex("B800010000"), bytes.fromhex("000000EB03")]

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


class Skip(Exception):
    pass


def windows_path(path):
    """The path as a Windows program under Wine sees it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def unescape(text):
    """Reverses wininspect's C-style escapes."""
    return text.encode("latin-1").decode("unicode_escape")


def wine_environment():
    """The project's Wine environment (the prefix is made ready first)."""
    out = subprocess.run(
        ["bash", "-c", 'source "$1" && env -0', "wine-env", str(WINE_ENV)],
        check=True, stdout=subprocess.PIPE, timeout=900).stdout
    env = {}
    for item in out.split(b"\0"):
        if b"=" in item:
            k, v = item.split(b"=", 1)
            env[k.decode()] = v.decode()
    return env


def unlock_tree(path):
    """Takes the immutable attribute off a tree a protected case left."""
    if path.exists() and shutil.which("chattr"):
        subprocess.run(["chattr", "-R", "-i", str(path)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


WINE_DISPLAY = REPO / "scripts" / "wine-display"


class Display:
    """The given display, else the prefix's shared display when one runs (all
    programs of one Wine prefix must be on one X display), else an Xvfb of
    our own."""

    def __init__(self, name=None):
        self.proc = None
        if name:
            self.name = name
            return
        shared = subprocess.run(["bash", str(WINE_DISPLAY), "name"], stdout=subprocess.PIPE,
                                timeout=120).stdout.decode().strip()
        if shared:
            self.name = shared
            return
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready, _, _ = select.select([self.proc.stdout], [], [], 30)
        line = self.proc.stdout.readline().strip() if ready else b""
        if not line:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + line.decode()

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class Session:
    """One case: a fresh program folder and game folder, a display, and the
    program's runs in them."""

    def __init__(self, name, win32_build, work_root, display=None):
        self.name = name
        self.win32 = Path(win32_build).resolve()
        self.dir = Path(work_root).resolve() / name
        unlock_tree(self.dir)
        shutil.rmtree(self.dir, ignore_errors=True)
        self.mod = self.dir / "mod"
        self.game = self.dir / "game"
        self.mod.mkdir(parents=True)
        self.game.mkdir(parents=True)
        for tool in ("glimmerfen.exe", "JK.EXE", "wininspect.exe"):
            if not (self.win32 / tool).is_file():
                raise RuntimeError(f"{self.win32 / tool} is not built")
        self.display = Display(display)
        self.env = dict(wine_environment(), DISPLAY=self.display.name)
        self.proc = None
        self.log = open(self.dir / "wine-run.log", "wb")

    # ---- folders -----------------------------------------------------

    def install_program(self, archive=True):
        shutil.copy2(self.win32 / "glimmerfen.exe", self.mod / "glimmerfen.exe")
        if archive:
            (self.mod / "glimmerfen.gob").write_bytes(b"GOB placeholder\n")

    def install_game(self, players=PLAYERS):
        exe = self.game / "JK.EXE"
        shutil.copy2(self.win32 / "JK.EXE", exe)
        data = exe.read_bytes()
        head = data[PATCH_OFFSET:PATCH_OFFSET + 5]
        if head == UNPATCHED[0] or (head == UNPATCHED[1] and data[134] == 5):
            raise RuntimeError("the stand-in game happens to look unpatched")
        for player in players:
            folder = self.game / "player" / player
            folder.mkdir(parents=True)
            (folder / f"{player}.plr").write_bytes(player.encode() * 8)
        return windows_path(exe)

    def config_files(self):
        return sorted(self.mod.glob("config.*"))

    def debug_records(self):
        """The debug log split at CR LF; None when there is none."""
        path = self.mod / "debug"
        if not path.exists():
            return None
        data = path.read_bytes()
        return data.split(b"\r\n")[:-1] if data.endswith(b"\r\n") else data.split(b"\r\n")

    def wait_debug(self, expected, timeout_s=10):
        """The debug records once they equal the expected ones, or at the
        deadline, for the caller to compare."""
        deadline = time.monotonic() + timeout_s
        while True:
            records = self.debug_records()
            if records == expected or time.monotonic() >= deadline:
                return records
            time.sleep(0.05)

    # ---- the program -------------------------------------------------

    def start(self, timeout_s=120):
        assert self.proc is None or self.proc.poll() is not None
        self.proc = subprocess.Popen(
            ["bash", str(WINE_RUN), "--timeout", str(timeout_s), "glimmerfen.exe"],
            cwd=self.mod, env=self.env, stdout=self.log, stderr=self.log,
            start_new_session=True)

    def wait_exit(self, timeout_s=30):
        try:
            return self.proc.wait(timeout_s)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout_s} s")

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def inspect(self, *args, timeout_s=30):
        """Runs wininspect on this case's windows only."""
        cmd = ["bash", str(WINE_RUN), "--timeout", str(timeout_s),
               str(self.win32 / "wininspect.exe"), "--exe-in", windows_path(self.mod),
               *args]
        # stderr into a file, not a pipe: Wine's background processes may
        # keep it open long after wininspect has ended.
        with open(self.dir / "wininspect.err", "w+b") as err:
            r = subprocess.run(cmd, env=self.env, cwd=self.dir, stdout=subprocess.PIPE,
                               stderr=err, timeout=timeout_s + 30)
            err.seek(0)
            r.stderr = err.read()
        return r

    def wait_window(self, title, timeout_ms=60000):
        """Waits for a visible window; gives its controls as (class, text)."""
        r = self.inspect("wait", title, str(timeout_ms), timeout_s=timeout_ms // 1000 + 30)
        if r.returncode != 0:
            raise AssertionError(f'no window "{title}" within {timeout_ms} ms '
                                 f"(program {'running' if self.running() else 'ended'})")
        controls = []
        for line in r.stdout.decode("latin-1").splitlines():
            cls, _, text = line.partition("\t")
            controls.append((cls, unescape(text)))
        return controls

    def wait_gone(self, title, timeout_ms=30000):
        r = self.inspect("gone", title, str(timeout_ms), timeout_s=timeout_ms // 1000 + 30)
        if r.returncode != 0:
            raise AssertionError(f'window "{title}" still there after {timeout_ms} ms')

    def windows(self):
        """Top-level windows of the program: (pid, visible, class, title)."""
        r = self.inspect("list")
        rows = []
        for line in r.stdout.decode("latin-1").splitlines():
            pid, visible, cls, title = line.split("\t", 3)
            rows.append((int(pid), visible == "1", cls, unescape(title)))
        return rows

    def act(self, *args):
        r = self.inspect(*args)
        if r.returncode != 0:
            raise AssertionError(f"wininspect {' '.join(args)}: {r.stderr.decode().strip()}")
        return r.stdout.decode("latin-1").strip()

    def answer_first_dialog(self, exe_path):
        """A first run: the program asks for the game; give it and let the
        window come up, then close it. Leaves the ConfigFile the run wrote."""
        self.start()
        self.wait_window("Find JK.EXE")
        self.act("filedialog", "Find JK.EXE", exe_path)
        self.wait_window("Glimmerfen")
        self.act("close", "Glimmerfen")
        rc = self.wait_exit()
        if rc != 0:
            raise AssertionError(f"the first run ended with {rc}")

    def diagnostics(self):
        lines = [f"case folder: {self.dir}"]
        try:
            if self.running():
                lines += ["windows:"] + [f"  {w}" for w in self.windows()]
        except Exception as e:  # diagnostics must not hide the failure
            lines.append(f"  (windows not listed: {e})")
        lines.append(f"debug: {self.debug_records()}")
        for c in self.config_files():
            lines.append(f"{c.name}: {c.read_bytes()!r}")
        self.log.flush()
        lines.append("wine-run output:\n" + (self.dir / "wine-run.log").read_text("latin-1"))
        return "\n".join(lines)

    def close(self):
        if self.proc is not None and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(15)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.display.stop()
        self.log.close()
        unlock_tree(self.dir)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def main(cases, argv):
    import argparse
    ap = argparse.ArgumentParser(description="end-to-end cases under Wine")
    ap.add_argument("--win32-build", default=str(REPO / "build" / "win32"))
    ap.add_argument("--work", default=str(REPO / "build" / "e2e"))
    ap.add_argument("case", choices=sorted(cases))
    args = ap.parse_args(argv)

    session = Session(args.case, args.win32_build, args.work)
    try:
        cases[args.case](session)
    except Skip as e:
        print(f"SKIP {args.case}: {e}")
        return SKIP
    except AssertionError as e:
        print(f"FAIL {args.case}: {e}\n{session.diagnostics()}")
        return 1
    finally:
        session.close()
    print(f"PASS {args.case}")
    return 0
