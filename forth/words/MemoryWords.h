#pragma once

// The words that reserve data space and move cells between memory, the data
// stack and the return stack. An address unit is one cell: characters,
// cells and address units are all one cell wide.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(PHere)
ZQ_FORTH_PRIMITIVE(PComma)
ZQ_FORTH_PRIMITIVE(PAllot)
ZQ_FORTH_PRIMITIVE(PStore)
ZQ_FORTH_PRIMITIVE(PFetch)
ZQ_FORTH_PRIMITIVE(PPlusStore)
ZQ_FORTH_PRIMITIVE(PTwoStore)
ZQ_FORTH_PRIMITIVE(PTwoFetch)
ZQ_FORTH_PRIMITIVE(PMove)
ZQ_FORTH_PRIMITIVE(PChars)
ZQ_FORTH_PRIMITIVE(PCharPlus)
ZQ_FORTH_PRIMITIVE(PToR)
ZQ_FORTH_PRIMITIVE(PRFrom)
ZQ_FORTH_PRIMITIVE(PRFetch)
ZQ_FORTH_PRIMITIVE(PTwoToR)
ZQ_FORTH_PRIMITIVE(PTwoRFrom)
ZQ_FORTH_PRIMITIVE(PTwoRFetch)
