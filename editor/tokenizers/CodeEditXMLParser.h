#pragma once

// CodeEditXMLParser: markup (XML, XSL, FO, HTML and the IDE's own XML files)
// as a small state machine over characters, without checking well-formedness.
// States: 0 character data, 1 in a comment, 2 in a tag after its name, 4 in a
// double-quoted attribute value. Its brackets are the angle brackets.

#include "CodeEditParser.h"

class CodeEditXMLParser : public CodeEditParser {
public:
    CodeEditXMLParser() = default;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;
    QString bracketPairs() const override;
};
