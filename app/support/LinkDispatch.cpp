/*
 * Turns the text of a link into the facts a dispatcher needs before acting on it. parseLinkAddress
 * splits the text into URL, scheme and suffix, and isInternalPage builds on that result to
 * classify a page. The other functions work on plain strings and do not call one another. Nothing
 * is kept between calls, but isInternalPage consults the file system, so its answer can change as
 * files come and go.
 */
#include "LinkDispatch.h"

#include <QDir>
#include <QFileInfo>

LinkAddress parseLinkAddress(const QString& text)
{
    LinkAddress address;
    if (!text.isEmpty() && !QDir::isRelativePath(text)) {
        // The first "#" is cut off before fromLocalFile, which would otherwise take it as part of
        // the file name. "/docs/a.tar.gz#top" gives the path "/docs/a.tar.gz", the fragment "top",
        // the scheme "file" and the suffix "tar.gz".
        const int hash = text.indexOf(QLatin1Char('#'));
        address.url = QUrl::fromLocalFile(hash < 0 ? text : text.left(hash));
        if (hash >= 0)
            address.url.setFragment(text.mid(hash + 1));
    } else {
        address.url = QUrl(text);
    }
    address.scheme = address.url.scheme();
    address.suffix = QFileInfo(address.url.fileName()).completeSuffix();
    return address;
}

QString dynamicPageText(const QString& title, const QString& body, const QString& installationDirectory)
{
    return QStringLiteral("<html><head><title>") + title.toHtmlEscaped() +
           QStringLiteral("</title><link rel=\"STYLESHEET\" type=\"text/css\" href=\"file:///") +
           installationDirectory +
           QStringLiteral("/html/pxt/styles/ovl-default.css\"/><link rel=\"STYLESHEET\" type=\"text/css\" "
                          "href=\"file:///") +
           installationDirectory +
           QStringLiteral("/html/pxt/styles/ovl.css\"/><link rel=\"STYLESHEET\" type=\"text/css\" href=\"file:///") +
           installationDirectory +
           QStringLiteral("/html/pxt/styles/theme.css\"/></head><body><div id=\"pxt-content\">") + body +
           QStringLiteral("</div></body></html>");
}

QStringList linkPackageDependencies(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('?'), Qt::SkipEmptyParts);
    const QString query = parts.size() > 1 ? parts.at(1) : QString();
    const QString key = QStringLiteral("package_dependencies=");
    QStringList names;
    // For "x?package_dependencies=a;b&c=1" the query splits into two parts; the first yields "a"
    // and "b", the second lacks the key and is passed over. Repeated keys add to the same list.
    for (const QString& part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        if (part.startsWith(key))
            names += part.mid(key.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return names;
}

bool isInternalPage(const QString& address, const QStringList& trustedFolders)
{
    const LinkAddress link = parseLinkAddress(address);
    const QString scheme = link.scheme.toLower();
    if (scheme == QLatin1String("dynamic") || scheme == QLatin1String("help") || scheme == QLatin1String("search"))
        return true;
    if (!link.url.isLocalFile())
        return false;
    // Compared after resolving "..", links and the like, so a path cannot
    // name its way out of the folder.
    const QString path = QFileInfo(link.url.toLocalFile()).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing local page is not
    // internal.
    if (path.isEmpty())
        return false;
    for (const QString& folder : trustedFolders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The added slash makes the match end at a folder boundary: "/opt/docs2/a.htm" does not
        // match the folder "/opt/docs".
        if (!root.isEmpty() && path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool isActionAllowedFromOutside(const QString& name)
{
    static const char* const prefixes[] = {"Help", "Browser", "Browse", "View", "Show"};
    for (const char* prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}
