#pragma once
// Names of DWARF constants for debug-information dumps. A known code gives
// the standard's name; any other code gives a fallback text in the shared
// name buffer, valid until the next fallback.

// The one buffer of every DWARF name fallback text.
extern char dwarfNameBuffer[1024];

const char* dwarfOperationName(int code);
const char* dwarfBaseTypeEncodingName(int code);
const char* dwarfDecimalSignName(int code);
const char* dwarfEndianityName(int code);
const char* dwarfAccessibilityName(int code);
const char* dwarfVirtualityName(int code);
const char* dwarfVisibilityName(int code);
const char* dwarfLanguageName(int code);
const char* dwarfIdentifierCaseName(int code);
const char* dwarfCallingConventionName(int code);
const char* dwarfInlineName(int code);
const char* dwarfArrayOrderingName(int code);
const char* dwarfDiscriminantName(int code);
const char* dwarfLineStandardOpcodeName(int code);
const char* dwarfLineExtendedOpcodeName(int code);
const char* dwarfMacinfoName(int code);
// The operand bits of advance_loc, offset and restore must be masked off.
const char* dwarfCallFrameInstructionName(int code);
