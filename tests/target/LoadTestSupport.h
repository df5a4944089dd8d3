// Pieces of the load tests: a load file made of sections held in memory, a
// recording helper that answers options by key name and may allow incremental
// loads, and a RAM memory that records the last flag of each checked write.
#pragma once

#include "RamMemory.h"
#include "RecordingHelper.h"

#include "objfile/LoadFile.h"
#include "objfile/LoadFileFactory.h"
#include "project/environment/PunctuationProvider.h"
#include "project/options/PropertyClass.h"
#include "target/ProjectLoadFileList.h"

#include <QMap>

#include <memory>
#include <string>
#include <vector>

// "progress <value>/-1  ": the report after each block.
inline QString progressStep(int value)
{
    return QStringLiteral("progress %1/-1  ").arg(value);
}

inline QString dash()
{
    return g_punctuationProvider.dash();
}

// A load file whose sections the test gives: bytes, or none for a section
// without data (programmed as zeros).
class MemoryLoadFile : public StandardLoadFile {
public:
    struct Part {
        std::string name;
        uint32_t address;
        uint32_t size;
        std::vector<uint8_t> bytes; // empty with a non-zero size: no data
    };

    MemoryLoadFile() = default;
    explicit MemoryLoadFile(std::vector<Part> parts, std::vector<Part> dataParts = {})
        : m_parts(std::move(parts)), m_dataParts(std::move(dataParts))
    {
    }

    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    bool load() override
    {
        for (const Part& part : m_parts)
            m_sections.add(section(part));
        for (const Part& part : m_dataParts)
            m_sections.addData(section(part));
        return true;
    }

private:
    static std::unique_ptr<LoadFileSectionInterface> section(const Part& part)
    {
        return std::make_unique<StandardLoadFileSection>(part.name.c_str(), part.address, part.size,
                                                         part.bytes.empty() ? nullptr : part.bytes.data());
    }

    std::vector<Part> m_parts;
    std::vector<Part> m_dataParts;
};

// Bytes 0, 1, 2, ... of a given length.
inline std::vector<uint8_t> countingBytes(uint32_t length, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

class OptionHelper : public RecordingHelper {
public:
    // Option values by key name; an option not named here answers as unbound.
    QMap<QString, QString> options;
    bool skipUnchanged = false;

    QString propertyValue(PropertyClass* option, bool expand, const QString& configuration) override
    {
        if (option && options.contains(option->name()))
            return options.value(option->name());
        return RecordingHelper::propertyValue(option, expand, configuration);
    }
    bool allowSkipUnchanged() override { return skipUnchanged; }
};

class FlaggedRamMemory : public RamMemory {
public:
    using RamMemory::RamMemory;

    // One entry per writeBlockChecked: its last flag.
    std::vector<bool> lastFlags;
    // One line per fillBytes: "fill <hex address> <length>".
    QStringList fills;
    bool skipUnchanged = false;
    bool eraseBeforeProgram = true;

    void writeBlockChecked(uint32_t address, uint32_t length, const uint8_t* data, bool last) override
    {
        lastFlags.push_back(last);
        RamMemory::writeBlockChecked(address, length, data, last);
    }
    void fillBytes(uint32_t address, uint32_t length, uint8_t value) override
    {
        fills << QStringLiteral("fill %1 %2").arg(address, 8, 16, QLatin1Char('0')).arg(length);
        RamMemory::fillBytes(address, length, value);
    }
    bool canSkipUnchanged() override { return skipUnchanged; }
    bool needsEraseBeforeProgram() override { return eraseBeforeProgram; }
};

// The load-file list over the standard factory, with a load address the test
// gives or withholds, and a count of the questions for it.
class TestLoadFileList : public ProjectLoadFileList {
public:
    bool askLoadAddress(uint32_t* address) override
    {
        ++questions;
        if (answer)
            *address = chosenAddress;
        return answer;
    }
    LoadFileFactory* loadFileFactory() override { return &factory; }

    LoadFileFactory factory;
    bool answer = false;
    uint32_t chosenAddress = 0;
    int questions = 0;
};
