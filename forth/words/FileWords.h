#pragma once

// The file-access words. A file opened from Forth is an include source of the
// interpreter: a program can ask for its position, close it or interpret it.
// Access methods are integers: R/O 2, W/O 4, R/W 6, BIN adds 1.

#include "PrimitiveWord.h"

ZQ_FORTH_PRIMITIVE(FRO)
ZQ_FORTH_PRIMITIVE(FWO)
ZQ_FORTH_PRIMITIVE(FRW)
ZQ_FORTH_PRIMITIVE(FBin)
ZQ_FORTH_PRIMITIVE(FOpenFile)
ZQ_FORTH_PRIMITIVE(FCreateFile)
ZQ_FORTH_PRIMITIVE(FCloseFile)
ZQ_FORTH_PRIMITIVE(FDeleteFile)
ZQ_FORTH_PRIMITIVE(FFilePosition)
ZQ_FORTH_PRIMITIVE(FRepositionFile)
ZQ_FORTH_PRIMITIVE(FIncludeFile)
ZQ_FORTH_PRIMITIVE(FIncluded)
ZQ_FORTH_PRIMITIVE(FInclude)
// Reading, writing and resizing are not provided: they throw -21.
ZQ_FORTH_PRIMITIVE(FReadFile)
ZQ_FORTH_PRIMITIVE(FReadLine)
ZQ_FORTH_PRIMITIVE(FWriteFile)
ZQ_FORTH_PRIMITIVE(FWriteLine)
ZQ_FORTH_PRIMITIVE(FResizeFile)
