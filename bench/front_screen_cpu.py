#!/usr/bin/env python3
"""Measures what the settled front screen of the real program costs under
Wine: the share of one core its process uses, and its passes per second.

    python3 bench/front_screen_cpu.py [--win32-build DIR] [--work DIR]
        [--runs N] [--players N] [--settle S] [--measure S] [--screen WxH]
        [--no-pass-count]

Each run lays out a program folder and a game of N players (the stand-in
JK.EXE), answers the first run's file dialog, starts glimmerfen.exe again on
a virtual display of its own, waits until the front screen has settled and
then measures over the given time:

- the program's CPU time from /proc/<pid>/stat of its Wine process (user +
  system of all its threads, read at the two edges of the interval), the
  figure reported;
- the same from wininspect's cputime (the process's own user + kernel times
  as Windows reports them), a check on the first; its edges are less exact,
  a wininspect run takes a while;
- the CPU of the prefix's wineserver and of the X server over the same
  interval, which work for the program's drawing and messages;
- the passes per second: every pass asks once whether the desktop is
  composed (DwmIsCompositionEnabled), so Wine's relay trace of that one
  function, read live from the program's stderr, counts the passes.

The build needs glimmerfen.exe, JK.EXE and wininspect.exe. The Wine prefix is
GLIMMERFEN_WINEPREFIX (default build/h7/prefix).
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))
os.environ.setdefault("GLIMMERFEN_WINEPREFIX", str(REPO / "build" / "h7" / "prefix"))

import harness  # noqa: E402

TITLE = "Glimmerfen"
PASS_CALL = b"Call dwmapi.DwmIsCompositionEnabled"
CLOCK_TICK = os.sysconf("SC_CLK_TCK")


def proc_stat(pid):
    """(session id, user + system seconds) of a process, None once it ended."""
    try:
        text = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    # fields[0] is the state (field 3 of stat): the session is field 6,
    # utime and stime fields 14 and 15.
    return int(fields[3]), (int(fields[11]) + int(fields[12])) / CLOCK_TICK


def processes():
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            yield int(entry.name)


def comm(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def program_pid(session_id):
    """The Wine process of glimmerfen.exe among the run's processes."""
    for pid in processes():
        st = proc_stat(pid)
        if st and st[0] == session_id and comm(pid).lower() == "glimmerfen.exe":
            return pid
    return None


def wineserver_pid(prefix):
    """The prefix's wineserver: it works in a folder named after the
    prefix's device and inode."""
    st = os.stat(prefix)
    folder = f"server-{st.st_dev:x}-{st.st_ino:x}"
    for pid in processes():
        if not comm(pid).startswith("wineserver"):
            continue
        try:
            if os.path.basename(os.readlink(f"/proc/{pid}/cwd")) == folder:
                return pid
        except OSError:
            continue
    return None


def cpu_seconds(pid):
    st = proc_stat(pid) if pid else None
    return st[1] if st else None


def pass_calls(pid):
    """The relay trace lines of the pass counter written so far."""
    try:
        with open(f"/proc/{pid}/fd/2", "rb") as f:
            return f.read().count(PASS_CALL)
    except OSError:
        return None


def inspect_cpu(s):
    """(moment, CPU seconds) from wininspect; the moment is the middle of
    its run."""
    start = time.monotonic()
    r = s.inspect("cputime", TITLE)
    end = time.monotonic()
    if r.returncode != 0:
        return None
    return (start + end) / 2, int(r.stdout.split()[0]) / 1000.0


def screen_size(text):
    """A --screen value: width x height; the colour depth is always 24."""
    if not re.fullmatch(r"[1-9][0-9]*x[1-9][0-9]*", text):
        raise argparse.ArgumentTypeError(f"{text!r} is not WxH (such as 1920x1080)")
    return text


