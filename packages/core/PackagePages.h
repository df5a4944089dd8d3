#pragma once
// The internal "dynamic://packages" pages: the installed packages, all
// packages, a package's documentation, release notes and documentation
// pages, its status with a check of every installed file, and the offer to
// install it. Texts from descriptions keep their markup less active content.

#include <QString>

class PackageList;
class PackageSystemPackageInfo;
class QUrl;

// Appends the page's HTML to body and sets title; for an unknown package, or
// a package page without a name, nothing is added and title stays.
void packagePage(const PackageList& list, const QUrl& url, QString& body, QString& title);

// "Not Installed", "Installed", or a link to update the package.
QString packageStatusHtml(const PackageSystemPackageInfo* package);
