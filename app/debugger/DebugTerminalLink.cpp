#include "DebugTerminalLink.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ToolWindowRoles.h"
#include "qtx/FileHelpers.h"

DebugTerminalLink::DebugTerminalLink(RezovoWindow* window) : QObject(window), m_window(window) {}

// The debug terminal window, when one is registered: what the user types
// there waits in the window.
QWidget* DebugTerminalLink::terminalWindow() const
{
    return m_window->toolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal));
}

void DebugTerminalLink::writeText(const QString& text)
{
    m_transcript += text;
    if (m_log.isOpen()) {
        m_log.write(text.toUtf8());
        m_log.flush();
    }
    if (QWidget* terminal = terminalWindow())
        QMetaObject::invokeMethod(terminal, "appendOutput", Q_ARG(QString, text));
    emit textAppended(text);
}

QString DebugTerminalLink::readLine()
{
    QWidget* terminal = terminalWindow();
    if (m_input.isEmpty() && terminal) {
        QString line;
        QMetaObject::invokeMethod(terminal, "readLine", Q_RETURN_ARG(QString, line));
        return line;
    }
    const int end = m_input.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return QString();
    const QString line = m_input.left(end);
    m_input.remove(0, end + 1);
    return line;
}

int DebugTerminalLink::completeLineCount()
{
    QWidget* terminal = terminalWindow();
    if (m_input.isEmpty() && terminal) {
        int count = 0;
        QMetaObject::invokeMethod(terminal, "completeLineCount", Q_RETURN_ARG(int, count));
        return count;
    }
    return m_input.count(QLatin1Char('\n'));
}

QChar DebugTerminalLink::readChar()
{
    QWidget* terminal = terminalWindow();
    if (m_input.isEmpty() && terminal) {
        QChar c;
        QMetaObject::invokeMethod(terminal, "readChar", Q_RETURN_ARG(QChar, c));
        return c;
    }
    return charAvailable() ? takeInputChar() : QChar();
}

bool DebugTerminalLink::charAvailable()
{
    if (!m_input.isEmpty())
        return true;
    bool available = false;
    if (QWidget* terminal = terminalWindow())
        QMetaObject::invokeMethod(terminal, "charAvailable", Q_RETURN_ARG(bool, available));
    return available;
}

QChar DebugTerminalLink::takeInputChar()
{
    const QChar c = m_input.at(0);
    m_input.remove(0, 1);
    return c;
}

bool DebugTerminalLink::openLogFile(const QString& name, bool truncate)
{
    closeLogFile();
    if (name.isEmpty())
        return true;
    // The name comes from a project property.
    return ::openLogFile(m_log, name, truncate);
}

void DebugTerminalLink::closeLogFile()
{
    if (m_log.isOpen())
        m_log.close();
}
