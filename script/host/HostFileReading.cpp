#include "HostFileReading.h"

#include "qtx/FileHelpers.h"
#include "script/engine/ESContext.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

HostReadFile::HostReadFile(const QString& path)
    : handle(openWithoutWaiting(QFile::encodeName(path).constData(), O_RDONLY, 0))
{
}

HostReadFile::~HostReadFile()
{
    if (handle >= 0)
        close(handle);
}

ssize_t HostReadFile::read(void* buffer, size_t size)
{
    for (;;) {
        const ssize_t n = ::read(handle, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

int openHostWriteFile(const QString& path, bool append, mode_t permissions)
{
    return openWithoutWaiting(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC),
                              permissions);
}

bool readWholeFileForScript(ESContext* context, const QString& path, size_t bytesPerByte, QByteArray& out)
{
    out.clear();
    HostReadFile file(path);
    if (!file.isOpen())
        return false;
    constexpr int Chunk = 1 << 16;
    std::unique_ptr<char[]> chunk(new char[Chunk]);
    bool ok = true;
    for (;;) {
        // A QByteArray holds less than 2 GiB.
        if (out.size() > INT_MAX - Chunk - 1)
            context->checkMemory(size_t(-1));
        context->checkMemory((size_t(out.size()) + Chunk) * bytesPerByte);
        const ssize_t n = file.read(chunk.get(), Chunk);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out.append(chunk.get(), int(n));
    }
    if (!ok)
        out.clear();
    return ok;
}
