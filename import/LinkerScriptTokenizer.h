#pragma once

// Splits the text of a GNU ld linker script into the tokens that the linker
// script converter reads: names, quoted texts and single punctuation marks.

#include <QString>
#include <QStringList>

QStringList tokenizeLinkerScript(const QString& text);
