#pragma once

// The words that show values and the number conversion word. Output goes to
// the interpreter's message interface; without one the words still consume
// their operands. Numbers are always shown in decimal.

#include "PrimitiveWord.h"

#include "forth/core/ForthCell.h"

#include <QString>

// The display text of a cell, shared with the string-building words.
QString formatCell(const ForthCell& cell);

ZQ_FORTH_PRIMITIVE(PDot)
ZQ_FORTH_PRIMITIVE(PDotR)
ZQ_FORTH_PRIMITIVE(PDotS)
ZQ_FORTH_PRIMITIVE(PDotQuote)
ZQ_FORTH_PRIMITIVE(PDotParen)
ZQ_FORTH_PRIMITIVE(PEmit)
ZQ_FORTH_PRIMITIVE(PSpace)
ZQ_FORTH_PRIMITIVE(PSpaces)
ZQ_FORTH_PRIMITIVE(PCR)
ZQ_FORTH_PRIMITIVE(PToNumber)
