#include "support/replace_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace relief {

int create_temporary_beside(const std::filesystem::path& path, std::filesystem::path& temporary) {
    std::string name = ".";
    name += path.filename().string();
    name += ".part-";
    name += std::to_string(::getpid());
    temporary = path.parent_path() / name;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier run that was killed mid-write with the same process number.
        ::unlink(temporary.c_str());
        fd = ::open(temporary.c_str(), kFlags, 0644);
    }
    return fd;
}

namespace {

// Whether what stands at path may be replaced: nothing, a regular file, or (when links is true)
// a symbolic link; false with "path: not a regular file" in error otherwise.
bool replaceable(const std::filesystem::path& path, bool links, std::string& error) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) ||
        (links && S_ISLNK(status.st_mode)))
        return true;  // nothing there (or nothing to see: the rename will say)
    error = path.string() + ": not a regular file";
    return false;
}

}  // namespace

bool regular_file_or_none(const std::filesystem::path& path, std::string& error) {
    return replaceable(path, false, error);
}

bool place_temporary(const std::filesystem::path& temporary, const std::filesystem::path& path,
                     Placing placing, std::string& error) {
    if (placing != Placing::KeepExisting &&
        !replaceable(path, placing == Placing::Replace, error)) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A plain rename replaces whatever stands at path, a symbolic link as itself (its target
    // is never written); RENAME_NOREPLACE keeps an existing file.
    const unsigned flags = placing == Placing::KeepExisting ? RENAME_NOREPLACE : 0;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), flags) != 0) {
        error = path.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool write_temporary_beside(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                            std::filesystem::path& temporary, std::string& error) {
    const int fd = create_temporary_beside(path, temporary);
    if (fd < 0) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = path.string() + ": cannot write: " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        error = path.string() + ": cannot write: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool replace_file(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                  std::string& error, Placing placing) {
    std::filesystem::path temporary;
    return write_temporary_beside(path, bytes, temporary, error) &&
           place_temporary(temporary, path, placing, error);
}

}  // namespace relief
