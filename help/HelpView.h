#pragma once

// The help browser: HTMLView, the web view of a help page, which hands every
// followed link to the main window and maps the mouse's back and forward
// buttons to the browser's actions; HelpFindWidget, the find-in-page bar;
// HelpView, the header, page and find bar with the text-size setting; and
// HelpBrowser, the dockable tool window that holds one HelpView.

#include "RezovoWebView.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"

#include <QPoint>
#include <QWidget>

class HelpHeader;
class QToolButton;
class SearchBox;

class HTMLView : public RezovoWebView, public FindInterface {
    Q_OBJECT
public:
    explicit HTMLView(QWidget* parent = nullptr);
    ~HTMLView() override;

    bool find(const QRegExp& pattern, bool backwards, bool wholeWord) override;

signals:
    void linkClicked(const QString& link);
    void contextMenuRequested(const QPoint& globalPosition);

public slots:
    void urlLinkClicked(const QUrl& url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class HelpFindWidget : public QWidget {
    Q_OBJECT
public:
    explicit HelpFindWidget(QWidget* parent = nullptr);
    ~HelpFindWidget() override;

    // The search text; null while the bar is hidden.
    QString findText() const;
    bool matchCase() const;
    // Shows the bar for a new search.
    void start();
    SearchBox* searchBox() const { return m_searchBox; }
    QToolButton* matchCaseButton() const { return m_matchCase; }

signals:
    void find();
    void findNext();
    void findPrevious();

public slots:
    void cancelFind();
    void settingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SearchBox* m_searchBox = nullptr;
    QToolButton* m_matchCase = nullptr;
};

class HelpView : public QWidget, public URLInterface {
    Q_OBJECT
    Q_PROPERTY(bool internalPage READ isInternalPage)
public:
    HelpView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~HelpView() override;

    Bookmark url() override { return Bookmark(); }

    // Shows a documentation file ("path" or "path#anchor").
    void setUrl(const QString& path, const QString& title);
    // Shows a generated page with the URL text as its base; it is internal
    // only with a "dynamic://" base.
    void setHtml(const QString& html, const QString& title, const QString& url);
    void applyTextSize();
    QString urlText() const { return m_urlText; }
    QString title() const;
    HelpHeader* header() const { return m_header; }
    HTMLView* htmlView() const { return m_view; }
    HelpFindWidget* findWidget() const { return m_find; }
    // Whether the page a link was followed from is internal.
    bool isInternalPage() const;
    // The zoom factor of a text-size index (1.0 outside 0 to 4).
    static double textSizeFactor(int index);

signals:
    void message(const QString& text);
    void linkClicked(const QString& link);
    void highlighted(const QString& link);
    void contextMenuRequested(const QPoint& globalPosition);

public slots:
    void find();
    void setHelpTextSize(int index);
    void settingChanged(const QString& name);
    void findString();
    void findNextString();
    void findPreviousString();

private:
    QWebPage::FindFlags caseFlag() const;

    QString m_urlText;
    HTMLView* m_view = nullptr;
    HelpHeader* m_header = nullptr;
    HelpFindWidget* m_find = nullptr;
};

class HelpBrowser : public RezovoDockWindow {
    Q_OBJECT
public:
    HelpBrowser(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~HelpBrowser() override;

    HelpView* helpView() const { return m_view; }
    QString defaultDockSite(const QString& perspective) override;

signals:
    // The view's signals, passed on for the main window's wiring, which
    // connects the window it finds under its role.
    void message(const QString& text);
    void linkClicked(const QString& link);
    void highlighted(const QString& link);
    void contextMenuRequested(const QPoint& globalPosition);

private:
    HelpView* m_view = nullptr;
};

// The process's help browser; null until created.
extern HelpBrowser* g_helpBrowser;
