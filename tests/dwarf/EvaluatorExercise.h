// Runs the DWARF expression evaluator over a program: expression texts
// evaluated and, when the result is a marker, shown through a recording
// builder (also through a visualiser element the input describes), and the
// variable listings at every function's first address. The fuzzer, the
// mutation test and the benchmark share it. Each run ends with a value or a
// ParserException; anything else escapes to the caller.
#pragma once

#include "ImageEvaluator.h"
#include "RecordingBuilder.h"

#include "base/XMLElement.h"
#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfFile.h"
#include "dwarf/expression/ParserException.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace evalexercise {

// The eval fixture's globals as both this evaluator and gdb's `output` read
// them from the file: members, bit fields, nested indices, pointer chains,
// addresses, enumerations, casts, sizeof and arithmetic.
inline const QStringList& globalExpressions()
{
    static const QStringList table = {
        QStringLiteral("gs.f"),
        QStringLiteral("gs.s"),
        QStringLiteral("records[0].bits.g"),
        QStringLiteral("matrix[1][2]"),
        QStringLiteral("records[1].grid[1][2]"),
        QStringLiteral("record_pointer->name[1]"),
        QStringLiteral("list_head->next->next->value"),
        QStringLiteral("cycle[1].next->next->value"),
        QStringLiteral("*int_pointer"),
        QStringLiteral("&records[1].bits"),
        QStringLiteral("&matrix[1][0]"),
        QStringLiteral("list_nodes[3].next"),
        QStringLiteral("colour_value"),
        QStringLiteral("(char)300"),
        QStringLiteral("(unsigned short)-1"),
        QStringLiteral("sizeof(records[0])"),
        QStringLiteral("sizeof(records)"),
        QStringLiteral("counter"),
        QStringLiteral("num.f"),
        QStringLiteral("records[0].num.i"),
        QStringLiteral("fvalue * 2"),
        QStringLiteral("dvalue + 1"),
        QStringLiteral("records[1].weight"),
        QStringLiteral("greeting[1]"),
        QStringLiteral("*records[1].label"),
        QStringLiteral("buffer[2]"),
        QStringLiteral("file_static"),
        QStringLiteral("gs.a + gs.g * 2"),
    };
    return table;
}

// What needs a stop, a visualiser or this evaluator's own syntax, besides
// the globals: registers, parameters and block locals, whole structures,
// arrays and pointers shown, the symbol-table-only data, assignments, and
// the failures every operator reports.
inline const QStringList& moreExpressions()
{
    static const QStringList table = {
        QStringLiteral("BLUE"),
        QStringLiteral("(int)GREEN"),
        QStringLiteral("sizeof(struct record)"),
        QStringLiteral("@r0"),
        QStringLiteral("@sp"),
        QStringLiteral("@pc"),
        QStringLiteral("@r16"),
        QStringLiteral("shadow"),
        QStringLiteral("count"),
        QStringLiteral("local.bits.s"),
        QStringLiteral("result"),
        QStringLiteral("&shadow"),
        QStringLiteral("gs"),
        QStringLiteral("records"),
        QStringLiteral("records[1]"),
        QStringLiteral("matrix"),
        QStringLiteral("matrix[1]"),
        QStringLiteral("list_head"),
        QStringLiteral("*list_head"),
        QStringLiteral("cycle"),
        QStringLiteral("greeting"),
        QStringLiteral("buffer"),
        QStringLiteral("num"),
        QStringLiteral("zvalue"),
        QStringLiteral("raw_word"),
        QStringLiteral("raw_words"),
        QStringLiteral("&raw_word"),
        QStringLiteral("gs.f = 6"),
        QStringLiteral("counter = counter + 1"),
        QStringLiteral("records[0].colour = RED"),
        QStringLiteral("fvalue = 65504"),
        QStringLiteral("int_pointer + 2"),
        QStringLiteral("*(int_pointer - 3)"),
        QStringLiteral("(struct node*)list_head"),
        QStringLiteral("((struct node*)&list_nodes[1])->value"),
        QStringLiteral("((node*)&list_nodes[1])->value"),
        QStringLiteral("*(node*)list_head"),
        QStringLiteral("(float)dvalue"),
        QStringLiteral("sizeof gs"),
        QStringLiteral("sizeof(buffer)"),
        QStringLiteral("matrix[5][7]"),
        QStringLiteral("gs[1]"),
        QStringLiteral("gs.nothing"),
        QStringLiteral("no_such_symbol"),
        QStringLiteral("&@r1"),
        QStringLiteral("&3"),
        QStringLiteral("3 = 4"),
        QStringLiteral("this"),
        QStringLiteral("N::C::count"),
        QStringLiteral("list_nodes[-1].value"),
        QStringLiteral("*(int*)0xfffffffc"),
        QStringLiteral("addressof(\"eval.c\", 74)"),
        QStringLiteral("addressof(\"nowhere.c\", 1)"),
    };
    return table;
}

