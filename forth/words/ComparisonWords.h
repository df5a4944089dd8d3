#pragma once

// The words that compare cells and push a flag: 0 for false, 1 for true,
// except "<" and WITHIN, whose true flag is -1.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(PEquals)
ZQ_FORTH_PRIMITIVE(PNotEquals)
ZQ_FORTH_PRIMITIVE(PLessThan)
ZQ_FORTH_PRIMITIVE(PGreaterThan)
ZQ_FORTH_PRIMITIVE(PGreaterEqual)
ZQ_FORTH_PRIMITIVE(PULessThan)
ZQ_FORTH_PRIMITIVE(PUGreaterThan)
ZQ_FORTH_PRIMITIVE(PZeroEquals)
ZQ_FORTH_PRIMITIVE(PZeroLess)
ZQ_FORTH_PRIMITIVE(PZeroGreater)
ZQ_FORTH_PRIMITIVE(PZeroNotEquals)
ZQ_FORTH_PRIMITIVE(PZeroGreaterEqual)
ZQ_FORTH_PRIMITIVE(PWithin)
