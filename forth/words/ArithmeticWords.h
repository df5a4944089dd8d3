#pragma once

// The words that compute on cells: integer arithmetic on 64-bit literals
// (wrapping, division truncated toward zero), data addresses moved or masked
// by literals, bitwise logic and shifts, and the floating functions.

#include "PrimitiveWord.h"

#include <cstdint>

ZQ_FORTH_PRIMITIVE(PPlus)
ZQ_FORTH_PRIMITIVE(PMinus)
ZQ_FORTH_PRIMITIVE(PStar)
ZQ_FORTH_PRIMITIVE(PSlash)
ZQ_FORTH_PRIMITIVE(PMod)
ZQ_FORTH_PRIMITIVE(PSlashMod)
ZQ_FORTH_PRIMITIVE(PStarSlash)
ZQ_FORTH_PRIMITIVE(PStarSlashMod)
ZQ_FORTH_PRIMITIVE(PNegate)
ZQ_FORTH_PRIMITIVE(PAbs)
ZQ_FORTH_PRIMITIVE(PMin)
ZQ_FORTH_PRIMITIVE(PMax)
ZQ_FORTH_PRIMITIVE(POnePlus)
ZQ_FORTH_PRIMITIVE(POneMinus)
ZQ_FORTH_PRIMITIVE(PTwoStar)
ZQ_FORTH_PRIMITIVE(PTwoSlash)
ZQ_FORTH_PRIMITIVE(PAnd)
ZQ_FORTH_PRIMITIVE(POr)
ZQ_FORTH_PRIMITIVE(PXor)
ZQ_FORTH_PRIMITIVE(PInvert)
ZQ_FORTH_PRIMITIVE(PLShift)
ZQ_FORTH_PRIMITIVE(PRShift)
ZQ_FORTH_PRIMITIVE(PFloor)
ZQ_FORTH_PRIMITIVE(PFSin)
ZQ_FORTH_PRIMITIVE(PFCos)
ZQ_FORTH_PRIMITIVE(PFTan)

// Truncating division with the remainder taking the dividend's sign. The
// most negative value divided by -1 gives itself with remainder 0 instead of
// trapping. Throws -10 for a zero divisor.
void truncatingDivide(int64_t dividend, int64_t divisor, int64_t& quotient, int64_t& remainder);
