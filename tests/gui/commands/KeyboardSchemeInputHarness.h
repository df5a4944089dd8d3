#pragma once

// The keyboard map reader on one outside input, shared by the fuzz target and
// the mutation test. Answers false when the reader broke one of its promises:
// a refused file leaves the map as it was, and a read map written again reads
// back the same.

#include "gui/commands/Actions.h"

#include <QByteArray>
#include <QString>

inline bool runKeyboardSchemeInput(const QByteArray& input)
{
    KeyMap map;
    map.insert(QStringLiteral("Kept.primary"), QKeySequence(Qt::Key_F9));
    const KeyMap before = map;
    if (!parseKeyboardScheme(input, map))
        return map == before;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.value().isEmpty() ||
            !(it.key().endsWith(QLatin1String(".primary")) || it.key().endsWith(QLatin1String(".secondary"))))
            return false;
    KeyMap again;
    return parseKeyboardScheme(keyboardSchemeText(nullptr, map), again) && again == map;
}
