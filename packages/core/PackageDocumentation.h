#pragma once
// The documentation a package description carries, as the package pages
// show it: the release-notes table, link rows per section, documentation
// pages, the supported targets and the pages announced for installed packages.

#include "PackageInfo.h"

#include <QDomNode>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The release-notes table of the "version" elements among first and its
// following siblings, newest first, and each shown version's notes.
void buildReleaseNotes(const QDomNode& first, QString& releaseNotes, QMap<QString, QString>& versionNotes);

// Walks first, its following siblings and their descendants: documented
// files, file patterns, links, groups, documentation sections, release
// notes, supported targets and trademarks become rows of the sections,
// documentation entries, keywords and trademarks of the package; the files
// of an installed package are announced.
void collectPackageDocumentation(const QDomNode& first, QMap<QString, QString>& sections, QString& group,
                                 QList<DocumentationEntry>& entries, QStringList& keywords,
                                 PackageSystemPackageInfo* package, bool installed,
                                 const DocumentedFileAnnouncer& announce = DocumentedFileAnnouncer());
// Rows of the supported-targets table for the "category" and "cpu"
// elements; the lower-case target names become keywords.
void collectSupportedTargets(const QDomNode& first, QString& html, QStringList& keywords);
// One entry per "section" element among first and its following siblings.
void collectDocumentationSections(const QDomNode& first, QList<DocumentationEntry>& entries);
// Expands the macros in the "href" of each "a" element at or below node and
// its following siblings.
void expandLinkMacros(QDomNode node);

// "dynamic://packages/docs/" + name + "/" + page title, both encoded.
QString documentationPageAddress(const QString& packageName, const QString& page);
