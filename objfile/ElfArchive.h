#pragma once
// A static library in the common "ar" format whose members are ELF objects:
// every member parsed into an ElfFile, and the symbol index that names the
// member defining each symbol.
#include "ElfFile.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class ElfArchive {
public:
    explicit ElfArchive(bool demangle) : m_demangle(demangle) {}
    ~ElfArchive();
    ElfArchive(const ElfArchive&) = delete;
    ElfArchive& operator=(const ElfArchive&) = delete;

    static bool isArchive(const uint8_t* bytes, size_t size);
    // Takes over the image and reads the symbol index and every member; the
    // magic is not tested. HException on a malformed archive or member.
    void parse(std::unique_ptr<uint8_t[]> image, int32_t size);
    // The member the index names for symbol, or null; its name in memberName.
    ElfFile* findSymbol(const QString& symbol, QString& memberName) const;

    const std::map<QString, uint32_t>& symbolIndex() const { return m_symbolIndex; }
    const std::map<uint32_t, ElfFile*>& members() const { return m_members; }
    const std::map<uint32_t, QString>& memberNames() const { return m_memberNames; }

private:
    void clear();

    std::map<QString, uint32_t> m_symbolIndex;
    std::map<uint32_t, ElfFile*> m_members; // owned
    std::map<uint32_t, QString> m_memberNames;
    bool m_demangle;
    std::unique_ptr<uint8_t[]> m_image;
    int32_t m_imageSize = 0;
};
