#include "LoadSectionOperations.h"

#include "RezovoCancelException.h"
#include "TargetInterface.h"
#include "TargetInterfaceHelperFunctions.h"
#include "TargetMemoryInterface.h"

#include "base/HException.h"
#include "base/MemoryRange.h"
#include "project/environment/PunctuationProvider.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace {

// A section's bytes while a worker moves through them block by block.
struct Cursor {
    uint32_t address;
    uint64_t remaining;
    const uint8_t* data;

    void advance(uint64_t n)
    {
        address += uint32_t(n);
        remaining -= n;
        if (data)
            data += n;
    }
};

Cursor cursorOf(const LoadFileSectionInterface& section, bool useModified)
{
    checkAddressRange(section.address(), section.size());
    return {section.address(), section.size(), section.data(useModified)};
}

void startProgress(TargetInterfaceHelperFunctions* helper, uint32_t total, const char* title)
{
    if (total)
        helper->setProgress(0, progressValue(total), QString::fromLatin1(title), "bytes", true);
}

void reportProgress(TargetInterfaceHelperFunctions* helper, uint64_t done)
{
    helper->setProgress(progressValue(done), -1, QString(), nullptr, true);
}

void finishProgress(TargetInterfaceHelperFunctions* helper, uint64_t done, uint32_t total)
{
    if (done != total)
        reportProgress(helper, total);
}

void checkCancel(TargetInterfaceHelperFunctions* helper)
{
    if (helper->isCancelRequested())
        throw RezovoCancelException();
}

QString sectionName(const LoadFileSectionInterface& section)
{
    const char* name = section.name();
    return name ? QString::fromUtf8(name) : QString();
}

// The section's log line: its size, name, first address, a dash and its last address.
void logSection(TargetInterface* target, const LoadFileSectionInterface& section, const char* named,
                const char* unnamed)
{
    const QString size = target->helper->formatSize(section.size());
    const QString first = target->formatAddress(section.address());
    const QString last = target->formatAddress(section.address() + section.size() - 1);
    const QString dash = g_punctuationProvider.dash();
    const QString name = sectionName(section);
    if (name.isEmpty())
        target->helper->logText(QString::fromLatin1(unnamed).arg(size, first, dash, last), 0);
    else
        target->helper->logText(QString::fromLatin1(named).arg(size, name, first, dash, last), 0);
}

// A section the target's no-load option names is logged and counted as done.
bool skipNoLoadSection(TargetInterface* target, const LoadFileSectionInterface& section, const char* text,
                       uint64_t& done)
{
    const QString name = sectionName(section);
    if (!target->isNoLoadSection(name, section.address(), section.size()))
        return false;
    target->helper->logText(QString::fromLatin1(text).arg(name), 0);
    done += section.size();
    reportProgress(target->helper, done);
    return true;
}

// Incremental loading compares or writes only what this load erased.
bool incrementalLoad(TargetInterface* target, TargetMemoryInterface* memory, bool flag)
{
    return flag && target->helper->allowSkipUnchanged() && memory->canSkipUnchanged();
}

// Compares n bytes of target memory with data; a section without data is
// compared with the zeros that programming writes.
bool sameContents(TargetMemoryInterface* memory, uint32_t address, uint64_t n, const uint8_t* data)
{
    if (data)
        return memory->verifyBytes(address, uint32_t(n), data);
    static const uint8_t zeros[4096] = {};
    while (n > 0) {
        const uint32_t chunk = uint32_t(std::min<uint64_t>(n, sizeof zeros));
        if (!memory->verifyBytes(address, chunk, zeros))
            return false;
        address += chunk;
        n -= chunk;
    }
    return true;
}

void recordErased(MemoryRangeList* erased, uint32_t start, uint32_t length)
{
    if (!erased || length == 0)
        return;
    const uint64_t last = std::min<uint64_t>(uint64_t(start) + length - 1, 0xFFFFFFFF);
    erased->add(start, uint32_t(last), true);
}

