#pragma once

// CodeEditDTSParser: device-tree sources: preprocessor lines, comments,
// strings, numbers, the slash-delimited directives, cell lists in angle
// brackets, label references, label definitions and node names. States: 0
// text, 1 in a block comment, 34 in a string that a backslash continued.

#include "CodeEditParser.h"

class CodeEditDTSParser : public CodeEditParser {
public:
    CodeEditDTSParser() = default;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

private:
    // The scanning steps: each consumes what it recognises at in, writes it
    // and answers whether it consumed anything.
    bool leadingBlanks(const ushort*& in, TokenWriter& out);
    bool comment(const ushort*& in, TokenWriter& out);
    void setStyle(TokenWriter& out, int style);
    // The first c at or after text, or null.
    static const ushort* find(const ushort* text, ushort c);
};
