#pragma once

// The words that rearrange the data stack. They move whole cells of any kind;
// only the index of PICK and the test of ?DUP look at a cell's kind.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(PDup)
ZQ_FORTH_PRIMITIVE(PDrop)
ZQ_FORTH_PRIMITIVE(PSwap)
ZQ_FORTH_PRIMITIVE(POver)
ZQ_FORTH_PRIMITIVE(PRot)
ZQ_FORTH_PRIMITIVE(PMinusRot)
ZQ_FORTH_PRIMITIVE(PNip)
ZQ_FORTH_PRIMITIVE(PTuck)
ZQ_FORTH_PRIMITIVE(PPick)
ZQ_FORTH_PRIMITIVE(PRoll)
ZQ_FORTH_PRIMITIVE(PQuestionDup)
ZQ_FORTH_PRIMITIVE(PTwoDup)
ZQ_FORTH_PRIMITIVE(PTwoDrop)
ZQ_FORTH_PRIMITIVE(PTwoSwap)
ZQ_FORTH_PRIMITIVE(PTwoOver)
ZQ_FORTH_PRIMITIVE(PDepth)
