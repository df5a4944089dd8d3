#include "PackagePages.h"

#include "ConfinedPath.h"
#include "PackageHtml.h"
#include "PackageInfo.h"

#include <QStringList>
#include <QUrl>

namespace {

const QString kPageTableHead = QStringLiteral("<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">");
const QString kRed = QStringLiteral("<font color=\"#ff0000\">");

QString docsAddress(const PackageSystemPackageInfo* package)
{
    return QLatin1String("dynamic://packages/docs/") + hrefComponent(package->name);
}

QString docsLink(const PackageSystemPackageInfo* package, const QString& text)
{
    return QLatin1String("<a href=\"") + docsAddress(package) + QLatin1String("\">") + text + QLatin1String("</a>");
}

QString shownTitle(const PackageSystemPackageInfo* package)
{
    return sanitizePackageHtml(package->title);
}

void installedPage(const PackageList& list, QString& body, QString& title)
{
    title = QStringLiteral("Installed Packages");
    if (!list.anyInstalled()) {
        body += QLatin1String("<p><br/>No packages are currently installed.</p>");
    } else {
        body += QLatin1String("<p>The following support packages have been installed.  Click on the links to get "
                              "more information on each package and its contents:</p>\n") +
                kPageTableHead +
                QLatin1String("<td><h3>Package</h3></td><td><h3>Version</h3></td><td><h3>Status</h3></td></tr>");
        for (const PackageSystemPackageInfo* package : list.byTitle()) {
            if (!package->isInstalled())
                continue;
            body += QLatin1String("<tr><td><p>") + docsLink(package, shownTitle(package)) +
                    QLatin1String("</p></td><td><p>") + package->installedVersion.text() +
                    QLatin1String("</p></td><td><p>") + packageStatusHtml(package) + QLatin1String("</p></td></tr>\n");
        }
        body += QLatin1String("</table>");
    }
    body += QLatin1String("<h5>To install, update and remove packages:</h5><ul><li>Choose <a "
                          "href=\"sw://manage-packages\">Tools > Package Manager</a>.</li></ul>"
                          "<p align=\"right\"><a href=\"dynamic://packages/all\">Show All Packages</a>&nbsp;</p>");
}

void allPage(const PackageList& list, QString& body, QString& title)
{
    title = QStringLiteral("All Packages");
    body += kPageTableHead + QLatin1String("<td><h3>Package</h3></td><td><h3>Installed Version</h3></td><td><h3>Latest "
                                           "Version</h3></td><td><h3>Status</h3></td></tr>");
    for (const PackageSystemPackageInfo* package : list.byTitle()) {
        body += QLatin1String("<tr><td><p>") + docsLink(package, shownTitle(package)) +
                QLatin1String("</p></td><td><p>") + package->installedVersion.text() +
                QLatin1String("</p></td><td><p>") + package->latestVersion.text() + QLatin1String("</p></td><td><p>") +
                packageStatusHtml(package) + QLatin1String("</p></td></tr>\n");
    }
    body += QLatin1String("</table>");
}

void documentationPage(const PackageSystemPackageInfo* package, QString& body, QString& title)
{
    title = package->displayTitle(true);
    if (package->isInstalled()) {
        PackageSet needed;
        package->collectDependencies(needed);
        QString items;
        for (const PackageSystemPackageInfo* dependency : needed) {
            if (!dependency->isInstalled())
                items += QLatin1String("<li>") + shownTitle(dependency) + QLatin1String("</li>");
        }
        if (!items.isEmpty())
            body +=
                QLatin1String("<p>") + kRed +
                QLatin1String("<b>Warning:</b></font> The following required packages have not been installed:<ul>") +
                items + QLatin1String("</ul></p>");
    }
    body += QLatin1String("<p>") + sanitizePackageHtml(package->description) + QLatin1String("</p>");
    for (auto it = package->documentationSections.cbegin(); it != package->documentationSections.cend(); ++it) {
        const QString heading =
            it.key() == QLatin1String("ZZ") ? QStringLiteral("Other Files") : sanitizePackageHtml(it.key());
        body += kPageTableHead + QLatin1String("<td><h3>") + heading + QLatin1String("</h3></td></tr>") + it.value() +
                QLatin1String("</table>");
    }
    body += QLatin1String("<p align=\"right\"><a href=\"dynamic://packages/status/") + hrefComponent(package->name) +
            QLatin1String("\">Show Package Status</a>&nbsp;</p>");
}

void documentationEntryPage(const PackageSystemPackageInfo* package, const QString& page, QString& body, QString& title)
{
    if (page == QLatin1String("history")) {
        title = package->title + QLatin1String(" - Release Notes");
        body += package->releaseNotes;
        return;
    }
    title = package->title + QLatin1String(" - ") + page;
    for (const DocumentationEntry& entry : package->documentationEntries) {
        if (entry.title == page) {
            body += entry.html;
            return;
        }
    }
}

QString packageRowsTable(const QString& heading, const PackageSet& packages, bool owner)
{
    QString html =
        kPageTableHead + QLatin1String("<td colspan=\"2\"><h3>") + heading + QLatin1String("</h3></td></tr>");
    for (const PackageSystemPackageInfo* package : packages) {
        QString state = QStringLiteral("Not Installed");
        if (package->isInstalled())
            state = QStringLiteral("Installed");
        else if (owner)
            state = kRed + state + QLatin1String("</font>");
        html += QLatin1String("<tr><td><p>") + docsLink(package, shownTitle(package)) + QLatin1String("</p></td><td>") +
                state + QLatin1String("</td></tr>\n");
    }
    return html + QLatin1String("</table>");
}

QString replacementTable(const QString& heading, const PackageSet& packages)
{
    QString html = kPageTableHead + QLatin1String("<td><h3>") + heading + QLatin1String("</h3></td></tr>");
    for (const PackageSystemPackageInfo* package : packages) {
        const PackageVersion& version = package->isInstalled() ? package->installedVersion : package->latestVersion;
        html += QLatin1String("<tr><td><p>") +
                docsLink(package, shownTitle(package) + QLatin1Char(' ') + version.text()) +
                QLatin1String("</p></td></tr>\n");
    }
    return html + QLatin1String("</table>");
}

void statusPage(const PackageSystemPackageInfo* package, QString& body, QString& title)
{
    const QString directory = package->installationPath();
    title = package->title + QLatin1String(" - Status");
    bool modified = false;
    QString files = kPageTableHead + QLatin1String("<td colspan=\"3\"><h3>Installed Files</h3></td></tr>");
    for (auto it = package->installedFiles.cbegin(); it != package->installedFiles.cend(); ++it) {
        const QString path = directory + QLatin1Char('/') + it.key();
        // Records that would reach outside the installation directory are not looked at.
        if (path.endsWith(QLatin1String("_package.xml")) || confinedMemberPathOrNull(directory, it.key()).isNull())
            continue;
        QString state;
        QString crcCell;
        if (!pathExists(path)) {
            state = kRed + QLatin1String("Removed</font>");
            modified = true;
        } else {
            quint32 crc = 0;
            regularFileCrc32(path, crc);
            if (crc == it.value()) {
                state = QStringLiteral("OK");
            } else {
                state = kRed + QLatin1String("Modified</font>");
                modified = true;
            }
            crcCell = QLatin1String("0x") + QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
        }
        files += QLatin1String("<tr><td><p><a href=\"") + hrefPath(path) + QLatin1String("\">") +
                 sanitizePackageHtml(it.key()) + QLatin1String("</a></p></td><td>") + state +
                 QLatin1String("</td><td>") + crcCell + QLatin1String("</td></tr>\n");
    }
    files += QLatin1String("</table>");

    body += kPageTableHead + QLatin1String("<td colspan=\"2\"><h3>Package Information</h3></td></tr>") +
            QLatin1String("<tr><td><p><b>Installed Version</b></p></td><td>") + package->installedVersion.text() +
            (modified ? QLatin1String(" ") + kRed + QLatin1String("(modified)</font></td></tr>\n")
                      : QStringLiteral("</td></tr>\n")) +
            QLatin1String("<tr><td><p><b>Latest Version</b></p></td><td>") + package->latestVersion.text() +
            QLatin1String("</td></tr>\n");
    if (!package->author.isEmpty())
        body += QLatin1String("<tr><td><p><b>Author</b></p></td><td>") + sanitizePackageHtml(package->author) +
                QLatin1String("</td></tr>\n");
    body += QLatin1String("<tr><td><p><b>Installation Directory</b></p></td><td>") +
            sanitizePackageHtml(package->installationDirectory.isEmpty() ? QStringLiteral("$(PackagesDir)")
                                                                         : package->installationDirectory) +
            QLatin1String("</td></tr>\n</table>");
    body += files;
    if (!package->dependencies.empty()) {
        PackageSet needed;
        package->collectDependencies(needed);
        body += packageRowsTable(QStringLiteral("Required Packages"), needed, package->isInstalled());
    }
    if (!package->dependents.empty())
        body += packageRowsTable(QStringLiteral("Associated Packages"), package->dependents, false);
    if (!package->replacedBy.empty())
        body += replacementTable(QStringLiteral("Replaced By Packages"), package->replacedBy);
    if (!package->replaces.empty())
        body += replacementTable(QStringLiteral("Replaces Packages"), package->replaces);
}

void preinstallPage(const PackageSystemPackageInfo* package, QString& body, QString& title)
{
    title = package->title;
    body += QLatin1String("<p>This package needs to be installed</p><p>Click <a href=\"sw://install-package/") +
            hrefComponent(package->name) + QLatin1String("\">Install ") + shownTitle(package) +
            QLatin1String("</a> to download and install this package.</p>");
}

} // namespace

QString packageStatusHtml(const PackageSystemPackageInfo* package)
{
    switch (package->status()) {
    case PackageSystemPackageInfo::NotInstalled:
        return QStringLiteral("Not Installed");
    case PackageSystemPackageInfo::UpdateAvailable:
        return QLatin1String("<a href=\"sw://update-package/") + hrefComponent(package->name) +
               QLatin1String("\">Update Available</a>");
    case PackageSystemPackageInfo::Installed:
        break;
    }
    return QStringLiteral("Installed");
}

void packagePage(const PackageList& list, const QUrl& url, QString& body, QString& title)
{
    // Parts are split before they are decoded, so an encoded "/" stays in its part.
    QStringList parts;
    for (const QString& part : url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(QUrl::fromPercentEncoding(part.toUtf8()));
    const QString kind = parts.value(0);
    const bool packageKind =
        kind == QLatin1String("docs") || kind == QLatin1String("status") || kind == QLatin1String("preinstall");
    if (kind == QLatin1String("all")) {
        allPage(list, body, title);
        return;
    }
    if (!packageKind) {
        installedPage(list, body, title);
        return;
    }
    const PackageSystemPackageInfo* package = parts.size() >= 2 ? list.find(parts.at(1)) : nullptr;
    if (!package)
        return;
    if (kind == QLatin1String("docs")) {
        if (parts.size() == 2)
            documentationPage(package, body, title);
        else
            documentationEntryPage(package, parts.at(2), body, title);
    } else if (kind == QLatin1String("status")) {
        if (parts.size() == 2)
            statusPage(package, body, title);
    } else {
        preinstallPage(package, body, title);
    }
}
