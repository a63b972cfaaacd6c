#!/usr/bin/env python3
"""Runs inside an X display (see measure-editor-cpu.sh): starts each program given,
lets it settle, then reads every thread's CPU time from /proc/PID/task/*/stat
(utime + stime, named by /proc/PID/task/*/comm) over a measuring window and prints
each thread's and the whole process's share of one core. Standard library only.

  measure-editor-cpu.py --settle S --seconds S LABEL=COMMAND [LABEL=COMMAND ...]

A COMMAND is one program path followed by its arguments, separated by '\\t'."""
import argparse
import os
import signal
import subprocess
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")


def thread_times(pid):
    """{tid: (name, ticks)} for every thread of the process now."""
    result = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return result
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                stat = f.read()
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
        except (FileNotFoundError, ProcessLookupError):
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        # After the name: state is field 3, utime 14 and stime 15 (1-based, whole line).
        result[tid] = (name, int(fields[11]) + int(fields[12]))
    return result


def process_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def measure(label, argv, settle, seconds):
    env = dict(os.environ)
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        time.sleep(settle)
        if proc.poll() is not None:
            return label, None, f"exited with {proc.returncode} before measuring"
        before, whole_before, t0 = thread_times(proc.pid), process_ticks(proc.pid), time.monotonic()
        time.sleep(seconds)
        after, whole_after, t1 = thread_times(proc.pid), process_ticks(proc.pid), time.monotonic()
        if proc.poll() is not None:
            return label, None, f"exited with {proc.returncode} while measuring"
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        proc.wait()

    elapsed = t1 - t0
    # One row per thread: threads may share a name (a name the system refused keeps
    # the process's), so a repeated name gets the thread's number.
    names = [name for name, _ in after.values()]
    threads = []
    for tid, (name, ticks) in after.items():
        start = before.get(tid, (name, 0))[1]  # a thread started meanwhile counts from zero
        shown = f"{name}[{tid}]" if names.count(name) > 1 else name
        threads.append((100.0 * (ticks - start) / TICKS / elapsed, shown))
    threads.sort(reverse=True)
    # Threads that ended while measuring are in the process's total only.
    whole = 100.0 * (whole_after - whole_before) / TICKS / elapsed
    return label, (whole, threads), None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--settle", type=float, default=10.0)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("runs", nargs="+")
    args = parser.parse_args()

    results = []
    for run in args.runs:
        label, command = run.split("=", 1)
        print(f"measuring {label} ...", file=sys.stderr, flush=True)
        results.append(measure(label, command.split("\t"), args.settle, args.seconds))

    resolution = 100.0 / TICKS / args.seconds
    print(f"CPU in % of one core over {args.seconds:g} s after {args.settle:g} s of settling "
          f"(resolution {resolution:.2f} %)")
    width = max(len(label) for label, _, _ in results)
    print(f"{'':<{width}}  whole  threads")
    failed = False
    for label, data, error in results:
        if data is None:
            print(f"{label:<{width}}  {error}")
            failed = True
            continue
        whole, threads = data
        shown = ", ".join(f"{name} {share:.2f}" for share, name in threads if share > 0.0) or "-"
        print(f"{label:<{width}}  {whole:5.2f}  {shown}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
