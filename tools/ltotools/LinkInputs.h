#pragma once

// LinkInputs: what the link-time optimisation tools need to know of a link's
// inputs: the options-file format, which inputs hold optimisable code, and
// which symbols the ordinary objects and archive members refer to.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The entries of an options file: one per line, optionally in double quotes
// with backslash escapes. False when the file cannot be read.
bool readOptionsFile(const std::string& path, std::vector<std::string>& entries);
// One entry per line in double quotes with every backslash and quote escaped.
bool writeOptionsFile(const std::string& path, const std::vector<std::string>& entries);

// One symbol of a GCC intermediate-language symbol table.
struct IrSymbol {
    std::string name;
    // 0 definition, 1 weak definition, 2 undefined, 3 weak undefined, 4 common.
    int kind = 0;
    uint32_t slot = 0;
};

// One ".gnu.lto_.symtab.<id>" section of an object.
struct IrSymbolTable {
    std::string id;
    std::vector<IrSymbol> symbols;
};

enum class InputKind { Missing, GccIr, LlvmBitcode, ElfObject, Archive, Other };

struct LinkInput {
    std::string path;
    InputKind kind = InputKind::Other;
    std::vector<IrSymbolTable> irTables;
};

// Reads the file's kind and, for GCC intermediate language, its symbol tables.
LinkInput examineInput(const std::string& path);
// Adds the global symbols that an ELF object, or every ELF member of an
// archive, refers to without defining.
void collectUndefinedSymbols(const std::string& path, std::set<std::string>& symbols);
