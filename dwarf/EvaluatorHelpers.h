#pragma once
// Small helpers shared by the evaluator's source files.
#include "DebugExpressionParser.h"
#include "DebugMarkerType.h"
#include "DwarfEntry.h"
#include "VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace evaluatorhelpers {

// A size for a record: one that does not fit a signed 32-bit size is cut,
// since a negative size means constant bytes held by the debugger.
inline qint32 recordSize(uint64_t size)
{
    return qint32(qMin<uint64_t>(size, uint64_t(std::numeric_limits<qint32>::max())));
}

inline bool hasTag(const DwarfDebuggingInformationEntry* entry, uint32_t tag)
{
    return entry && entry->tag == int32_t(tag);
}

inline bool hasAttribute(const DwarfDebuggingInformationEntry* entry, uint32_t attribute)
{
    DwarfAttributeValue value;
    return entry && entry->findAttribute(attribute, value, false);
}

// The integer a value stands for: a floating value truncated toward zero
// (saturated, NaN as 0), an enumerator's text its number, anything else its
// raw bits.
inline quint64 integerBits(const ExpressionValue& value)
{
    if (value.kind() == ExpressionValue::String)
        return value.payload();
    if (value.kind() != ExpressionValue::Floating)
        return value.rawBits();
    const double number = std::trunc(value.toDouble());
    if (std::isnan(number))
        return 0;
    if (number >= 9223372036854775808.0)
        return quint64(std::numeric_limits<qint64>::max());
    if (number < -9223372036854775808.0)
        return quint64(std::numeric_limits<qint64>::min());
    return quint64(qint64(number));
}

// The block of a marker on the parser's stack for the guard's lifetime:
// pushed in the constructor, popped on every way out. A push that throws or
// makes no block leaves nothing to pop.
class ScopedMemoryBlock {
public:
    ScopedMemoryBlock(DebugExpressionParser* givenParser, const DebugMarkerType* marker, bool lazy = false)
        : parser(givenParser)
    {
        const int before = parser->memoryBlocks.size();
        parser->pushMemoryBlock(marker, lazy);
        pushed = parser->memoryBlocks.size() > before;
    }
    ~ScopedMemoryBlock()
    {
        if (pushed)
            parser->popMemoryBlock();
    }
    ScopedMemoryBlock(const ScopedMemoryBlock&) = delete;
    ScopedMemoryBlock& operator=(const ScopedMemoryBlock&) = delete;

    // Null when the marker's kind has no block.
    MemoryBlockInterface* block() const { return pushed ? parser->memoryBlocks.last() : nullptr; }

private:
    DebugExpressionParser* parser;
    bool pushed = false;
};

// A structure or array node of the view, closed on every way out once
// opened.
class OpenNode {
public:
    enum Kind { Structure, Array };

    OpenNode(VariableListBuilder* givenBuilder, Kind givenKind) : builder(givenBuilder), kind(givenKind) {}
    ~OpenNode()
    {
        if (!opened)
            return;
        if (kind == Array)
            builder->endArray(handle);
        else
            builder->endStructure(handle);
    }
    OpenNode(const OpenNode&) = delete;
    OpenNode& operator=(const OpenNode&) = delete;

    void open(VariableListBuilder::Handle givenHandle)
    {
        handle = givenHandle;
        opened = true;
    }

private:
    VariableListBuilder* builder;
    Kind kind;
    VariableListBuilder::Handle handle = nullptr;
    bool opened = false;
};

} // namespace evaluatorhelpers
