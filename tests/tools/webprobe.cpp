// webprobe [--rezovo-dir DIR] URL: loads the URL in the environment's web view
// with DIR as the installation directory, waits for the load, and prints the
// view's title, the page's document.title as its scripts left it, whether the
// page was given the environment's object ("rezovo") and whether the view
// reports it as internal.

#include "help/RezovoWebView.h"

#include "qtx/Directories.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWebFrame>

#include <cstdio>

namespace {

// Gives an internal page a plain object, as the main window would give its own.
class ProbeView : public RezovoWebView {
public:
    QObject* createScriptObject() override { return new QObject(this); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--rezovo-dir")) {
        setRezovoDirFromExecutable(arguments.at(1) + QStringLiteral("/bin/webprobe"), 1);
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1) {
        fprintf(stderr, "usage: webprobe [--rezovo-dir DIR] URL\n");
        return 2;
    }
    const QString text = arguments.first();
    const QUrl url =
        QUrl(text).scheme().size() > 1 ? QUrl(text) : QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    ProbeView view;
    bool loaded = false;
    QObject::connect(&view, &QWebView::loadFinished, &app, [&] {
        loaded = true;
        app.quit();
    });
    QTimer::singleShot(30000, &app, &QApplication::quit);
    view.load(url);
    app.exec();
    if (!loaded) {
        fprintf(stderr, "webprobe: the page did not finish loading\n");
        return 1;
    }
    const QString documentTitle =
        view.page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.title")).toString();
    printf("title=%s\n", view.title().toUtf8().constData());
    printf("document.title=%s\n", documentTitle.toUtf8().constData());
    printf("rezovo=%s\n", view.scriptObject() ? "yes" : "no");
    printf("internal=%s\n", view.isInternalPage() ? "yes" : "no");
    return 0;
}
