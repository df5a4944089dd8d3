#pragma once

// How the main window's link dispatcher reads an address: its URL, scheme
// and suffix, the generated "dynamic" page, the package names of an
// "external-file" link, and which pages count as the environment's own.

#include <QString>
#include <QStringList>
#include <QUrl>

struct LinkAddress {
    QUrl url;
    QString scheme;
    // Everything after the first dot of the file name.
    QString suffix;
};

// An absolute path becomes a "file" URL (the text after "#" its fragment);
// any other text is parsed as a URL.
LinkAddress parseLinkAddress(const QString& text);

// The generated page around the title (plain text) and body, with the
// installation's style sheets.
QString dynamicPageText(const QString& title, const QString& body, const QString& installationDirectory);

// The names of the "package_dependencies=" parts of the address's query.
QStringList linkPackageDependencies(const QString& address);

// Pages the environment ships or generates: "dynamic", "help" and "search"
// addresses and local files inside one of the trusted folders. Web pages and
// other local files are outside pages.
bool isInternalPage(const QString& address, const QStringList& trustedFolders);

// The actions an outside page may fire by link: help, browsing and views.
bool isActionAllowedFromOutside(const QString& name);
