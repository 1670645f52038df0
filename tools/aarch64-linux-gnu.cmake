# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 libraries of a
# multiarch install (tools/setup.sh arm64). What the build runs, the tests and the default relief
# generator, runs under qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 libraries live beside the host's ones under /usr (lib/aarch64-linux-gnu), so the
# search stays rooted at / and only the library architecture tells them apart. Programs are the
# host's own.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config must not answer with the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# The programs run on the multiarch arm64 C library (libc6:arm64, which the arm64 libraries pull
# in) and its own loader, /lib/ld-linux-aarch64.so.1: -L / names the root as it is. The cross
# toolchain's copy under /usr/aarch64-linux-gnu is a different build of the same glibc, and its
# loader with the multiarch libc hangs a forked child before it can exec.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
