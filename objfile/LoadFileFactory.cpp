#include "LoadFileFactory.h"

#include "LoadFileReaders.h"

#include <cstring>

LoadFileFactory::LoadFileFactory()
    : m_formats({
          {"bin", "*.bin *.rom", "Binary"},
          {"ihex", "*.hex", "Intel Hex"},
          {"hex", "*.lst", "Hex"},
          {"tihex", "*.txt", "TI Hex"},
          {"srec", "*.s19 *.srec", "Motorola S-Record"},
      })
{
}

std::unique_ptr<LoadFileInterface> LoadFileFactory::createLoadFile(const char* path, const char* format)
{
    if (!path || !format)
        return nullptr;
    if (std::strcmp(format, "bin") == 0)
        return std::make_unique<BinaryLoadFile>(path);
    if (std::strcmp(format, "ihex") == 0)
        return std::make_unique<IntelHexLoadFile>(path);
    if (std::strcmp(format, "hex") == 0)
        return std::make_unique<HexLoadFile>(path);
    if (std::strcmp(format, "tihex") == 0)
        return std::make_unique<TIHexLoadFile>(path);
    if (std::strcmp(format, "srec") == 0)
        return std::make_unique<SRecordLoadFile>(path);
    return nullptr;
}

void LoadFileFactory::destroyLoadFile(LoadFileInterface* file)
{
    delete file;
}

const char* LoadFileFactory::formatForFileName(const char* fileName) const
{
    static const struct {
        const char* ending;
        const char* format;
    } endings[] = {
        {".bin", "bin"},   {".BIN", "bin"},   {".rom", "bin"},  {".ROM", "bin"},   {".hex", "ihex"},
        {".HEX", "ihex"},  {".lst", "hex"},   {".LST", "hex"},  {".txt", "tihex"}, {".TXT", "tihex"},
        {".srec", "srec"}, {".SREC", "srec"}, {".s19", "srec"}, {".S19", "srec"},
    };
    if (!fileName)
        return nullptr;
    const size_t length = std::strlen(fileName);
    if (length <= 3)
        return nullptr;
    for (const auto& entry : endings) {
        const size_t n = std::strlen(entry.ending);
        if (length >= n && std::strcmp(fileName + length - n, entry.ending) == 0)
            return entry.format;
    }
    return nullptr;
}