// Calls work (address, offset into the section, length) for each part of the
// section that lies inside a range of erased.
template <typename Work>
void forErasedParts(const MemoryRangeList* erased, const LoadFileSectionInterface& section, Work work)
{
    if (!erased || section.size() == 0)
        return;
    const uint64_t first = section.address();
    const uint64_t last = section.end() - 1;
    for (int i = 0; i < erased->count(); ++i) {
        const MemoryRange* range = erased->at(i);
        const uint64_t low = std::max<uint64_t>(first, range->low());
        const uint64_t high = std::min<uint64_t>(last, range->high());
        if (low <= high)
            work(uint32_t(low), low - first, high - low + 1);
    }
}

// Lock and unlock differ only in their texts and memory operation.
struct LockKind {
    const char* progress;
    const char* named;
    const char* unnamed;
    const char* block;
    uint32_t (TargetMemoryInterface::*blockSize)();
    void (TargetMemoryInterface::*apply)(uint32_t, uint32_t);
};

const LockKind kSectionUnlock = {
    "Unlocking", "Unlocking %1 of %2 addresses %3 %4 %5", "Unlocking %1 of addresses %3 %4 %5",
    "unlock",    &TargetMemoryInterface::unlockBlockSize, &TargetMemoryInterface::unlockRange};
const LockKind kSectionLock = {"Locking", "Locking %1 of %2 addresses %3 %4 %5", "Locking %1 of addresses %3 %4 %5",
                               "lock",    &TargetMemoryInterface::lockBlockSize, &TargetMemoryInterface::lockRange};

void lockOrUnlockSections(const LockKind& kind, TargetInterface* target, TargetMemoryInterface* memory,
                          const LoadFileSections::List& sections, uint32_t total)
{
    if (!memory)
        return;
    TargetInterfaceHelperFunctions* helper = target->helper;
    startProgress(helper, total, kind.progress);
    uint64_t done = 0;
    for (const auto& section : sections) {
        Cursor at = cursorOf(*section, false);
        logSection(target, *section, kind.named, kind.unnamed);
        while (at.remaining > 0) {
            const uint32_t n = memoryBlockSize((memory->*kind.blockSize)(), at.remaining, kind.block);
            (memory->*kind.apply)(at.address, n);
            checkCancel(helper);
            done += n;
            reportProgress(helper, done);
            at.advance(n);
        }
    }
    finishProgress(helper, done, total);
}

} // namespace

void checkSectionsFit(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections)
{
    if (!memory || memory->memoryDescription().count() == 0)
        return;
    if (target->helper->propertyValue(target->checkLoadSectionsFitClass, false, QString()) != QLatin1String("Yes"))
        return;
    const MemoryRangeList& description = memory->memoryDescription();
    for (const auto& section : sections) {
        if (section->size() == 0)
            continue;
        const uint64_t last = section->end() - 1;
        if (last > 0xFFFFFFFF || !description.coversSpan(section->address(), uint32_t(last)))
            throw HException(QString::asprintf("The 0x%08X - 0x%08X load section does not fit the target description.",
                                               section->address(), uint32_t(last))
                                 .toStdString());
    }
}

void unlockSections(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections,
                    uint32_t total)
{
    lockOrUnlockSections(kSectionUnlock, target, memory, sections, total);
}

void lockSections(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections,
                  uint32_t total)
{
    lockOrUnlockSections(kSectionLock, target, memory, sections, total);
}

