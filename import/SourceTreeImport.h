#pragma once
// The source tree of a Duvurov project: linked files and folders, resource
// filters, exclusions and source folders, added to the imported project.

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>

class ProjectElement;

// (name, value) of a ".project" path variable.
typedef QPair<QString, QString> DuvurovVariable;
// (Duvurov path, configuration name) of a source excluded from a configuration's build.
typedef QPair<QString, QString> DuvurovExclusion;

// The link's location with variables and PARENT-n-PROJECT_LOC resolved; empty
// for a virtual folder or a link without a location.
QString resolveLinkLocation(const QList<DuvurovVariable>& variables, const QDomElement& link);

void importSourceTree(ProjectElement* project, ProjectElement* solution, const QDomDocument& projectDocument,
                      const QDomDocument& cprojectDocument, const QList<DuvurovVariable>& variables,
                      const QList<DuvurovExclusion>& exclusions);
