/*
 * The constructor does all the work: it picks a port, writes a configuration for it, starts nginx
 * and waits until the port answers, with up to five attempts. Failure raises no error, so a test
 * asks isRunning() before it uses url(). The configuration, the connection check and url() share
 * m_port, which a new attempt overwrites.
 */
#pragma once

// A static HTTP server on loopback for tests: nginx in the foreground, one
// process, serving a folder on a free port of 127.0.0.1, with its
// configuration, logs and temporary files in a directory of its own. The
// destructor ends the process it started.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

class NginxServer {
public:
    explicit NginxServer(const QString& root)
    {
        // Given directories, findExecutable searches only these and not PATH, which often lacks
        // /usr/sbin for an ordinary user.
        const QString program = QStandardPaths::findExecutable(
            QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (program.isEmpty() || !m_prefix.isValid())
            return;
        for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
            // Port 0 lets the system choose a free port. The probe must close before nginx can
            // bind it, and another process may take it in between, hence the repeated attempts.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                continue;
            m_port = probe.serverPort();
            probe.close();
            writeConfiguration(root);
            m_process.start(program, {QStringLiteral("-p"), m_prefix.path(), QStringLiteral("-c"),
                                      m_prefix.path() + QStringLiteral("/nginx.conf"), QStringLiteral("-e"),
                                      m_prefix.path() + QStringLiteral("/error.log")});
            if (!m_process.waitForStarted(5000))
                continue;
            // A started process may not be listening yet; only an accepted connection counts as
            // running.
            for (int wait = 0; wait < 100 && m_process.state() == QProcess::Running; ++wait) {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, m_port);
                if (socket.waitForConnected(100)) {
                    m_running = true;
                    break;
                }
                QThread::msleep(50);
            }
            // QProcess refuses a second start while its process runs, so this one ends first.
            if (!m_running)
                stop();
        }
    }
    ~NginxServer() { stop(); }
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool isRunning() const { return m_running; }
    quint16 port() const { return m_port; }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path)); }

private:
    void writeConfiguration(const QString& root)
    {
        const QString temp = m_prefix.path();
        QFile file(temp + QStringLiteral("/nginx.conf"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        // With daemon and master process off, the server is the very process that m_process
        // started, so killing it leaves no worker behind.
        file.write(QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n"
                                  "pid %1/nginx.pid;\nerror_log %1/error.log;\n"
                                  "events { worker_connections 64; }\n"
                                  "http {\n  access_log off;\n  client_body_temp_path %1/body;\n"
                                  "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n"
                                  "  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                                  "  types { text/html htm html; text/plain txt; }\n"
                                  "  server { listen 127.0.0.1:%2; root %3; }\n}\n")
                       .arg(temp)
                       .arg(m_port)
                       .arg(root)
                       .toUtf8());
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        m_running = false;
    }

    // Declared before m_process and so destroyed after it: the directory outlives the process that
    // writes there.
    QTemporaryDir m_prefix;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
};
