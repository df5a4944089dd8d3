#pragma once

// The process-wide source-control object: the mutex that serialises provider
// access between the GUI thread and the status thread, the "Version Control"
// log, the active provider, the flags of the background query, the scoped
// exclusive provider access, and the status thread with its result event.

#include "SourceControlTypes.h"

#include <QByteArray>
#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>

#include <atomic>

class BuildLog;
class BuildLogItem;
class QTimer;
class SourceControlBackgroundUpdateThread;

class SourceControl : public QObject {
    Q_OBJECT

public:
    SourceControl();
    ~SourceControl() override;

    static SourceControl& instance();

    QRecursiveMutex& mutex() { return m_mutex; }

    // Creates the log on first use and registers it with the main window as
    // the message source "Version Control".
    BuildLog* ensureLog();
    BuildLog* log() const { return m_log; }
    BuildLogItem* beginGroup(const QString& text, int flags);
    void endGroup(const QString& text);
    // A group opened and ended at once under the current group.
    void addClosedGroup(const QString& text, int flags);
    void clearLog();
    // Whether the log has an open group; safe from the status thread.
    bool hasOpenGroup() const { return m_openGroups.load() > 0; }

    // Runs the current provider's extra command in a log group of its own,
    // showing a failure box.
    void runExtraCommand(const QString& name);

    // The one status thread; made on first use.
    SourceControlBackgroundUpdateThread* statusThread();

public slots:
    void showLog();

private:
    QRecursiveMutex m_mutex;
    BuildLog* m_log = nullptr;
    QPointer<QObject> m_registeredWith;
    std::atomic<int> m_openGroups{0};
    SourceControlBackgroundUpdateThread* m_thread = nullptr;
};

SourceControl& sourceControl();

// The current provider's interface; null while none is current.
SourceCodeControlSystemInterface* activeSourceControlProvider();
void setActiveSourceControlProvider(SourceCodeControlSystemInterface* provider);

// Set while a background status query is outstanding (until its result is
// handled) and while GUI code holds the mutex through the exclusive access.
bool sourceControlQueryRunning();
void setSourceControlQueryRunning(bool running);
bool sourceControlLockHeld();

// The text with the password of every "scheme://user:password@" URL and the
// value of every password argument replaced by "****".
QString maskSourceControlSecrets(const QString& text);

// The box of a refused provider operation: heading, then the provider's
// last command and error, their secrets masked.
void showSourceControlFailure(const QString& heading);
// The failure box of a provider operation, over the main window unless a
// parent is given.
void reportSourceControlError(QWidget* parent = nullptr);

// Exclusive provider access for GUI code: stops the refresh timer, lets a
// running query finish and its result be handled, then holds the mutex and
// the lock-held flag until destroyed, restarting the timer. With backOff the
// access is refused (acquired() false) while another one holds the lock.
class SourceControlExclusiveAccess {
public:
    explicit SourceControlExclusiveAccess(QTimer* refreshTimer = nullptr, bool backOff = false);
    ~SourceControlExclusiveAccess();
    SourceControlExclusiveAccess(const SourceControlExclusiveAccess&) = delete;
    SourceControlExclusiveAccess& operator=(const SourceControlExclusiveAccess&) = delete;

    bool acquired() const { return m_acquired; }

private:
    QPointer<QTimer> m_timer;
    bool m_acquired = false;
};

// The background status query: one provider status call under the mutex,
// its result posted as a SourceControlStatusUpdateEvent.
class SourceControlBackgroundUpdateThread : public QThread {
    Q_OBJECT

public:
    explicit SourceControlBackgroundUpdateThread(QObject* parent = nullptr);
    ~SourceControlBackgroundUpdateThread() override;

    // The receiver of the result events; the main window when none is set.
    // A running query's result goes to the new receiver only when it was
    // bound for the old one's default: a receiver that is being destroyed
    // sets null and no event reaches it after this returns.
    void setReceiver(QObject* receiver);
    void queryStatus(const QString& relativePath);

protected:
    void run() override;

private:
    QPointer<QObject> m_receiver;
    QMutex m_targetMutex;
    QObject* m_target = nullptr; // under m_targetMutex
    SourceControlFileStatus m_status;
    QByteArray m_path;
    QString m_error;
};

// The result of one background query, with the provider's texts copied (its
// pointers are valid only until its next call, which may come before the
// event is handled).
class SourceControlStatusUpdateEvent : public QEvent {
public:
    enum { EventType = 9002 };

    SourceControlStatusUpdateEvent(const SourceControlFileStatus& status, const QString& relativePath,
                                   const QString& errorText);
    SourceControlStatusUpdateEvent(const SourceControlStatusUpdateEvent&) = delete;
    SourceControlStatusUpdateEvent& operator=(const SourceControlStatusUpdateEvent&) = delete;

    // The record with texts owned by the event.
    const SourceControlFileStatus& status() const { return m_status; }
    const QString& relativePath() const { return m_path; }
    const QString& errorText() const { return m_error; }

private:
    SourceControlFileStatus m_status;
    QByteArray m_texts[4];
    QString m_path;
    QString m_error;
};
