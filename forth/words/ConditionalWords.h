#pragma once

// The bracketed words that select source text by a condition known while the
// text is read. Skipped text is split into words and thrown away; a skip may
// cross lines by refilling the input source.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(PBracketIf)
ZQ_FORTH_PRIMITIVE(PBracketElse)
ZQ_FORTH_PRIMITIVE(PBracketThen)
ZQ_FORTH_PRIMITIVE(PBracketDefined)
ZQ_FORTH_PRIMITIVE(PBracketUndefined)
