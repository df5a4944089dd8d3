/*
 * Decides which documents may run scripts and reach the environment, and answers some requests
 * from memory. acceptNavigationRequest judges each navigation and withdraws trust at once from a
 * document that is not internal; the urlChanged handler grants trust only when an internal
 * document commits. That trust drives the script and plugin settings and the network manager's
 * local-only mode. createRequest tries the static texts first, then the rewrites, then the
 * local-only check. Both tables are process-wide, so a registration affects every view. The view
 * asks the page for its verdict before it publishes a script object.
 */
#include "RezovoWebView.h"

#include "MainWindowCalls.h"

#include "base/Trace.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroExpansion.h"
#include "qtx/Directories.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QTextStream>
#include <QTimer>
#include <QWebFrame>
#include <QWebSettings>

#include <utility>
#include <vector>

namespace {

// Built on first use, so a registration made during static initialization finds the list ready.
// The order of insertion is the priority, since lookups stop at the first match.
std::vector<std::pair<QRegExp, QString>>& staticContents()
{
    static std::vector<std::pair<QRegExp, QString>> list;
    return list;
}

std::vector<std::pair<QRegExp, QUrl>>& rewrites()
{
    static std::vector<std::pair<QRegExp, QUrl>> list;
    return list;
}

// Read when a document is built, so a change shows only in documents made afterwards.
QString sharedWidgetStyle;

bool isInsideFolder(const QString& path, const QString& folder)
{
    // The added slash keeps out siblings with the same beginning: for the folder /a/html,
    // /a/html/x.htm is inside and /a/html2/x.htm is not. Both arguments must be cleaned paths,
    // because the test compares plain text.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// What an internal page may load: nothing from the network.
bool isLocalAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    // A file URL with a host names a share on another machine, so it counts as network although
    // isLocalFile is true for it.
    return (url.isLocalFile() && url.host().isEmpty()) || scheme == QLatin1String("data") ||
           scheme == QLatin1String("qrc");
}

// Two URLs of one document: equal but for the fragment.
bool sameDocument(const QUrl& a, const QUrl& b)
{
    // The query still counts: x.htm#a and x.htm#b are one document, x.htm?a and x.htm?b are two.
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

} // namespace

QStringList internalPageFolders()
{
    QStringList folders;
    const QString html = rezovoDir() + QLatin1String("/html");
    // canonicalFilePath resolves links but is empty for a path that does not exist; the absolute
    // path stands in then, so the list has an entry for the folder either way.
    folders.append(QDir::cleanPath(QFileInfo(html).canonicalFilePath().isEmpty()
                                       ? QFileInfo(html).absoluteFilePath()
                                       : QFileInfo(html).canonicalFilePath()));
    if (EnvironmentSettings* settings = environmentSettings()) {
        if (EnvironmentPropertyValue* value = settings->environmentPackageDestinationDirectory) {
            // Expanded on each call, so a changed setting counts from the next check on.
            const QString packages = expandMacros(systemMacroTable, value->value());
            if (!packages.isEmpty()) {
                const QFileInfo info(packages);
                folders.append(QDir::cleanPath(info.canonicalFilePath().isEmpty() ? info.absoluteFilePath()
                                                                                  : info.canonicalFilePath()));
            }
        }
    }
    return folders;
}

bool isInternalPageUrl(const QUrl& given)
{
    // Same order as in createRequest, so the verdict concerns the content that would be served.
    // The test is for null, not empty: a pattern registered with an empty but non-null text still
    // matches.
    if (!RezovoNetworkAccessManager::staticContentFor(given).isNull())
        return true;
    // The target of a rewrite decides: an address redirected into the html folder is internal, and
    // one redirected from there to the network is not.
    const QUrl url = RezovoNetworkAccessManager::rewrittenUrl(given);
    if (!url.isLocalFile() || !url.host().isEmpty())
        return false;
    // The real path decides, so a link out of the folder is not inside it.
    const QFileInfo info(url.toLocalFile());
    const QString path =
        QDir::cleanPath(info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath());
    for (const QString& folder : internalPageFolders())
        if (isInsideFolder(path, folder))
            return true;
    return false;
}

RezovoNetworkAccessManager::RezovoNetworkAccessManager(QObject* parent) : QNetworkAccessManager(parent) {}

RezovoNetworkAccessManager::~RezovoNetworkAccessManager() = default;

void RezovoNetworkAccessManager::addStaticContent(const QRegExp& pattern, const QString& html)
{
    // Duplicates are kept, and the first one added answers; a later registration of the same
    // pattern does not replace it.
    staticContents().emplace_back(pattern, html);
}

void RezovoNetworkAccessManager::addRedirect(const QRegExp& pattern, const QUrl& target)
{
    rewrites().emplace_back(pattern, target);
}

QString RezovoNetworkAccessManager::staticContentFor(const QUrl& url)
{
    // The text includes query and fragment, so a pattern has to cover them too, for example with a
    // trailing wildcard.
    const QString text = url.toString();
    for (auto& entry : staticContents())
        if (entry.first.exactMatch(text))
            return entry.second;
    return QString();
}

QUrl RezovoNetworkAccessManager::rewrittenUrl(const QUrl& url)
{
    // One pass only: the target is not matched again, so rewrites do not chain.
    const QString text = url.toString();
    for (auto& entry : rewrites())
        if (entry.first.exactMatch(text))
            return entry.second;
    return url;
}

QNetworkReply* RezovoNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                         QIODevice* outgoingData)
{
    // Looked up ahead of the local-only check, so a registered text can stand in for a network
    // address on an internal page too. The operation plays no part in the match.
    const QString content = staticContentFor(request.url());
    if (!content.isNull()) {
        auto* reply = new StaticContentNetworkReply;
        reply->setOrigin(operation, request);
        reply->setHtml(content);
        return reply;
    }
    const QUrl target = rewrittenUrl(request.url());
    // The target is tested, not the address asked for: a network address rewritten to a local file
    // passes, a local one rewritten to the network fails.
    if (m_localOnly && !isLocalAddress(target)) {
        // A scheme nobody serves: the reply fails without any input or output.
        return QNetworkAccessManager::createRequest(GetOperation, QNetworkRequest(QUrl(QStringLiteral("blocked:"))));
    }
    if (target != request.url()) {
        // The copy keeps the headers and attributes of the request; only the address changes.
        QNetworkRequest moved(request);
        moved.setUrl(target);
        return QNetworkAccessManager::createRequest(operation, moved, outgoingData);
    }
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}

