/*
 * Shares one source control provider between the window's code and a background status thread, and
 * logs and reports what its commands return. A status query copies its result into an event while
 * holding SourceControl's mutex, then posts it to the registered receiver or the main window.
 * Other code calls the provider inside a SourceControlExclusiveAccess, which lets a running query
 * and its result event finish before it takes the same mutex. The provider pointer, the query flag
 * and the lock count are atomics, readable without that mutex.
 */
#include "SourceControl.h"

#include "Services.h"
#include "app/mainwindow/RezovoWindow.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Pixmaps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The atomic protects only the pointer; calls on the provider itself need the mutex.
std::atomic<SourceCodeControlSystemInterface*> g_activeProvider{nullptr};
std::atomic<bool> g_queryRunning{false};
// Accesses may nest; the flag holds until the outermost one ends.
std::atomic<int> g_lockHeld{0};

RezovoWindow* mainWindow()
{
    // Null without a main window or when another class implements the interface.
    return dynamic_cast<RezovoWindow*>(mainWindowInterface());
}

QString providerText(const char* text)
{
    return QString::fromLocal8Bit(text ? text : "");
}

// "Command:" and the provider's last command, then the result under its
// label, masked and escaped for a message box.
QString failureText(const QString& resultLabel)
{
    // Declared outside the block so that the access ends before the caller opens its message box;
    // the provider is not held while the user reads.
    QString command;
    QString error;
    {
        // The status thread may be inside the provider: take it exclusively.
        SourceControlExclusiveAccess access;
        if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider()) {
            command = providerText(provider->lastCommand());
            error = providerText(provider->lastError());
        }
    }
    // Masking comes before escaping, so its patterns see the provider's text as it was written.
    return escapeMessageText(QStringLiteral("Command:\n\n") + maskSourceControlSecrets(command) +
                             QStringLiteral("\n\n") + resultLabel + QStringLiteral(":\n\n") +
                             maskSourceControlSecrets(error));
}

} // namespace

SourceControl::SourceControl() = default;

