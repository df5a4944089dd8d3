#include "GitCapture.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scgit {

CaptureRead readCapture(const char* path, size_t limit, std::string* output)
{
    output->clear();
    // Without blocking, should the name have become a pipe.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0)
            close(fd);
        return CaptureRead::NotOpened;
    }
    struct stat info;
    CaptureRead result = CaptureRead::Read;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        result = CaptureRead::Failed;
    } else if (uint64_t(info.st_size) > limit) {
        result = CaptureRead::TooLarge;
    } else {
        // The size fstat gave is not trusted: a file still growing stops at
        // the limit too.
        char block[65536];
        size_t got;
        while (result == CaptureRead::Read && (got = std::fread(block, 1, sizeof block, file)) > 0) {
            if (got > limit - output->size())
                result = CaptureRead::TooLarge;
            else
                output->append(block, got);
        }
        if (result == CaptureRead::Read && std::ferror(file))
            result = CaptureRead::Failed;
    }
    std::fclose(file);
    if (result != CaptureRead::Read)
        output->clear();
    return result;
}

} // namespace scgit
