#pragma once
// Reading whole files for script values: the bytes read so far count against
// the context's memory limit, so an endless source (/dev/zero) ends with the
// limit's error instead of exhausting the process.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/types.h>

class ESContext;

// A file opened for reading, closed when it goes. The open does not wait: a
// FIFO or a socket is refused, and a device that has nothing to give fails
// the read instead of blocking it.
class HostReadFile {
public:
    explicit HostReadFile(const QString& path);
    ~HostReadFile();
    HostReadFile(const HostReadFile&) = delete;
    HostReadFile& operator=(const HostReadFile&) = delete;

    bool isOpen() const { return handle >= 0; }
    int descriptor() const { return handle; }
    // Reads again after an interruption: the count read, 0 at the end, -1 on
    // an error.
    ssize_t read(void* buffer, size_t size);

private:
    int handle;
};

// A file opened for writing with the given mode bits, truncated or appended
// to, or -1. As for reading, a FIFO or a socket is refused rather than waited
// on, and a device that would block fails the write.
int openHostWriteFile(const QString& path, bool append, mode_t permissions);

// False when the file cannot be opened or read; throws ESFatalError once
// bytesPerByte times the bytes read would pass the limit.
bool readWholeFileForScript(ESContext* context, const QString& path, size_t bytesPerByte, QByteArray& out);
