#pragma once

// CodeEditCMakeParser: CMake scripts: command names, quoted arguments,
// variable references, numbers and comments. States: 0 text, 34 in a quoted
// argument that a backslash continued.

#include "CodeEditParser.h"

class CodeEditCMakeParser : public CodeEditParser {
public:
    CodeEditCMakeParser();

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

private:
    // The scanning steps: each consumes what it recognises at in, writes it
    // and answers whether it consumed anything.
    bool leadingBlanks(const ushort*& in, TokenWriter& out);
    bool quotedArgument(const ushort*& in, TokenWriter& out, ushort quote, ushort escape);
    bool variableReference(const ushort*& in, TokenWriter& out);
    bool word(const ushort*& in, TokenWriter& out);
    bool number(const ushort*& in, TokenWriter& out);
    bool otherCharacter(const ushort*& in, TokenWriter& out);
    void setStyle(TokenWriter& out, int style);
};