StaticContentNetworkReply::StaticContentNetworkReply(QObject* parent) : QNetworkReply(parent) {}

StaticContentNetworkReply::~StaticContentNetworkReply() = default;

void StaticContentNetworkReply::setOrigin(QNetworkAccessManager::Operation operation, const QNetworkRequest& request)
{
    // These setters are protected in QNetworkReply, so the manager has to go through this method.
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
}

void StaticContentNetworkReply::setHtml(const QString& html)
{
    setContent(html.toUtf8(), "text/html");
}

void StaticContentNetworkReply::setContent(const QByteArray& content, const QByteArray& contentType)
{
    m_content = content;
    m_offset = 0;
    // Unbuffered keeps QIODevice from reading ahead, so m_offset marks how far the reader has
    // come.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setHeader(QNetworkRequest::ContentTypeHeader, QVariant(contentType));
    setHeader(QNetworkRequest::ContentLengthHeader, QVariant(m_content.size()));
    // The signals wait for the event loop, because the caller can connect to the reply only after
    // createRequest has returned. With the reply as context, the timers do nothing once it is
    // deleted.
    QTimer::singleShot(0, this, &StaticContentNetworkReply::readyRead);
    QTimer::singleShot(0, this, [this] {
        // Set before the signal, so that a handler of finished() already sees isFinished() true.
        setFinished(true);
        emit finished();
    });
}

qint64 StaticContentNetworkReply::bytesAvailable() const
{
    // The base's count covers bytes QIODevice holds itself, such as those put back by ungetChar.
    // With 10 bytes of content, 4 read and none held, the result is 6.
    return m_content.size() - m_offset + QNetworkReply::bytesAvailable();
}

qint64 StaticContentNetworkReply::readData(char* data, qint64 maxSize)
{
    // For a sequential device -1 means that no more data will come, while 0 would only mean none
    // for now.
    if (m_offset >= m_content.size())
        return -1;
    // Ten bytes read four at a time give 4, 4 and 2, then -1.
    const qint64 count = qMin(maxSize, qint64(m_content.size()) - m_offset);
    memcpy(data, m_content.constData() + m_offset, size_t(count));
    m_offset += count;
    return count;
}