def measure(s, env, prefix, xvfb_pid, settle_s, measure_s, count_passes):
    """One run of the program on a settled front screen; its figures."""
    s.env = dict(env, WINEDEBUG="-all,+relay") if count_passes else env
    s.start(timeout_s=settle_s + measure_s + 120)
    s.wait_window(TITLE)
    shown = time.monotonic()
    pid = harness.wait_until(lambda: program_pid(s.proc.pid), 10, "the program's Wine process", 0.1)
    client = s.act("client", TITLE)
    server = wineserver_pid(prefix)
    time.sleep(max(0.0, shown + settle_s - time.monotonic()))

    before = inspect_cpu(s)
    t0 = time.monotonic()
    cpu0, server0, x0, calls0 = cpu_seconds(pid), cpu_seconds(server), cpu_seconds(xvfb_pid), pass_calls(pid)
    time.sleep(measure_s)
    t1 = time.monotonic()
    cpu1, server1, x1, calls1 = cpu_seconds(pid), cpu_seconds(server), cpu_seconds(xvfb_pid), pass_calls(pid)
    after = inspect_cpu(s)
    harness.check(cpu1 is not None, "the program ended while measured")

    s.act("close", TITLE)
    s.wait_exit()
    elapsed = t1 - t0
    share = lambda a, b: None if a is None or b is None else 100.0 * (b - a) / elapsed
    figures = {
        "client": client,
        "proc": share(cpu0, cpu1),
        "inspect": None,
        "wineserver": share(server0, server1),
        "xvfb": share(x0, x1),
        "passes": None if not count_passes or calls0 is None or calls1 is None
        else (calls1 - calls0) / elapsed,
    }
    if before and after:
        figures["inspect"] = 100.0 * (after[1] - before[1]) / (after[0] - before[0])
    return figures


def show(value, unit):
    return "   n/a" if value is None else f"{value:6.1f}{unit}"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--win32-build", default=str(REPO / "build" / "h7"))
    ap.add_argument("--work", default=str(REPO / "build" / "h7" / "cpu"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--players", type=int, default=3)
    ap.add_argument("--settle", type=float, default=12.0)
    ap.add_argument("--measure", type=float, default=10.0)
    ap.add_argument("--screen", type=screen_size, default="1920x1080")
    ap.add_argument("--no-pass-count", action="store_true",
                    help="without the relay trace, to see that it costs nothing")
    args = ap.parse_args(argv)

    players = [f"Player{i + 1}" for i in range(max(1, args.players))]
    # One display for all runs: programs of one prefix must share one.
    display = harness.Xvfb(args.screen)
    env = harness.wine_environment()
    prefix = env["WINEPREFIX"]
    env["DISPLAY"] = display.name
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude",
                    "/t", "REG_SZ", "/d", "dwmapi.DwmIsCompositionEnabled", "/f"],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
    results = []
    try:
        for run in range(args.runs):
            s = harness.Session(f"front-cpu-{run + 1}", args.win32_build, args.work, display=display.name)
            try:
                s.install_program()
                s.answer_first_dialog(s.install_game(players))
                f = measure(s, env, prefix, display.proc.pid, args.settle, args.measure,
                            not args.no_pass_count)
            except AssertionError as e:
                print(f"run {run + 1}: {e}\n{s.diagnostics()}", file=sys.stderr)
                return 1
            finally:
                s.close()
            results.append(f)
            print(f"run {run + 1}: client {f['client']}: program {show(f['proc'], '%')} of one core"
                  f" (wininspect {show(f['inspect'], '%')}), {show(f['passes'], ' passes/s')};"
                  f" wineserver {show(f['wineserver'], '%')}, X server {show(f['xvfb'], '%')}",
                  flush=True)
    finally:
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        display.stop()

    for key, name, unit in (("proc", "program, /proc", "%"), ("inspect", "program, wininspect", "%"),
                            ("passes", "passes", "/s"), ("wineserver", "wineserver", "%"),
                            ("xvfb", "X server", "%")):
        values = [r[key] for r in results if r[key] is not None]
        if values:
            print(f"{name:20s} median {statistics.median(values):6.1f}{unit}"
                  f"  min {min(values):6.1f}  max {max(values):6.1f}  ({len(values)} runs,"
                  f" {args.players} players, {args.screen})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
