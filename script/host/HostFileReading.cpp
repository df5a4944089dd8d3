#include "HostFileReading.h"

#include "script/engine/ESContext.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

bool readWholeFileForScript(ESContext* context, const QString& path, size_t bytesPerByte, QByteArray& out)
{
    out.clear();
    int handle = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct Closer {
        int handle;
        ~Closer() { close(handle); }
    } closer{handle};
    constexpr int Chunk = 1 << 16;
    std::unique_ptr<char[]> chunk(new char[Chunk]);
    bool ok = true;
    for (;;) {
        // A QByteArray holds less than 2 GiB.
        if (out.size() > INT_MAX - Chunk - 1)
            context->checkMemory(size_t(-1));
        context->checkMemory((size_t(out.size()) + Chunk) * bytesPerByte);
        ssize_t n = read(handle, chunk.get(), Chunk);
        if (n < 0 && errno == EINTR)
            continue;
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
