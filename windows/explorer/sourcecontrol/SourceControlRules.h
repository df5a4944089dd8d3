#pragma once

// The explorer's source-control decisions without widgets: which operation
// applies to an item's state, the per-operation counts of a recursive
// action, the log lines made of a provider's error text, the expansion of
// the external comparison and merge commands, and the masking of secrets in
// command lines shown to the user.

#include "project/macros/MacroTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What the applicability rules need of one item.
struct SourceControlItemState {
    int state = 0;
    int flags = 0;
    // Asked only for an item that is not controlled, and afresh each time.
    std::function<bool()> fileExists;
};

// Whether the operation (bits 0x10 and 0x20 ignored) applies to the item.
bool sourceControlOperationApplies(int code, const SourceControlItemState& item, bool connected, bool lockingSupported);

// Per operation 0 to 8, how many of the items it applies to.
QVector<int> countApplicableSourceControlItems(const QList<SourceControlItemState>& items, bool connected,
                                               bool lockingSupported);

// "(1 file)" or "(n files)".
QString sourceControlFileCountText(int count);

// One "Version Control" log entry made of a line of provider error text.
struct SourceControlLogLine {
    enum Kind { Warning = 3, Error = 4 };
    int kind = Error;
    QString text;
};

// The error text's non-empty lines as warnings and errors.
QList<SourceControlLogLine> classifySourceControlErrorText(const QString& errorText);

// The command with every element after the first expanded against the
// system macros and the values; the first (the program) stays as written.
QStringList expandSourceControlToolCommand(const MacroTable* table, const QStringList& command, const MacroMap& values);
