/*
 * Asks isatty about the stream's descriptor; without one the answer is false.
 */
#include "tools/common/terminal.h"

#include <unistd.h>

bool IsTerminal(std::FILE* stream) {
    const int fd = fileno(stream);
    return fd >= 0 && isatty(fd) == 1;
}
