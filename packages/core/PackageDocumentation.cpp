/*
 * Turns the XML of a package description into the HTML its pages show: tables of release notes and
 * targets, link rows keyed by section, and whole documentation pages. readDocumentation clears the
 * sections and entries, lets collectPackageDocumentation walk the tree, then adds a link row for
 * each entry the walk gathered. readHistory works apart from that walk: it finds the history
 * element itself and hands its children to buildReleaseNotes. Titles pass through
 * sanitizePackageHtml or escapeHtml before they enter a link row, and addresses are
 * percent-encoded. For an installed package, files and pages also go to the announcer.
 */
#include "PackageDocumentation.h"

#include "ConfinedPath.h"
#include "PackageDescriptionFile.h"
#include "PackageHtml.h"

#include "project/macros/MacroExpansion.h"
#include "project/xmlpp/XmlPP.h"
#include "qtx/FileHelpers.h"
#include "qtx/TextFileHelpers.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QRegExp>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Opens the table and its heading row but closes neither: the user of it must add the heading cell
// with its closing tags and, after the last row, the end of the table.
const char* const kTableHead = "<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">";
// Pages read for their title only; larger ones are named by their file name.
constexpr qint64 kMaxTitlePageSize = 8 << 20;

// Section key shared by HTML files, documentation entries and the release notes link, so that
// their rows gather under one key of the map.
const QString kPackageDocumentation = QStringLiteral("Package Documentation");

// The kind is tested along with the name because a processing instruction's node name is its
// target: "<?version ...?>" would otherwise pass for a "version" element.
bool isElement(const QDomNode& node, const char* tag)
{
    return node.isElement() && node.nodeName() == QLatin1String(tag);
}

QString attribute(const QDomNode& node, const char* name)
{
    // A node that is no element converts to a null element, whose attributes read as empty, so the
    // call needs no check before it.
    return node.toElement().attribute(QLatin1String(name));
}

// Inserts the text as markup, unescaped; the caller has to sanitize it first.
QString plainRow(const QString& text)
{
    return QStringLiteral("<tr><td><p>%1</p></td></tr>").arg(text);
}

// The text of the page's first "title" element; empty when the file is not
// a regular file, too large or not well-formed.
QString pageTitle(const QString& path)
{
    QByteArray bytes;
    if (!readRegularFile(path, kMaxTitlePageSize, false, bytes))
        return QString();
    const QString text = decodeXmlBytes(bytes);
    QDomDocument document;
    // Nesting is measured on the text before the parser builds a tree from it. An HTML page that
    // is not also well-formed XML, say with an unclosed "br", fails here and is listed by its file
    // name.
    if (!XmlPP::nestingWithin(text, kMaxXmlLoadNesting) || !document.setContent(text, false))
        return QString();
    // Without a "title" element, item(0) is a null node and the chain ends in an empty string,
    // which the caller takes as "no title".
    return document.elementsByTagName(QStringLiteral("title")).item(0).toElement().text();
}

// Default section for a file that neither names a group nor inherits one. Project suffixes match
// in any case, "htm" and "html" only in lower case. A path without a dot is compared whole, since
// lastIndexOf gives -1 and mid starts at 0. The map sorts by key, so "ZZ" lands after "Package
// Documentation" and "Solution Files".
QString sectionOfFile(const QString& path)
{
    const QString suffix = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1);
    if (suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Solution Files");
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return kPackageDocumentation;
    return QStringLiteral("ZZ");
}

// Tests the announcer so that callers need not; a walk without one still builds its rows.
void announceTo(const DocumentedFileAnnouncer& announce, PackageSystemPackageInfo* package, const QString& address,
                const QString& text, const QString& section)
{
    if (announce)
        announce(package, address, text, section);
}

