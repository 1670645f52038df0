#!/usr/bin/env python3
"""The architecture written down: which folder may include which.

Reads every `#include "..."` of the tracked C++ files and fails, naming the file and line, on an
include that goes up a layer or across hosts. A folder may always include its own files.
Includes that name no folder of ours (Highway's "hwy/...") are not ours to check.

    tools/check_layers.py          checks the tree this script is in
    tools/check_layers.py ROOT     checks another checkout (the self-test plants a back-include)
"""

import re
import subprocess
import sys
from pathlib import Path

HOST_PARTS = ["hosts/process", "hosts/clocks", "hosts/capture", "hosts/keys", "hosts/screen"]
HOST_BELOW = ["core", "support", *HOST_PARTS, "hosts/contract"]
HOSTS = ["hosts/headless", "hosts/terminal", "hosts/window", "hosts/web"]

# Each module and what it may include, lowest layer first. A module is the longest folder (or
# file pattern) that holds the including file.
ALLOWED = {
    "core": [],
    "support": ["core"],
    "hosts/process": ["core", "support"],
    "hosts/clocks": ["core"],
    "hosts/capture": ["core", "support"],
    "hosts/keys": ["core", "hosts/process"],
    "hosts/screen": ["core", "support", "hosts/capture"],
    "hosts/contract": ["core", "support", *HOST_PARTS],
    **{host: HOST_BELOW for host in HOSTS},
    "hosts/choice": [*HOST_BELOW, *HOSTS],
    # The programs are the core's and their own; only their one-line mains reach the hosts.
    "relief_one": ["core"],
    "relief_two": ["core"],
    "relief_three": ["core"],
    "relief_explore": ["core", "relief_one", "relief_two", "relief_three"],
    "main": ["hosts/choice"],
    "cli/import": ["core", "support"],
    "cli/record": ["core", "support"],
    "cli": ["core", "support", "cli/import", "cli/record"],
    "tools": ["core", "support"],
    # Tests and benchmarks reach everything; nothing reaches them.
    "tests": None,
    "bench": None,
}
PROGRAM_MAIN = re.compile(r"^relief_[a-z]+/main\.cpp$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".cpp", ".cc", ".inl", ".in")


def module_of(path):
    """The module a tracked path belongs to, or None when it is none of ours."""
    if PROGRAM_MAIN.match(path):
        return "main"
    best = None
    for module in ALLOWED:
        if (path == module or path.startswith(module + "/")) and (
            best is None or len(module) > len(best)
        ):
            best = module
    return best


def check(root):
    files = subprocess.run(
        ["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True, text=True,
    ).stdout.split()
    problems = []
    for path in sorted(f for f in files if f.endswith(SOURCE_SUFFIXES)):
        module = module_of(path)
        if module is None or ALLOWED[module] is None:
            continue
        source = root / path
        if not source.is_file():
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = module_of(match.group(1))
            if target is None:
                continue
            own = target == module or (module == "main" and match.group(1).startswith(
                path.split("/")[0] + "/"))
            if own or target in ALLOWED[module]:
                continue
            problems.append(f"{path}:{number}: {module} may not include {match.group(1)} "
                            f"({target}); it may include {', '.join(ALLOWED[module]) or 'only its own files'}")
    return problems


def table_cycle():
    """A cycle in the table itself, as a list of modules, or None: layers have none."""
    state = {}

    def visit(module, trail):
        state[module] = "open"
        for below in ALLOWED[module] or []:
            if state.get(below) == "open":
                return trail[trail.index(below):] + [below] if below in trail else [module, below]
            if below not in state:
                found = visit(below, trail + [below])
                if found:
                    return found
        state[module] = "done"
        return None

    for module in ALLOWED:
        if module not in state:
            found = visit(module, [module])
            if found:
                return found
    return None


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    cycle = table_cycle()
    if cycle:
        print("check_layers: the table has a cycle: " + " -> ".join(cycle), file=sys.stderr)
        return 1
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
