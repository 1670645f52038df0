#pragma once
// Files that appear under their name only once they are complete: written under a temporary
// name beside the final one (created exclusively, never through a symbolic link) and renamed.
// A full disk or a signal mid-write leaves the old file, or none, never half a new one.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace relief {

// A new file beside path that nothing else can have planted: O_CREAT | O_EXCL | O_NOFOLLOW,
// named after path and the process. The descriptor, or -1 with errno set.
int create_temporary_beside(const std::filesystem::path& path, std::filesystem::path& temporary);

// What replace_file does with a file that already stands at the path.
enum class Placing {
    // A regular file, or a symbolic link as itself (its target is never written), is replaced;
    // a folder, a device, a FIFO or a socket is refused as "not a regular file".
    Replace,
    // For a file the user names: a regular file is replaced; anything else standing there (a
    // folder, a device, a FIFO, a socket, a symbolic link) is refused as "not a regular file",
    // since renaming over it replaces the entry itself (as root, /dev/full with a plain file).
    ReplaceRegularFile,
    KeepExisting,  // never overwrite: fail instead
};

// Whether path may take a file under Placing::ReplaceRegularFile: nothing stands there, or a
// regular file does; false with "path: not a regular file" in error otherwise. Checked again
// when the file is placed; asking first refuses a request before its work is done.
bool regular_file_or_none(const std::filesystem::path& path, std::string& error);

// Moves the finished temporary file to path; on failure the temporary file is removed and
// error names path and the reason.
bool place_temporary(const std::filesystem::path& temporary, const std::filesystem::path& path,
                     Placing placing, std::string& error);

// Writes bytes to a new temporary file beside path (create_temporary_beside), for
// place_temporary to move into place; false with a one-line reason naming path in error, and
// nothing left behind.
bool write_temporary_beside(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                            std::filesystem::path& temporary, std::string& error);

// Writes bytes to path whole or not at all; false with a one-line reason in error.
bool replace_file(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                  std::string& error, Placing placing = Placing::Replace);

}  // namespace relief
