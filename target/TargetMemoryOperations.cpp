#include "TargetInterface.h"

#include "LoadSectionOperations.h"
#include "RezovoCancelException.h"
#include "TargetInterfaceHelperFunctions.h"
#include "TargetMemoryInterface.h"

#include "base/HException.h"
#include "objfile/LoadFile.h"
#include "project/environment/PunctuationProvider.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// The closing texts of one kind of operation; upload has no cancel text.
struct OperationTexts {
    const char* success;
    const char* cancel;
    const char* failure;
};

const OperationTexts kErase = {"Erase successful", "Erase cancelled", "Erase failed"};
const OperationTexts kLockAll = {"Lock successful", "Lock cancelled", "Lock failed"};
const OperationTexts kLock = {"Lock succesful", "Lock cancelled", "Lock failed"};
const OperationTexts kUnlock = {"Unlock successful", "Unlock cancelled", "Unlock failed"};
const OperationTexts kDownload = {"Download successful", "Download cancelled", "Download failed"};
const OperationTexts kUpload = {"Upload successful", nullptr, "Upload failed"};
const OperationTexts kVerify = {"Verify successful", "Verify cancelled", "Verify failed"};

// Runs work inside the load operation frame and one log group. work answers
// false for a result that is no success but no error either (a verify
// mismatch): the failure text then closes the group and nothing is thrown.
// A cancel leaves as HException with the cancel text, or with the failure
// text for an operation that has none.
template <typename Work>
bool runOperation(TargetInterface& target, const QString& title, const OperationTexts& texts, Work work)
{
    TargetInterfaceHelperFunctions* helper = target.helper;
    const QString failure = QString::fromLatin1(texts.failure);
    bool succeeded = false;
    try {
        target.beginLoadOperation();
        helper->beginGroup(title, 1, true, true);
        succeeded = work();
    } catch (const RezovoCancelException&) {
        target.abandonLoadOperation();
        const char* text = texts.cancel ? texts.cancel : texts.failure;
        helper->addMessage(QString::fromLatin1(text), 1, true);
        helper->endGroup(QString::fromLatin1(text));
        throw HException(text);
    } catch (...) {
        target.abandonLoadOperation();
        helper->addMessage(failure, 1, true);
        helper->endGroup(failure);
        throw;
    }
    if (!succeeded) {
        helper->addMessage(failure, 1, true);
        helper->endGroup(failure);
        target.endLoadOperation();
        return false;
    }
    // Closing the frame can still fail (a FLASH programming refused at its
    // end): the operation then ends as failed.
    try {
        target.endLoadOperation();
    } catch (...) {
        helper->addMessage(failure, 1, true);
        helper->endGroup(failure);
        throw;
    }
    helper->endGroup(QString::fromLatin1(texts.success));
    return true;
}

// One memory of a whole-memory operation, in two steps of progress.
template <typename Apply>
void wholeMemory(TargetInterfaceHelperFunctions* helper, const QString& progressText, Apply apply)
{
    helper->setProgress(0, 10, progressText, nullptr, true);
    apply();
    helper->setProgress(10, -1, QString(), nullptr, true);
}

// "Erasing %1 of addresses %2 %3 %4" and its relatives.
QString rangeText(TargetInterface& target, const char* format, uint32_t address, uint32_t length)
{
    return QString::fromLatin1(format).arg(target.helper->formatSize(length), target.formatAddress(address),
                                           g_punctuationProvider.dash(), target.formatAddress(address + length - 1));
}

// Lock and unlock of a range differ only in their texts and memory operation.
struct RangeKind {
    const char* title;
    const char* line;
    const char* progress;
    const char* block;
    const OperationTexts& texts;
    uint32_t (TargetMemoryInterface::*blockSize)();
    void (TargetMemoryInterface::*apply)(uint32_t, uint32_t);
};

const RangeKind kLockRange = {"Locking memory range",
                              "Locking %1 of addresses %2 %3 %4",
                              "Locking",
                              "lock",
                              kLockAll,
                              &TargetMemoryInterface::lockBlockSize,
                              &TargetMemoryInterface::lockRange};
const RangeKind kUnlockRange = {"Unlocking memory range",
                                "Unlocking %1 of addresses %2 %3 %4",
                                "Unlocking",
                                "unlock",
                                kUnlock,
                                &TargetMemoryInterface::unlockBlockSize,
                                &TargetMemoryInterface::unlockRange};

void lockOrUnlockRange(TargetInterface& target, const RangeKind& kind, TargetMemoryInterface* memory, uint32_t address,
                       uint32_t length)
{
    TargetInterfaceHelperFunctions* helper = target.helper;
    runOperation(target, QString::fromLatin1(kind.title), kind.texts, [&] {
        checkAddressRange(address, length);
        helper->logText(rangeText(target, kind.line, address, length), 0);
        helper->setProgress(0, progressValue(length), QString::fromLatin1(kind.progress), "bytes", true);
        uint64_t remaining = memory ? length : 0;
        uint64_t done = 0;
        while (remaining > 0) {
            if (helper->isCancelRequested())
                throw RezovoCancelException();
            const uint32_t n = memoryBlockSize((memory->*kind.blockSize)(), remaining, kind.block);
            (memory->*kind.apply)(address, n);
            done += n;
            helper->setProgress(progressValue(done), -1, QString(), nullptr, true);
            address += n;
            remaining -= n;
        }
        return true;
    });
}

