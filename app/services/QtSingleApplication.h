#pragma once

// QtSingleApplication: the application object of a program that runs once per
// user. The first start holds a lock file and listens on a local socket in a
// directory only the user can enter; a later start finds the lock, hands its
// file arguments to the first one and ends.

#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class QtSingleApplication : public QApplication {
    Q_OBJECT

public:
    // appId names the program and version that must not run twice.
    QtSingleApplication(const QString& appId, int& argc, char** argv);
    ~QtSingleApplication() override;

    // True when another process of the same id and user holds the lock.
    bool isRunning() const;
    // Gives the instance up before the process ends: a start from now on
    // runs as the instance itself instead of handing over to this one.
    void releaseInstance();
    // Sends one message to the running instance; true when it answered
    // within the time. False in the instance that holds the lock, and for a
    // message longer than 4 KiB.
    bool sendMessage(const QString& message, int timeoutMs = 2000);
    QString id() const;

    // The socket's path; its lock file is this path with ".lock" appended.
    // Empty when no private directory could be had: then every start runs alone.
    QString serverName() const { return m_serverName; }
    // The program's arguments that are not options, as clean absolute paths.
    QStringList fileArguments() const;
    // Sends each file argument as its own message; true when all were answered.
    bool sendFileArguments(int timeoutMs = 2000);

signals:
    void messageReceived(const QString& message);

private:
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QString m_id;
    QString m_serverName;
    bool m_running = false;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    // The bytes received so far on each open connection.
    QHash<QLocalSocket*, QByteArray> m_received;
};