// A visualiser element made from text lines: the element's name, then
// "Attribute=text" lines. Null without a name.
inline std::unique_ptr<XMLElement> visualiserFrom(const QStringList& lines)
{
    if (lines.isEmpty() || lines[0].isEmpty())
        return nullptr;
    auto copy = [](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        return duplicateString(bytes.constData(), size_t(bytes.size()));
    };
    auto element = std::make_unique<XMLElement>(copy(lines[0]));
    for (int i = 1; i < lines.size(); ++i) {
        const int equals = lines[i].indexOf(QLatin1Char('='));
        if (equals > 0)
            element->setAttribute(copy(lines[i].left(equals)), copy(lines[i].mid(equals + 1)));
    }
    return element;
}

// A stop in RAM at 0x20000000-0x2000ffff (the image's contents there, then
// zeros): registers rN = N but sp and r7 (the frame) near the top, pc at the
// address.
inline void stopAt(ImageEvaluator& evaluator, uint32_t pc)
{
    std::vector<unsigned char> ram(0x10000, 0);
    if (evaluator.elfFile)
        evaluator.elfFile->contentsAt(0x20000000, uint32_t(ram.size()), true, ram.data(), 0, true);
    evaluator.ram.clear();
    evaluator.overlay.clear();
    evaluator.addRam(0x20000000, std::move(ram));
    std::array<quint32, 16> registers;
    for (quint32 i = 0; i < registers.size(); ++i)
        registers[i] = i;
    registers[7] = 0x2000ff00;
    registers[13] = 0x2000ff00;
    registers[14] = 0x101;
    registers[15] = pc;
    evaluator.stopAt(registers, 0x2000ff20);
}

// The first address of the functions the DWARF information describes, at
// most limit of them, and of the innermost lexical blocks, as many again.
inline std::vector<uint32_t> functionStarts(DwarfFile& dwarf, size_t limit, bool blocks = false)
{
    std::vector<uint32_t> starts;
    size_t blockCount = 0;
    for (DwarfCompilationUnit* unit : dwarf.units()) {
        unit->entries();
        for (DwarfDebuggingInformationEntry* entry : unit->entryList()) {
            if (entry->tag == DW_TAG_subprogram && starts.size() < limit && entry->lowPc())
                starts.push_back(entry->lowPc());
            if (blocks && entry->tag == DW_TAG_lexical_block && blockCount < limit && entry->lowPc()) {
                starts.push_back(entry->lowPc());
                ++blockCount;
            }
        }
    }
    return starts;
}

