#pragma once

// The language settings' readers of outside texts on one input, shared by
// the fuzz target and the mutation test: a formatting styles file into a
// scratch settings store, and a "Column Guides" text. Answers false when a
// reader broke one of its promises.

#include "editor/language/LanguageSettings.h"
#include "editor/language/SourceFormatting.h"
#include "gui/core/EnvironmentSettings.h"

#include <QByteArray>
#include <QRegExp>
#include <QString>

// Every name read is applied; applying a name again changes nothing more,
// and a name no style has changes nothing at all.
inline bool runFormattingStylesInput(const QByteArray& input, EnvironmentSettings* store)
{
    const QStringList names = formattingStyleNames(input);
    if (formattingStyleNames(input) != names)
        return false;
    auto snapshot = [store] {
        QStringList values;
        for (EnvironmentPropertyValue* value : store->allValues())
            values.append(value->value());
        return values;
    };
    const QStringList before = snapshot();
    applyFormattingStyle(input, QStringLiteral("\x01 no style has this name"), store);
    if (snapshot() != before)
        return false;
    for (int i = 0; i < names.size() && i < 4; ++i) {
        applyFormattingStyle(input, names.at(i), store);
        const QStringList once = snapshot();
        applyFormattingStyle(input, names.at(i), store);
        if (snapshot() != once)
            return false;
    }
    return true;
}

// One guide per non-empty part, each the part's number or 0.
inline bool runColumnGuidesInput(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    const QList<int> guides = columnGuidesFromText(text);
    const QStringList parts = text.split(QRegExp(QStringLiteral("[,;:]")), Qt::SkipEmptyParts);
    if (guides.size() != parts.size())
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int number = parts.at(i).trimmed().toInt(&ok);
        if (guides.at(i) != (ok ? number : 0))
            return false;
    }
    return true;
}
