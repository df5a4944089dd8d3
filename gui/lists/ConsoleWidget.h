#pragma once

// ConsoleWidget: a line-input console on the text pane. After a prompt the
// user types one line, which Return hands on through inputReady; earlier
// lines come back with Up and Down or from the history menu, and Tab
// completes the word being typed from an AutocompleteInterface.

#include "TextLogWidget.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>

class PropertyValue;

// The completions of a typed prefix.
class AutocompleteInterface {
public:
    virtual ~AutocompleteInterface() = default;
    virtual QStringList completions(const QString& prefix) = 0;
};

class ConsoleWidget : public TextLogWidget {
    Q_OBJECT
public:
    // At most this many lines are kept in the history.
    static constexpr int kMaxHistory = 100;

    // historySetting (a string list) seeds the history and keeps it; either
    // pointer may be null.
    ConsoleWidget(QWidget* parent, PropertyValue* historySetting, AutocompleteInterface* completer);
    ~ConsoleWidget() override;

    // Oldest first.
    const QStringList& history() const { return historyLines; }
    QString inputText() const { return input; }
    bool isInputEnabled() const { return inputEnabled; }
    // Appends a "History" submenu of the earlier lines, the latest first; a
    // choice puts the line back into the input.
    void addHistoryMenu(Q3PopupMenu* menu);
    // The open completion popup, or null.
    QMenu* completionMenu() const { return completions; }

    // Typed or pasted text: printable characters join the input, a line
    // break enters it.
    void keyInput(const QString& text) override;

public slots:
    // Ends a non-empty last line, shows the prompt and starts an empty input.
    void startInput(const QString& prompt);
    // The input becomes text (its printable characters).
    void setInputText(const QString& text);

signals:
    void inputReady(const QString& line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab completes while there is input and a completer.
    bool focusNextPrevChild(bool next) override;

private:
    void enterLine();
    void browseHistory(int step);
    void complete();
    void moveCaretToEnd();

    PropertyValue* setting;
    AutocompleteInterface* completer;
    QStringList historyLines;
    QString prompt;
    QString input;
    QString draft;
    int historyIndex = 0;
    bool inputEnabled = false;
    QPointer<QMenu> completions;
};
