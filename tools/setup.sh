#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when missing.
# Safe to run again: it installs only what is not there yet.
set -euo pipefail

# emscripten builds the page (make web); chromium runs its browser test, driven from node.
# libclang-rt-14-dev holds libFuzzer and the sanitizer runtimes clang links (make fuzz).
packages=(
    g++ clang libclang-rt-14-dev cmake ninja-build pkg-config make
    libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libhwy-dev libsdl2-dev
    libx11-dev xvfb xdotool imagemagick x11-utils tmux zlib1g-dev console-setup-linux
    emscripten chromium nodejs
)
# npm installs the browser test's two node packages (npm ci); some node builds bring their own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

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
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