// The name of the file without its directories.
QString fileNamePart(const char* fileName)
{
    return fileName ? QFileInfo(QString::fromLocal8Bit(fileName)).fileName() : QString();
}

QString loadFileTitle(const TargetInterface& target, const char* verb, const QString& file, const char* joiner)
{
    return QString::fromLatin1(verb) + file + QString::fromLatin1(joiner) + target.name;
}

QString quotedFileName(const char* fileName)
{
    return g_punctuationProvider.quoted(fileNamePart(fileName));
}

} // namespace

void TargetInterface::beginLoadOperation()
{
    if (loadDepth++ != 0)
        return;
    erasedRanges.clear();
    dataErasedRanges.clear();
    loadBegin();
    runLoadBeginScript();
}

void TargetInterface::endLoadOperation()
{
    if (loadDepth == 1) {
        try {
            loadEnd();
            runLoadEndScript();
        } catch (...) {
            --loadDepth;
            throw;
        }
    }
    if (loadDepth != 0)
        --loadDepth;
}

void TargetInterface::abandonLoadOperation() noexcept
{
    try {
        endLoadOperation();
    } catch (...) {
    }
}

void TargetInterface::eraseAll()
{
    runOperation(*this, QStringLiteral("Erasing all memory"), kErase, [&] {
        erasedRanges.add(0, 0xFFFFFFFF, true);
        dataErasedRanges.add(0, 0xFFFFFFFF, true);
        const struct {
            TargetMemoryInterface* memory;
            const char* text;
        } memories[] = {{memoryInterface(), "Erasing entire Flash memory"},
                        {dataMemoryInterface(), "Erasing entire EEPROM memory"}};
        for (const auto& entry : memories) {
            if (entry.memory && entry.memory->isErasable())
                wholeMemory(helper, QString::fromLatin1(entry.text), [&] { entry.memory->eraseAll(); });
        }
        return true;
    });
}

void TargetInterface::erase(TargetMemoryInterface* memory, const QString& memoryName)
{
    runOperation(*this, QStringLiteral("Erasing all memory"), kErase, [&] {
        wholeMemory(helper, QStringLiteral("Erasing entire ") + memoryName + QStringLiteral(" memory"), [&] {
            if (memory)
                memory->eraseAll();
        });
        return true;
    });
}

void TargetInterface::lockAll()
{
    runOperation(*this, QStringLiteral("Locking All Memory"), kLockAll, [&] {
        if (TargetMemoryInterface* memory = memoryInterface())
            wholeMemory(helper, QStringLiteral("Locking entire FLASH memory"), [&] { memory->lockAll(); });
        if (TargetMemoryInterface* memory = dataMemoryInterface())
            wholeMemory(helper, QStringLiteral("Locking entire EEPROM memory"), [&] { memory->lockAll(); });
        return true;
    });
}

void TargetInterface::lock(TargetMemoryInterface* memory, const QString& memoryName)
{
    runOperation(*this, QStringLiteral("Locking all memory"), kLock, [&] {
        wholeMemory(helper, QStringLiteral("Locking entire ") + memoryName + QStringLiteral(" memory"), [&] {
            if (memory)
                memory->lockAll();
        });
        return true;
    });
}

void TargetInterface::unlockAll()
{
    runOperation(*this, QStringLiteral("Unlocking all memory"), kUnlock, [&] {
        if (TargetMemoryInterface* memory = memoryInterface())
            wholeMemory(helper, QStringLiteral("Unlocking entire FLASH memory"), [&] { memory->unlockAll(); });
        if (TargetMemoryInterface* memory = dataMemoryInterface())
            wholeMemory(helper, QStringLiteral("Unlocking entire EEPROM memory"), [&] { memory->unlockAll(); });
        return true;
    });
}

void TargetInterface::unlock(TargetMemoryInterface* memory, const QString& memoryName)
{
    runOperation(*this, QStringLiteral("Unlocking all memory"), kUnlock, [&] {
        wholeMemory(helper, QStringLiteral("Unlocking entire ") + memoryName + QStringLiteral(" memory"), [&] {
            if (memory)
                memory->unlockAll();
        });
        return true;
    });
}

