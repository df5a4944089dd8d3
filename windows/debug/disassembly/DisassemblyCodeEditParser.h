#pragma once

// DisassemblyCodeEditParser: colours disassembly listings. Each line is
// classified by its start: a label, a source header, an instruction (its
// mnemonic and its "<symbol+offset>" operands stand out) or source text.

#include "editor/tokenizers/CodeEditParser.h"

class DisassemblyCodeEditParser : public CodeEditParser {
public:
    enum LineKind { LabelLine, SourceHeaderLine, InstructionLine, SourceTextLine };

    DisassemblyCodeEditParser();
    ~DisassemblyCodeEditParser() override;

    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

    // The kind of a 0-terminated line (null reads as empty).
    static LineKind lineKind(const ushort* line);
};
