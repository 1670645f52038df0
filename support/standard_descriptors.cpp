#include "support/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace relief {

void reserve_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open takes the lowest free number, which is this one, the lower ones being taken.
        const int reserved = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (reserved >= 0 && reserved != fd)
            ::close(reserved);
    }
}

}  // namespace relief
