#pragma once

// The tokenizers of whole documentation files, DocGen (".dg") and qvDoc
// (".qvDoc"): each line goes to the markup scanner, and the lines of a code
// block that names its language go to a nested tokenizer of that language,
// which the tokenizer owns until the next "\code" or its own end.
// States: 0 text, 4 in a code block.

#include "CodeEditParser.h"

#include <memory>

class CodeEditDocGenParser : public CodeEditParser {
public:
    CodeEditDocGenParser();
    ~CodeEditDocGenParser() override;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

    std::unique_ptr<CodeEditParser> codeParser;
};

class CodeEditQvDocParser : public CodeEditParser {
public:
    CodeEditQvDocParser();
    ~CodeEditQvDocParser() override;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

    std::unique_ptr<CodeEditParser> codeParser;
};

// A new tokenizer for a code block's language ("c", "xml", "asm", "js",
// "javascript", "basic", "classic-basic"; exact), owned by the caller; null
// for any other name.
CodeEditParser* codeParserForLanguage(const QString& language);