void addFile(const QDomElement& element, QMap<QString, QString>& sections, const QString& group,
             PackageSystemPackageInfo* package, bool installed, const DocumentedFileAnnouncer& announce)
{
    // A file whose version range excludes the running version leaves no trace: neither a row nor
    // an announcement.
    const QString versions = element.attribute(QStringLiteral("ovl_versions"));
    if (!versions.isEmpty() && PackageVersionRange(versions).excludesRunningVersion())
        return;
    const QString path = expandMacrosInText(packageMacroTable(), element.attribute(QStringLiteral("file_name")));
    const QString text = sanitizePackageHtml(element.attribute(QStringLiteral("title")));
    // The section is the file's own group, else the group inherited from the walk, else one chosen
    // by suffix. The "(Internal)" test comes after these steps so that an inherited group hides a
    // file too.
    QString section = element.attribute(QStringLiteral("group"));
    if (section.isEmpty())
        section = group;
    if (section.isEmpty())
        section = sectionOfFile(path);
    if (section == QLatin1String("(Internal)"))
        return;
    // Before installation the row leads to the package's preinstall page instead of the file, and
    // nothing is announced.
    if (!installed) {
        sections[section] +=
            documentationLinkRow(QLatin1String("dynamic://packages/preinstall/") + hrefComponent(package->name), text);
        return;
    }
    QString address = (element.hasAttribute(QStringLiteral("external-viewer")) ? QLatin1String("external-file:")
                                                                               : QLatin1String("file://")) +
                      hrefPath(path);
    // The query can be appended plainly because hrefPath has already encoded a "?" in the path.
    // The ";" stays as it is, so "A;B C" becomes "?package_dependencies=A;B%20C".
    const QString dependencies = element.attribute(QStringLiteral("dependencies"));
    if (!dependencies.isEmpty())
        address += QLatin1String("?package_dependencies=") + hrefComponent(dependencies, ";");
    sections[section] += documentationLinkRow(address, text);
    announceTo(announce, package, address, text, section);
}

// Lists the recorded files of an installed package that match a wildcard. Before installation it
// adds nothing, as the names come from installedFiles.
void addFiles(const QDomElement& element, QMap<QString, QString>& sections, PackageSystemPackageInfo* package,
              bool installed, const DocumentedFileAnnouncer& announce)
{
    if (!installed)
        return;
    QString wildcard = element.attribute(QStringLiteral("wildcard"));
    if (wildcard.isEmpty())
        wildcard = QStringLiteral("*");
    // The pattern must match the whole recorded name, directories included. In this wildcard
    // syntax "*" also spans "/", so "*.htm" matches "docs/a.htm".
    const QRegExp pattern(wildcard, Qt::CaseSensitive, QRegExp::Wildcard);
    const QString section = element.attribute(QStringLiteral("group"));
    const QString scheme = element.hasAttribute(QStringLiteral("external-viewer")) ? QStringLiteral("external-file:")
                                                                                   : QStringLiteral("file://");
    const QString directory = package->installationPath();
    for (auto it = package->installedFiles.cbegin(); it != package->installedFiles.cend(); ++it) {
        const QString& name = it.key();
        if (!pattern.exactMatch(name))
            continue;
        // A recorded name that would leave the installation directory is passed over.
        const QString path = confinedMemberPathOrNull(directory, name);
        if (path.isNull())
            continue;
        // Falls back to the last part of the name, "a.htm" for "docs/a.htm"; only HTML pages are
        // opened in search of a title.
        QString text = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        if (path.endsWith(QLatin1String(".htm")) || path.endsWith(QLatin1String(".html"))) {
            const QString title = pageTitle(path);
            if (!title.isEmpty())
                text = title;
        }
        // The package's own description and recorded files no longer on disk get no row. The title
        // was decoded by the XML parser ("&amp;" became "&"), so it is escaped again for the row.
        if (!path.endsWith(QLatin1String("_package.xml")) && pathExists(path))
            sections[section] += documentationLinkRow(scheme + hrefPath(path), escapeHtml(text));
        announceTo(announce, package, path, text, section);
    }
}

} // namespace

