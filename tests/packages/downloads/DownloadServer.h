#pragma once

// nginx on a free loopback port with the locations the download tests need:
// static files with ranges, a rate-limited folder, redirect chains, a
// location that wants proxy authentication, a 404 with a body. Its access
// log records, one line per request, the fields the downloaders must send.
// kill() ends it with SIGKILL in the middle of a transfer; start() brings it
// back on the same port.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

namespace downloadtest {

// One request of the access log.
struct LoggedRequest {
    QString request;
    int status = 0;
    QString range;
    QString cacheControl;
    QString userAgent;
    QString proxyAuthorization;
    // When nginx was done with it (seconds since 1970) and how long it took.
    double finishedAt = 0;
    double seconds = 0;
};

class DownloadServer {
public:
    explicit DownloadServer(int slowRate = 1 << 20) : m_slowRate(slowRate)
    {
        m_program = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                                   {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        QDir().mkpath(root());
        QDir().mkpath(root() + QStringLiteral("/slow"));
        QDir().mkpath(root() + QStringLiteral("/proxied"));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0)) {
            m_port = probe.serverPort();
            probe.close();
        }
        start();
    }
    ~DownloadServer() { kill(); }

    QString root() const { return m_prefix.path() + QStringLiteral("/www"); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path)); }

    // Writes a file of the given size with a repeating, position-dependent
    // pattern under the served root.
    QByteArray addFile(const QString& path, qint64 size) const
    {
        QByteArray bytes(int(size), Qt::Uninitialized);
        quint32 state = 2463534242u ^ quint32(size);
        for (qint64 i = 0; i < size; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            bytes[int(i)] = char(state);
        }
        QFile file(root() + QLatin1Char('/') + path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return bytes;
    }

    bool start()
    {
        writeConfiguration();
        m_process.start(m_program, {QStringLiteral("-p"), m_prefix.path(), QStringLiteral("-c"),
                                    m_prefix.path() + QStringLiteral("/nginx.conf"), QStringLiteral("-e"),
                                    m_prefix.path() + QStringLiteral("/error.log")});
        if (!m_process.waitForStarted(5000))
            return false;
        for (int wait = 0; wait < 200 && m_process.state() == QProcess::Running; ++wait) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100))
                return true;
            QThread::msleep(25);
        }
        return false;
    }

    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The requests logged so far, oldest first.
    QList<LoggedRequest> requests() const
    {
        QList<LoggedRequest> result;
        QFile file(m_prefix.path() + QStringLiteral("/access.log"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('|');
            if (fields.size() < 6)
                continue;
            LoggedRequest request;
            request.request = QString::fromUtf8(fields[0]);
            request.status = fields[1].toInt();
            request.range = field(fields[2]);
            request.cacheControl = field(fields[3]);
            request.userAgent = field(fields[4]);
            request.proxyAuthorization = field(fields[5]);
            if (fields.size() >= 8) {
                request.finishedAt = fields[6].toDouble();
                request.seconds = fields[7].toDouble();
            }
            result << request;
        }
        return result;
    }
    // nginx logs a request once it is done with it, which may be just after
    // the client has its answer: the requests once at least `count` are
    // logged, or after two seconds.
    QList<LoggedRequest> requestsOnceLogged(int count) const
    {
        QElapsedTimer clock;
        clock.start();
        QList<LoggedRequest> logged = requests();
        while (logged.size() < count && clock.elapsed() < 2000) {
            QThread::msleep(10);
            logged = requests();
        }
        return logged;
    }
    void clearLog() const { QFile::resize(m_prefix.path() + QStringLiteral("/access.log"), 0); }

private:
    static QString field(const QByteArray& text) { return text == "-" ? QString() : QString::fromUtf8(text); }

    void writeConfiguration()
    {
        const QString temp = m_prefix.path();
        QFile file(temp + QStringLiteral("/nginx.conf"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(
            QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n"
                           "pid %1/nginx.pid;\nerror_log %1/error.log;\n"
                           "events { worker_connections 256; }\n"
                           "http {\n"
                           "  log_format probe '$request|$status|$http_range|$http_cache_control|$http_user_agent|"
                           "$http_proxy_authorization|$msec|$request_time';\n"
                           "  access_log %1/access.log probe;\n"
                           "  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"
                           "  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                           "  types { text/plain txt; application/octet-stream bin; }\n"
                           "  default_type application/octet-stream;\n"
                           "  server {\n    listen 127.0.0.1:%2;\n    root %3;\n"
                           "    location /slow/ { limit_rate %4; }\n"
                           "    location = /missing { return 404 \"nothing here\\n\"; }\n"
                           "    location = /three/a { return 302 /three/b; }\n"
                           "    location = /three/b { return 302 /three/c; }\n"
                           "    location = /three/c { return 302 /three/d; }\n"
                           "    location = /two/a { return 302 /two/b; }\n"
                           "    location = /two/b { return 302 /small.bin; }\n"
                           "    location /proxied/ {\n"
                           "      if ($http_proxy_authorization = \"\") {\n"
                           "        add_header Proxy-Authenticate 'Basic realm=\"test\"' always;\n"
                           "        return 407;\n      }\n    }\n"
                           "  }\n}\n")
                .arg(temp)
                .arg(m_port)
                .arg(root())
                .arg(m_slowRate)
                .toUtf8());
    }

    QTemporaryDir m_prefix;
    QString m_program;
    QProcess m_process;
    quint16 m_port = 0;
    int m_slowRate;
};

// Runs the event loop until the condition holds or the time is up.
template <typename Condition> bool waitFor(Condition condition, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace downloadtest
