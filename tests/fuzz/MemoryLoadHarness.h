#pragma once

// Outside bytes as a memory image loaded through the memory window's load
// path into a debugger of 64 KB of RAM at 0x20000000 that records its
// writes. Byte 0 picks the format (bin, srec, hex, txt, lst in turn), the
// rest is the file. Answers false when a write leaves the RAM or a failure
// escapes as anything but the error the window reports; counts the writes
// into written when given.

#include "tests/windows/debug/memory/FakeMemoryDebugger.h"

#include "base/HException.h"
#include "windows/debug/memory/MemoryImageFiles.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <sys/mman.h>
#include <unistd.h>

inline bool runMemoryLoad(const QByteArray& input, size_t* written = nullptr)
{
    if (input.isEmpty())
        return true;
    static const int fd = memfd_create("memoryload", 0);
    const QByteArray file = input.mid(1);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, file.constData(), size_t(file.size()), 0) != file.size())
        return true;
    const QStringList formats = MemoryImageFiles::formatNames();
    const QString format = formats.at(quint8(input[0]) % formats.size());
    FakeMemoryDebugger debugger(0x20000000, 0x10000);
    try {
        MemoryImageFiles::loadImage(format, QString::fromStdString("/proc/self/fd/" + std::to_string(fd)), &debugger,
                                    QString(), 0x20000000);
    } catch (const HException&) {
    }
    if (written)
        *written = debugger.writes.size();
    for (const FakeMemoryDebugger::Write& write : debugger.writes) {
        if (write.address < debugger.base || write.address - debugger.base > debugger.ram.size() ||
            write.size > debugger.ram.size() - (write.address - debugger.base))
            return false;
    }
    return true;
}
