#include "RezovoApplication.h"

#include "DeferredAction.h"
#include "DeferredFocusEvent.h"
#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/core/EnvironmentSettings.h"
#include "qtx/Directories.h"

#include <QFileInfo>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QPalette>

bool RezovoApplication::s_restartRequested = false;

namespace {

int eventNesting = 0;
bool eventsAllowed = true;

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

RezovoApplication::RezovoApplication(int& argc, char** argv) : QtSingleApplication(instanceId(), argc, argv)
{
    // The installation's plug-ins first; the system's stay, or the toolkit
    // has no platform plug-in.
    if (!rezovoDir().isEmpty()) {
        QStringList paths = libraryPaths();
        paths.prepend(rezovoDir() + QStringLiteral("/bin"));
        setLibraryPaths(paths);
    }
    setAttribute(Qt::AA_DontShowIconsInMenus);
    QPalette shadowed = palette();
    shadowed.setBrush(QPalette::All, QPalette::Shadow, QBrush(QColor(0x696969)));
    setPalette(shadowed);
}

RezovoApplication::~RezovoApplication() = default;

QString RezovoApplication::instanceId()
{
    return QString::fromUtf8(ideOwner()) + QLatin1Char(' ') + QString::fromUtf8(ideBranding()) + QLatin1Char(' ') +
           QString::fromUtf8(releaseVersion());
}

void RezovoApplication::discardToolkitMessages()
{
    qInstallMessageHandler(discardMessage);
}

QStringList RezovoApplication::takePendingFiles()
{
    QStringList files;
    files.swap(m_pendingFiles);
    return files;
}

bool RezovoApplication::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key press comes here for the window first, then again for its
        // focus widget: only the widget's delivery counts.
        if (!receiver->isWidgetType())
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
            key->accept();
            if (g_rezovoWindow)
                QMetaObject::invokeMethod(g_rezovoWindow, "helpHelpClicked");
        } else if ((modifiers == Qt::AltModifier || modifiers == (Qt::AltModifier | Qt::ShiftModifier)) && g_actions) {
            int sequence = key->key() | Qt::ALT;
            if (modifiers & Qt::ShiftModifier)
                sequence |= Qt::SHIFT;
            if (g_actions->activateByKey(QKeySequence(sequence)))
                key->accept();
        } else if (key->key() == Qt::Key_W && modifiers == Qt::ControlModifier) {
            if (g_rezovoWindow)
                QMetaObject::invokeMethod(g_rezovoWindow, "windowCloseFocused");
            key->accept();
        }
        break;
    }
    case QEvent::FileOpen: {
        const QString file = static_cast<QFileOpenEvent*>(event)->file();
        if (QFileInfo::exists(file)) {
            if (environmentSettings() && g_rezovoWindow)
                QMetaObject::invokeMethod(g_rezovoWindow, "openFile", Q_ARG(Path, Path(file)));
            else
                m_pendingFiles.append(file);
        }
        break;
    }
    case QEvent::ApplicationActivate: {
        QWidget* main = g_rezovoWindow;
        if (main && main->isMinimized())
            main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        break;
    }
    case QEvent::User:
        // Deferred events are posted to the application object; user events
        // of other receivers are theirs. Deferred events are dropped while
        // the application closes down.
        if (receiver != this)
            break;
        if (!closingDown()) {
            if (auto* deferred = dynamic_cast<DeferredAction*>(event)) {
                deferred->activate();
            } else if (auto* focus = dynamic_cast<DeferredFocusEvent*>(event)) {
                focus->deliver();
            }
        }
        return true;
    default:
        break;
    }
    return QtSingleApplication::notify(receiver, event);
}

void RezovoApplication::processEventsCounted(QEventLoop::ProcessEventsFlags flags, int maxTime)
{
    struct Nesting {
        Nesting() { ++eventNesting; }
        ~Nesting() { --eventNesting; }
    } nesting;
    QCoreApplication::processEvents(flags, maxTime);
}

bool RezovoApplication::isProcessingEventsNested()
{
    return eventNesting > 0;
}

bool RezovoApplication::eventProcessingAllowed()
{
    return eventsAllowed && !closingDown();
}

void RezovoApplication::setEventProcessingAllowed(bool allowed)
{
    eventsAllowed = allowed;
}
