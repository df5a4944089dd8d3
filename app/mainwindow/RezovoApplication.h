#pragma once

// RezovoApplication: the windowed environment's application object. It finds
// a running instance through its base, sets the toolkit's global set-up,
// adds the application-wide keys (F1, Alt and Shift+Alt with action keys,
// Ctrl+W), keeps file-open requests that arrive before the main window, and
// delivers the environment's deferred events.

#include "app/services/QtSingleApplication.h"

#include <QEventLoop>
#include <QStringList>

class RezovoApplication : public QtSingleApplication {
    Q_OBJECT
public:
    enum DeviceType { AnyDevice = 0, StorageDevice = 1, SerialDevice = 2 };
    Q_ENUM(DeviceType)
    enum DeviceEvent { DeviceArrived = 0, DeviceRemoved = 1 };
    Q_ENUM(DeviceEvent)

    RezovoApplication(int& argc, char** argv);
    ~RezovoApplication() override;

    // The single-instance id: maker, branded name and release version.
    static QString instanceId();
    // Replaces the toolkit's message handler with one that discards every
    // message; the executable installs it, test programs never do.
    static void discardToolkitMessages();

    bool notify(QObject* receiver, QEvent* event) override;

    // Files the system asked to open before the main window existed.
    QStringList takePendingFiles();
    const QStringList& pendingFiles() const { return m_pendingFiles; }

    // Processes pending events for at most maxTime ms, counting the nesting.
    static void processEventsCounted(QEventLoop::ProcessEventsFlags flags, int maxTime);
    static bool isProcessingEventsNested();
    // Whether waits of other layers may process events (off while closing).
    static bool eventProcessingAllowed();
    static void setEventProcessingAllowed(bool allowed);

    // Asked by a command that needs the environment started again; the
    // executable starts a new process after its event loop ends.
    static void requestRestart() { s_restartRequested = true; }
    static bool restartRequested() { return s_restartRequested; }

signals:
    void deviceChange(RezovoApplication::DeviceType type, RezovoApplication::DeviceEvent event);

private:
    QStringList m_pendingFiles;
    static bool s_restartRequested;
};