void TargetInterface::eraseRange(TargetMemoryInterface* memory, MemoryRangeList* erased, uint32_t address,
                                 uint32_t length)
{
    runOperation(*this, QStringLiteral("Erasing memory range"), kErase, [&] {
        checkAddressRange(address, length);
        helper->logText(rangeText(*this, "Erasing %1 of addresses %2 %3 %4", address, length), 0);
        helper->setProgress(0, progressValue(length), QStringLiteral("Erasing"), "bytes", true);
        if (!memory)
            return true;
        memory->beginErase();
        try {
            uint64_t remaining = length;
            uint64_t done = 0;
            while (remaining > 0) {
                if (helper->isCancelRequested())
                    throw RezovoCancelException();
                uint64_t n;
                if (const MemoryRange* range = erased ? erased->find(address) : nullptr) {
                    // Computed in 64 bits: a range ending at 0xFFFFFFFF covers the rest.
                    n = std::min<uint64_t>(remaining, uint64_t(range->high()) - address + 1);
                } else {
                    n = memoryBlockSize(memory->eraseBlockSize(), remaining, "erase");
                    uint32_t start = address;
                    uint32_t erasedLength = uint32_t(n);
                    memory->eraseRange(address, uint32_t(n), &start, &erasedLength);
                    if (erased && erasedLength > 0)
                        erased->add(start, uint32_t(std::min<uint64_t>(uint64_t(start) + erasedLength - 1, 0xFFFFFFFF)),
                                    true);
                }
                done += n;
                helper->setProgress(progressValue(done), -1, QString(), nullptr, true);
                address += uint32_t(n);
                remaining -= n;
            }
        } catch (...) {
            memory->endErase();
            throw;
        }
        memory->endErase();
        return true;
    });
}

void TargetInterface::lockRange(TargetMemoryInterface* memory, uint32_t address, uint32_t length)
{
    lockOrUnlockRange(*this, kLockRange, memory, address, length);
}

void TargetInterface::unlockRange(TargetMemoryInterface* memory, uint32_t address, uint32_t length)
{
    lockOrUnlockRange(*this, kUnlockRange, memory, address, length);
}

void TargetInterface::eraseLoadFile(LoadFileInterface* loadFile, const char* fileName, bool useModified,
                                    bool compareFirst)
{
    if (!loadFile || !loadFile->isEnabled())
        return;
    runOperation(*this, loadFileTitle(*this, "Erasing ", quotedFileName(fileName), " on "), kErase, [&] {
        LoadFileSections& sections = loadFile->sections();
        eraseSections(this, memoryInterface(), &erasedRanges, sections.programList(), uint32_t(sections.totalSize()),
                      useModified, compareFirst, true);
        eraseSections(this, dataMemoryInterface(), &dataErasedRanges, sections.dataList(),
                      uint32_t(sections.dataTotalSize()), useModified, compareFirst, true);
        return true;
    });
}

void TargetInterface::download(LoadFileInterface* loadFile, const char* fileName, bool useModified, bool onlyErased)
{
    if (!loadFile || !loadFile->isEnabled())
        return;
    runOperation(*this, loadFileTitle(*this, "Downloading ", quotedFileName(fileName), " to "), kDownload, [&] {
        LoadFileSections& sections = loadFile->sections();
        programSections(this, memoryInterface(), &erasedRanges, sections.programList(), uint32_t(sections.totalSize()),
                        useModified, onlyErased);
        programSections(this, dataMemoryInterface(), &dataErasedRanges, sections.dataList(),
                        uint32_t(sections.dataTotalSize()), useModified, onlyErased);
        return true;
    });
}

void TargetInterface::upload(LoadFileInterface* layout, const char* fileName, LoadFileSections* result)
{
    if (!layout || !layout->isEnabled())
        return;
    runOperation(*this, loadFileTitle(*this, "Uploading ", fileNamePart(fileName), " from "), kUpload, [&] {
        LoadFileSections& sections = layout->sections();
        LoadFileSections::List program;
        uploadSections(this, memoryInterface(), sections.programList(), uint32_t(sections.totalSize()), program);
        for (auto& section : program) {
            if (result)
                result->add(std::move(section));
        }
        LoadFileSections::List data;
        uploadSections(this, dataMemoryInterface(), sections.dataList(), uint32_t(sections.dataTotalSize()), data);
        for (auto& section : data) {
            if (result)
                result->addData(std::move(section));
        }
        helper->addMessage(QStringLiteral("Upload complete"), 0, true);
        return true;
    });
}

bool TargetInterface::verify(LoadFileInterface* loadFile, const char* fileName, bool useModified, bool onlyErased)
{
    if (!loadFile || !loadFile->isEnabled())
        return true;
    return runOperation(*this, loadFileTitle(*this, "Verifying ", quotedFileName(fileName), " on "), kVerify, [&] {
        LoadFileSections& sections = loadFile->sections();
        return verifySections(this, memoryInterface(), &erasedRanges, sections.programList(),
                              uint32_t(sections.totalSize()), useModified, onlyErased) &&
               verifySections(this, dataMemoryInterface(), &dataErasedRanges, sections.dataList(),
                              uint32_t(sections.dataTotalSize()), useModified, onlyErased);
    });
}

void TargetInterface::checkLoadFileFits(LoadFileInterface* loadFile)
{
    if (!loadFile)
        return;
    LoadFileSections& sections = loadFile->sections();
    checkSectionsFit(this, memoryInterface(), sections.programList());
    checkSectionsFit(this, dataMemoryInterface(), sections.dataList());
}