// An address inside the lexical block of the named function, else the
// function's first address; 0 when no such function exists.
inline uint32_t blockOf(DwarfFile& dwarf, const QString& function)
{
    for (DwarfCompilationUnit* unit : dwarf.units()) {
        unit->entries();
        for (DwarfDebuggingInformationEntry* entry : unit->entryList()) {
            if (entry->tag != DW_TAG_subprogram || !entry->lowPc())
                continue;
            // A member function's definition is named by its declaration.
            DwarfDebuggingInformationEntry* declaration = entry->getSpecification();
            if (entry->name() != function && !(declaration && declaration->name() == function))
                continue;
            for (DwarfDebuggingInformationEntry* child = entry->firstChild; child; child = child->nextSibling) {
                if (child->tag == DW_TAG_lexical_block && child->lowPc())
                    return child->lowPc() + 2;
            }
            return entry->lowPc();
        }
    }
    return 0;
}

// How one text came out.
struct Outcome {
    bool failed = false; // a ParserException
    QString message;
    ExpressionValue value;
    size_t rows = 0;
};

// Evaluates the text; a marker is then shown through a fresh builder with
// the pointer mode given (0 values, 1 the objects, 2 arrays of three, 3
// texts; -1 each in turn), through the visualiser when one is given. The
// evaluator's records are released afterwards.
inline Outcome evaluate(ImageEvaluator& evaluator, const QString& text, XMLElement* visualiser = nullptr,
                        int pointerMode = -1)
{
    Outcome outcome;
    try {
        outcome.value = evaluator.evaluate(text);
        if (outcome.value.kind() == ExpressionValue::Marker) {
            VarInfo* info = evaluator.varInfoOf(outcome.value.marker());
            for (int mode = qMax(pointerMode, 0); mode < (pointerMode < 0 ? 4 : pointerMode + 1); ++mode) {
                RecordingBuilder builder;
                builder.pointerMode = mode;
                builder.pointerCount = 3;
                builder.arrayLimit = mode == 2 ? 2 : -1;
                if (visualiser)
                    builder.visualisers.insert(text, visualiser);
                try {
                    evaluator.addVariable(text, text, info, &builder, 0);
                } catch (const ParserException& e) {
                    outcome.failed = true;
                    outcome.message = e.message();
                }
                outcome.rows += builder.rows.size();
            }
            outcome.value = evaluator.markerValue(outcome.value.marker());
        }
    } catch (const ParserException& e) {
        outcome.failed = true;
        outcome.message = e.message();
    }
    evaluator.releaseVarInfos();
    return outcome;
}

// The listings stopped at the pc: the parameters, the visible variables
// and, with globals, the globals; the rows they gave.
inline size_t listAt(ImageEvaluator& evaluator, uint32_t pc, bool globals = true)
{
    stopAt(evaluator, pc);
    size_t rows = 0;
    for (int mode = 0; mode < (globals ? 3 : 2); ++mode) {
        RecordingBuilder builder;
        try {
            evaluator.listVariables(mode, &builder);
        } catch (const ParserException&) {
        }
        rows += builder.rows.size();
        evaluator.releaseVarInfos();
    }
    return rows;
}

// One program to run inputs against, and the pc of its stop (0: none).
struct Target {
    dwarffixtures::LoadedProgram* program;
    uint32_t stop;
};

// An input of the fuzzer: its first line the expression, any further lines
// a visualiser element (visualiserFrom). Evaluated against each target,
// shown in the pointer mode of the expression's length modulo 4, and
// stopped where the target says when the length divided by 4 is odd.
inline void exerciseInput(const QString& input, const std::vector<Target>& targets)
{
    QStringList lines = input.split(QLatin1Char('\n'));
    const QString text = lines.takeFirst();
    const std::unique_ptr<XMLElement> visualiser = visualiserFrom(lines);
    for (const Target& target : targets) {
        ImageEvaluator evaluator(target.program->elf.get(), target.program->dwarf.get());
        if (target.stop && text.size() / 4 % 2)
            stopAt(evaluator, target.stop);
        evaluate(evaluator, text, visualiser.get(), text.size() % 4);
    }
}

} // namespace evalexercise
