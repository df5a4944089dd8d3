#pragma once

// CodeEditBrindleParser: programs in Brindle, a dialect of BASIC: a leading
// line number, strings, numbers, "REM" and apostrophe comments, keywords
// regardless of case, and punctuation. Every line stands alone; no state.

#include "CodeEditParser.h"

#include <memory>

class CodeEditBrindleParser : public CodeEditParser {
public:
    // With its own list of the dialect's 320 keywords.
    CodeEditBrindleParser();
    // With the giver's list of upper-case keywords, which outlives the
    // parser; null: no keywords.
    explicit CodeEditBrindleParser(QStringList* keywordList);
    ~CodeEditBrindleParser() override;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

private:
    // Declared first: keywords may point into it.
    std::unique_ptr<QStringList> m_ownKeywords;

public:
    QStringList* const keywords;
};
