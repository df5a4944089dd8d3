#pragma once

// CodeEditMarkdownParser: a light colouring of Markdown, line by line:
// headings, "* " bullets, and emphasis marked with asterisks, which lasts to
// the end of its line. Keeps no state.

#include "CodeEditParser.h"

class CodeEditMarkdownParser : public CodeEditParser {
public:
    CodeEditMarkdownParser() = default;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;
};
