#!/usr/bin/env bash
# The Debian package and `cmake --install`, each unpacked into a scratch folder of its own and
# run from there: every file where it belongs and nothing else, the package's control fields
# and the libraries its Depends must name, no RPATH into anywhere, Debian's hardening in every
# binary, and relief run, relief record, the window module and the bash completion working from
# a tree that is not where it was built.
#
#   tests/package/package_test.sh DEB BUILD_DIR
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 DEB BUILD_DIR" >&2
    exit 2
fi
deb=$(realpath "$1")
build=$(realpath "$2")
here_dir=$(cd "$(dirname "$0")" && pwd)
for tool in dpkg-deb readelf; do
    if ! command -v "$tool" >/dev/null; then
        echo "package test: $tool is missing (tools/setup.sh installs it)" >&2
        exit 2
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/relief-package-test-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Every regular file, relative to the prefix, and nothing more.
expected_files="bin/relief
bin/relief-explore
bin/relief-one
bin/relief-three
bin/relief-two
lib/relief/relief-window.so
share/bash-completion/completions/relief
share/doc/relief/LICENSE
share/doc/relief/README.md
share/doc/relief/changelog.gz
share/doc/relief/copyright
share/doc/relief/docs/building.md
share/doc/relief/docs/command.md
share/doc/relief/docs/glossary.md
share/doc/relief/docs/hosts.md
share/doc/relief/docs/performance.md
share/doc/relief/docs/programs.md
share/doc/relief/docs/recording.md
share/doc/relief/docs/settings.md
share/fish/vendor_completions.d/relief.fish
share/man/man6/relief-explore.6.gz
share/man/man6/relief-one.6.gz
share/man/man6/relief-three.6.gz
share/man/man6/relief-two.6.gz
share/man/man6/relief.6.gz
share/relief/bumpmap.dat
share/zsh/vendor-completions/_relief"

elf_files() {
    local prefix=$1
    echo "$prefix"/bin/relief "$prefix"/bin/relief-{one,two,three,explore} \
        "$prefix"/lib/relief/relief-window.so
}

