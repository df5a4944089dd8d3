#include "MainWindowCalls.h"

#include "gui/core/MainWindowInterface.h"

#include <QMetaObject>
#include <QWidget>

namespace {

QWidget* mainWidget()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->mainWidget() : nullptr;
}

// The main window's slot of that signature, when it has one.
bool hasMethod(QObject* object, const char* signature)
{
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

} // namespace

QObject* createPageScriptObject(QObject* parent)
{
    QObject* object = nullptr;
    QWidget* window = mainWidget();
    if (hasMethod(window, "createRezovoScriptObject(QObject*)"))
        QMetaObject::invokeMethod(window, "createRezovoScriptObject", Qt::DirectConnection,
                                  Q_RETURN_ARG(QObject*, object), Q_ARG(QObject*, parent));
    return object;
}

void showStatusMessage(const QString& text)
{
    QWidget* window = mainWidget();
    if (hasMethod(window, "showMessage(QString)"))
        QMetaObject::invokeMethod(window, "showMessage", Qt::DirectConnection, Q_ARG(QString, text));
}

void followLink(const QString& url)
{
    QWidget* window = mainWidget();
    if (hasMethod(window, "linkClicked(QString)"))
        QMetaObject::invokeMethod(window, "linkClicked", Qt::DirectConnection, Q_ARG(QString, url));
}

QList<Bookmark> documentedFileEntries()
{
    return {};
}

QObject* documentedFilesStore()
{
    return nullptr;
}

void addToHistory(HistoryManager* history, Bookmark& bookmark)
{
    (void)history;
    (void)bookmark;
}
