#pragma once

// PropertyGroupCache: the project system's store of property groups files,
// so that each file is read once and read again only after it changed.

#include <QList>

class PropertyValueGroupFile;

class PropertyGroupCache {
public:
    PropertyGroupCache();
    ~PropertyGroupCache();
    PropertyGroupCache(const PropertyGroupCache&) = delete;
    PropertyGroupCache& operator=(const PropertyGroupCache&) = delete;

    // Takes the library groups out of the other files' lists, then deletes
    // every file and forgets the group set made without a file.
    void clear();

    // Files handed out, newest last; the no-file set is among them.
    QList<PropertyValueGroupFile*> loadedFiles;
    // Files replaced after they changed on disk; values may still use their groups.
    QList<PropertyValueGroupFile*> retiredFiles;
    // Every package library file read, also those that did not load.
    QList<PropertyValueGroupFile*> libraryGroupFiles;
    // The group set for an empty or "None" path; null until first asked for.
    PropertyValueGroupFile* noFileGroups = nullptr;
};
