#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when missing.
# Safe to run again: it installs only what is not there yet, and says nothing then.
#
#   tools/setup.sh          the native build
#   tools/setup.sh arm64    also the arm64 cross build: the cross compiler, the arm64 libraries
#                           (multiarch) and qemu to run its tests
set -euo pipefail

# emscripten builds the page (make web); chromium runs its browser test, driven from node.
# libclang-rt-14-dev holds libFuzzer and the sanitizer runtimes clang links (make fuzz).
# groff-base and man-db check the manual pages; dpkg-dev's dpkg-shlibdeps gives the Debian
# package its dependencies (make package). libvips decodes the pictures relief import reads;
# giflib and FFmpeg's libraries (with libx264 and libvpx) write relief record's GIF, MP4 and
# WebM files.
packages=(
    g++ clang libclang-rt-14-dev cmake ninja-build pkg-config make
    libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libhwy-dev libsdl2-dev
    libx11-dev xvfb xdotool imagemagick x11-utils tmux zlib1g-dev console-setup-linux
    libcli11-dev libvips-dev libstb-dev groff-base man-db dpkg-dev libgif-dev
    libavcodec-dev libavformat-dev libavutil-dev
    emscripten chromium nodejs
)
# npm installs the browser test's two node packages (npm ci); some node builds bring their own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

foreign_arch=
case "${1:-}" in
    "") ;;
    arm64)
        foreign_arch=arm64
        packages+=(
            g++-aarch64-linux-gnu qemu-user
            libhwy-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libpng-dev:arm64
            zlib1g-dev:arm64
        )
        ;;
    *)
        echo "setup: unknown build '$1' (the only extra one is arm64)" >&2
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
