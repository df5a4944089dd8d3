#pragma once

// DebugTerminalLink: the debug terminal as the target I/O server and the
// target services see it. Output goes to the debug terminal window when one
// is registered and is kept as the transcript; typed input waits here until
// the target reads it.

#include "target/io/TargetIOServer.h"

#include <QFile>
#include <QObject>
#include <QString>

class RezovoWindow;
class QWidget;

class DebugTerminalLink : public QObject, public TargetIOServerTerminalInterface {
    Q_OBJECT
public:
    explicit DebugTerminalLink(RezovoWindow* window);

    void writeText(const QString& text) override;
    QString readLine() override;
    int completeLineCount() override;
    QChar readChar() override;
    bool charAvailable() override;

    // The terminal's own operations.
    void appendOutput(const QString& text) { writeText(text); }
    QChar takeInputChar();
    const QString& transcript() const { return m_transcript; }
    void clearTranscript() { m_transcript.clear(); }

    // The log file that receives a copy of the output: the open one is
    // closed, then the named one opened (truncated or appended to). An empty
    // name opens nothing and counts as success.
    bool openLogFile(const QString& name, bool truncate);
    void closeLogFile();
    bool logFileOpen() const { return m_log.isOpen(); }

public slots:
    // Text typed for the target; it is read before what waits in the
    // terminal window.
    void typeInput(const QString& text) { m_input += text; }

signals:
    void textAppended(const QString& text);

private:
    QWidget* terminalWindow() const;

    RezovoWindow* m_window;
    QString m_input;
    QString m_transcript;
    QFile m_log;
};
