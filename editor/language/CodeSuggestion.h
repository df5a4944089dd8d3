#pragma once

// The records code completion hands to the suggestion popup: a suggestion
// (a template with the characters it replaces and its icon), a signature
// with its current parameter, and a diagnostic entry of the popup.

#include "editor/CodeEditBuffer.h"
#include "gui/core/GUIBuilder.h"

#include <QList>
#include <QString>
#include <QStringList>

// A suggestion's replaceBefore (the count replaced before the caret) and
// replaceAfter (after it) are the template's prefixLength and suffixLength.
using CodeSuggestion = CodeTemplate;

struct CodePrototype {
    QStringList chunks;
    // Index in chunks of the parameter at the caret; -1 for none.
    int currentParameter = -1;
};

// An entry of the popup's diagnostics section: a text and up to two ranges
// to outline. Completion leaves the list empty.
struct CodeSuggestionDiagnostic {
    QString text;
    QList<CodeEditSelection> ranges;
};
