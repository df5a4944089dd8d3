// mkresolution: the symbol-resolution step of a GCC link-time optimisation.
//
//   mkresolution LINK-OPTIONS RESOLUTION LINK-LIST LTO-OPTIONS LTO-TEXT [SYMBOL...]
//
// Reads the link's inputs from LINK-OPTIONS; writes the resolution file that
// lto1 reads after -fresolution=, the inputs with intermediate language to
// LTO-OPTIONS, every other input to LINK-LIST, and a readable account of the
// resolutions to LTO-TEXT. A definition stays visible to the linker when an
// ordinary input refers to it or it is named as a SYMBOL to keep.

#include "LinkInputs.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "mkresolution: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
        return fail("usage: mkresolution link-options resolution link-list lto-options lto-text [symbol...]");
    const std::string linkOptions = argv[1], resolutionPath = argv[2], linkListPath = argv[3], ltoOptionsPath = argv[4],
                      textPath = argv[5];
    std::set<std::string> referenced(argv + 6, argv + argc);

    std::vector<std::string> entries;
    if (!readOptionsFile(linkOptions, entries))
        return fail("cannot read " + linkOptions);

    std::vector<LinkInput> irInputs;
    std::vector<std::string> ordinary;
    for (const std::string& entry : entries) {
        LinkInput input = examineInput(entry);
        if (input.kind == InputKind::Missing)
            return fail("cannot read " + entry);
        if (input.kind == InputKind::GccIr) {
            irInputs.push_back(input);
        } else {
            collectUndefinedSymbols(entry, referenced);
            ordinary.push_back(entry);
        }
    }

    // The first strong definition prevails, else the first weak or common one.
    std::map<std::string, std::pair<size_t, const IrSymbol*>> prevailing;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < irInputs.size(); ++i) {
            for (const IrSymbolTable& table : irInputs[i].irTables) {
                for (const IrSymbol& symbol : table.symbols) {
                    const bool strong = symbol.kind == 0;
                    const bool weak = symbol.kind == 1 || symbol.kind == 4;
                    if ((pass == 0 && strong) || (pass == 1 && weak))
                        prevailing.emplace(symbol.name, std::make_pair(i, &symbol));
                }
            }
        }
    }

    std::ofstream resolution(resolutionPath, std::ios::trunc);
    std::ofstream text(textPath, std::ios::trunc);
    if (!resolution)
        return fail("cannot write " + resolutionPath);
    if (!text)
        return fail("cannot write " + textPath);
    resolution << irInputs.size() << '\n';
    for (size_t i = 0; i < irInputs.size(); ++i) {
        const LinkInput& input = irInputs[i];
        size_t count = 0;
        for (const IrSymbolTable& table : input.irTables)
            count += table.symbols.size();
        resolution << input.path << ' ' << count << '\n';
        text << input.path << '\n';
        for (const IrSymbolTable& table : input.irTables) {
            for (const IrSymbol& symbol : table.symbols) {
                const char* state = nullptr;
                const auto winner = prevailing.find(symbol.name);
                if (symbol.kind == 2 || symbol.kind == 3)
                    state = winner != prevailing.end() ? "RESOLVED_IR" : "RESOLVED_EXEC";
                else if (symbol.kind > 4)
                    state = "UNKNOWN";
                else if (winner->second.second != &symbol)
                    state = "PREEMPTED_IR";
                else if (referenced.count(symbol.name))
                    state = "PREVAILING_DEF";
                else
                    state = "PREVAILING_DEF_IRONLY";
                resolution << symbol.slot << ' ' << (table.id.empty() ? "0" : table.id) << ' ' << state << ' '
                           << symbol.name << '\n';
                text << "  " << symbol.name << ' ' << state << '\n';
            }
        }
    }
    if (!resolution.flush())
        return fail("cannot write " + resolutionPath);

    std::vector<std::string> ltoInputs;
    for (const LinkInput& input : irInputs)
        ltoInputs.push_back(input.path);
    if (!writeOptionsFile(ltoOptionsPath, ltoInputs))
        return fail("cannot write " + ltoOptionsPath);
    if (!writeOptionsFile(linkListPath, ordinary))
        return fail("cannot write " + linkListPath);
    return 0;
}
