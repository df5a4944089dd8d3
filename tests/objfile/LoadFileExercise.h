#pragma once
// Reads one file with each of the five load-file readers and merges what a
// reader accepts into one image; shared by the fuzz entry and the mutation
// test. Faults must be HExceptions; anything else escapes to the caller.
#include "base/HException.h"
#include "objfile/LoadFile.h"
#include "objfile/LoadFileFactory.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// image() allocates the whole span of the sections, up to 4 GiB for a file
// with data at both ends of the address space; larger spans are not merged.
constexpr uint64_t kLargestImageSpan = 4u << 20;

inline void exerciseLoadFile(const char* path)
{
    static const char* const formats[] = {"bin", "ihex", "hex", "tihex", "srec"};
    LoadFileFactory factory;
    for (const char* format : formats) {
        try {
            std::unique_ptr<LoadFileInterface> file = factory.createLoadFile(path, format);
            if (!file->hasAddresses())
                file->setLoadAddress(0xFFFFFFF0u);
            LoadFileSections& sections = file->sections();
            uint64_t lowest = UINT32_MAX, highest = 0;
            for (const auto& section : sections.programList()) {
                lowest = std::min<uint64_t>(lowest, section->address());
                highest = std::max(highest, section->end());
            }
            if (highest <= lowest || highest - lowest <= kLargestImageSpan)
                file->image(0xFF);
            file->sortSections();
            sections.sectionContaining(0, 4);
        } catch (const HException&) {
        }
    }
}