SourceControl::~SourceControl()
{
    // Destroying a QThread that is still running aborts the program.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

SourceControl& SourceControl::instance()
{
    static SourceControl object;
    return object;
}

SourceControl& sourceControl()
{
    return SourceControl::instance();
}

BuildLog* SourceControl::ensureLog()
{
    if (!m_log) {
        m_log = new BuildLog(nullptr, "Version Control");
        // Whoever destroys the log, the pointer is cleared and the next use makes a new one. The
        // count restarts because the open groups went with the old log.
        connect(m_log, &QObject::destroyed, this, [this] {
            m_log = nullptr;
            m_openGroups = 0;
        });
    }
    // A log made before the main window existed joins it on the next use.
    RezovoWindow* window = mainWindow();
    if (window && m_registeredWith != window) {
        m_registeredWith = window;
        window->connectMessageSource(m_log, QStringLiteral("Version Control"), nullptr);
    }
    return m_log;
}

BuildLogItem* SourceControl::beginGroup(const QString& text, int flags)
{
    BuildLogItem* item = ensureLog()->beginGroup(text, flags, -1);
    ++m_openGroups;
    return item;
}

void SourceControl::endGroup(const QString& text)
{
    BuildLog* log = ensureLog();
    // Without a current group there is nothing to end, and the call has no effect beyond creating
    // the log if needed.
    if (log->groupItem()) {
        log->endGroup(text, QString());
        if (m_openGroups > 0)
            --m_openGroups;
    }
}

void SourceControl::addClosedGroup(const QString& text, int flags)
{
    ensureLog()->addClosedGroup(text, flags);
}

void SourceControl::clearLog()
{
    // Unlike the other log calls, this one does not create a log just to empty it.
    if (m_log) {
        m_log->clear();
        m_openGroups = 0;
    }
}

void SourceControl::showLog()
{
    ensureLog();
    RezovoWindow* window = mainWindow();
    if (!window)
        return;
    if (auto* output = qobject_cast<OutputWindow*>(window->toolWindow(QStringLiteral("Output")))) {
        output->showPane(QStringLiteral("Version Control"));
        window->showWindow(output);
    }
}

// The log group stays open for the whole run: the command's messages are taken after any failure
// box and filed under it before it is closed.
void SourceControl::runExtraCommand(const QString& name)
{
    showLog();
    beginGroup(QStringLiteral("Running ") + name + QStringLiteral(" command "), 0x4000);
    bool ok = false;
    {
        // The status thread may be inside the provider: take it exclusively.
        SourceControlExclusiveAccess access;
        ok = services().sourceControl()->runProviderExtraCommand(name);
    }
    if (!ok)
        showSourceControlFailure(name + QStringLiteral(" failed"));
    for (const QString& message : services().sourceControl()->takeMessages())
        ensureLog()->addMessage(-1, ensureLog()->groupItem(), message, 0);
    endGroup(QString());
}

SourceControlBackgroundUpdateThread* SourceControl::statusThread()
{
    // Created on first use without a lock and kept until SourceControl is destroyed.
    if (!m_thread)
        m_thread = new SourceControlBackgroundUpdateThread;
    return m_thread;
}

SourceCodeControlSystemInterface* activeSourceControlProvider()
{
    return g_activeProvider.load();
}

void setActiveSourceControlProvider(SourceCodeControlSystemInterface* provider)
{
    g_activeProvider = provider;
}

bool sourceControlQueryRunning()
{
    return g_queryRunning.load();
}

void setSourceControlQueryRunning(bool running)
{
    g_queryRunning = running;
}

bool sourceControlLockHeld()
{
    return g_lockHeld.load() > 0;
}

QString maskSourceControlSecrets(const QString& text)
{
    static const QRegularExpression url(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^/\\s:@]*:)[^@\\s/]*@"));
    // Covers a value joined by = or :, up to the next white space: "--password=abc" becomes
    // "--password=****".
    static const QRegularExpression joined(QStringLiteral("((?:--|-|\\b)(?:password|passwd|pass|pw)(?:=|:))\\S*"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Covers a value given as the next word: "-pw abc" becomes "-pw ****". The dash is required,
    // so a sentence such as "password expired" stays readable.
    static const QRegularExpression separate(QStringLiteral("((?:^|\\s)--?(?:password|passwd|pass|pw)\\s+)\\S+"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(url, QStringLiteral("\\1****@"));
    masked.replace(joined, QStringLiteral("\\1****"));
    masked.replace(separate, QStringLiteral("\\1****"));
    return masked;
}

void showSourceControlFailure(const QString& heading)
{
    showRezovoMessageBox(3, mainWindow(), QString(), heading, failureText(QStringLiteral("Returned")), 1, 770, 0);
}

void reportSourceControlError(QWidget* parent)
{
    showRezovoMessageBox(3, parent ? parent : mainWindow(), QString(),
                         QStringLiteral("Source control operation failed"), failureText(QStringLiteral("Error")), 1);
}

SourceControlExclusiveAccess::SourceControlExclusiveAccess(QTimer* refreshTimer, bool backOff) : m_timer(refreshTimer)
{
    // Backing off comes before anything is touched: the timer keeps running, no lock is taken, and
    // the destructor then does nothing.
    if (backOff && g_lockHeld.load() > 0)
        return;
    // Stopped first, so it cannot fire while events are processed below.
    if (m_timer)
        m_timer->stop();
    SourceControlBackgroundUpdateThread* thread = sourceControl().statusThread();
    // Must come before the lock: run() needs the mutex to finish, so waiting while holding it
    // would never end.
    thread->wait();
    // The result event's handler clears the flag. A result nobody handles
    // must not freeze the window: after the posted events are delivered the
    // wait ends even with the flag still set.
    QElapsedTimer clock;
    clock.start();
    // User input stays queued meanwhile, so a click cannot start another command in the middle of
    // this one.
    while (g_queryRunning.load() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    sourceControl().mutex().lock();
    ++g_lockHeld;
    m_acquired = true;
}

SourceControlExclusiveAccess::~SourceControlExclusiveAccess()
{
    if (!m_acquired)
        return;
    if (m_timer) {
        // A zero single shot fires from the event loop, so its handler runs only after this
        // destructor has released the mutex.
        m_timer->setSingleShot(true);
        m_timer->start(0);
    }
    // Lowered before the unlock, so the next holder of the mutex does not count this access as
    // still held.
    --g_lockHeld;
    sourceControl().mutex().unlock();
}

SourceControlBackgroundUpdateThread::SourceControlBackgroundUpdateThread(QObject* parent) : QThread(parent)
{
    setObjectName(QStringLiteral("SourceControlBackgroundUpdateThread"));
}

SourceControlBackgroundUpdateThread::~SourceControlBackgroundUpdateThread()
{
    // run() uses this object's members, so it has to end before they are destroyed.
    wait();
}

void SourceControlBackgroundUpdateThread::setReceiver(QObject* receiver)
{
    QMutexLocker lock(&m_targetMutex);
    // A running query may still aim at the old receiver. Without a target, run() deletes the
    // result instead of posting it.
    if (m_target && m_target == m_receiver.data())
        m_target = nullptr;
    m_receiver = receiver;
}

// Runs one query at a time: after the wait no run() is active, so the path, error and status can
// be reset without a lock before start(). It does not raise the query-running flag itself.
void SourceControlBackgroundUpdateThread::queryStatus(const QString& relativePath)
{
    wait();
    {
        QMutexLocker lock(&m_targetMutex);
        // The target is fixed when the query starts; a receiver that is unset or already destroyed
        // is replaced by the main window.
        m_target = m_receiver ? m_receiver.data() : dynamic_cast<QObject*>(mainWindowInterface());
    }
    m_path = relativePath.toLocal8Bit();
    m_error.clear();
    m_status = SourceControlFileStatus();
    start(QThread::InheritPriority);
}

void SourceControlBackgroundUpdateThread::run()
{
    SourceControlStatusUpdateEvent* event = nullptr;
    {
        QMutexLocker lock(&sourceControl().mutex());
        SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
        // Without a provider the empty status is sent all the same, so the receiver still gets its
        // event.
        if (provider) {
            provider->fileStatus(m_path.constData(), &m_status);
            m_error = providerText(provider->lastError());
        }
        // Copied while the provider's texts are still valid.
        event = new SourceControlStatusUpdateEvent(m_status, QString::fromLocal8Bit(m_path), m_error);
    }
    // Posted under the target's mutex, so a receiver that unregisters
    // before it is destroyed never gets the event.
    QMutexLocker lock(&m_targetMutex);
    if (m_target) {
        // The event queue owns the event from here on, so only the path without a target deletes
        // it.
        QCoreApplication::postEvent(m_target, event);
        return;
    }
    delete event;
    // Nobody is left to handle the result and clear the flag.
    setSourceControlQueryRunning(false);
}

SourceControlStatusUpdateEvent::SourceControlStatusUpdateEvent(const SourceControlFileStatus& status,
                                                               const QString& relativePath, const QString& errorText)
    : QEvent(QEvent::Type(EventType)), m_path(relativePath), m_error(errorText)
{
    // The status holds bare pointers into the provider's texts, so each text is copied into
    // m_texts and m_status points at the copies. They are valid only as long as this event. A null
    // text becomes an empty one.
    const char* texts[4] = {status.providerStatus, status.localRevision, status.remoteRevision, status.lastAuthor};
    for (int i = 0; i < 4; ++i)
        m_texts[i] = QByteArray(texts[i] ? texts[i] : "");
    m_status.flags = status.flags;
    m_status.providerStatus = m_texts[0].constData();
    m_status.localRevision = m_texts[1].constData();
    m_status.remoteRevision = m_texts[2].constData();
    m_status.lastAuthor = m_texts[3].constData();
}

const QPixmap* SourceControlItemStatus::statusIcon() const
{
    switch (state) {
    case Unknown:
        return scPendingIcon();
    // Flags can be set together, so the order of the tests is the precedence: a file both modified
    // and in conflict shows the conflict icon.
    case Controlled:
        if (flags & SourceControlConflict)
            return scConflictIcon();
        if (flags & SourceControlModified)
            return scModifiedIcon();
        if (flags & SourceControlAdded)
            return scAddedIcon();
        if (flags & SourceControlRemoved)
            return scRemovedIcon();
        return scCleanIcon();
    default:
        return scNotControlledIcon();
    }
}

const QPixmap* SourceControlItemStatus::listIcon() const
{
    // The state and flags are first reduced to one column icon by sourceControlColumnIcon(); None
    // gives a null pixmap, which callers must expect.
    switch (sourceControlColumnIcon(state, flags)) {
    case SourceControlColumnIcon::Unknown:
        return sourceControlUnknownIcon();
    case SourceControlColumnIcon::UpdateAvailable:
        return sourceControlUpdateAvailableIcon();
    case SourceControlColumnIcon::Modified:
        return sourceControlModifiedIcon();
    case SourceControlColumnIcon::Clean:
        return sourceControlCleanIcon();
    case SourceControlColumnIcon::None:
        break;
    }
    return nullptr;
}
