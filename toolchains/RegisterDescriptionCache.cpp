/*
 * Loads SVD files through a map keyed by normalised path. A cached document is returned while its
 * file's time stamp still matches; a stale one is erased before the file is read again, and a
 * failed read caches nothing and leaves its message in m_lastError.
 */
#include "RegisterDescriptionCache.h"

#include "CorePeripherals.h"
#include "SVDFile.h"
#include "qtx/Path.h"

#include <QFileInfo>

namespace {

// Interrupt-name slots: external interrupts 0 to 511.
constexpr int kInterruptSlots = 512;

} // namespace

RegisterDescriptionCache::RegisterDescriptionCache() = default;

RegisterDescriptionCache::~RegisterDescriptionCache() = default;

bool RegisterDescriptionCache::takesSVDRoute(const QString& fileType, const QString& fileName)
{
    if (fileType == QLatin1String("SVD"))
        return true;
    return fileType == QLatin1String("Default") && QFileInfo(fileName).suffix().toLower() == QLatin1String("svd");
}

std::unique_ptr<SVDFile> RegisterDescriptionCache::readRegisterDescription(const QString& fileName, QString* error)
{
    auto document = std::make_unique<SVDFile>();
    // The slots must exist before readFile runs, because the reader drops an interrupt whose
    // number is not below the capacity.
    document->allocateInterruptNames(kInterruptSlots);
    if (!document->readFile(fileName, 0, nullptr)) {
        if (error)
            *error = QString::fromLocal8Bit(document->errorText());
        return nullptr;
    }
    addCorePeripherals(document.get());
    return document;
}

SVDFile* RegisterDescriptionCache::loadRegisterDescription(const QString& fileName)
{
    const QString key = Path::normalised(fileName);
    const auto cached = svdFileCache.find(key);
    if (cached != svdFileCache.end()) {
        if (cached->second->isFileUnchanged()) {
            m_lastError.clear();
            return cached->second.get();
        }
        // Erasing destroys the old document, so pointers handed out earlier for this path end
        // here, even when the new read fails.
        svdFileCache.erase(cached);
    }

    std::unique_ptr<SVDFile> document = readRegisterDescription(fileName, &m_lastError);
    if (!document)
        return nullptr;
    m_lastError.clear();
    SVDFile* result = document.get();
    svdFileCache[key] = std::move(document);
    return result;
}
