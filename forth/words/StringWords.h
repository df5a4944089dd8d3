#pragma once

// The words that build texts out of cells: percent escapes, joining and
// filling in place markers.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(PHTMLEscape)
ZQ_FORTH_PRIMITIVE(PCommaComma)
ZQ_FORTH_PRIMITIVE(PStringArg)
