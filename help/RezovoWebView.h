#pragma once

// The web view of every page of the environment and its companions: the page
// with its navigation policy, error page and console; the network access
// manager that answers requests from process-wide tables of static content
// and URL rewrites; the static reply; and the widget that shows an HTML body
// in a document styled with its font.
//
// Only internal pages run scripts and see the environment's script object
// "rezovo": files under the installation's html folder or the packages
// folder, documents the environment generated with a "dynamic://" base, and
// registered static replies. Every other page loads with scripts and plugins
// off, and the view reports for each followed link whether its page was
// internal.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegExp>
#include <QStringList>
#include <QUrl>
#include <QWebPage>
#include <QWebView>

// True when a page at the URL may run scripts and reach the environment:
// a local file under one of the internal folders, or a URL a registered
// static content pattern answers. A generated "dynamic://" document is
// internal only through RezovoWebView::setGeneratedHtml.
bool isInternalPageUrl(const QUrl& url);
// $(RezovoDir)/html and the packages folder, cleaned absolute paths.
QStringList internalPageFolders();

class RezovoNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit RezovoNetworkAccessManager(QObject* parent = nullptr);
    ~RezovoNetworkAccessManager() override;

    static void addStaticContent(const QRegExp& pattern, const QString& html);
    static void addRedirect(const QRegExp& pattern, const QUrl& target);
    // The HTML of the first static content pattern matching the whole URL
    // text; null when none matches.
    static QString staticContentFor(const QUrl& url);
    // The target of the first rewrite matching the whole URL text, else the URL.
    static QUrl rewrittenUrl(const QUrl& url);
    // While set, requests other than static content, local files, "data:"
    // and "qrc:" fail: a script, plugin or style sheet from the network
    // never reaches an internal page.
    void setLocalOnly(bool localOnly) { m_localOnly = localOnly; }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData = nullptr) override;

private:
    bool m_localOnly = false;
};

class StaticContentNetworkReply : public QNetworkReply {
    Q_OBJECT
public:
    explicit StaticContentNetworkReply(QObject* parent = nullptr);
    ~StaticContentNetworkReply() override;

    // The request the reply answers.
    void setOrigin(QNetworkAccessManager::Operation operation, const QNetworkRequest& request);
    void setHtml(const QString& html);
    void setContent(const QByteArray& content, const QByteArray& contentType);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void abort() override {}

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    QByteArray m_content;
    qint64 m_offset = 0;
};

class RezovoWebPage : public QWebPage {
    Q_OBJECT
public:
    explicit RezovoWebPage(QObject* parent = nullptr);
    ~RezovoWebPage() override;

    // Null once a manager set in its place deleted it.
    RezovoNetworkAccessManager* rezovoNetworkAccessManager() const { return m_manager; }
    void setErrorPageUrl(const QUrl& url) { m_errorPageUrl = url; }
    void setErrorPageHtml(const QString& html) { m_errorPageHtml = html; }
    QUrl errorPageUrl() const { return m_errorPageUrl; }
    QString errorPageHtml() const { return m_errorPageHtml; }

    bool extension(Extension extension, const ExtensionOption* option = nullptr,
                   ExtensionReturn* output = nullptr) override;
    bool supportsExtension(Extension extension) const override;

    // The main frame's document at this URL was accepted as internal.
    bool isInternalDocument(const QUrl& url) const;
    // The page now shown (or being loaded) is internal.
    bool isInternal() const { return m_internal; }
    // The next load of the main frame at the base URL is a generated document.
    void expectGeneratedDocument(const QUrl& base);

protected:
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;
    void javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID) override;

private:
    void applyTrust(bool internal, const QUrl& url);

    QPointer<RezovoNetworkAccessManager> m_manager;
    QUrl m_errorPageUrl;
    QString m_errorPageHtml;
    bool m_internal = false;
    QUrl m_internalUrl;
    bool m_pendingInternal = false;
    QUrl m_pendingUrl;
    QUrl m_generatedBase;
    bool m_generatedPending = false;
};

class RezovoWebView : public QWebView {
    Q_OBJECT
    Q_PROPERTY(bool internalPage READ isInternalPage)
public:
    explicit RezovoWebView(QWidget* parent = nullptr);
    ~RezovoWebView() override;

    RezovoWebPage* rezovoPage() const { return m_page; }
    double baseZoomFactor() const { return m_baseZoomFactor; }
    void setBaseZoomFactor(double factor) { m_baseZoomFactor = factor; }
    void setErrorPageUrl(const QUrl& url);
    void setErrorPageHtml(const QString& html);
    // The script object published as "rezovo"; null on a page that is not internal.
    QObject* scriptObject() const { return m_scriptObject; }
    // Whether the page a link was followed from is internal.
    bool isInternalPage() const;
    // Shows a document the environment generated; with a "dynamic://" base
    // it counts as internal, with any other base it does not (its text is
    // not the document at that address).
    void setGeneratedHtml(const QString& html, const QUrl& baseUrl);

signals:
    void javaScriptRezovoObjectCreated(QObject* object);

public slots:
    void javaScriptWindowObjectCleared();
    void linkHovered(const QString& link, const QString& title, const QString& textContent);

protected:
    // A new script object for the page; by default the main window's.
    virtual QObject* createScriptObject();

private:
    RezovoWebPage* m_page = nullptr;
    QPointer<QObject> m_scriptObject;
    double m_baseZoomFactor = 1.0;
};

class RezovoWebWidget : public RezovoWebView {
    Q_OBJECT
public:
    explicit RezovoWebWidget(QWidget* parent = nullptr);
    ~RezovoWebWidget() override;

    void setBodyHtml(const QString& body);
    void setExtraStyle(const QString& style) { m_extraStyle = style; }
    static void setSharedStyle(const QString& style);
    // The document setBodyHtml shows.
    QString styledDocument(const QString& body) const;

private:
    QString m_extraStyle;
};