void buildReleaseNotes(const QDomNode& first, QString& releaseNotes, QMap<QString, QString>& versionNotes)
{
    versionNotes.clear();
    releaseNotes = QLatin1String(kTableHead) + QLatin1String("<td colspan=\"2\"><h3>Release Notes</h3></td></tr>");
    struct Version {
        PackageVersion version;
        QString html;
    };
    std::vector<Version> versions;
    // One stream for every description: making one costs more than what it writes.
    QString inner;
    QTextStream stream(&inner);
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        if (!isElement(node, "version"))
            continue;
        // The parsed version's text, not the attribute as written, is both shown and used as the
        // key of versionNotes. If two elements give the same text, the later one's notes replace
        // the earlier one's.
        Version version{PackageVersion::fromText(attribute(node, "name")), QString()};
        const QString shown = version.version.text();
        version.html =
            QLatin1String("<tr bgcolor=\"#dedede\"><td><h4>") + shown + QLatin1String("</h4></td><td></td></tr>");
        QString notes;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (isElement(child, "description")) {
                inner.clear();
                // Saves the children one by one, so the markup inside the description is kept
                // without the "description" tags around it.
                for (QDomNode part = child.firstChild(); !part.isNull(); part = part.nextSibling())
                    part.save(stream, 0);
                // Pushes pending output into the string before it is read below.
                stream.flush();
                const QString markup = sanitizePackageHtml(inner);
                version.html += QLatin1String("<tr><td></td><td>") + markup + QLatin1String("</td></tr>");
                if (!notes.isEmpty())
                    notes += QLatin1Char(' ');
                notes += markup;
            }
            // Runs for each child, and each insert replaces the one before, so the last holds all
            // descriptions joined by blanks. A version element without children gets no entry.
            versionNotes.insert(shown, notes);
        }
        versions.push_back(version);
    }
    // Newest first; the version ordering itself is no strict weak ordering,
    // so a total order that agrees with it sorts.
    std::stable_sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
        // Swapped arguments give the descending order; being stable, the sort leaves versions that
        // compare equal in document order.
        return PackageVersion::sortsBefore(b.version, a.version);
    });
    for (const Version& version : versions)
        releaseNotes += version.html;
    releaseNotes += QLatin1String("</table>");
}

void PackageSystemPackageInfo::readHistory(const QDomElement& package)
{
    // The first "history" element below the package, in document order.
    QDomNode node = package.firstChild();
    while (!node.isNull() && !isElement(node, "history")) {
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // Climbs from a leaf to the nearest ancestor with a following sibling, but not past the
        // package. With "a" holding "b" and followed by "history", the walk goes a, b, back up to
        // a, then history. Reaching the package ends the search with a null node, and the notes
        // stay as they were.
        while (!node.isNull() && node != package && node.nextSibling().isNull())
            node = node.parentNode();
        node = node.isNull() || node == package ? QDomNode() : node.nextSibling();
    }
    if (!node.isNull())
        buildReleaseNotes(node.firstChild(), releaseNotes, versionNotes);
}

void PackageSystemPackageInfo::readDocumentation(const QDomElement& package, bool installed,
                                                 const DocumentedFileAnnouncer& announce)
{
    documentationSections.clear();
    documentationEntries.clear();
    QString group;
    collectPackageDocumentation(package.firstChild(), documentationSections, group, documentationEntries, keywords,
                                this, installed, announce);
    // Entries exist only once the walk is done, hence this second pass. The address is built from
    // the title as written, while the row shows it sanitized.
    for (const DocumentationEntry& entry : qAsConst(documentationEntries)) {
        const QString address = documentationPageAddress(name, entry.title);
        documentationSections[kPackageDocumentation] += documentationLinkRow(address, sanitizePackageHtml(entry.title));
        if (installed)
            announceTo(announce, this, address, entry.title, kPackageDocumentation);
    }
}

QString documentationPageAddress(const QString& packageName, const QString& page)
{
    return QLatin1String("dynamic://packages/docs/") + hrefComponent(packageName) + QLatin1Char('/') +
           hrefComponent(page);
}

