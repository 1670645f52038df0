// The programs' modules have no file system (the page host reads the relief the page gives).
// Without one Emscripten answers every open with 0, a descriptor taken for standard input, and
// the host's open of /dev/tty for its dots then wrote there; here an open finds no file, so the
// dots go to standard output as every other line does.
mergeInto(LibraryManager.library, {
  __syscall_open: function (path, flags, varargs) {
    return -44;  // ENOENT
  },
});
