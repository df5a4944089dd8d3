#pragma once

// The markup syntax checker on one outside text, shared by the fuzz target and
// the mutation test. Answers false when a verdict comes without its message,
// a failure without a place, or when checking again without out-parameters
// gives another verdict.

#include "editor/tokenizers/CodeSyntaxChecker.h"

#include <QByteArray>
#include <QString>

inline bool runXmlCheckerInput(const QByteArray& bytes)
{
    CodeSyntaxXMLChecker checker;
    const QString text = QString::fromUtf8(bytes);
    QString message;
    int line = -1;
    int column = -1;
    const int options = bytes.isEmpty() ? 0 : (uchar(bytes.at(0)) & 1 ? 0x0F : 0);
    const bool valid = checker.check(text, &message, &line, &column, options);
    if (valid ? message != QLatin1String("Valid Syntax") || line != -1 || column != -1
              : message.isEmpty() || line < 0 || column < 0)
        return false;
    return checker.check(text, nullptr, nullptr, nullptr, 0) == valid;
}
