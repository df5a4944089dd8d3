#pragma once

// DebugTerminalLink: the debug terminal as the target I/O server and the
// target services see it. Output goes to the debug terminal window when one
// is registered and is kept as the transcript; typed input waits here until
// the target reads it. The transcript holds the rows the window's pane holds
// at its largest backscroll: kTranscriptRows rows, the last one unfinished,
// a line longer than TextLogWidget::kMaxLineLength counting as the rows it
// is broken into; the oldest rows give way.

#include "target/io/TargetIOServer.h"

#include <QFile>
#include <QObject>
#include <QString>

class RezovoWindow;
class QWidget;

class DebugTerminalLink : public QObject, public TargetIOServerTerminalInterface {
    Q_OBJECT
public:
    // The largest "Debug Terminal/Backscroll Buffer Lines".
    static constexpr int kTranscriptRows = 10000;

    explicit DebugTerminalLink(RezovoWindow* window);

    void writeText(const QString& text) override;
    QString readLine() override;
    int completeLineCount() override;
    QChar readChar() override;
    bool charAvailable() override;

    // The terminal's own operations.
    void appendOutput(const QString& text) { writeText(text); }
    QChar takeInputChar();
    const QString& transcript() const;
    void clearTranscript();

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
    void appendTranscript(const QString& text);

    RezovoWindow* m_window;
    QString m_input;
    // Rows given way stay at the front, m_dropped characters of it, until
    // they outweigh the rest or the transcript is read.
    mutable QString m_transcript;
    mutable int m_dropped = 0;
    // Rows kept, the unfinished last one included, and that row's length.
    int m_rows = 1;
    int m_lastRowLength = 0;
    QFile m_log;
};
