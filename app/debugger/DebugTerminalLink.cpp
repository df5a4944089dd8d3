/*
 * Carries the target's debug terminal traffic in both directions. Output passes through
 * writeText(), which adds it to the bounded transcript, copies it to an open log file, shows it in
 * the terminal window and then signals it. Input is read from m_input first, and the terminal
 * window is asked only while m_input is empty. Appending only advances an offset past rows that
 * have given way, and the characters are removed later in bulk.
 */
#include "DebugTerminalLink.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/lists/TextLogWidget.h"
#include "qtx/FileHelpers.h"

DebugTerminalLink::DebugTerminalLink(RezovoWindow* window) : QObject(window), m_window(window) {}

// The debug terminal window, when one is registered: what the user types
// there waits in the window.
QWidget* DebugTerminalLink::terminalWindow() const
{
    // Looked up on each call and not cached, so a window registered later is found at the next
    // read or write.
    return m_window->toolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal));
}

const QString& DebugTerminalLink::transcript() const
{
    // The pending removal is done here, in a const method, so the caller never sees rows that have
    // given way. The returned reference is the member itself and changes with later output.
    if (m_dropped > 0) {
        m_transcript.remove(0, m_dropped);
        m_dropped = 0;
    }
    return m_transcript;
}

void DebugTerminalLink::clearTranscript()
{
    m_transcript.clear();
    m_dropped = 0;
    m_rows = 1;
    m_lastRowLength = 0;
}

void DebugTerminalLink::appendTranscript(const QString& text)
{
    const int maximumLength = TextLogWidget::kMaxLineLength;
    m_transcript += text;
    // With a limit of 4, "abcde" and a line end count as the rows "abcd" and "e", and the line end
    // opens a third, empty row.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            ++m_rows;
            m_lastRowLength = 0;
        } else if (m_lastRowLength == maximumLength) {
            ++m_rows;
            m_lastRowLength = 1;
        } else {
            ++m_lastRowLength;
        }
    }
    const int size = m_transcript.size();
    const QChar* characters = m_transcript.constData();
    while (m_rows > kTranscriptRows) {
        // The oldest row, with its line end; never the last row.
        const int start = m_dropped;
        // Cuts rows by the same limit as the count above; if the two differed, m_rows would no
        // longer match the text.
        while (m_dropped < size && m_dropped - start < maximumLength && characters[m_dropped] != QLatin1Char('\n'))
            ++m_dropped;
        if (m_dropped < size && characters[m_dropped] == QLatin1Char('\n'))
            ++m_dropped;
        --m_rows;
    }
    // Waiting until over half the text is dead keeps the cost of moving characters low: of 100
    // characters, 51 dropped are removed, 50 are not.
    if (m_dropped > size / 2) {
        m_transcript.remove(0, m_dropped);
        m_dropped = 0;
    }
}

void DebugTerminalLink::writeText(const QString& text)
{
    // The transcript comes first, so a receiver of textAppended already finds the text in it.
    appendTranscript(text);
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
    // An unfinished line stays in m_input and a null string is returned. From "ab\ncd" the call
    // returns "ab" and leaves "cd".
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
    // This point is reached with typed input or with no window, so charAvailable() is true only
    // when m_input has a character to take.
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
    // The caller must make sure that m_input is not empty.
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
