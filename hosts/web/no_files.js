// The programs' modules have no file system (the page host reads the relief the page gives).
// Without one Emscripten answers every open with 0, a descriptor taken for standard input, and
// leaves readlink to a file system that is not there; here an open and a link find no file, so
// the host's dots (its open of /dev/tty) and the end of an open line (ttyname of standard
// output) go to standard output as every other line does.
mergeInto(LibraryManager.library, {
  __syscall_open: function (path, flags, varargs) {
    return -44;  // ENOENT
  },
  __syscall_readlink: function (path, buf, bufsize) {
    return -44;
  },
});
