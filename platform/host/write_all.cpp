/*
 * Repeats write(2) until nothing is left, resuming after short writes and interruptions.
 */
#include "platform/host/write_all.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace host {

void write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // A full non-blocking descriptor is polled, 100 ms at a time, without limit.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return;  // the terminal is gone
        data += n;
        length -= static_cast<size_t>(n);
    }
}

}  // namespace host
