#pragma once

// Windows whose whole content is one web page: the modal web dialog that takes
// its size and place from its style text and from its saved geometry, the
// registry that opens dialogs from actions, and the dockable web tool window
// with its dock site per perspective. Also the icon loader of the GUI
// definition's web windows and dialogs, and the rule of which URLs they load.

#include "WebStyle.h"

#include "gui/docking/RezovoDockWindow.h"

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QUrl>

class EnvironmentPropertyValue;
class PropertyClass;
class QWebInspector;
class RezovoAction;
class RezovoWebView;

// The icon of an image file; "svg" files (any letter case) are drawn by an
// SVGIconEngine. Macros in the path are expanded.
QIcon iconFromFile(const QString& path);
// The URL a window or dialog of the GUI definition loads for its expanded
// "url" text: a file inside the installation, or an http or https address;
// an empty URL for anything else.
QUrl webWindowUrl(const QString& expandedText);

class RezovoWebViewDialog : public QDialog {
    Q_OBJECT
public:
    RezovoWebViewDialog(const QUrl& url, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~RezovoWebViewDialog() override;

    RezovoWebView* view() const { return m_view; }
    // Replaces the style; the next first layout of the page applies it.
    void setStyle(const Style& style);
    void setStyle(const QString& text) { setStyle(parseStyle(text)); }
    const Style& style() const { return m_style; }
    void setDebugEnabled(bool enabled) { m_debug = enabled; }
    bool debugEnabled() const { return m_debug; }
    QWebInspector* inspector() const { return m_inspector; }
    // True until the style was applied after the last setStyle.
    bool stylePending() const { return m_stylePending; }
    EnvironmentPropertyValue* geometryValue() const { return m_geometryValue; }
    // Sizes and places the dialog as its style and saved geometry say.
    void applyStyle();

public slots:
    void initialLayoutCompleted();
    void javaScriptRezovoObjectCreated(QObject* object);
    void closeWindowRequested(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    RezovoWebView* m_view = nullptr;
    QWebInspector* m_inspector = nullptr;
    bool m_debug = false;
    Style m_style;
    bool m_stylePending = true;
    PropertyClass* m_geometryClass = nullptr;
    EnvironmentPropertyValue* m_geometryValue = nullptr;
    bool m_pendingClose = false;
};

class RezovoWebViewDialogFactory : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QUrl url;
        Style style;
        QPointer<QObject> action;
    };

    static RezovoWebViewDialogFactory* instance();

    // Registers (or replaces) the dialog of the name; an empty name or URL
    // registers nothing. The action's activated() opens it.
    void registerDialog(const QString& name, const QUrl& url, const Style& style, QObject* action);
    void addDialog(const QString& name, const QUrl& url, const Style& style, QObject* action)
    {
        registerDialog(name, url, style, action);
    }
    const QMap<QString, Entry>& entries() const { return m_entries; }
    // The result of the dialog of that name, -1 when there is none.
    int openByName(const QString& name);
    int open(const QString& name, const Entry& entry);

public slots:
    void openDialog();

private:
    RezovoWebViewDialogFactory() = default;
    QMap<QString, Entry> m_entries;
};

class RezovoWebViewDockWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    // Caption and icon from the style's "caption" and "icon".
    RezovoWebViewDockWindow(const Style& style, const QString& windowName, QWidget* parent = nullptr,
                            const char* name = nullptr, unsigned flags = 0);
    RezovoWebViewDockWindow(const QString& caption, const QString& styleText, const QIcon& icon,
                            const QString& windowName, QWidget* parent = nullptr, const char* name = nullptr,
                            unsigned flags = 0);
    ~RezovoWebViewDockWindow() override;

    RezovoWebView* view() const { return m_view; }
    void setFollowPageTitle(bool follow) { m_followPageTitle = follow; }
    void setDebugEnabled(bool enabled) { m_debug = enabled; }
    QWebInspector* inspector() const { return m_inspector; }
    QString defaultDockSite(const QString& perspective) override;

public slots:
    void pageTitleChanged(const QString& title);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();

    RezovoWebView* m_view = nullptr;
    bool m_followPageTitle = true;
    Style m_style;
    QWebInspector* m_inspector = nullptr;
    bool m_debug = false;
};
