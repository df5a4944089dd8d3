#pragma once

// CodeEditStandardParser: the C-like keyword tokenizer that C and C++, XC, MD,
// Java, JavaScript, STAPL, batch files and linker scripts share; languages
// differ in their word lists and in whether words compare regardless of case.
// States: 0 text, 1 in a block comment, 3 in a documentation comment ("/*!"),
// 4 in its code block, 34 and 39 in a string or character literal that a
// backslash continued.

#include "CodeEditParser.h"

class CodeEditStandardParser : public CodeEditParser {
public:
    explicit CodeEditStandardParser(bool wordsCaseSensitive);

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

    const bool caseSensitive;

private:
    int wordStyle(const ushort* word, int length) const;
};
