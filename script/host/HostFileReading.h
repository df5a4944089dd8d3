#pragma once
// Reading whole files for script values: the bytes read so far count against
// the context's memory limit, so an endless source (/dev/zero) ends with the
// limit's error instead of exhausting the process.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <sys/types.h>

class ESContext;

// A file opened for reading, closed when it goes.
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

// False when the file cannot be opened or read; throws ESFatalError once
// bytesPerByte times the bytes read would pass the limit.
bool readWholeFileForScript(ESContext* context, const QString& path, size_t bytesPerByte, QByteArray& out);
