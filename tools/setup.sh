#!/usr/bin/env bash
# Installs the Debian packages a build needs, when missing. Safe to run again: it installs only
# what is not there yet, and says nothing then.
#
#   tools/setup.sh          building and running the programs (make run)
#   tools/setup.sh test     also the relief command and every test configuration: the release
#                           build with its tests and package, sanitizers, clang, fuzzing, the page
#                           and the format check (make check, make test)
#   tools/setup.sh arm64    also the arm64 cross build: the cross compiler, the arm64 libraries
#                           (multiarch) and qemu to run its tests
set -euo pipefail

# The programs: the core's vector kernels (Highway), the window host (SDL2, X11), PNG captures,
# the terminal host's kitty frames (zlib) and the text screen's console font.
packages=(
    g++ cmake ninja-build pkg-config make
    libpng-dev libhwy-dev libsdl2-dev libx11-dev zlib1g-dev console-setup-linux
)

# The relief command and the tests. stb and CLI11 are the command's header libraries; libvips
# decodes the pictures relief import reads; giflib and FFmpeg's libraries (with libx264 and
# libvpx) write relief record's GIF, MP4 and WebM files. gzip compresses the installed manual
# pages and changelog; groff-base and man-db check the pages; dpkg-dev's dpkg-shlibdeps gives
# the Debian package its dependencies (make package);
# lintian, desktop-file-utils and appstream check the package, its menu entries and its metainfo.
# xvfb, xdotool and imagemagick drive and read a real window (x11-utils' xdpyinfo waits for its
# server in bench/), openbox manages it where a window manager's part is tested or measured;
# tmux runs a real terminal; bash-completion, zsh and fish run relief's shell completion.
# libclang-rt-14-dev holds libFuzzer and the sanitizer runtimes clang links (make fuzz).
# emscripten builds the page (make web); chromium and firefox-esr run its browser test, driven
# from node.
test_packages=(
    libcli11-dev libstb-dev libvips-dev libgif-dev libavcodec-dev libavformat-dev libavutil-dev
    libgtest-dev libgmock-dev libbenchmark-dev gzip groff-base man-db dpkg-dev
    lintian desktop-file-utils appstream
    xvfb xdotool x11-utils imagemagick openbox tmux bash-completion zsh fish
    clang libclang-rt-14-dev clang-format-14
    emscripten chromium firefox-esr nodejs
)
add_test_packages() {
    packages+=("${test_packages[@]}")
    # npm installs the browser test's two node packages (npm ci); some node builds bring their own.
    command -v npm >/dev/null 2>&1 || packages+=(npm)
}

foreign_arch=
case "${1:-}" in
    "") ;;
    test) add_test_packages ;;
    arm64)
        add_test_packages
        foreign_arch=arm64
        packages+=(
            g++-aarch64-linux-gnu qemu-user
            libhwy-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libpng-dev:arm64
            zlib1g-dev:arm64
        )
        ;;
    *)
        echo "setup: unknown set '$1' (the others are test and arm64)" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: these packages are missing and neither root nor sudo is available:" >&2
    echo "  ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ -n "$foreign_arch" ] && ! dpkg --print-foreign-architectures | grep -qx "$foreign_arch"; then
    "${as_root[@]}" dpkg --add-architecture "$foreign_arch"
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
