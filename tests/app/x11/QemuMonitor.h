#pragma once

// qemu's human monitor on a local socket, for the x11 tests that check what
// the environment shows against the machine's own state, and the wait for a
// debug session's stop that reads the program counter there.

#include "QvRezovoX11.h"

#include "tests/target/gdb/QemuTarget.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <string>
#include <vector>

namespace qvx11 {

class QemuMonitor {
public:
    // Connects to the monitor qemu serves at the path ("-monitor
    // unix:<path>,server,nowait") and reads its first prompt.
    bool connect(const QString& path)
    {
        for (int attempt = 0; attempt < 50 && m_socket.state() != QLocalSocket::ConnectedState; ++attempt) {
            m_socket.connectToServer(path);
            if (!m_socket.waitForConnected(200))
                QThread::msleep(100);
        }
        return m_socket.state() == QLocalSocket::ConnectedState && !answer(QByteArray()).isNull();
    }

    // The answer to one command, up to the next prompt; null when none came.
    QByteArray answer(const QByteArray& command)
    {
        if (!command.isEmpty()) {
            m_socket.write(command + "\n");
            m_socket.flush();
        }
        QByteArray text;
        QElapsedTimer clock;
        clock.start();
        while (!text.contains("(qemu) ") && clock.elapsed() < 10000) {
            if (m_socket.bytesAvailable() || m_socket.waitForReadyRead(200))
                text += m_socket.readAll();
        }
        return text.contains("(qemu) ") ? text : QByteArray();
    }

    // The program counter; 0 when the monitor did not say.
    quint32 pc()
    {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("R15=([0-9a-fA-F]{8})"))
                                                  .match(QString::fromLatin1(answer("info registers")));
        return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
    }

    // The word at the physical address, -1 when the monitor gives none.
    qint64 word(quint32 address)
    {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(":\\s*0x([0-9a-fA-F]{8})"))
                .match(QString::fromLatin1(answer("xp /1wx 0x" + QByteArray::number(address, 16))));
        return match.hasMatch() ? qint64(match.captured(1).toUInt(nullptr, 16)) : -1;
    }

private:
    QLocalSocket m_socket;
};

// qemu-system-arm on the machine, halted before its first instruction with
// its GDB stub on a free loopback port, and its monitor served on a local
// socket at the path; the rest follows ("-kernel", file).
inline std::vector<std::string> qemuWithMonitor(const std::string& machine, const QString& monitorPath,
                                                const std::vector<std::string>& rest)
{
    return qemutarget::qemuMachineArguments(machine, "unix:" + monitorPath.toStdString() + ",server,nowait", rest);
}

// Waits for the window's title to say the session stopped with qemu's
// program counter moved from *last; the new counter, also left in *last, or
// 0 when none came within the time. The step's screenshot is taken settleMs
// after the stop, once the windows have had time to show it.
inline quint32 waitForStop(QemuMonitor& monitor, const QString& window, const QString& step, quint32* last,
                           int timeoutMs = 60000, int settleMs = 0)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QThread::msleep(250);
        const QString name = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
        if (!name.endsWith(QLatin1String("(Stopped)")))
            continue;
        const quint32 pc = monitor.pc();
        if (pc != 0 && pc != *last) {
            *last = pc;
            if (settleMs > 0)
                QThread::msleep(settleMs);
            screenshot(window, step);
            return pc;
        }
    }
    screenshot(window, step);
    return 0;
}

} // namespace qvx11
