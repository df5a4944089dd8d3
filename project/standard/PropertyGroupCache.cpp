#include "PropertyGroupCache.h"

#include "PropertyValueGroupFile.h"
#include "project/macros/MacroExpansion.h"
#include "project/model/ProjectSystem.h"

#include <QDir>
#include <QFileInfo>

PropertyGroupCache::PropertyGroupCache() = default;

PropertyGroupCache::~PropertyGroupCache()
{
    clear();
}

void PropertyGroupCache::clear()
{
    for (PropertyValueGroupFile* library : libraryGroupFiles) {
        for (PropertyValueGroupFile* file : loadedFiles)
            file->removeGroups(library->groups());
        for (PropertyValueGroupFile* file : retiredFiles)
            file->removeGroups(library->groups());
    }
    qDeleteAll(loadedFiles);
    qDeleteAll(retiredFiles);
    qDeleteAll(libraryGroupFiles);
    loadedFiles.clear();
    retiredFiles.clear();
    libraryGroupFiles.clear();
    noFileGroups = nullptr;
}

namespace {

// The first loaded file of that path while it is up to date; an out-of-date
// one moves to the retired files and null is returned.
PropertyValueGroupFile* takeLoadedFile(PropertyGroupCache& cache, const QString& path)
{
    for (int i = 0; i < cache.loadedFiles.size(); ++i) {
        PropertyValueGroupFile* file = cache.loadedFiles.at(i);
        if (file->fileName != path)
            continue;
        if (file->isUpToDate())
            return file;
        cache.retiredFiles.append(cache.loadedFiles.takeAt(i));
        return nullptr;
    }
    return nullptr;
}

// Appends the groups of every package library's "propertyGroups.xml" to the file.
void addLibraryGroups(PropertyGroupCache& cache, PropertyValueGroupFile* file)
{
    const QDir libraries(expandMacrosInText(systemMacroTable, QStringLiteral("$(PackagesDir)/libraries")));
    if (!libraries.exists())
        return;
    const QStringList entries = libraries.entryList(QDir::Dirs, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        const QString path = QDir::cleanPath(libraries.absoluteFilePath(entry) + QStringLiteral("/propertyGroups.xml"));
        if (!QFileInfo(path).isFile())
            continue;
        takeLoadedFile(cache, path);
        PropertyValueGroupFile* library = new PropertyValueGroupFile(path);
        if (library->load(true))
            file->addGroups(library->groups());
        cache.libraryGroupFiles.append(library);
    }
}

} // namespace

PropertyValueGroupFile* ProjectSystem::loadPropertyGroups(const QString& path)
{
    PropertyValueGroupFile* file = nullptr;
    if (path.isEmpty() || path == QLatin1String("None")) {
        if (propertyGroups.noFileGroups)
            return propertyGroups.noFileGroups;
        file = new PropertyValueGroupFile(QString());
        propertyGroups.noFileGroups = file;
    } else {
        if (PropertyValueGroupFile* current = takeLoadedFile(propertyGroups, path))
            return current;
        file = new PropertyValueGroupFile(path);
        if (!file->load(false)) {
            delete file;
            return nullptr;
        }
    }
    addLibraryGroups(propertyGroups, file);
    propertyGroups.loadedFiles.append(file);
    return file;
}