// A "group" element changes the caller's group, so it holds for its following siblings as well as
// its own children. A group with an empty title ends the one before it.
void collectPackageDocumentation(const QDomNode& first, QMap<QString, QString>& sections, QString& group,
                                 QList<DocumentationEntry>& entries, QStringList& keywords,
                                 PackageSystemPackageInfo* package, bool installed,
                                 const DocumentedFileAnnouncer& announce)
{
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        bool walkChildren = true;
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            const QString tag = element.tagName();
            if (tag == QLatin1String("file")) {
                addFile(element, sections, group, package, installed, announce);
            } else if (tag == QLatin1String("link")) {
                const QString text = sanitizePackageHtml(element.attribute(QStringLiteral("title")));
                QString section = element.attribute(QStringLiteral("group"));
                if (section.isEmpty())
                    section = group.isEmpty() ? QStringLiteral("Links") : group;
                const QString address = safeDescriptionUrl(element.attribute(QStringLiteral("url")));
                sections[section] += address.isNull() ? plainRow(text) : documentationLinkRow(address, text);
            } else if (tag == QLatin1String("files")) {
                addFiles(element, sections, package, installed, announce);
            } else if (tag == QLatin1String("group")) {
                group = element.attribute(QStringLiteral("title"));
            } else if (tag == QLatin1String("documentation")) {
                // The children are page markup, not description elements; walking on would read a
                // "link" or "file" tag inside a page as a package's own.
                collectDocumentationSections(element.firstChild(), entries);
                walkChildren = false;
            } else if (tag == QLatin1String("history")) {
                const QString address = QLatin1String("dynamic://packages/docs/") + hrefComponent(package->name) +
                                        QLatin1String("/history");
                sections[kPackageDocumentation] += documentationLinkRow(address, QStringLiteral("Release Notes"));
                if (installed)
                    announceTo(announce, package, address, QStringLiteral("Release Notes"), kPackageDocumentation);
                walkChildren = false;
            } else if (tag == QLatin1String("targets")) {
                QString html =
                    QLatin1String(kTableHead) + QLatin1String("<td colspan=\"2\"><h3>Supported Targets</h3></td></tr>");
                collectSupportedTargets(element.firstChild(), html, keywords);
                html += QLatin1String("</table>");
                entries.append({QStringLiteral("Supported Targets"), html});
                walkChildren = false;
            } else if (tag == QLatin1String("trademark")) {
                package->trademarks.append(element.firstChild().nodeValue());
            }
        }
        if (walkChildren && node.hasChildNodes()) {
            // Children work on a copy, so a group set deeper in the tree does not reach the
            // siblings of this node.
            QString inner = group;
            collectPackageDocumentation(node.firstChild(), sections, inner, entries, keywords, package, installed,
                                        announce);
        }
    }
}

// Neighbouring "cpu" elements share one row, and each level of nesting keeps its own rowOpen. A
// category holding the cpus "A" and "B" gives a heading row and then a row reading "A, B.".
void collectSupportedTargets(const QDomNode& first, QString& html, QStringList& keywords)
{
    bool rowOpen = false;
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        if (isElement(node, "cpu")) {
            const QString name = attribute(node, "name");
            // The alternative name serves as a keyword only; the table shows the main name.
            const QString alternative = attribute(node, "alt_name");
            if (!name.isEmpty())
                keywords.append(name.toLower());
            if (!alternative.isEmpty())
                keywords.append(alternative.toLower());
            html += rowOpen ? QLatin1String(", ") : QLatin1String("<tr><td><p>");
            html += sanitizePackageHtml(name);
            rowOpen = true;
        } else if (isElement(node, "category")) {
            html += QLatin1String("<tr bgcolor=\"#dedede\"><td><h4>") + sanitizePackageHtml(attribute(node, "name")) +
                    QLatin1String("</h4></td></tr>");
        }
        if (node.hasChildNodes())
            collectSupportedTargets(node.firstChild(), html, keywords);
    }
    if (rowOpen)
        html += QLatin1String(".</p></td></tr>");
}

void collectDocumentationSections(const QDomNode& first, QList<DocumentationEntry>& entries)
{
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        if (!isElement(node, "section"))
            continue;
        // The children are deep copies in a document of their own, so expanding macros below
        // leaves the package description unchanged.
        QDomDocument page;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            page.appendChild(page.importNode(child, true));
        // Must come before sanitizePackageHtml: the scheme of a link is judged there, and a macro
        // may expand to text that changes it.
        expandLinkMacros(page.firstChild());
        const QString name = attribute(node, "name");
        entries.append({name, QLatin1String(kTableHead) + QLatin1String("<td><h3>") + sanitizePackageHtml(name) +
                                  QLatin1String("</h3></td></tr><tr><td>") + sanitizePackageHtml(page.toString(1)) +
                                  QLatin1String("</td></tr></table>")});
    }
}

// The node is passed by value, yet a QDomNode is a handle to shared data, so setAttribute changes
// the caller's document.
void expandLinkMacros(QDomNode node)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        if (node.hasChildNodes())
            expandLinkMacros(node.firstChild());
        if (!isElement(node, "a"))
            continue;
        QDomElement link = node.toElement();
        const QString href = link.attribute(QStringLiteral("href"));
        if (!href.contains(QLatin1Char('$')))
            continue;
        const QString expanded = expandMacrosInText(packageMacroTable(), href);
        if (expanded != href)
            link.setAttribute(QStringLiteral("href"), expanded);
    }
}
