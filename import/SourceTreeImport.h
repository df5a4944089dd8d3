#pragma once
// The source tree of a Duvurov project: linked files and folders, resource
// filters, exclusions and source folders, added to the imported project.

#include "ProjectFolderScan.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class ProjectElement;

// (name, value) of a ".project" path variable.
typedef QPair<QString, QString> DuvurovVariable;
// (Duvurov path, configuration name) of a source excluded from a configuration's build.
typedef QPair<QString, QString> DuvurovExclusion;

// A path its build leaves out of a configuration's source entry: entry and
// path as the ".cproject" writes them, the path relative to the entry.
struct DuvurovSourceExclusion {
    QString entry;
    QString path;
    QString configuration;
};

// What the source folders need besides the documents.
struct SourceFolderInput {
    QList<DuvurovSourceExclusion> exclusions;
    // Folders that builds write into, relative to the project directory.
    QStringList outputFolders;
    // Receives what the scan of the project folder cannot take; may be null.
    QList<ProjectScanError>* scanErrors = nullptr;
};

// The link's location with variables and PARENT-n-PROJECT_LOC resolved; empty
// for a virtual folder or a link without a location.
QString resolveLinkLocation(const QList<DuvurovVariable>& variables, const QDomElement& link);

void importSourceTree(ProjectElement* project, ProjectElement* solution, const QDomDocument& projectDocument,
                      const QDomDocument& cprojectDocument, const QList<DuvurovVariable>& variables,
                      const QList<DuvurovExclusion>& exclusions, const SourceFolderInput& folders = {});
