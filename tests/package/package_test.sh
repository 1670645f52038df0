#!/usr/bin/env bash
# The Debian package and `cmake --install`, each unpacked into a scratch folder of its own and
# run from there: every file where it belongs and nothing else, the package's control fields (the
# libraries the programs and the command's modules need in Depends, the window module's own in
# Recommends, no maintainer scripts), lintian's errors and warnings, no RPATH into anywhere,
# Debian's hardening in every binary, the menu entries, icons, metainfo and the documents' links,
# relief run, relief record, relief import, the modules and the bash completion working from a
# tree that is not where it was built, relief itself without libvips and FFmpeg, the programs
# without the window's libraries, each menu entry opening its window, and make uninstall.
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
for tool in dpkg-deb readelf lintian desktop-file-validate appstreamcli xvfb-run xdotool file; do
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
lib/relief/relief-import.so
lib/relief/relief-record.so
lib/relief/relief-window.so
share/applications/relief-explore.desktop
share/applications/relief-one.desktop
share/applications/relief-three.desktop
share/applications/relief-two.desktop
share/bash-completion/completions/relief
share/doc/relief/README.md
share/doc/relief/changelog.gz
share/doc/relief/copyright
share/doc/relief/docs/building.md
share/doc/relief/docs/code.md
share/doc/relief/docs/command.md
share/doc/relief/docs/glossary.md
share/doc/relief/docs/hosts.md
share/doc/relief/docs/performance.md
share/doc/relief/docs/programs.md
share/doc/relief/docs/recording.md
share/doc/relief/docs/relief-two.gif
share/doc/relief/docs/screenshots/explore-split.png
share/doc/relief/docs/screenshots/page.png
share/doc/relief/docs/screenshots/relief-one.png
share/doc/relief/docs/screenshots/relief-three.png
share/doc/relief/docs/screenshots/relief-two.png
share/doc/relief/docs/screenshots/text-mode.png
share/doc/relief/docs/settings.md
share/fish/vendor_completions.d/relief.fish
share/icons/hicolor/128x128/apps/relief.png
share/icons/hicolor/256x256/apps/relief.png
share/icons/hicolor/48x48/apps/relief.png
share/lintian/overrides/relief
share/man/man6/relief-explore.6.gz
share/man/man6/relief-one.6.gz
share/man/man6/relief-three.6.gz
share/man/man6/relief-two.6.gz
share/man/man6/relief.6.gz
share/metainfo/org.example.relief.metainfo.xml
share/relief/bumpmap.dat
share/zsh/vendor-completions/_relief"

program_files() {
    echo "$1"/bin/relief "$1"/bin/relief-{one,two,three,explore}
}
# What needs its libraries installed with the package: the programs and the command's modules.
depended_files() {
    echo "$(program_files "$1")" "$1"/lib/relief/relief-{import,record}.so
}
elf_files() {
    echo "$(depended_files "$1")" "$1"/lib/relief/relief-window.so
}

# Where the system's loader finds a library ("libpng16.so.16").
library_path() {
    ldconfig -p | awk -v lib="$1" '$1 == lib { print $NF; exit }'
}

# The libraries an ELF file names, one a line.
needed_libraries() {
    local elf
    for elf in "$@"; do
        readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
    done | sort -u
}

# Each menu entry run as a menu runs it (its Exec, from /, the tree's bin first on PATH) in an X
# server of its own, on 300 scripted frames (RELIEF_KEYS, about 4 s paced): the window that
# opens is the one the entry names ("relief-one" ReliefOne), and the run ends well, with its
# rate, so the program found its relief. A program without one shows the window all the same.
# shellcheck disable=SC2016
launch_entries='
bin=$1 out=$2
shift 2
for entry; do
    command=$(sed -n "s/^Exec=//p" "$entry")
    (cd / && PATH="$bin:$PATH" RELIEF_KEYS=300 exec timeout 60 $command) >"$out" 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --class relief | head -n 1)
    title=${window:+$(xdotool getwindowname "$window")}
    wait "$pid"
    status=$?
    rate=$(grep -Eo "average frames per second( for part two)?: " "$out" | tail -n 1)
    echo "$(basename "$entry" .desktop) status $status, ${rate:-no rate}, window $title"
done'

