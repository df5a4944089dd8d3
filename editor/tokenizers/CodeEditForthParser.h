#pragma once

// CodeEditForthParser: Forth source as blank-separated words: control-flow
// words, the names that defining words introduce, the comment and string
// words, and the argument of a parsing word taken as a plain word. States: 0
// text, 1 in a "{ " block comment. Its brackets are ":" and ";".

#include "CodeEditParser.h"

class CodeEditForthParser : public CodeEditParser {
public:
    CodeEditForthParser();
    explicit CodeEditForthParser(const QStringList& primary);
    CodeEditForthParser(const QStringList& primary, const QStringList& directives);

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;
    QString bracketPairs() const override;

    // Words whose following word is plain: no comment or string rule.
    QStringList parsingWords;
    // Words whose following word is the name they define.
    QStringList definingWords;
};
