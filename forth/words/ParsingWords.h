#pragma once

// The words that take text from the input line or report on the input
// source, and the input words this system does not provide, which only throw.
// Text is pushed as one string cell, not an address and a length.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(PWord)
ZQ_FORTH_PRIMITIVE(PParse)
ZQ_FORTH_PRIMITIVE(PChar)
ZQ_FORTH_PRIMITIVE(PCount)
ZQ_FORTH_PRIMITIVE(PSQuote)
ZQ_FORTH_PRIMITIVE(PParen)
ZQ_FORTH_PRIMITIVE(PBackslash)
ZQ_FORTH_PRIMITIVE(PRefill)
ZQ_FORTH_PRIMITIVE(PSourceId)
ZQ_FORTH_PRIMITIVE(PConvert)
ZQ_FORTH_PRIMITIVE(PQuery)
ZQ_FORTH_PRIMITIVE(PSaveInput)
ZQ_FORTH_PRIMITIVE(PRestoreInput)
ZQ_FORTH_PRIMITIVE(PUnused)
