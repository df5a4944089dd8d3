#include "ProjectLoadFileList.h"

#include "qtx/Path.h"

void OwningLoadFileList::append(std::unique_ptr<LoadFileInterface>, const QString&, bool) {}

ProjectLoadFileList::~ProjectLoadFileList() = default;

std::unique_ptr<LoadFileInterface> ProjectLoadFileList::openLoadFile(const Path&, const QString&)
{
    return nullptr;
}

bool ProjectLoadFileList::defaultEntryPoint(uint32_t*)
{
    return false;
}

QString ProjectLoadFileList::defaultLoadFileFormat()
{
    return QString();
}

std::unique_ptr<LoadFileInterface> ProjectLoadFileList::openProjectLoadFile(ProjectElement*, const QString&,
                                                                            const Path&, const QString&)
{
    return nullptr;
}

QString ProjectLoadFileList::loadFileFormat(const Path&, ProjectElement*, const QString&)
{
    return QString();
}

void ProjectLoadFileList::addAdditionalLoadFiles(ProjectElement*, const QString&, OwningLoadFileList&, bool) {}

LoadFileInterface* ProjectLoadFileList::loadFilesByName(const QStringList&, OwningLoadFileList&)
{
    return nullptr;
}
