#pragma once

// Test doubles of what the help windows and web views ask of the main
// window: a main window that records followed links and status messages and
// hands each web page a script object that counts its own calls, published
// as the process's main window while it lives.

#include "gui/core/MainWindowInterface.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class FakeScriptObject : public QObject {
    Q_OBJECT
public:
    explicit FakeScriptObject(QObject* parent) : QObject(parent) {}
    Q_INVOKABLE QString productName() const { return QStringLiteral("probe"); }
    Q_INVOKABLE void requestClose(int code) { emit closeWindowRequested(code); }

signals:
    void closeWindowRequested(int code);
};

// Receives what would go to the system's browser (QDesktopServices::setUrlHandler).
class UrlHandlerRecorder : public QObject {
    Q_OBJECT
public:
    QStringList urls;

public slots:
    void open(const QUrl& url) { urls.append(url.toString()); }
};

class FakeHelpMainWindow : public QWidget, public MainWindowInterface {
    Q_OBJECT
public:
    FakeHelpMainWindow() { setMainWindowInterface(this); }
    ~FakeHelpMainWindow() override
    {
        if (mainWindowInterface() == this)
            setMainWindowInterface(nullptr);
    }

    QWidget* mainWidget() const override { return const_cast<FakeHelpMainWindow*>(this); }
    void externalBrowserShowURL(const QString& url) override { externalUrls.append(url); }

    Q_INVOKABLE QObject* createRezovoScriptObject(QObject* parent)
    {
        auto* object = new FakeScriptObject(parent);
        scriptObjects.append(object);
        return object;
    }

    QStringList links;
    QStringList messages;
    QStringList externalUrls;
    QList<QPointer<FakeScriptObject>> scriptObjects;

public slots:
    void linkClicked(const QString& url) { links.append(url); }
    void showMessage(const QString& text) override { messages.append(text); }
};
