#pragma once

// Outside bytes as an ELF file listed by the ELF view, with the ARM
// disassembler behind its line map. Answers false when a line of the map
// lies outside the listing, when an instruction line is empty, or when the
// listing is longer than the bytes can give; needs a QApplication.

#include "windows/debug/disassembly/ElfDisassemblyCodeEdit.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <sys/mman.h>
#include <unistd.h>

inline bool runElfView(const QByteArray& input)
{
    static const int fd = memfd_create("elfview", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, input.constData(), size_t(input.size()), 0) != input.size())
        return true;
    ElfDisassemblyCodeEdit view(nullptr, Path(QString::fromStdString("/proc/self/fd/" + std::to_string(fd))), nullptr,
                                0);
    if (!view.build(false))
        return view.lineMap() == nullptr && view.lineCount() == 0;
    const QStringList lines = view.textLines();
    // A "section" line and a blank per section, a label per symbol: all
    // bounded by the file's bytes, as is one line per instruction.
    if (lines.size() > 4 * input.size() + 64)
        return false;
    const DisassemblyLineMap* map = view.lineMap();
    for (uint32_t line = uint32_t(lines.size()) + 1; line <= uint32_t(lines.size()) + 16; ++line) {
        uint32_t address = 0;
        uint32_t length = 0;
        if (map->addressForLine(line, address, length))
            return false;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const quint32 address = view.lineAddress(i);
        if (address == 0xFFFFFFFF)
            continue;
        uint32_t found = 0;
        if (lines.at(i).isEmpty() || !map->lineCovering(address, found) || found < 1 || found > uint32_t(lines.size()))
            return false;
    }
    return true;
}
