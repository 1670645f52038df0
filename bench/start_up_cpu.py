#!/usr/bin/env python3
"""CPU time of a program's whole headless run, from exec to exit, as getrusage counts it.

Runs the program with RELIEF_DISPLAY=none and RELIEF_KEYS=0 (one frame, then the end) from a
folder holding bumpmap.dat, pinned to one core, several times, and prints the median CPU time
of a run (user and system together) with its range. The run's 500 ms pauses are sleeps, so they cost no CPU and count nothing.

Usage: bench/start_up_cpu.py [BUILD_DIR] [PROGRAM] [RUNS] [CORE]
"""

import os
import statistics
import subprocess
import sys
import tempfile


def main() -> int:
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
    program = sys.argv[2] if len(sys.argv) > 2 else "relief-one"
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    core = sys.argv[4] if len(sys.argv) > 4 else "0"
    binary = os.path.join(build, program.replace("relief-", "relief_"), program)
    relief = os.path.join(build, "relief", "bumpmap.dat")
    env = dict(os.environ, RELIEF_DISPLAY="none", RELIEF_KEYS="0")
    user, system, total = [], [], []
    with tempfile.TemporaryDirectory(prefix="relief-start-up-") as folder:
        os.symlink(relief, os.path.join(folder, "bumpmap.dat"))
        for _ in range(runs):
            child = subprocess.Popen(["taskset", "-c", core, binary], cwd=folder, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            _, status, usage = os.wait4(child.pid, 0)
            error = child.stderr.read().decode(errors="replace")
            child.stderr.close()
            if os.waitstatus_to_exitcode(status) != 0:
                print(f"{program} failed: {error.strip()}", file=sys.stderr)
                return 1
            user.append(usage.ru_utime * 1000)
            system.append(usage.ru_stime * 1000)
            total.append(user[-1] + system[-1])
    # The kernel splits a run's time between user and system by sampling, so their sum is the
    # steadier figure.
    print(f"{program}: median of {runs} runs, CPU {statistics.median(total):.2f} ms "
          f"(min {min(total):.2f}, max {max(total):.2f}); user {statistics.median(user):.2f} ms, "
          f"system {statistics.median(system):.2f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
