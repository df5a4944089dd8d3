#pragma once

// The words that build texts out of cells: percent escapes, joining and
// filling in place markers.

#include "PrimitiveWord.h"

// The longest string the words build, in UTF-16 code units: joining and
// escaping in a loop would otherwise double a string until memory runs out.
constexpr int maxBuiltString = 1 << 16;

ZQ_FORTH_PRIMITIVE(PHTMLEscape)
ZQ_FORTH_PRIMITIVE(PCommaComma)
ZQ_FORTH_PRIMITIVE(PStringArg)
