#!/usr/bin/env python3
"""What a program's start costs: the CPU time of a whole headless run, from exec to exit, as
getrusage counts it, beside the cost of loading the same binary alone, with the system calls and
the shared objects of one run.

Each program runs with RELIEF_DISPLAY=none and RELIEF_KEYS=0 (one frame, then the end) from a
folder holding bumpmap.dat, RUNS times; its 500 ms pauses are sleeps and cost no CPU. "Loading
alone" is the same binary asked for --version, which answers before any run: what is left above
it is the run's own. This script pins itself to the cores, so the programs it starts inherit the
pinning: started through taskset, a run's figure would also hold taskset's own start, about a
millisecond. Other work on the machine slows every figure alike, so the load average is printed,
and the cost of starting /bin/true, the least any program pays here, is measured beside them.

The program "relief" is the command: its --version, a 0-key headless `relief run one` (the
program's run included) and `relief import` of a small PNG, each with the shared objects the
command's own process maps.

Usage: bench/start_up_cpu.py [BUILD_DIR] [RUNS] [CORES] [PROGRAM...]
       bench/start_up_cpu.py build/release 20 4,5 relief-one relief-two relief-three relief
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import zlib


def processor_model() -> str:
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown processor"


def cpu_ms(command, folder, env) -> float:
    child = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    error = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed: {error.strip()}")
    # The kernel splits a run's time between user and system by sampling; the sum is exact.
    return (usage.ru_utime + usage.ru_stime) * 1000


def spread(samples) -> str:
    quartiles = statistics.quantiles(samples, n=4)
    return (f"median {statistics.median(samples):.2f} ms (interquartile range "
            f"{quartiles[2] - quartiles[0]:.2f}, min {min(samples):.2f}, max {max(samples):.2f})")


def system_calls(binary, folder, env) -> str:
    if shutil.which("strace") is None:
        return "strace is not installed"
    with tempfile.NamedTemporaryFile(prefix="relief-strace-") as summary:
        subprocess.run(["strace", "-f", "-c", "-o", summary.name, binary], cwd=folder, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        calls, errors = {}, {}
        for line in open(summary.name):
            fields = line.split()
            # "% time  seconds  usecs/call  calls  [errors]  syscall"
            if len(fields) in (5, 6) and fields[-1] != "total" and fields[3].isdigit():
                calls[fields[-1]] = int(fields[3])
                errors[fields[-1]] = int(fields[4]) if len(fields) == 6 else 0
    total = sum(calls.values())
    failed = sum(errors.values())
    named = ", ".join(f"{name} {calls.get(name, 0)}"
                      for name in ("rt_sigaction", "mmap", "openat", "read"))
    failing = ", ".join(f"{name} {count}" for name, count in errors.items() if count) or "none"
    return f"{total} ({named}); {failed} failed: {failing}"


def shared_objects(binary, folder, env) -> str:
    # The loader names each object it maps, the ones opened later by dlopen too.
    run = subprocess.run([binary], cwd=folder, env=dict(env, LD_DEBUG="files"),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    names = re.findall(r"file=(\S+) \[\d+\];  generating link map",
                       run.stderr.decode(errors="replace"))
    return " ".join(os.path.basename(name) for name in names)


def command_objects(command, folder, env) -> int:
    # The command's own process: the first to speak (the programs it starts are others).
    run = subprocess.run(command, cwd=folder, env=dict(env, LD_DEBUG="files"),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    maps = re.findall(r"^\s*(\d+):\s+file=\S+ \[\d+\];  generating link map",
                      run.stderr.decode(errors="replace"), re.MULTILINE)
    return maps.count(maps[0]) if maps else 0


def write_small_png(path):
    # 64 x 48 grey, a gradient: the least a picture import decodes.
    width, height = 64, 48
    rows = b"".join(b"\0" + bytes((x * 4 + y) & 255 for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return (len(data).to_bytes(4, "big") + kind + data +
                zlib.crc32(kind + data).to_bytes(4, "big"))
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes((8, 0, 0, 0, 0))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def measure_command(build, runs, folder, env) -> None:
    relief = os.path.join(build, "cli", "relief")
    write_small_png(os.path.join(folder, "small.png"))
    uses = [("--version", [relief, "--version"]),
            ("run one, 0 keys, headless", [relief, "run", "one"]),
            ("import of a 64 x 48 PNG", [relief, "import", "small.png", "-o", "small.dat"])]
    for name, command in uses:
        samples = [cpu_ms(command, folder, env) for _ in range(runs)]
        print(f"relief {name}: CPU {spread(samples)}; "
              f"{command_objects(command, folder, env)} shared objects")


def main() -> int:
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    cores = {int(core) for core in (sys.argv[3] if len(sys.argv) > 3 else "4,5").split(",")}
    programs = sys.argv[4:] or ["relief-one"]
    os.sched_setaffinity(0, cores)
    relief = os.path.join(build, "relief", "bumpmap.dat")
    env = dict(os.environ, RELIEF_DISPLAY="none", RELIEF_KEYS="0")
    print(f"{processor_model()}; cores {','.join(map(str, sorted(cores)))}; load average "
          f"{os.getloadavg()[0]:.1f}; {runs} runs each; {build}")
    with tempfile.TemporaryDirectory(prefix="relief-start-up-") as folder:
        os.symlink(relief, os.path.join(folder, "bumpmap.dat"))
        true = [cpu_ms(["/bin/true"], folder, env) for _ in range(runs)]
        print(f"/bin/true: CPU {spread(true)}")
        for program in programs:
            if program == "relief":
                try:
                    measure_command(build, runs, folder, env)
                except RuntimeError as failure:
                    print(failure, file=sys.stderr)
                    return 1
                continue
            binary = os.path.join(build, program.replace("relief-", "relief_"), program)
            try:
                whole = [cpu_ms([binary], folder, env) for _ in range(runs)]
                loading = [cpu_ms([binary, "--version"], folder, env) for _ in range(runs)]
            except RuntimeError as failure:
                print(failure, file=sys.stderr)
                return 1
            print(f"{program}: 0-key headless run, CPU {spread(whole)}")
            print(f"  loading alone (--version): CPU {spread(loading)}")
            print(f"  the run's own: {statistics.median(whole) - statistics.median(loading):.2f} ms")
            print(f"  system calls: {system_calls(binary, folder, env)}")
            print(f"  shared objects: {shared_objects(binary, folder, env)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