# The checks both trees share; $1 the prefix (ROOT/usr or the install prefix), $2 its name.
check_tree() {
    local prefix=$1 name=$2
    local files
    files=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
    if [ "$files" != "$expected_files" ]; then
        fail "$name: the files are not the expected ones:"
        diff <(echo "$expected_files") <(echo "$files") >&2
    fi
    local elf
    for elf in $(elf_files "$prefix"); do
        [ -f "$elf" ] || continue
        if readelf -d "$elf" | grep -E 'RPATH|RUNPATH' >&2; then
            fail "$name: ${elf#"$prefix"/} has a search path of its own"
        fi
    done
    # Debian's hardening, in the binaries as they are installed.
    # shellcheck disable=SC2046
    "$here_dir"/hardening_check.sh --compile-commands "$build/compile_commands.json" \
        $(elf_files "$prefix") >&2 || fail "$name: the binaries are not hardened"
    local size
    size=$(stat -c %s "$prefix/share/relief/bumpmap.dat" 2>/dev/null)
    [ "$size" = 64000 ] || fail "$name: share/relief/bumpmap.dat has ${size:-no} bytes, not 64000"
    local page
    for page in "$prefix"/share/man/man6/*.6.gz; do
        zcat "$page" 2>/dev/null | head -n 1 | grep -q '^\.TH ' ||
            fail "$name: ${page#"$prefix"/} is not a gzipped manual page"
    done
    cmp -s "$prefix/share/doc/relief/copyright" "$prefix/share/doc/relief/LICENSE" ||
        fail "$name: share/doc/relief/copyright is not the licence"
    zcat "$prefix/share/doc/relief/changelog.gz" 2>/dev/null | head -n 1 |
        grep -qF "relief ($version) " ||
        fail "$name: the changelog's latest entry is not version $version"

    # The installed bash completion offers the programs (tests/cli/completion_test.sh tries
    # every shell on the build's scripts).
    out=$(bash --norc -c 'source "$1"; COMP_WORDS=(relief run ""); COMP_CWORD=2; _relief
        echo "${COMPREPLY[*]}"' bash "$prefix/share/bash-completion/completions/relief" 2>&1)
    [ "$out" = "one two three" ] || fail "$name: the bash completion offers '$out' for relief run"

    # From a folder of its own, away from the build tree: relief finds what it runs beside itself.
    local here="$scratch/$name-run"
    mkdir -p "$here"
    local out status
    out=$(cd "$here" && "$prefix/bin/relief" run one --display none --keys 2 2>&1)
    status=$?
    if [ $status -ne 0 ] || ! grep -Eq \
        'average frames per second: ([0-9]+\.[0-9]{6}|not measurable \(under one timer tick\))$' \
        <<<"$out"; then
        fail "$name: relief run one gave status $status and no rate line:"
        echo "$out" >&2
    fi

    # The window module is found and loads beside the programs: without a display the host then
    # says it cannot reach one, not that it cannot load. Moved away, it cannot load.
    cp "$prefix/share/relief/bumpmap.dat" "$here/"
    local module="$prefix/lib/relief/relief-window.so"
    out=$(cd "$here" && env -u DISPLAY -u WAYLAND_DISPLAY RELIEF_DISPLAY=window RELIEF_KEYS=0 \
        "$prefix/bin/relief-one" 2>&1 >/dev/null)
    if grep -q 'cannot load the window host' <<<"$out"; then
        fail "$name: the window module did not load: $out"
    fi
    mv "$module" "$scratch/moved-module.so"
    out=$(cd "$here" && env -u DISPLAY -u WAYLAND_DISPLAY RELIEF_DISPLAY=window RELIEF_KEYS=0 \
        "$prefix/bin/relief-one" 2>&1 >/dev/null)
    grep -q 'cannot load the window host' <<<"$out" ||
        fail "$name: without its module the window host still started: $out"
    mv "$scratch/moved-module.so" "$module"

    # A recording, from the same place.
    if ! "$prefix/bin/relief" --help | grep -Eq '^ +record +'; then
        fail "$name: relief record is not in this build (relief --help lists no record)"
        return
    fi
    out=$(cd "$here" && "$prefix/bin/relief" record one --frames 3 -o out.gif 2>&1)
    status=$?
    if [ $status -ne 0 ]; then
        fail "$name: relief record one gave status $status:"
        echo "$out" >&2
    elif [ "$(head -c 6 "$here/out.gif" 2>/dev/null)" != "GIF89a" ]; then
        fail "$name: relief record one wrote no GIF89a file"
    fi
}

# The package.
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb cannot unpack $deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = relief ] || fail "the package is called '$(field Package)', not relief"
[ "$(field Section)" = games ] || fail "the package's section is '$(field Section)', not games"
version=$(field Version)
[ -n "$version" ] || fail "the package has no version"
grep -Eq '^[^<]+ <[^>]+@[^>]+>$' <<<"$(field Maintainer)" ||
    fail "the package's maintainer '$(field Maintainer)' is not a name and an address"
[ "$(field Description | wc -l)" -gt 2 ] || fail "the package's description has no body"
depends=$(field Depends)
echo "Depends: $depends"
# The package names alone, one a line (versions dropped, alternatives split).
depends_names=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")
# Every library the binaries need must come from a package that Depends names.
needed=$(for elf in $(elf_files "$root/usr"); do
    readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
done | sort -u)
[ "$(wc -l <<<"$needed")" -ge 5 ] || fail "the binaries name too few libraries: $needed"
for library in $needed; do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib { print $NF; exit }')
    owner=$( { dpkg -S "$path" || dpkg -S "$(realpath "$path")"; } 2>/dev/null | head -n 1)
    owner=${owner%%:*}
    if [ -z "$owner" ]; then
        fail "no installed package holds $library (${path:-not found by ldconfig})"
    elif ! grep -qxF "$owner" <<<"$depends_names"; then
        fail "Depends does not name $owner, which holds $library"
    fi
done
for known in libsdl2 libpng; do
    grep -q "$known" <<<"$depends" || fail "Depends names no $known"
done
# Binaries executable, everything else plain, all root's.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {
    want = ($6 ~ /\/usr\/bin\//) ? "-rwxr-xr-x" : "-rw-r--r--"
    if ($1 != want || $2 != "root/root") print "FAIL: " $6 " is " $1 " " $2 ", not " want " root/root"
}' | tee "$scratch/modes" >&2
[ -s "$scratch/modes" ] && failures=$((failures + 1))
check_tree "$root/usr" package

# cmake --install into a prefix of its own, then moved: it must not care where it was put.
cmake --install "$build" --prefix "$scratch/installed" >/dev/null || fail "cmake --install failed"
mv "$scratch/installed" "$scratch/moved"
check_tree "$scratch/moved" "cmake --install"

if [ $failures -ne 0 ]; then
    echo "package test: $failures check(s) failed" >&2
    exit 1
fi
echo "package test: $(basename "$deb") ($(stat -c %s "$deb") bytes) and cmake --install pass"
