#!/usr/bin/env bash
# Debian's hardening in built or installed binaries, as readelf reads them: each ELF position
# independent (executables PIE), full RELRO (a GNU_RELRO segment and BIND_NOW), the stack
# protector's __stack_chk_fail among its symbols, and FORTIFY's checked functions (__*_chk)
# wherever it calls the libc functions they guard. With a compile_commands.json, every source
# of ours was also compiled with the flags the binaries cannot show (-Werror=format-security).
#
# clang (14) puts checked forms only where it knows a buffer's size, and none for glibc's printf
# family (it has no __builtin_va_arg_pack), so its binaries may hold none at all:
# --fortify-by-flags leaves FORTIFY to the compile commands.
#
#   tests/package/hardening_check.sh [--fortify-by-flags] [--compile-commands FILE] ELF...
set -uo pipefail

fortify_symbols=1
if [ "${1:-}" = --fortify-by-flags ]; then
    fortify_symbols=0
    shift
fi
commands=
if [ "${1:-}" = --compile-commands ]; then
    commands=$2
    shift 2
fi
if [ $# -eq 0 ] || { [ $fortify_symbols -eq 0 ] && [ -z "$commands" ]; }; then
    echo "usage: $0 [--fortify-by-flags] [--compile-commands FILE] ELF..." >&2
    echo "(--fortify-by-flags needs --compile-commands)" >&2
    exit 2
fi
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The libc functions FORTIFY_SOURCE puts a checked form in place of, where it can.
guarded='memcpy|memmove|memset|strcpy|strncpy|strcat|strncat|sprintf|snprintf|vsprintf|vsnprintf|printf|fprintf|vfprintf|read|fgets|fread|realpath|getcwd'
# The command's modules make no such call into a buffer whose size the compiler knows (they copy
# rows and containers sized at run time, and print nothing), so they hold no checked form to
# see: for them FORTIFY is the compile commands' to show, as with --fortify-by-flags.
by_flags_alone='relief-import\.so|relief-record\.so'

for elf in "$@"; do
    name=$(basename "$elf")
    if [ ! -f "$elf" ]; then
        fail "$elf: missing"
        continue
    fi
    header=$(readelf -hW "$elf")
    dynamic=$(readelf -dW "$elf")
    symbols=$(readelf --dyn-syms -W "$elf" | awk '{print $8}' | sed 's/@.*//')
    grep -q 'Type: *DYN' <<<"$header" || fail "$name: not position independent"
    if grep -q 'Executable file' <<<"$header" && ! grep -q 'FLAGS_1.*PIE' <<<"$dynamic"; then
        fail "$name: an executable without the PIE flag"
    fi
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "$name: no RELRO segment"
    grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "$name: no BIND_NOW (partial RELRO)"
    grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$name: no stack protector"
    if grep -Eqx "($by_flags_alone)" <<<"$name"; then
        [ -n "$commands" ] || fail "$name: FORTIFY shows only in the compile commands (give them)"
    elif [ $fortify_symbols -eq 1 ] && grep -Eqx "($guarded)" <<<"$symbols" &&
        ! grep -Eqx '__[a-z0-9_]+_chk' <<<"$symbols"; then
        fail "$name: calls $(grep -Ex "($guarded)" <<<"$symbols" | head -n 3 | paste -sd ' ') but no checked form (FORTIFY_SOURCE)"
    fi
done

if [ -n "$commands" ]; then
    root=$(cd "$(dirname "$0")/../.." && pwd)
    # Our own sources, not the generated ones nor the third-party code compiled without our flags.
    missing=$(python3 - "$commands" "$root" <<'PY'
import json, sys
commands, root = sys.argv[1], sys.argv[2]
wanted = ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-Wformat", "-Werror=format-security"]
for entry in json.load(open(commands)):
    source = entry["file"]
    if not source.startswith(root + "/") or "/build/" in source:
        continue
    words = entry.get("command") or " ".join(entry.get("arguments", []))
    lacking = [flag for flag in wanted if flag not in words.split()]
    if lacking:
        print(source[len(root) + 1:] + ": " + " ".join(lacking))
PY
)
    [ -z "$missing" ] || fail "compiled without hardening flags:
$missing"
fi

if [ $failures -ne 0 ]; then
    echo "hardening check: $failures check(s) failed" >&2
    exit 1
fi
echo "hardening check: $# binaries pass"
