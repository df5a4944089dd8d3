#pragma once

// RadozurWindow: the calculator pad, a reverse-Polish calculator for embedded
// programmers: a console for lines of commands and numbers under a display
// strip of the mode, the word width and the stack.

#include "RadozurState.h"

#include "gui/docking/RezovoDockWindow.h"

class ConsoleWidget;

// The display strip: mode and width badges, the stack with its top on the
// lowest line.
class RadozurDisplay : public QWidget {
public:
    explicit RadozurDisplay(QWidget* parent);

    void setState(const RadozurState& state);
    const RadozurState& state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RadozurState m_state;
};

class RadozurWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    RadozurWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                  const char* name = nullptr, unsigned flags = 0);
    ~RadozurWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    ConsoleWidget* console() const { return m_console; }
    RadozurDisplay* display() const { return m_display; }
    const RadozurState& state() const { return m_state; }

public slots:
    void inputReady(const QString& line);
    // Throws the failure text as a QString.
    void process(const QString& token);
    // Runs the command text of the sending widget's "command" property.
    void buttonClicked();

private:
    void apply(RadozurState::Effect effect);

    ConsoleWidget* m_console = nullptr;
    RadozurDisplay* m_display = nullptr;
    RadozurState m_state;
};