RezovoWebPage::RezovoWebPage(QObject* parent) : QWebPage(parent)
{
    m_manager = new RezovoNetworkAccessManager(this);
    setNetworkAccessManager(m_manager);
    QWebSettings* web = settings();
    web->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    web->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    web->setAttribute(QWebSettings::JavascriptCanAccessClipboard, false);
    web->setAttribute(QWebSettings::DeveloperExtrasEnabled, false);
    // Scripts stay off until the first internal document commits.
    applyTrust(false, QUrl());
    // The document that commits takes the trust decided for it; a load that
    // fails leaves the trust of the document that stays.
    connect(mainFrame(), &QWebFrame::urlChanged, this, [this](const QUrl& url) {
        // A change of fragment inside the internal document can reach neither branch, and the
        // trust stays. Otherwise trust comes on only for the address that was judged, and goes off
        // for any other document.
        if (m_pendingInternal && sameDocument(url, m_pendingUrl))
            applyTrust(true, url);
        else if (!isInternalDocument(url))
            applyTrust(false, QUrl());
        // A verdict serves one commit; left standing, it could vouch for a later document at that
        // address.
        m_pendingInternal = false;
    });
}

RezovoWebPage::~RezovoWebPage() = default;

void RezovoWebPage::applyTrust(bool internal, const QUrl& url)
{
    // The one place that changes the trust. Flag, address, web settings and manager mode must move
    // together, or a page could run scripts while its requests still reach the network.
    m_internal = internal;
    m_internalUrl = internal ? url : QUrl();
    QWebSettings* web = settings();
    web->setAttribute(QWebSettings::JavascriptEnabled, internal);
    web->setAttribute(QWebSettings::PluginsEnabled, internal);
    // Another manager may have replaced (and deleted) the page's own.
    if (m_manager)
        m_manager->setLocalOnly(internal);
}

bool RezovoWebPage::isInternalDocument(const QUrl& url) const
{
    return m_internal && sameDocument(url, m_internalUrl);
}

void RezovoWebPage::expectGeneratedDocument(const QUrl& base)
{
    // Call this directly before the load: the next navigation of the main frame uses up the mark,
    // whatever its address.
    m_generatedBase = base;
    m_generatedPending = true;
}

bool RezovoWebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    const QUrl url = request.url();
    // The text of a generated document is not what its base address holds.
    const bool substituted =
        m_generatedPending && frame == mainFrame() && type == NavigationTypeOther && sameDocument(url, m_generatedBase);
    const bool generated = substituted && url.scheme() == QLatin1String("dynamic");
    // Cleared on a mismatch too, so that an old expectation cannot vouch for a later document.
    if (frame == mainFrame())
        m_generatedPending = false;
    if (url.scheme() == QLatin1String("https")) {
        // A page from outside reaches the system's browser only by a click,
        // not by a frame, a refresh or a script of its own.
        if (m_internal || type == NavigationTypeLinkClicked)
            QDesktopServices::openUrl(url);
        return false;
    }
    // With link delegation on, the base class emits linkClicked and refuses. Asking it before the
    // verdict is stored keeps a refused load from changing the trust.
    if (!QWebPage::acceptNavigationRequest(frame, request, type))
        return false;
    // A new window is never made: the page shown keeps its trust.
    if (!frame)
        return false;
    const bool internal = generated || (!substituted && isInternalPageUrl(url));
    // Frames share the page's settings: in a page without scripts they run none either, so any
    // address may load there.
    if (frame != mainFrame()) {
        // A frame inside a page that runs scripts shows only internal documents.
        return !m_internal || internal || url.scheme() == QLatin1String("about");
    }
    // Scripts go off at once for a document that is not internal; they come
    // on for an internal one when it commits.
    m_pendingInternal = internal;
    m_pendingUrl = url;
    if (!internal)
        applyTrust(false, QUrl());
    return true;
}

void RezovoWebPage::javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID)
{
    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // for the call.
    if (messageMask & 4)
        trace(nullptr, 1, "JavaScript: %s", message.toUtf8().constData());
    QWebPage::javaScriptConsoleMessage(message, lineNumber, sourceID);
}

bool RezovoWebPage::supportsExtension(Extension extension) const
{
    // Without an error page of its own the page claims no error page, so the
    // toolkit's own failure handling stays.
    if (extension == ErrorPageExtension)
        return !m_errorPageHtml.isEmpty() || !m_errorPageUrl.isEmpty();
    return QWebPage::supportsExtension(extension);
}

bool RezovoWebPage::extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output)
{
    if (extension != ErrorPageExtension || !option || !output)
        return false;
    const auto* failure = static_cast<const ErrorPageExtensionOption*>(option);
    auto* page = static_cast<ErrorPageExtensionReturn*>(output);
    // Relative links of the inline text resolve against the failed address. A page read from a
    // file replaces this with its own address, so that its images and styles are found beside it.
    page->baseUrl = failure->url;
    // The file goes before the inline text. An address with another scheme is not read and falls
    // through to that text.
    if (!m_errorPageUrl.isEmpty() && m_errorPageUrl.scheme() == QLatin1String("file")) {
        QFile file(m_errorPageUrl.toLocalFile());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        page->baseUrl = m_errorPageUrl;
        page->content = stream.readAll().toUtf8();
        return true;
    }
    if (!m_errorPageHtml.isEmpty()) {
        page->content = m_errorPageHtml.toUtf8();
        return true;
    }
    return false;
}

