#include "DebugTerminalLink.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ToolWindowRoles.h"
#include "qtx/FileHelpers.h"

DebugTerminalLink::DebugTerminalLink(RezovoWindow* window) : QObject(window), m_window(window) {}

void DebugTerminalLink::writeText(const QString& text)
{
    m_transcript += text;
    if (m_log.isOpen()) {
        m_log.write(text.toUtf8());
        m_log.flush();
    }
    if (QWidget* terminal = m_window->toolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal)))
        QMetaObject::invokeMethod(terminal, "appendOutput", Q_ARG(QString, text));
    emit textAppended(text);
}

QString DebugTerminalLink::readLine()
{
    const int end = m_input.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return QString();
    const QString line = m_input.left(end);
    m_input.remove(0, end + 1);
    return line;
}

int DebugTerminalLink::completeLineCount()
{
    return m_input.count(QLatin1Char('\n'));
}

QChar DebugTerminalLink::readChar()
{
    return charAvailable() ? takeInputChar() : QChar();
}

bool DebugTerminalLink::charAvailable()
{
    return !m_input.isEmpty();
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
