#!/usr/bin/env bash
# The programs carry the C++ runtime in themselves and keep it to themselves: none of the
# runtime's own symbols (operator new and delete, the exception runtime, the unwinder, the
# streams) is in a program's dynamic symbol table. The window module and the desktop's libraries
# load the shared runtime; a symbol the program exported would take the place of the shared
# one's for them, and two copies would be mixed.
# Usage: own_cxx_runtime_test.sh NM PROGRAM...  (NM: the toolchain's nm)
set -euo pipefail

nm=$1
shift

runtime='^(_Znwm|_Znam|_ZdlPv|_ZdaPv|__cxa_|_Unwind_|__gxx_personality|_ZSt4cout|_ZNSt8ios_base)'
failures=0
for program in "$@"; do
    exported=$("$nm" -D --defined-only "$program" | awk '{ print $NF }' | grep -E "$runtime" || true)
    if [[ -n $exported ]]; then
        echo "FAIL: $program exports the C++ runtime's $(head -n 3 <<<"$exported" | tr '\n' ' ')..." >&2
        failures=$((failures + 1))
    fi
done
[[ $failures -eq 0 ]] || exit 1
echo "PASS: $# programs keep their C++ runtime to themselves"
