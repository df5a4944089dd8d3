#pragma once

// The languages of the keyword tokenizer, which differ only in their word
// lists: C and C++ (one list built once per process and copied), XC, the MD
// description language (compared regardless of case; registered for no
// extension), Java, JavaScript, STAPL, Windows batch files (a remark line of
// their own first) and linker scripts.

#include "CodeEditStandardParser.h"

class CodeEditCParser : public CodeEditStandardParser {
public:
    CodeEditCParser();
};

class CodeEditXCParser : public CodeEditStandardParser {
public:
    CodeEditXCParser();
};

class CodeEditMDParser : public CodeEditStandardParser {
public:
    CodeEditMDParser();
};

class CodeEditJavaParser : public CodeEditStandardParser {
public:
    CodeEditJavaParser();
};

class CodeEditJavaScriptParser : public CodeEditStandardParser {
public:
    CodeEditJavaScriptParser();
};

class CodeEditSTAPLParser : public CodeEditStandardParser {
public:
    CodeEditSTAPLParser();
};

// A line whose first word after its leading blanks begins with "rem", in any
// case, is a remark in the comment style; other lines are standard.
class CodeEditBatchParser : public CodeEditStandardParser {
public:
    CodeEditBatchParser();

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;
};

class CodeEditIARLinkScriptParser : public CodeEditStandardParser {
public:
    CodeEditIARLinkScriptParser();
};
