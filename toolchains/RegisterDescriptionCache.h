#pragma once
// RegisterDescriptionCache: the SVD register descriptions of the ARM project
// system, each read once, completed with the core peripherals and shared
// until its file changes.

#include <QString>

#include <map>
#include <memory>

class SVDFile;

class RegisterDescriptionCache {
public:
    RegisterDescriptionCache();
    ~RegisterDescriptionCache();
    RegisterDescriptionCache(const RegisterDescriptionCache&) = delete;
    RegisterDescriptionCache& operator=(const RegisterDescriptionCache&) = delete;

    // True when the expanded "debug_register_definition_file_type" and
    // "debug_register_definition_file" values ask for an SVD file: type "SVD",
    // or "Default" with a file suffix "svd" in any letter case.
    static bool takesSVDRoute(const QString& fileType, const QString& fileName);

    // The description of the SVD file, read again when it is not cached or its
    // file changed; null when it cannot be read (lastError() tells why). The
    // cache owns the document: it stays valid until the same file is loaded
    // after a change, or the cache is destroyed.
    SVDFile* loadRegisterDescription(const QString& fileName);
    // The SVD file read afresh, completed with the core peripherals, owned by
    // the caller; null when it cannot be read, with the reader's message.
    static std::unique_ptr<SVDFile> readRegisterDescription(const QString& fileName, QString* error = nullptr);

    // The reader's message of the last load that failed; empty after a success.
    const QString& lastError() const { return m_lastError; }
    size_t size() const { return svdFileCache.size(); }

private:
    // Keyed by the normalised file path.
    std::map<QString, std::unique_ptr<SVDFile>> svdFileCache;
    QString m_lastError;
};
