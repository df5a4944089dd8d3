/*
 * Reaches the main window's slots by name through Qt's meta-object system, so this code needs no
 * knowledge of the window's class. Calls to the window look it up anew, check that it has the slot
 * and then invoke it directly. The documented files come from a global store instead.
 */
#include "MainWindowCalls.h"

#include "app/services/HistoryManager.h"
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
    // indexOfMethod() expects a normalised signature, so callers write QString for a const
    // QString& parameter and leave out spaces.
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

} // namespace

QObject* createPageScriptObject(QObject* parent)
{
    QObject* object = nullptr;
    QWidget* window = mainWidget();
    // A direct call has run the slot by the time invokeMethod() returns, so object is filled in; a
    // queued one could not return a value.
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
    // Package list, category, title.
    return g_packageFiles ? g_packageFiles->items(17, 9, 1) : QList<Bookmark>();
}

QObject* documentedFilesStore()
{
    return g_packageFiles;
}

void addToHistory(HistoryManager* history, Bookmark& bookmark)
{
    if (history)
        history->addItem(bookmark);
}