void eraseSections(TargetInterface* target, TargetMemoryInterface* memory, MemoryRangeList* erased,
                   const LoadFileSections::List& sections, uint32_t total, bool useModified, bool compareFirst,
                   bool programmingFollows)
{
    if (!memory || !memory->isErasable() || total == 0)
        return;
    TargetInterfaceHelperFunctions* helper = target->helper;
    const bool compare = incrementalLoad(target, memory, compareFirst);
    const bool recordOnly = programmingFollows && !memory->needsEraseBeforeProgram();
    startProgress(helper, total, "Erasing");
    uint64_t done = 0;
    memory->beginErase();
    try {
        for (const auto& section : sections) {
            if (skipNoLoadSection(target, *section, "Not erasing section %1", done))
                continue;
            Cursor at = cursorOf(*section, useModified);
            logSection(target, *section, "Erasing %1 of %2 addresses %3 %4 %5", "Erasing %1 of addresses %2 %3 %4");
            while (at.remaining > 0) {
                checkCancel(helper);
                uint64_t n = 0;
                if (const MemoryRange* range = erased ? erased->find(at.address) : nullptr) {
                    // Already erased, by this load or by a sector of an earlier block.
                    n = std::min<uint64_t>(at.remaining, uint64_t(range->high()) - at.address + 1);
                } else {
                    if (compare) {
                        n = memoryBlockSize(memory->verifyBlockSize(), at.remaining, "verify");
                        if (!sameContents(memory, at.address, n, at.data))
                            n = 0;
                    }
                    if (n == 0) {
                        n = memoryBlockSize(memory->eraseBlockSize(), at.remaining, "erase");
                        uint32_t start = at.address;
                        uint32_t length = uint32_t(n);
                        if (!recordOnly)
                            memory->eraseRange(at.address, uint32_t(n), &start, &length);
                        recordErased(erased, start, length);
                    }
                }
                done += n;
                reportProgress(helper, done);
                at.advance(n);
            }
        }
    } catch (...) {
        memory->endErase();
        throw;
    }
    memory->endErase();
}

void programSections(TargetInterface* target, TargetMemoryInterface* memory, MemoryRangeList* erased,
                     const LoadFileSections::List& sections, uint32_t total, bool useModified, bool onlyErased)
{
    if (!memory)
        return;
    TargetInterfaceHelperFunctions* helper = target->helper;
    const bool incremental = incrementalLoad(target, memory, onlyErased);
    startProgress(helper, total, "Programming");

    // The memory learns of the final block of the load from the last flag;
    // a no-load section or one without data at the end must not hide it.
    std::vector<bool> skipped(sections.size());
    size_t lastWritten = sections.size();
    for (size_t i = 0; i < sections.size(); ++i) {
        const LoadFileSectionInterface& section = *sections[i];
        skipped[i] = target->isNoLoadSection(sectionName(section), section.address(), section.size());
        if (!skipped[i] && section.size() > 0 && section.data(useModified))
            lastWritten = i;
    }

    uint64_t done = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        const LoadFileSectionInterface& section = *sections[i];
        if (skipped[i]) {
            helper->logText(QStringLiteral("Not loading section %1").arg(sectionName(section)), 0);
            done += section.size();
            reportProgress(helper, done);
            continue;
        }
        Cursor at = cursorOf(section, useModified);
        logSection(target, section, "Programming %1 of %2 addresses %3 %4 %5", "Programming %1 of addresses %2 %3 %4");
        if (incremental) {
            forErasedParts(erased, section, [&](uint32_t address, uint64_t offset, uint64_t length) {
                while (length > 0) {
                    uint32_t n;
                    if (at.data) {
                        n = memoryBlockSize(memory->writeBlockSize(), length, "write");
                        memory->writeBlockChecked(address, n, at.data + offset, true);
                    } else {
                        n = memoryBlockSize(memory->programBlockSize(), length, "program");
                        memory->fillBytes(address, n, 0);
                    }
                    done += n;
                    reportProgress(helper, done);
                    address += n;
                    offset += n;
                    length -= n;
                }
            });
            continue;
        }
        while (at.remaining > 0) {
            checkCancel(helper);
            if (at.data) {
                const uint32_t n = memoryBlockSize(memory->writeBlockSize(), at.remaining, "write");
                done += n;
                // Each call's own sections end its load: the total may be
                // another file's (the programming run shares one maximum).
                const bool last = i == lastWritten && n == at.remaining;
                memory->writeBlockChecked(at.address, n, at.data, last);
                at.advance(n);
            } else {
                const uint32_t n = memoryBlockSize(memory->programBlockSize(), at.remaining, "program");
                memory->fillBytes(at.address, n, 0);
                done += n;
                at.advance(n);
            }
            reportProgress(helper, done);
        }
    }
    finishProgress(helper, done, total);
}

