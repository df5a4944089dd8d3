#pragma once

// TargetIOServerTerminal: the debug terminal, the console of the program on
// the target. Target output is shown (and copied to the log file when one is
// open); typed input is echoed and held until the target reads it, always
// below the newest output. TargetIOServerWindow is its dock window.

#include "PendingInput.h"

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/TextLogWidget.h"
#include "target/io/TargetIOServer.h"

#include <QFile>

class TargetIOServerTerminal : public TextLogWidget, public TargetIOServerTerminalInterface {
    Q_OBJECT
public:
    explicit TargetIOServerTerminal(QWidget* parent);
    ~TargetIOServerTerminal() override;

    void writeText(const QString& text) override;
    QString readLine() override;
    int completeLineCount() override { return input.completeLineCount(); }
    QChar readChar() override { return input.readChar(); }
    bool charAvailable() override { return input.charAvailable(); }

    // Closes the log file, then opens the path (when not empty) for writing
    // from its start. A symbolic link or anything but a regular file at the
    // path is refused; false when the file cannot be opened.
    bool setLogFile(const QString& path);
    bool isLogFileOpen() const { return logFile.isOpen(); }

    const PendingInput& pendingInput() const { return input; }

    void addContextMenuItems(Q3PopupMenu* menu) override;
    void keyInput(const QString& text) override;

public slots:
    void clear() override;
    void useWindowSystemColorsSettingChanged();
    void backscrollBufferLinesSettingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void toggleWindowSystemColors();

private:
    bool openLog();

    PendingInput input;
    QFile logFile;
    QString logPath;
};

class TargetIOServerWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    TargetIOServerWindow(const QString& caption, const QIcon& icon, const QString& windowName,
                         QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~TargetIOServerWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    TargetIOServerTerminal* terminal() const { return m_terminal; }

    // The terminal's operations for callers that find the window by its role
    // and reach it through the meta-object.
public slots:
    void writeText(const QString& text) { m_terminal->writeText(text); }
    void appendOutput(const QString& text) { m_terminal->writeText(text); }
    QString readLine() { return m_terminal->readLine(); }
    int completeLineCount() { return m_terminal->completeLineCount(); }
    QChar readChar() { return m_terminal->readChar(); }
    bool charAvailable() { return m_terminal->charAvailable(); }
    bool setLogFile(const QString& path) { return m_terminal->setLogFile(path); }
    void clear() { m_terminal->clear(); }
    // The terminal as the target I/O server takes it (a
    // TargetIOServerTerminalInterface*).
    void* terminalInterface() { return static_cast<TargetIOServerTerminalInterface*>(m_terminal); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TargetIOServerTerminal* m_terminal = nullptr;
};
