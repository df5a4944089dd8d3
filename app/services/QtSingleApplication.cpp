#include "QtSingleApplication.h"

#include "SingleInstanceMessage.h"
#include "project/environment/UserDirectory.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A connection that sends no whole message within this time is dropped.
const int kConnectionTimeoutMs = 5000;
// Pause between attempts to reach a first instance that is still starting.
const int kConnectRetryMs = 50;

// A directory of this user that nobody else may enter (no symbolic link).
bool isPrivateDirectory(const QString& path)
{
    struct stat status;
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is the user's private directory, else the folder
// "run" of the root user directory, made 0700; empty when neither can be had.
QString socketDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateDirectory(runtime))
        return runtime;
    // Computed, not kept: the installation's configuration is not read yet.
    const QString root = computeRootUserDir();
    if (root.isEmpty() || !QDir().mkpath(root))
        return QString();
    const QString directory = root + QStringLiteral("/run");
    const QByteArray native = QFile::encodeName(directory);
    mkdir(native.constData(), 0700);
    struct stat status;
    if (lstat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid())
        chmod(native.constData(), 0700);
    return isPrivateDirectory(directory) ? directory : QString();
}

QString socketName(const QString& appId)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(appId.toUtf8());
    hash.addData(QByteArray(1, '\0'));
    hash.addData(QByteArray::number(qulonglong(getuid())));
    return QStringLiteral("single-") + QString::fromLatin1(hash.result().toHex().left(24));
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

} // namespace

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QApplication(argc, argv), m_id(appId)
{
    const QString directory = socketDirectory();
    if (directory.isEmpty()) {
        qWarning("No private directory for the instance socket: this start runs alone");
        return;
    }
    m_serverName = directory + QLatin1Char('/') + socketName(appId);
    m_lock = std::make_unique<QLockFile>(m_serverName + QStringLiteral(".lock"));
    // Held for the whole run: only a holder that no longer runs makes it stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_running = m_lock->error() == QLockFile::LockFailedError;
        if (!m_running)
            qWarning("Cannot create the instance lock of %s: this start runs alone", qPrintable(m_serverName));
        return;
    }
    // A socket file left by a crashed holder of the lock.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        qWarning("Cannot listen on %s: %s", qPrintable(m_serverName), qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &QtSingleApplication::acceptConnections);
}

QtSingleApplication::~QtSingleApplication()
{
    // Closing removes the socket file, which must happen while the lock still
    // guards the name: a later holder's socket has the same path.
    if (m_server)
        m_server->close();
}

void QtSingleApplication::releaseInstance()
{
    // The socket goes first, while the lock still guards its name.
    if (m_server)
        m_server->close();
    m_lock.reset();
}

bool QtSingleApplication::isRunning() const
{
    return m_running;
}

QString QtSingleApplication::id() const
{
    return m_id;
}

bool QtSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    if (!m_running)
        return false;
    const QByteArray frame = encodeSingleInstanceMessage(message);
    if (frame.isEmpty())
        return false;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(remainingMs(deadline)))
            break;
        // The first instance may hold the lock and not listen yet.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(qMin(kConnectRetryMs, remainingMs(deadline)));
    }
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return false;
    socket.disconnectFromServer();
    return true;
}

QStringList QtSingleApplication::fileArguments() const
{
    QStringList files;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).isEmpty() && !arguments.at(i).startsWith(QLatin1Char('-')))
            files.append(QDir::cleanPath(QFileInfo(arguments.at(i)).absoluteFilePath()));
    return files;
}

bool QtSingleApplication::sendFileArguments(int timeoutMs)
{
    bool answered = true;
    for (const QString& file : fileArguments())
        answered = sendMessage(file, timeoutMs) && answered;
    return answered;
}

void QtSingleApplication::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        m_received.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        readMessage(socket);
    }
}

void QtSingleApplication::readMessage(QLocalSocket* socket)
{
    const auto found = m_received.find(socket);
    if (found == m_received.end())
        return;
    QByteArray& received = found.value();
    // Never more than one frame is read, and a count beyond the limit ends the connection.
    for (;;) {
        const int size = singleInstanceFrameSize(received);
        if (size < 0) {
            m_received.erase(found);
            socket->abort();
            return;
        }
        const int wanted = size == 0 ? 4 : size;
        if (received.size() >= wanted && size != 0)
            break;
        const QByteArray more = socket->read(wanted - received.size());
        if (more.isEmpty())
            return;
        received.append(more);
    }
    const QString message = decodeSingleInstanceMessage(received);
    m_received.erase(found);
    socket->write(message.isEmpty() ? "0" : "1");
    socket->disconnectFromServer();
    if (!message.isEmpty())
        emit messageReceived(message);
}
