#pragma once

// The words of a help search and of the pages a word index counts: runs of
// ASCII letters, digits and the characters ! # $ % & - / @ \ _; every other
// character, and every character beyond ASCII, separates words.

#include <QString>
#include <QStringList>

bool isHelpWordCharacter(ushort c);
// The words of the text in order, case kept, repeats kept.
QStringList tokeniseSearchText(const QString& text);
