#!/usr/bin/env python3
"""Paired runs: times several commands round by round, each round running every command once
(in turn, so that a slow moment of the machine hits them all alike), after one warm-up round.

  paired.py [--rounds N] [--copies N] NAME -- COMMAND... [--- NAME -- COMMAND...]...

Prints one line per command, the first being the reference:
  NAME median_s peak_mb ratio cpu_s cpu_ratio
where ratio is the median over the rounds of (this command's wall time / the reference's) in the
same round, and cpu_s, cpu_ratio the same for the processor time (user and system, children
included), which other work on the machine disturbs less. Output of the commands is discarded; a command that fails stops the measure with
status 1 (timings of a failed run would mean nothing). ROUNDS in the environment sets the default
number of rounds (5). With --copies N each run starts N copies of the command at once (how a
build on several cores runs it), "{copy}" in a word replaced by the copy's number so that each
can have its own output: the time is until the last copy ends, cpu_s a copy's mean and peak_mb
the largest copy's.

The peak memory comes from GNU time (/usr/bin/time) when it is there: a process started from
Python counts Python's own resident size in its peak (the memory it shares until it runs the
command), so a small program would seem to take at least what Python takes."""
import os
import statistics
import subprocess
import sys
import tempfile
import time


USAGE = "usage: paired.py [--rounds N] [--copies N] NAME -- COMMAND... [--- NAME -- COMMAND...]"


def parse(argv):
    rounds = int(os.environ.get("ROUNDS", "5"))
    copies = 1
    while argv[:1] in (["--rounds"], ["--copies"]) and len(argv) > 1:
        if argv[0] == "--rounds":
            rounds = int(argv[1])
        else:
            copies = int(argv[1])
        argv = argv[2:]
    commands, group = [], []
    for word in argv + ["---"]:
        if word == "---":
            if group:
                if len(group) < 3 or group[1] != "--":
                    sys.exit(USAGE)
                commands.append((group[0], group[2:]))
            group = []
        else:
            group.append(word)
    if not commands or rounds < 1 or copies < 1:
        sys.exit(USAGE)
    return rounds, copies, commands


GNU_TIME = "/usr/bin/time"


def run(cmd, copies):
    timed = os.access(GNU_TIME, os.X_OK)
    peak_files = []
    commands = []
    for c in range(copies):
        words = [w.replace("{copy}", str(c)) for w in cmd]
        if timed:
            fd, peak_file = tempfile.mkstemp(prefix="paired-peak.")
            os.close(fd)
            peak_files.append(peak_file)
            words = [GNU_TIME, "-f", "%M", "-o", peak_file, "--"] + words
        commands.append(words)
    start = time.perf_counter()
    started = [subprocess.Popen(words, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
               for words in commands]
    cpu, peak, failed = 0.0, 0.0, 0
    for c, p in enumerate(started):
        _, status, usage = os.wait4(p.pid, 0)
        cpu += usage.ru_utime + usage.ru_stime
        copy_peak = usage.ru_maxrss / 1024.0
        if timed:
            with open(peak_files[c]) as f:
                words = f.read().split()
            os.unlink(peak_files[c])
            if words and words[-1].isdigit():
                copy_peak = int(words[-1]) / 1024.0
        peak = max(peak, copy_peak)
        failed = failed or status
    elapsed = time.perf_counter() - start
    if failed != 0:
        sys.stderr.write(f"failed (status {failed}): {' '.join(cmd)}\n")
        sys.exit(1)
    return elapsed, cpu / copies, peak


def main():
    rounds, copies, commands = parse(sys.argv[1:])
    times = [[] for _ in commands]
    cpus = [[] for _ in commands]
    peaks = [0.0 for _ in commands]
    for r in range(rounds + 1):
        for i, (_, cmd) in enumerate(commands):
            t, cpu, mb = run(cmd, copies)
            if r == 0:
                continue  # warm-up: file cache, dynamic loading
            times[i].append(t)
            cpus[i].append(cpu)
            peaks[i] = max(peaks[i], mb)
    for i, (name, _) in enumerate(commands):
        ratio = statistics.median(t / ref for t, ref in zip(times[i], times[0]))
        cpu_ratio = statistics.median(t / ref for t, ref in zip(cpus[i], cpus[0]))
        print(f"{name} {statistics.median(times[i]):.3f} {peaks[i]:.1f} {ratio:.2f} "
              f"{statistics.median(cpus[i]):.3f} {cpu_ratio:.2f}")


main()
