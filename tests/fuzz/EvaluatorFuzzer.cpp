// libFuzzer entry for the DWARF expression evaluator (fuzz_evaluator with
// ZQ_FUZZ). The input is text: its first line an expression, any further
// lines a visualiser element (its name, then "Attribute=text" lines). The
// expression is evaluated against the eval fixture with memory from its
// image and against the C++ fixture, stopped inside shadowing's block and in
// a member function when the expression's length divided by 4 is odd; a
// marker is shown through a recording builder (its pointer mode the length
// modulo 4), through the element when there is one. Each input ends with a
// value or a ParserException: anything else aborts.
#include "tests/dwarf/EvaluatorExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

dwarffixtures::LoadedProgram load(const dwarffixtures::Program& program)
{
    const std::string reason = dwarffixtures::unavailableReason(program);
    if (!reason.empty()) {
        std::fprintf(stderr, "fuzz_evaluator: %s\n", reason.c_str());
        std::exit(1);
    }
    dwarffixtures::LoadedProgram loaded = dwarffixtures::loadProgram(program.elf());
    if (!loaded.error.empty()) {
        std::fprintf(stderr, "fuzz_evaluator: %s\n", loaded.error.c_str());
        std::exit(1);
    }
    return loaded;
}

const std::vector<evalexercise::Target>& targets()
{
    static dwarffixtures::LoadedProgram eval = load(dwarffixtures::eval);
    static dwarffixtures::LoadedProgram cxx = load(dwarffixtures::evalCxx);
    static const std::vector<evalexercise::Target> list = {
        {&eval, evalexercise::blockOf(*eval.dwarf, QStringLiteral("shadowing"))},
        {&cxx, evalexercise::blockOf(*cxx.dwarf, QStringLiteral("update"))},
    };
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    targets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    evalexercise::exerciseInput(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)), targets());
    return 0;
}
