#pragma once
// A load file is a program image: sections of bytes at target addresses that
// the target layer downloads, verifies or uploads. This header holds the
// section types, their container, the abstract load file and the download
// list of several load files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MemoryRangeList;

class LoadFileSectionInterface {
public:
    virtual ~LoadFileSectionInterface() = default;

    virtual const char* name() const = 0;
    virtual uint32_t address() const = 0;
    virtual uint32_t size() const = 0;
    // The modified copy when modified is true and one exists, else the loaded bytes.
    virtual const uint8_t* data(bool modified) const = 0;
    // The modified copy, made from the loaded bytes on the first call.
    virtual uint8_t* writableData() = 0;
    virtual void discardChanges() = 0;

    // One past the last byte; 64 bits, since a section may end at 2^32.
    uint64_t end() const { return uint64_t(address()) + size(); }
};

// A section over bytes it does not own; it owns only its modified copy.
class StandardLoadFileSection : public LoadFileSectionInterface {
public:
    StandardLoadFileSection(const char* name, uint32_t address, uint32_t size, const uint8_t* data);
    StandardLoadFileSection(const StandardLoadFileSection&) = delete;
    StandardLoadFileSection& operator=(const StandardLoadFileSection&) = delete;

    const char* name() const override { return m_name.c_str(); }
    uint32_t address() const override { return m_address; }
    uint32_t size() const override { return m_size; }
    const uint8_t* data(bool modified) const override;
    uint8_t* writableData() override;
    void discardChanges() override { m_modifiedCopy.reset(); }

protected:
    std::string m_name;
    uint32_t m_address;
    uint32_t m_size;
    const uint8_t* m_data;
    std::unique_ptr<uint8_t[]> m_modifiedCopy;
};

// A section that owns its bytes and grows at its end while a text file is read.
class ExpandingLoadFileSection : public StandardLoadFileSection {
public:
    explicit ExpandingLoadFileSection(uint32_t address) : ExpandingLoadFileSection("", address) {}
    ExpandingLoadFileSection(const char* name, uint32_t address);
    ~ExpandingLoadFileSection() override;

    // Adds count bytes at the end; the first of them. The block grows in place
    // with spare room, so a run of small records costs few reallocations.
    // Throws HException when the section would pass 4 GiB or memory runs out.
    uint8_t* grow(uint32_t count);

private:
    uint8_t* m_block = nullptr;
    size_t m_capacity = 0;
};

// A section of bytes read back from the target, which it owns.
class UploadLoadFileSection : public StandardLoadFileSection {
public:
    UploadLoadFileSection(const char* name, uint32_t address, uint32_t size, std::unique_ptr<uint8_t[]> bytes);

private:
    std::unique_ptr<uint8_t[]> m_bytes;
};

// The sections of one load file: the program memory's and a second memory
// space's, each in its own list. The container owns the sections of both.
class LoadFileSections {
public:
    using List = std::vector<std::unique_ptr<LoadFileSectionInterface>>;

    LoadFileSections() = default;
    LoadFileSections(const LoadFileSections&) = delete;
    LoadFileSections& operator=(const LoadFileSections&) = delete;

    const List& programList() const { return m_programList; }
    const List& dataList() const { return m_dataList; }

    void add(std::unique_ptr<LoadFileSectionInterface> section) { m_programList.push_back(std::move(section)); }
    void addData(std::unique_ptr<LoadFileSectionInterface> section) { m_dataList.push_back(std::move(section)); }
    // Deletes the program sections.
    void clear() { m_programList.clear(); }

    uint64_t totalSize() const;
    uint64_t dataTotalSize() const;
    // Both lists by ascending address; sections at one address keep their order.
    void sort();
    uint32_t firstAddress() const { return m_programList.empty() ? 0 : m_programList.front()->address(); }
    // The first program section that holds all of address .. address + length - 1;
    // null for a length of 0 or a span past 2^32.
    LoadFileSectionInterface* sectionContaining(uint32_t address, uint32_t length) const;
    // The inclusive range of every program section of non-zero size, unmerged.
    void addRanges(MemoryRangeList& ranges) const;

private:
    List m_programList;
    List m_dataList;
};

class LoadFileInterface {
public:
    LoadFileInterface() = default;
    LoadFileInterface(const LoadFileInterface&) = delete;
    LoadFileInterface& operator=(const LoadFileInterface&) = delete;
    virtual ~LoadFileInterface() = default;

    virtual bool hasEntryPoint() const = 0;
    virtual void setEntryPoint(uint32_t address) = 0;
    virtual uint32_t entryPoint() const = 0;
    // True when the file carries its own load addresses.
    virtual bool hasAddresses() const = 0;
    // Where an image without addresses is placed.
    virtual void setLoadAddress(uint32_t address) = 0;
    // Merges the program sections into one "Contiguous section", gaps filled
    // with fill; later sections win where they overlap.
    virtual void image(uint8_t fill);
    // sections(), then both lists sorted.
    virtual void sortSections();
    virtual bool hasDebugSymbols() const { return false; }
    virtual uint32_t debugSymbolsParameter() const { return 0; }
    // Fills the section lists from the file.
    virtual bool load() = 0;

    // The sections, loaded on first use when the file is enabled; throws
    // HException when loading fails.
    LoadFileSections& sections();
    // Deletes the program sections so that the next sections() loads again.
    void unloadSections();
    // Drops the modified copies of every program and data section.
    void discardLoadFileChanges();

    bool isLoaded() const { return m_loaded; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    LoadFileSections m_sections;
    bool m_loaded = false;
    bool m_enabled = true;
};

// A load file with an entry point that is either set or not.
class StandardLoadFile : public LoadFileInterface {
public:
    bool hasEntryPoint() const override { return m_entryPointSet; }
    void setEntryPoint(uint32_t address) override;
    uint32_t entryPoint() const override { return m_entryPoint; }

private:
    uint32_t m_entryPoint = 0;
    bool m_entryPointSet = false;
};

// One load file of a download list; the list does not own the file.
struct LoadFileEntry {
    LoadFileInterface* file;
    std::string fileName;
    // Set for the project's download list, clear for a single chosen file.
    bool flag;
};

using LoadFileList = std::vector<LoadFileEntry>;

void appendLoadFile(LoadFileList& list, LoadFileInterface* file, const char* fileName, bool flag);
// Sorts the sections of every file, then the files by their first program
// section's address (0 for a file without sections).
void sortLoadFileList(LoadFileList& list);
// True when a program section of one file overlaps one of another file.
bool loadFilesOverlap(LoadFileList& list);