bool verifySections(TargetInterface* target, TargetMemoryInterface* memory, MemoryRangeList* erased,
                    const LoadFileSections::List& sections, uint32_t total, bool useModified, bool onlyErased)
{
    if (!memory)
        return true;
    TargetInterfaceHelperFunctions* helper = target->helper;
    const bool incremental = incrementalLoad(target, memory, onlyErased);
    startProgress(helper, total, "Verifying");
    uint64_t done = 0;
    bool ok = true;
    for (size_t i = 0; i < sections.size() && ok; ++i) {
        const LoadFileSectionInterface& section = *sections[i];
        if (skipNoLoadSection(target, section, "Not verifying section %1", done))
            continue;
        Cursor at = cursorOf(section, useModified);
        logSection(target, section, "Verifying %1 of %2 addresses %3 %4 %5", "Verifying %1 of addresses %3 %4 %5");
        if (incremental) {
            forErasedParts(erased, section, [&](uint32_t address, uint64_t offset, uint64_t length) {
                while (length > 0) {
                    const uint32_t n = memoryBlockSize(memory->verifyBlockSize(), length, "verify");
                    if (!sameContents(memory, address, n, at.data ? at.data + offset : nullptr)) {
                        reportProgress(helper, total);
                        ok = false;
                        break;
                    }
                    checkCancel(helper);
                    done += n;
                    reportProgress(helper, done);
                    address += n;
                    offset += n;
                    length -= n;
                }
            });
            continue;
        }
        while (at.remaining > 0) {
            const uint32_t n = memoryBlockSize(memory->verifyBlockSize(), at.remaining, "verify");
            if (!sameContents(memory, at.address, n, at.data)) {
                reportProgress(helper, total);
                return false;
            }
            checkCancel(helper);
            done += n;
            reportProgress(helper, done);
            at.advance(n);
        }
    }
    if (ok)
        finishProgress(helper, done, total);
    return ok;
}

void uploadSections(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections,
                    uint32_t total, LoadFileSections::List& result)
{
    if (!memory)
        return;
    TargetInterfaceHelperFunctions* helper = target->helper;
    startProgress(helper, total, "Uploading");
    uint64_t done = 0;
    for (const auto& section : sections) {
        Cursor at = cursorOf(*section, false);
        helper->logText(QStringLiteral("uploading section %1: size 0x%2, addr 0x%3")
                            .arg(sectionName(*section), QString::number(section->size(), 16),
                                 QString::number(section->address(), 16)),
                        0);
        std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[section->size()]());
        if (!bytes)
            throw HException(QStringLiteral("Not enough memory to upload %1 bytes").arg(section->size()).toStdString());
        uint64_t offset = 0;
        while (at.remaining > 0) {
            const uint32_t n = memoryBlockSize(memory->readBlockSize(), at.remaining, "read");
            if (!memory->readBlock(at.address, n, bytes.get() + offset))
                throw HException(
                    QString::asprintf("Cannot read %u bytes of target memory at 0x%08x", n, at.address).toStdString());
            offset += n;
            done += n;
            reportProgress(helper, done);
            at.advance(n);
        }
        result.push_back(std::make_unique<UploadLoadFileSection>(
            section->name() ? section->name() : "", section->address(), section->size(), std::move(bytes)));
    }
}
