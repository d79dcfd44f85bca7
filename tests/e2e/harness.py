"""End-to-end harness: runs the real glimmerfen.exe under Wine on a virtual
display and acts on its windows through wininspect, the way a user would.

Every wait has a deadline and polls a condition; nothing sleeps a fixed time.
"""

import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import time
import zlib
from collections import namedtuple
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
WINE_RUN = REPO / "scripts" / "wine-run"
WINE_ENV = REPO / "scripts" / "wine-env"

PLAYERS = ["Alpha", "Nullwick", "Oxa Prime"]

# Offsets and byte patterns of the unpatched game builds the program refuses.
PATCH_OFFSET = 169074
UNPATCHED = [bytes.fromhex("B800010000"), bytes.fromhex("000000EB03")]

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests

# Runs a program as a user whom a folder of mode 000 stops, also as root (CI):
# without the capabilities that let root read and enter every folder.
UNPRIVILEGED = ["setpriv", "--bounding-set=-dac_override,-dac_read_search",
                "--inh-caps=-dac_override,-dac_read_search"]


class Skip(Exception):
    pass


def windows_path(path):
    """The path as a Windows program under Wine sees it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def wait_until(condition, timeout_s, what, interval_s=0.05):
    """Polls until the condition gives a true value and returns that value;
    fails naming what did not happen."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"{what}: not within {timeout_s} s")
        time.sleep(interval_s)


def folder_tree(root, leave_out=()):
    """Every file under root, as its path relative to root (with "/") and its
    bytes; names in leave_out are skipped wherever they lie."""
    root = Path(root)
    tree = {}
    for p in sorted(root.rglob("*")):
        if p.name in leave_out or not p.is_file():
            continue
        try:
            tree[p.relative_to(root).as_posix()] = p.read_bytes()
        except FileNotFoundError:  # renamed under our feet: the next look sees it
            tree[p.relative_to(root).as_posix()] = None
    return tree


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


# ---- what the screen shows ---------------------------------------------------

