/*
 * Gives word objects their default behaviour, runs and builds node chains, and manages data
 * regions. The root class answers with exceptions what a bare word cannot do; definitions override
 * this and hand their chain to the interpreter's runNodes. A chain grows through append until seal
 * closes it, while a region grows its storage only when a cell is stored.
 */
#include "PCode.h"

#include "ForthInterpreter.h"

pcode::~pcode() = default;

void pcode::execute(ForthInterpreter&)
{
    throw ForthException(-265, name);
}

pcode* pcode::pfa()
{
    if (!pfaPointer)
        throw ForthException(-1, name + QLatin1String(" does not have a PFA"));
    return pfaPointer;
}

ForthCell pcode::cfa()
{
    throw ForthException(-1, QStringLiteral("no CFA"));
}

PCFA* pcode::privateCfa()
{
    throw ForthException(-268, name);
}

void PLabel::execute(ForthInterpreter&) {}

// A returning definition drops the loop frames its body left behind (EXIT
// from inside a loop), so callers see their own frames.
void PCFA::execute(ForthInterpreter& interp)
{
    size_t frames = interp.loopStack.size();
    interp.runNodes(head);
    if (interp.loopStack.size() > frames)
        interp.loopStack.resize(frames);
}

ForthCell PCFA::cfa()
{
    return ForthCell(static_cast<pcode*>(this));
}

PCFA* PCFA::privateCfa()
{
    if (!privateCfaPointer)
        throw ForthException(-268, name);
    return privateCfaPointer;
}

void PCFA::append(pcode* node)
{
    if (sealed)
        throw ForthException(-270, name);
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

void PCFA::seal()
{
    if (sealed)
        return;
    // The label goes in before sealed is set, since append refuses a sealed body; for the same
    // reason a second call has to return early.
    if (exitLabel)
        append(exitLabel);
    sealed = true;
}

ForthCell PMemory::fetchCell(int64_t index)
{
    if (index < 0 || index > allotted)
        throw ForthException(-9, QStringLiteral("cell fetch outside allotted region"));
    if (index < int64_t(cells.size()))
        return cells[size_t(index)];
    // Allotted but beyond the storage: reads as a default cell, without growing the storage or
    // charging the budget.
    return ForthCell();
}

void PMemory::storeCell(int64_t index, const ForthCell& cell)
{
    if (index < 0 || index > allotted)
        throw ForthException(-9, QStringLiteral("cell store outside allotted region"));
    if (index >= int64_t(cells.size())) {
        // Only new cells are charged, gaps included: storing at index 9 of an empty region costs
        // 10, storing there again costs nothing.
        int64_t added = index + 1 - int64_t(cells.size());
        if (storageBudget) {
            if (*storageBudget < added)
                throw ForthException(-9, QStringLiteral("data space exhausted"));
            *storageBudget -= added;
        }
        cells.resize(size_t(index) + 1);
    }
    cells[size_t(index)] = cell;
}

ForthCell PMemory::allot(int64_t n)
{
    ForthCell start = here();
    // Testing n alone first keeps allotted + n from overflowing.
    if (n > maxCells || n < -maxCells || allotted + n > maxCells || allotted + n < -maxCells)
        throw ForthException(-9, QStringLiteral("ALLOT beyond the region limit of %1 cells").arg(maxCells));
    allotted = int32_t(allotted + n);
    // Allotting 300 cells in a new region makes the capacity 300 + 256 = 556; a negative n never
    // shrinks it.
    if (allotted >= capacity)
        capacity = allotted + growStep;
    return start;
}

void PConstantChild::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(value);
}
