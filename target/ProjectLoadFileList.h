#pragma once
// ProjectLoadFileList: turns a project's load-file options, or a plain list of
// file names, into opened load files appended to a download list. The main
// window derives from it and supplies the factory and the load-address question.
#include "objfile/LoadFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class LoadFileFactory;
class Path;
class ProjectElement;

// A download list together with the load files opened for it, which it owns.
class OwningLoadFileList {
public:
    void append(std::unique_ptr<LoadFileInterface> file, const QString& fileName, bool flag);

    LoadFileList entries;
    std::vector<std::unique_ptr<LoadFileInterface>> files;
};

class ProjectLoadFileList {
public:
    ProjectLoadFileList() = default;
    ProjectLoadFileList(const ProjectLoadFileList&) = delete;
    ProjectLoadFileList& operator=(const ProjectLoadFileList&) = delete;
    virtual ~ProjectLoadFileList();

    virtual std::unique_ptr<LoadFileInterface> openLoadFile(const Path& file, const QString& format);
    // False when the user gave no address.
    virtual bool askLoadAddress(uint32_t* address) = 0;
    virtual bool defaultEntryPoint(uint32_t* address);
    virtual QString defaultLoadFileFormat();
    virtual LoadFileFactory* loadFileFactory() = 0;
    // Opens the output of another project of the solution; a file without
    // addresses of its own goes to that project's "external_load_address".
    virtual std::unique_ptr<LoadFileInterface>
    openProjectLoadFile(ProjectElement* project, const QString& configuration, const Path& file, const QString& format);

    QString loadFileFormat(const Path& file, ProjectElement* project, const QString& configuration);
    void addAdditionalLoadFiles(ProjectElement* project, const QString& configuration, OwningLoadFileList& list,
                                bool flag);
    // The last load file opened; null for an empty list of names.
    LoadFileInterface* loadFilesByName(const QStringList& files, OwningLoadFileList& list);
};
