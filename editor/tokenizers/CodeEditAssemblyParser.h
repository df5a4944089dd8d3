#pragma once

// CodeEditAssemblyParser: assembly-language source: preprocessor lines,
// comments ("/*", "//" and ";"), literals, the statement's mnemonic or
// directive (the first word after one run of blanks), register names and
// punctuation. States: 0 text, 1 in a block comment, 34 and 39 in a string
// that a backslash continued.

#include "CodeEditParser.h"

#include <memory>

class CodeEditAssemblyParser : public CodeEditParser {
public:
    // With its own list of the registers r0 to r15, sr, pc and sp in both cases.
    CodeEditAssemblyParser();
    // With the giver's list, which outlives the parser; null: no registers.
    explicit CodeEditAssemblyParser(const QStringList* registers);
    ~CodeEditAssemblyParser() override;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

private:
    // Declared first: registerNames may point into it.
    std::unique_ptr<QStringList> m_ownRegisterNames;

public:
    const QStringList* const registerNames;
};
