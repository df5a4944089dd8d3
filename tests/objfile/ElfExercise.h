// Runs every reader operation over one untrusted image: the ELF or archive
// parse, lookups, contents, dumps and a save. Any failure must be an
// HException; the fuzzer and the mutation test share it.
#pragma once

#include "base/HException.h"
#include "objfile/ElfArchive.h"
#include "objfile/ElfDump.h"
#include "objfile/ElfFile.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace elfexercise {

// Every section's and segment's contents lie in the image; a logic_error,
// which exercise lets through, otherwise.
inline void checkContentsInImage(const ElfFile& file)
{
    const uint64_t size = uint64_t(file.imageSize());
    // The lower bound is tested first because a pointer before the image gives a negative
    // difference: 4 bytes before it with length 8 would add up to 4 and pass. The sum is made in
    // 64 bits, so a length near 0xFFFFFFFF cannot wrap. An empty range right at the end is
    // accepted.
    auto inImage = [&](const uint8_t* data, uint32_t length) {
        return data >= file.image() && uint64_t(data - file.image()) + length <= size;
    };
    for (uint32_t i = 0; i < file.sectionCount(); ++i) {
        const ElfSection& section = *file.section(i);
        if (section.data && !inImage(section.data, section.header->sh_size))
            throw std::logic_error("a section past the image");
    }
    for (const ElfProgram& program : file.programs()) {
        if (program.data && !inImage(program.data, program.header->p_filesz))
            throw std::logic_error("a segment past the image");
    }
}

inline void exerciseFile(ElfFile& file, bool save)
{
    checkContentsInImage(file);
    int visited = 0;
    for (const ElfSymbol* symbol : file.symbolsByAddress()) {
        // The cap bounds the work for a large symbol table: 64 symbols are probed and the 65th
        // ends the loop.
        if (++visited > 64)
            break;
        const uint32_t value = symbol->value();
        // One past the value need not be the address of any symbol, which makes the lookups search
        // for a neighbour. For 0xFFFFFFFF the unsigned sum wraps to 0.
        file.symbolAtOrBefore(value + 1);
        file.codeSymbolAt(value + 1, true, true);
        file.objectSymbolAt(value + 1, true);
        bool isCode = false;
        int32_t distance = 0;
        file.classifyAddress(value, isCode, distance);
        file.sectionContaining(value, 4);
        file.symbolSection(*symbol);
    }
    for (const ElfSymbol* symbol : file.symbolsByName())
        file.findSymbol(symbol->name);
    std::vector<uint8_t> buffer;
    for (const ElfProgram& program : file.programs()) {
        const ElfProgramHeader& h = *program.header;
        file.programAtAddress(h.p_vaddr);
        file.programAtOffset(h.p_offset);
        // p_filesz comes from the image and may claim almost 4 GiB, so at most 64 KiB is
        // requested. The buffer's 8 spare bytes serve the wider request below, which adds 4 bytes
        // on each side.
        const uint32_t length = std::min<uint32_t>(h.p_filesz, 1 << 16);
        buffer.assign(length + 8, 0);
        for (bool virtualNotPhysical : {true, false}) {
            const uint32_t start = virtualNotPhysical ? h.p_vaddr : h.p_paddr;
            for (bool programNotSection : {true, false}) {
                // Copying through the returned pointer reads the whole range, so a wrong pointer
                // or length has a real effect here.
                if (const uint8_t* at =
                        file.contentsAt(start, length, virtualNotPhysical, nullptr, 0, programNotSection))
                    std::memcpy(buffer.data(), at, length);
                // A start below 4 wraps: 0 becomes 0xFFFFFFFC, and the request then runs across
                // the end of the address space.
                file.contentsAt(start - 4, length + 8, virtualNotPhysical, buffer.data(), 0xFF, programNotSection);
            }
        }
    }
    QStringList lines;
    headerLines(file, lines);
    programTable(file, lines);
    sectionTable(file, lines);
    if (FILE* sink = std::fopen("/dev/null", "w")) {
        writeReport(file, sink);
        std::fclose(sink);
    }
    if (save) {
        const int fd = memfd_create("elf-save", 0);
        if (fd >= 0) {
            // The path reaches the in-memory file through its descriptor, which therefore has to
            // stay open until save returns.
            file.save(Path(QStringLiteral("/proc/self/fd/%1").arg(fd)));
            close(fd);
        }
    }
}

// True when the image loaded cleanly, false when it failed with an HException.
inline bool exercise(const uint8_t* data, size_t size, bool save = true)
{
    // ElfArchive::parse takes its size as int32_t, so a larger one is turned down before the cast
    // could make it negative.
    if (size > 0x7FFFFFFF)
        return false;
    // The copy is exactly as long as the input, except that an empty input gets one byte;
    // ownership then moves to the parser. The memcpy is skipped for size 0, when data may be null.
    std::unique_ptr<uint8_t[]> image(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(image.get(), data, size);
    try {
        if (ElfArchive::isArchive(data, size)) {
            ElfArchive archive(true);
            archive.parse(std::move(image), int32_t(size));
            for (const auto& entry : archive.symbolIndex()) {
                QString member;
                archive.findSymbol(entry.first, member);
            }
            for (const auto& member : archive.members())
                exerciseFile(*member.second, false);
            return true;
        }
        ElfFile file(true);
        file.parse(std::move(image), uint32_t(size));
        exerciseFile(file, save);
        return true;
    } catch (const HException&) {
        return false;
    }
}

} // namespace elfexercise
