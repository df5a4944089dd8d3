#pragma once

// Shared fixtures of the help tests: a temporary installation directory with
// an html folder, set as $(RezovoDir) for the test, and waiting for a web
// view's load.

#include "qtx/Directories.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebView>

#include <gtest/gtest.h>

namespace helptest {

class Installation {
public:
    Installation()
    {
        QDir(dir.path()).mkpath(QStringLiteral("bin"));
        QDir(dir.path()).mkpath(QStringLiteral("html"));
        setRezovoDirFromExecutable(dir.path() + QStringLiteral("/bin/qvRezovo"), 1);
        root = rezovoDir();
    }
    // Writes a file under the installation; returns its absolute path.
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    QString html(const QString& relative) const { return root + QStringLiteral("/html/") + relative; }

    QTemporaryDir dir;
    QString root;
};

// Loads the URL and waits for the load to end; true when it ended.
inline bool loadAndWait(QWebView* view, const QUrl& url, int timeoutMs = 10000)
{
    QSignalSpy finished(view, &QWebView::loadFinished);
    view->load(url);
    return finished.wait(timeoutMs) || finished.count() > 0;
}

inline bool setHtmlAndWait(QWebView* view, const QString& html, const QUrl& base, int timeoutMs = 10000)
{
    QSignalSpy finished(view, &QWebView::loadFinished);
    view->setHtml(html, base);
    return finished.count() > 0 || finished.wait(timeoutMs);
}

inline QString evaluate(QWebView* view, const QString& script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script).toString();
}

} // namespace helptest