# The menu entries, the metainfo that names them and the icons they show.
check_desktop() {
    local prefix=$1 name=$2
    local entries=("$prefix"/share/applications/*.desktop) entry
    for entry in "${entries[@]}"; do
        desktop-file-validate "$entry" >&2 || fail "$name: ${entry#"$prefix"/} is not valid"
        grep -qx 'Terminal=false' "$entry" || fail "$name: ${entry#"$prefix"/} runs in a terminal"
    done
    local opened
    opened=$(xvfb-run -a bash -c "$launch_entries" launch "$prefix/bin" "$scratch/launched" \
        "${entries[@]}" 2>&1)
    for entry in one two three explore; do
        local title="Relief${entry^}"
        local wanted="status 0, average frames per second( for part two)?: , window $title"
        grep -Eq "^relief-$entry $wanted( |\$)" <<<"$opened" ||
            fail "$name: the menu entry relief-$entry opened no $title window:
$opened"
    done

    local metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
    appstreamcli validate --no-net "${metainfo[@]}" >&2 || fail "$name: the metainfo is not valid"
    local id
    id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "${metainfo[@]}")
    [ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] ||
        fail "$name: the metainfo's file name is not its id ($id)"
    local launchables
    launchables=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' \
        "${metainfo[@]}" | LC_ALL=C sort)
    [ "$launchables" = "$(printf '%s\n' "${entries[@]##*/}" | LC_ALL=C sort)" ] ||
        fail "$name: the metainfo launches '$launchables', not the menu entries"

    local side icon
    for side in 48 128 256; do
        icon=$prefix/share/icons/hicolor/${side}x$side/apps/relief.png
        file -b "$icon" | grep -q "^PNG image data, $side x $side, 8-bit/color RGBA" ||
            fail "$name: ${icon#"$prefix"/} is not a $side x $side PNG: $(file -b "$icon")"
    done
}

# Every relative link and picture of the installed documents leads to an installed file.
check_document_links() {
    local prefix=$1 name=$2 document target
    for document in "$prefix"/share/doc/relief/README.md "$prefix"/share/doc/relief/docs/*.md; do
        while read -r target; do
            target=${target%%#*}
            [ -z "$target" ] || [ -e "$(dirname "$document")/$target" ] ||
                fail "$name: ${document#"$prefix"/} links to $target, which is not installed"
        done < <(grep -o '](\([^)]*\))' "$document" | sed 's/^](//; s/)$//' | grep -Ev '^[a-z]+:')
    done
}

# The programs run where the window's libraries (those only the module needs, from the packages
# Recommends names: SDL2, X11) are missing, hidden in a mount namespace of their own: relief-one
# falls back to another host with a desktop named, and the window host, asked for, says it
# cannot load.
check_without_window_libraries() {
    local prefix=$1 name=$2 here=$3
    if ! unshare -m true 2>/dev/null; then
        echo "package test: no mount namespace here (unshare -m needs root): the programs are" \
            "not run without the window's libraries" >&2
        return
    fi
    local module_only library hidden=()
    # shellcheck disable=SC2046
    module_only=$(comm -13 <(needed_libraries $(depended_files "$prefix")) \
        <(needed_libraries "$prefix/lib/relief/relief-window.so"))
    for library in $module_only; do
        package_names "$recommends" | grep -qxF "$(owner_of "$library")" || continue
        hidden+=("$(realpath "$(library_path "$library")")")
    done
    grep -q libSDL2 <<<"${hidden[*]}" || fail "$name: the window module needs no SDL2 of its own"
    # shellcheck disable=SC2016
    local hide='program=$1; shift; for library; do mount --bind /dev/null "$library" || exit 3; done
exec "$program"'
    local out status
    out=$(cd "$here" && DISPLAY=:99 RELIEF_KEYS=2 unshare -m sh -c "$hide" hide \
        "$prefix/bin/relief-one" "${hidden[@]}" 2>&1)
    status=$?
    if [ $status -ne 0 ] || ! grep -q 'average frames per second: ' <<<"$out"; then
        fail "$name: without ${hidden[*]##*/} relief-one gave status $status: $out"
    fi
    out=$(cd "$here" && DISPLAY=:99 RELIEF_DISPLAY=window RELIEF_KEYS=2 \
        unshare -m sh -c "$hide" hide \
        "$prefix/bin/relief-one" "${hidden[@]}" 2>&1)
    grep -q 'cannot load the window host' <<<"$out" ||
        fail "$name: the window's libraries were not hidden: $out"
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
    grep -q '^MIT License$' "$prefix/share/doc/relief/copyright" ||
        fail "$name: share/doc/relief/copyright is not the licence"
    zcat "$prefix/share/doc/relief/changelog.gz" 2>/dev/null | head -n 1 |
        grep -qF "relief ($version) " ||
        fail "$name: the changelog's latest entry is not version $version"

    check_desktop "$prefix" "$name"
    check_document_links "$prefix" "$name"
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
    check_without_window_libraries "$prefix" "$name" "$here"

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
    # The recording imported as a picture.
    out=$(cd "$here" && "$prefix/bin/relief" import out.gif -o imported.dat 2>&1)
    status=$?
    size=$(stat -c %s "$here/imported.dat" 2>/dev/null)
    if [ $status -ne 0 ] || [ "$size" != 64000 ]; then
        fail "$name: relief import gave status $status and ${size:-no} bytes: $out"
    fi
    # Each of the command's modules moved away: the command that needs it says so and does
    # nothing, the others run on.
    local command file what
    for command in "import out.gif -o moved.dat:relief-import.so:the picture import" \
        "record one --frames 1 -o moved.gif:relief-record.so:the recording encoders"; do
        IFS=: read -r command file what <<<"$command"
        mv "$prefix/lib/relief/$file" "$scratch/moved-module.so"
        # shellcheck disable=SC2086
        out=$(cd "$here" && "$prefix/bin/relief" $command 2>&1)
        status=$?
        if [ $status -ne 2 ] || ! grep -q "^relief ${command%% *}: cannot load $what: " <<<"$out" ||
            [ -e "$here/${command##* }" ]; then
            fail "$name: relief ${command%% *} without $file gave status $status: $out"
        fi
        out=$(cd "$here" && "$prefix/bin/relief" run one --display none --keys 0 2>&1) ||
            fail "$name: relief run one without $file failed: $out"
        mv "$scratch/moved-module.so" "$prefix/lib/relief/$file"
    done
}

