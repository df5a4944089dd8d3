#pragma once

// Three small line tokenizers: VHDL (and boundary-scan description files),
// YAML and the Serial Vector Format of boundary-scan test vectors. VHDL and
// YAML continue a literal that a backslash ends (states 34 and 39); SVF keeps
// no state.

#include "CodeEditParser.h"

class CodeEditVHDLParser : public CodeEditParser {
public:
    CodeEditVHDLParser();

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;
};

class CodeEditYAMLParser : public CodeEditParser {
public:
    CodeEditYAMLParser() = default;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;
};

class CodeEditSVFParser : public CodeEditParser {
public:
    CodeEditSVFParser();

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

    // Words looked up in lower case: commands in the keyword style,
    // arguments in the preprocessor style.
    const QStringList svfCommands;
    const QStringList svfArguments;
};
