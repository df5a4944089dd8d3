#pragma once

// THROW, CATCH and ABORT. CATCH keeps its frame on the native call stack and
// catches the interpreter's one exception type.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(PThrow)
ZQ_FORTH_PRIMITIVE(PCatch)
ZQ_FORTH_PRIMITIVE(PAbort)