class Screenshot:
    """The whole display as captured by ImageMagick's import, as RGB."""

    def __init__(self, ppm):
        # P6, then width, height and the largest value, each after blanks.
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise RuntimeError(f"not an 8-bit PPM image: {fields}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:pos + 1 + 3 * self.width * self.height]

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def region(self, left, top, right, bottom):
        """The pixels of a rectangle (right and bottom outside)."""
        return [self.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]

    def save_png(self, path):
        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        row = 3 * self.width
        raw = b"".join(b"\0" + self.data[y * row:(y + 1) * row] for y in range(self.height))
        Path(path).write_bytes(
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Picture:
    """One of the program's two pixel pictures, read from its picture data:
    the points that are drawn, each with the colour it shows at full
    brightness (the value's low three bytes, red lowest)."""

    def __init__(self, values, columns, rows):
        self.columns, self.rows = columns, rows
        self.points = []
        for r in range(rows):
            for c in range(columns):
                v = values[r * columns + c]
                if v > 0:
                    self.points.append((c, r, (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)))

    def match(self, shot, left, top):
        """The share of the drawn points that the screen shows in their own
        colour with the picture's first column and row at (left, top)."""
        hits = sum(1 for c, r, colour in self.points if shot.pixel(left + c, top + r) == colour)
        return hits / len(self.points)


def program_pictures():
    """(TitlePicture, StartPicture) from the program's own picture data."""
    data = (REPO / "src" / "assets" / "binpics.bin").read_bytes()
    values = struct.unpack(f"<{len(data) // 4}i", data)
    return Picture(values[:312 * 64], 312, 64), Picture(values[312 * 64:], 83, 40)


def pixel_places(coordinate):
    """Where a picture whose head eases to this coordinate can end up: the
    nearest pixel, or either neighbour of a half."""
    low = int(coordinate // 1)
    return [low] if coordinate == low else [low, low + 1]


Control = namedtuple("Control", "id cls visible enabled left top right bottom text")


class Xvfb:
    """A virtual display of our own, one screen of the given size ("WxH") in
    24-bit colour."""

    def __init__(self, screen):
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", f"{screen}x24"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready, _, _ = select.select([self.proc.stdout], [], [], 30)
        line = self.proc.stdout.readline().strip() if ready else b""
        if not line:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + line.decode()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class Display:
    """The given display, else the prefix's shared display when one runs (all
    programs of one Wine prefix must be on one X display), else an Xvfb of
    our own."""

    def __init__(self, name=None):
        self.xvfb = None
        if name:
            self.name = name
            return
        shared = subprocess.run(["bash", str(WINE_DISPLAY), "name"], stdout=subprocess.PIPE,
                                timeout=120).stdout.decode().strip()
        if shared:
            self.name = shared
            return
        self.xvfb = Xvfb("1280x1024")
        self.name = self.xvfb.name

    def stop(self):
        if self.xvfb is not None:
            self.xvfb.stop()


def pointer_at(env):
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env, check=True,
                         stdout=subprocess.PIPE, timeout=30).stdout.decode()
    fields = dict(line.split("=", 1) for line in out.split())
    return int(fields["X"]), int(fields["Y"])


# ---- the stand-in game --------------------------------------------------------

STANDIN_FILES = ("standin-report.txt", "standin-report.tmp", "standin-config.txt",
                 "standin-stop", "standin-exit.txt", "standin-exit.tmp",
                 "standin-holding.txt", "standin-holding.tmp", "standin-release",
                 "standin-released.txt", "standin-released.tmp")


def read_fields(path):
    """A stand-in file's "key=value" lines; keys that repeat give lists.
    None while the file does not exist."""
    try:
        text = Path(path).read_bytes().decode("latin-1")
    except FileNotFoundError:
        return None
    fields = {}
    for line in text.split("\r\n"):
        key, eq, value = line.partition("=")
        if not eq:
            continue
        if key in fields:
            if not isinstance(fields[key], list):
                fields[key] = [fields[key]]
            fields[key].append(value)
        else:
            fields[key] = value
    return fields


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
        self.unprivileged = False  # the program runs without root's rights to every folder
        self.locked = []  # folders made unreadable, opened again at the end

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

    def lock_folder(self, path):
        """Makes a folder unreadable (mode 000) for an unprivileged program;
        the harness, as root, still reads it. Opened again when the case ends."""
        if not shutil.which("setpriv"):
            raise Skip("setpriv is not installed")
        self.unprivileged = True
        path.chmod(0)
        self.locked.append(path)
        probe = subprocess.run(UNPRIVILEGED + ["ls", str(path)], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            raise Skip(f"{path} stays readable without root's rights (setpriv has no effect here)")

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
            (UNPRIVILEGED if self.unprivileged else [])
            + ["bash", str(WINE_RUN), "--timeout", str(timeout_s), "glimmerfen.exe"],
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

    def open_first_run(self, exe_path):
        """A first run: the program asks for the game; the answer is given
        and the window comes up."""
        self.start()
        self.wait_window("Find JK.EXE")
        self.act("filedialog", "Find JK.EXE", exe_path)
        self.wait_window("Glimmerfen")

    def answer_first_dialog(self, exe_path):
        """A first run whose window is closed once it is up. Leaves the
        ConfigFile the run wrote."""
        self.open_first_run(exe_path)
        self.act("close", "Glimmerfen")
        rc = self.wait_exit()
        if rc != 0:
            raise AssertionError(f"the first run ended with {rc}")

    # ---- the window as a user sees it ----------------------------------

    def client(self):
        """The window's drawing area on screen: x, y, width, height."""
        return tuple(int(v) for v in self.act("client", "Glimmerfen").split())

    def controls(self, title="Glimmerfen"):
        r = self.inspect("controls", title)
        if r.returncode != 0:
            raise AssertionError(f"wininspect controls: {r.stderr.decode().strip()}")
        rows = []
        for line in r.stdout.decode("latin-1").splitlines():
            f = line.split("\t", 8)
            rows.append(Control(int(f[0]), f[1], f[2] == "1", f[3] == "1",
                                *(int(v) for v in f[4:8]), unescape(f[8])))
        return rows

    def window_enabled(self, title="Glimmerfen"):
        return self.act("enabled", title) == "1"

    def list_entry(self, text):
        """The list entry with that text: (x, y) of its row's centre on
        screen, its index, and whether it is selected."""
        x, y, index, selected = self.act("item", "Glimmerfen", text).split()
        return (int(x), int(y)), int(index), selected == "1"

    def window_at(self, x, y):
        """The window under a point of the screen: whether it is ours, its
        top-level title, and the id of the control there (0: the window)."""
        owned, title, control = self.act("at", str(x), str(y)).split("\t")
        return owned == "1", unescape(title), int(control)

    def short_path(self, path):
        return self.act("shortpath", path)

    def screenshot(self):
        r = subprocess.run(["import", "-display", self.display.name, "-window", "root", "-depth", "8", "ppm:-"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if r.returncode != 0:
            raise RuntimeError(f"import: {r.stderr.decode().strip()}")
        return Screenshot(r.stdout)

    def click(self, x, y, control=0, timeout_s=20):
        """A real press and release of the left button at a point of the
        screen, once the window shows there the control with that id (0: the
        window's own surface), so the press cannot land on another program's
        window. Gives the wall-clock time just before the press."""
        wait_until(lambda: self.window_at(x, y) == (True, "Glimmerfen", control), timeout_s,
                   f"our control {control} at ({x}, {y}) (there: {self.window_at(x, y)})", 0.2)
        env = dict(os.environ, DISPLAY=self.display.name)
        # Not "--sync": it waits for a motion, and there is none when the
        # pointer stands there already.
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=env, check=True, timeout=30)
        wait_until(lambda: pointer_at(env) == (x, y), 10, f"the pointer at ({x}, {y})")
        pressed_at = time.time()
        subprocess.run(["xdotool", "click", "1"], env=env, check=True, timeout=30)
        return pressed_at

    # ---- the stand-in ----------------------------------------------------

    def configure_standin(self, exit_after_ms=0, hold_name_sound=False):
        (self.game / "standin-config.txt").write_bytes(
            f"exit_after_ms={exit_after_ms}\r\nhold_name_sound={int(hold_name_sound)}\r\n".encode())

    def name_sound_holding(self):
        """What the stand-in's holder of the name sound reports once it has
        tried to open it; None before."""
        return read_fields(self.game / "standin-holding.txt")

    def release_name_sound(self):
        """Lets the holder close the name sound; gives its report once it has."""
        (self.game / "standin-release").write_bytes(b"")
        return wait_until(lambda: read_fields(self.game / "standin-released.txt"), 30,
                          "the holder letting go of the name sound")

    def standin_report(self):
        return read_fields(self.game / "standin-report.txt")

    def standin_exit(self):
        return read_fields(self.game / "standin-exit.txt")

    def stop_standin(self):
        (self.game / "standin-stop").write_bytes(b"")

    def clear_standin(self):
        """Forgets the last game's files before the next one."""
        for name in ("standin-report.txt", "standin-stop", "standin-exit.txt"):
            (self.game / name).unlink(missing_ok=True)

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
        for path in self.locked:
            path.chmod(0o755)
        unlock_tree(self.dir)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def uses_pointer(case):
    """Marks a case that moves the display's one mouse pointer: it runs alone
    on the display, with no other case's window over its own."""
    case.uses_pointer = True
    return case


def take_display(session, exclusive):
    """Cases that use the pointer hold the display alone; the others share it
    with each other. The lock goes with the file when the case ends."""
    path = Path(session.env["WINEPREFIX"] + ".pointer.lock")
    lock = open(path, "a")
    mode = fcntl.LOCK_EX if exclusive else fcntl.LOCK_SH
    try:
        fcntl.flock(lock, mode | fcntl.LOCK_NB)
    except BlockingIOError:
        print(f"waiting for the display {session.display.name} ({path})", flush=True)
        fcntl.flock(lock, mode)
    return lock


def main(cases, argv):
    if argv == ["--list"]:  # the names, one a line, for the build's test list
        print("\n".join(cases))
        return 0
    import argparse
    ap = argparse.ArgumentParser(description="end-to-end cases under Wine")
    ap.add_argument("--win32-build", default=str(REPO / "build" / "win32"))
    ap.add_argument("--work", default=str(REPO / "build" / "e2e"))
    ap.add_argument("case", choices=sorted(cases))
    args = ap.parse_args(argv)

    session = Session(args.case, args.win32_build, args.work)
    lock = None
    try:
        pointer = getattr(cases[args.case], "uses_pointer", False)
        missing = [t for t in ("xdotool", "import") if pointer and not shutil.which(t)]
        if missing:
            raise Skip(f"{' and '.join(missing)} not installed")
        lock = take_display(session, pointer)
        cases[args.case](session)
    except Skip as e:
        print(f"SKIP {args.case}: {e}")
        return SKIP
    except AssertionError as e:
        print(f"FAIL {args.case}: {e}\n{session.diagnostics()}")
        return 1
    finally:
        session.close()
        if lock is not None:
            lock.close()
    print(f"PASS {args.case}")
    return 0
