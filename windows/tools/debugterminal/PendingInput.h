#pragma once

// PendingInput: what the user typed into the debug terminal and the target
// has not read yet. The last entry is the line being typed; every earlier one
// is a complete line ended by Enter. Never empty.

#include <QChar>
#include <QString>
#include <QStringList>

class PendingInput {
public:
    PendingInput() : lines(QString()) {}

    // Splits at "\n" keeping empty parts: the first part joins the line being
    // typed, each further part starts a new line.
    void type(const QString& text);
    // Removes the last character of the line being typed; false when it is
    // empty (a complete line cannot be edited).
    bool backspace();
    void clear() { lines = QStringList(QString()); }

    // The first complete line, empty (not null) for an empty line; a null
    // text when none waits.
    QString readLine();
    int completeLineCount() const { return lines.size() - 1; }
    // One character; '\n' ends a complete line; 0 when none waits.
    QChar readChar();
    bool charAvailable() const { return lines.size() > 1 || !lines.first().isEmpty(); }

    const QStringList& entries() const { return lines; }
    // The echo on the display: the entries joined with "\n".
    QString echo() const { return lines.join(QLatin1Char('\n')); }

private:
    QStringList lines;
};