# The package.
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb cannot unpack $deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = relief ] || fail "the package is called '$(field Package)', not relief"
[ "$(field Section)" = graphics ] ||
    fail "the package's section is '$(field Section)', not graphics"
version=$(field Version)
[ -n "$version" ] || fail "the package has no version"
grep -Eq '^[^<]+ <[^>]+@[^>]+>$' <<<"$(field Maintainer)" ||
    fail "the package's maintainer '$(field Maintainer)' is not a name and an address"
[ "$(field Description | wc -l)" -gt 2 ] || fail "the package's description has no body"
depends=$(field Depends)
recommends=$(field Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
# The package names alone, one a line (versions dropped, alternatives split).
package_names() { sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$1"; }
owner_of() {
    local path owner
    path=$(library_path "$1")
    owner=$( { dpkg -S "$path" || dpkg -S "$(realpath "$path")"; } 2>/dev/null | head -n 1)
    echo "${owner%%:*}"
}
# Every library the programs and the command's modules need comes from a package Depends names;
# one only the window module needs, from one Depends or Recommends names.
# shellcheck disable=SC2046
program_needs=$(needed_libraries $(depended_files "$root/usr"))
module_needs=$(comm -13 <(echo "$program_needs") \
    <(needed_libraries "$root/usr/lib/relief/relief-window.so"))
[ "$(wc -l <<<"$program_needs")" -ge 5 ] ||
    fail "the programs name too few libraries: $program_needs"
for library in $program_needs $module_needs; do
    owner=$(owner_of "$library")
    field_name=Depends names=$depends
    if grep -qxF "$library" <<<"$module_needs"; then
        field_name="Depends or Recommends" names="$depends, $recommends"
    fi
    if [ -z "$owner" ]; then
        fail "no installed package holds $library"
    elif ! package_names "$names" | grep -qxF "$owner"; then
        fail "$field_name does not name $owner, which holds $library"
    fi
done
for known in libsdl2 libx11; do
    grep -q "$known" <<<"$recommends" || fail "Recommends names no $known"
    grep -q "$known" <<<"$depends" && fail "Depends names $known, which only the window needs"
done
for known in libpng libvips libavcodec libgif; do
    grep -q "$known" <<<"$depends" || fail "Depends names no $known"
done
# relief itself links neither libvips nor FFmpeg nor giflib: its modules do.
relief_needs=$(needed_libraries "$root/usr/bin/relief")
grep -E 'libvips|libav|libgif' <<<"$relief_needs" && fail "relief links its modules' libraries"
# No maintainer scripts: the libraries are relief's modules, which only relief's binaries load.
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | LC_ALL=C sort |
    paste -sd ' ')
[ "$members" = "control md5sums" ] || fail "the package's control files are $members"

# lintian at every level: errors and warnings fail (its status says so, or that it could not
# read the package), the rest is shown.
lintian_out=$(lintian --fail-on error,warning -EvIL +pedantic "$deb" 2>&1)
lintian_status=$?
lintian_out=$(grep -v '^running with root privileges' <<<"$lintian_out")
if [ $lintian_status -ne 0 ]; then
    grep -E '^[EW]: ' <<<"$lintian_out" >&2 || echo "$lintian_out" >&2
    fail "lintian gave status $lintian_status: errors or warnings in the package"
fi
grep -Ev '^[EW]: ' <<<"$lintian_out" | grep . >&2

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

# make uninstall. Into DESTDIR, beside a file and an empty folder that were there before, and
# uninstalled with no DESTDIR set: the install's own is used, and only the two are left. Then
# into a prefix that is not there: it goes with the rest.
dest=$scratch/dest
mkdir -p "$dest/opt/relief/share/applications" "$dest/opt/relief/share/man"
echo kept >"$dest/opt/relief/share/applications/other.desktop"
DESTDIR=$dest cmake --install "$build" --prefix /opt/relief >/dev/null ||
    fail "cmake --install with DESTDIR failed"
[ -x "$dest/opt/relief/bin/relief" ] || fail "cmake --install with DESTDIR installed no relief"
env -u DESTDIR cmake --build "$build" --target uninstall >/dev/null || fail "make uninstall failed"
left=$(cd "$dest" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | paste -sd ' ')
kept="opt opt/relief opt/relief/share opt/relief/share/applications"
kept+=" opt/relief/share/applications/other.desktop opt/relief/share/man"
[ "$left" = "$kept" ] ||
    fail "make uninstall left in DESTDIR: $left"
fresh=$scratch/fresh/under/here
cmake --install "$build" --prefix "$fresh" >/dev/null || fail "cmake --install into $fresh failed"
cmake --build "$build" --target uninstall >/dev/null || fail "make uninstall failed"
[ ! -e "$scratch/fresh" ] ||
    fail "make uninstall left: $(cd "$scratch" && find fresh | paste -sd ' ')"

# What uninstall refuses, and leaves alone: no manifest at all, and cpack's (make package).
echo "$scratch/refused/kept" >"$scratch/cpack-manifest"
mkdir -p "$scratch/refused" && touch "$scratch/refused/kept"
echo "$build/_CPack_Packages/Linux/DEB/relief" >"$scratch/cpack-destdir"
for manifest_and_destdir in "$scratch/no-manifest $scratch/none:there is no" \
    "$scratch/cpack-manifest $scratch/cpack-destdir:the last package build"; do
    read -r manifest destdir_file <<<"${manifest_and_destdir%%:*}"
    out=$(cmake -DMANIFEST="$manifest" -DDESTDIR_FILE="$destdir_file" \
        -DCREATED_FOLDERS="$scratch/none" -P "$here_dir/../../cmake/uninstall.cmake" 2>&1)
    status=$?
    if [ $status -eq 0 ] || ! grep -qF "${manifest_and_destdir#*:}" <<<"$out"; then
        fail "uninstall with ${manifest##*/} gave status $status: $out"
    fi
done
[ -f "$scratch/refused/kept" ] || fail "a refused uninstall removed a file"

if [ $failures -ne 0 ]; then
    echo "package test: $failures check(s) failed" >&2
    exit 1
fi
echo "package test: $(basename "$deb") ($(stat -c %s "$deb") bytes), cmake --install and" \
    "make uninstall pass"