RezovoWebView::RezovoWebView(QWidget* parent) : QWebView(parent)
{
    m_page = new RezovoWebPage(this);
    setPage(m_page);
    connect(m_page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
            &RezovoWebView::javaScriptWindowObjectCleared);
    connect(m_page, &QWebPage::linkHovered, this, &RezovoWebView::linkHovered);
    // A document without scripts never clears its window object: the object
    // of the internal page before it goes when it commits.
    connect(m_page->mainFrame(), &QWebFrame::urlChanged, this, [this](const QUrl& url) {
        // The page connected its own handler in its constructor, and Qt runs slots in the order of
        // connection, so the trust is already up to date here.
        if (!m_page->isInternalDocument(url)) {
            delete m_scriptObject.data();
            m_scriptObject = nullptr;
        }
    });
    m_baseZoomFactor = 1.0;
    setZoomFactor(1.0);
}

RezovoWebView::~RezovoWebView()
{
    // The QPointer is null if the object was deleted elsewhere, and deleting null does nothing.
    delete m_scriptObject.data();
}

void RezovoWebView::setErrorPageUrl(const QUrl& url)
{
    m_page->setErrorPageUrl(url);
}

void RezovoWebView::setErrorPageHtml(const QString& html)
{
    m_page->setErrorPageHtml(html);
}

bool RezovoWebView::isInternalPage() const
{
    // Asks about the committed address, so a load still under way does not count yet.
    return m_page->isInternalDocument(m_page->mainFrame()->url());
}

void RezovoWebView::setGeneratedHtml(const QString& html, const QUrl& baseUrl)
{
    // Must come before setHtml, whose navigation is judged by this mark.
    m_page->expectGeneratedDocument(baseUrl);
    setHtml(html, baseUrl);
}

QObject* RezovoWebView::createScriptObject()
{
    // The view owns and deletes the result, so an override must return a new object each time, or
    // null to publish none.
    return createPageScriptObject(this);
}

void RezovoWebView::javaScriptWindowObjectCleared()
{
    // A cleared window object means a new script world, so the object of the previous document
    // goes first, even if no new one follows.
    delete m_scriptObject.data();
    m_scriptObject = nullptr;
    QWebFrame* frame = m_page->mainFrame();
    if (!m_page->isInternalDocument(frame->url()))
        return;
    QObject* object = createScriptObject();
    if (!object)
        return;
    // Stored before the signal, so listeners can use scriptObject(); the signal comes before
    // publication, so they are connected before a script can call the object. The frame does not
    // take ownership.
    m_scriptObject = object;
    emit javaScriptRezovoObjectCreated(object);
    frame->addToJavaScriptWindowObject(QStringLiteral("rezovo"), object);
}

void RezovoWebView::linkHovered(const QString& link, const QString& title, const QString& textContent)
{
    (void)title;
    (void)textContent;
    showStatusMessage(link);
}

RezovoWebWidget::RezovoWebWidget(QWidget* parent) : RezovoWebView(parent) {}

RezovoWebWidget::~RezovoWebWidget() = default;

void RezovoWebWidget::setSharedStyle(const QString& style)
{
    sharedWidgetStyle = style;
}

QString RezovoWebWidget::styledDocument(const QString& body) const
{
    const QFont widgetFont = font();
    const QString size = QString::number(widgetFont.pointSize());
    // Order matters: at equal specificity later CSS rules win, so the shared style overrides the
    // font rules and the extra style overrides both. Tables get their own size because a document
    // without a doctype does not pass the body's font size on to them. A 9 point Arial gives
    // "font-family: Arial; font-size: 9pt;". The body is inserted as markup, so plain text must
    // come in escaped.
    return QLatin1String("<html>") + QLatin1String("<head><style>") + QLatin1String("body { font-family: ") +
           widgetFont.family() + QLatin1String("; ") + QLatin1String("font-size: ") + size + QLatin1String("pt;") +
           QLatin1String(" }") + QLatin1String("table { ") + QLatin1String("font-size: ") + size +
           QLatin1String("pt;") + QLatin1String(" }") + sharedWidgetStyle + m_extraStyle +
           QLatin1String("</style></head>") + QLatin1String("<body>") + body + QLatin1String("</body></html>");
}

void RezovoWebWidget::setBodyHtml(const QString& body)
{
    // Not marked as generated, so the body gains no trust through this call.
    setHtml(styledDocument(body), QUrl());
}
