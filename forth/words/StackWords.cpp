/*
 * Rearranges the cells on the interpreter's data stack. A word that reorders pops its operands top
 * first, so the local name latest in the alphabet held the top, and then pushes them back bottom
 * first. OVER, 2OVER and PICK read a deeper cell where it lies instead. In the examples below the
 * rightmost cell is the top.
 */
#include "StackWords.h"

#include "forth/core/ForthInterpreter.h"

void PDup::execute(ForthInterpreter& interp)
{
    const ForthCell x = interp.dataStack.pop();
    interp.dataStack.push(x);
    interp.dataStack.push(x);
}

void PDrop::execute(ForthInterpreter& interp)
{
    interp.dataStack.pop();
}

void PSwap::execute(ForthInterpreter& interp)
{
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    interp.dataStack.push(b);
    interp.dataStack.push(a);
}

void POver::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(interp.dataStack.at(1));
}

void PRot::execute(ForthInterpreter& interp)
{
    const ForthCell c = interp.dataStack.pop();
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // 1 2 3 becomes 2 3 1: the deepest of the three goes back last and so ends on top.
    interp.dataStack.push(b);
    interp.dataStack.push(c);
    interp.dataStack.push(a);
}

// Exchanges the top two cells; not the inverse of ROT.
void PMinusRot::execute(ForthInterpreter& interp)
{
    const ForthCell c = interp.dataStack.pop();
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    interp.dataStack.push(a);
    interp.dataStack.push(c);
    interp.dataStack.push(b);
}

void PNip::execute(ForthInterpreter& interp)
{
    const ForthCell b = interp.dataStack.pop();
    // The second cell is popped and dropped: 1 2 becomes 2.
    interp.dataStack.pop();
    interp.dataStack.push(b);
}

void PTuck::execute(ForthInterpreter& interp)
{
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    interp.dataStack.push(b);
    interp.dataStack.push(a);
    interp.dataStack.push(b);
}

// The index counts in its low 32 bits; ForthStack::at refuses what lies
// outside the cells below it.
void PPick::execute(ForthInterpreter& interp)
{
    // The index leaves the stack first, so it counts from the cell beneath it: 10 20 30 1 becomes
    // 10 20 30 20.
    const int32_t u = int32_t(literalValue(interp.dataStack.pop()));
    interp.dataStack.push(interp.dataStack.at(u));
}

void PRoll::execute(ForthInterpreter&)
{
    throw ForthException(-267);
}

// Only the literal 0 counts as zero: no other kind equals a literal.
void PQuestionDup::execute(ForthInterpreter& interp)
{
    const ForthCell x = interp.dataStack.pop();
    // Pushed before the test, so a zero stays on the stack once, while 5 becomes 5 5.
    interp.dataStack.push(x);
    if (cellNotEqual(x, ForthCell(int64_t(0))))
        interp.dataStack.push(x);
}

void PTwoDup::execute(ForthInterpreter& interp)
{
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    interp.dataStack.push(a);
    interp.dataStack.push(b);
    interp.dataStack.push(a);
    interp.dataStack.push(b);
}

void PTwoDrop::execute(ForthInterpreter& interp)
{
    interp.dataStack.pop();
    interp.dataStack.pop();
}

void PTwoSwap::execute(ForthInterpreter& interp)
{
    const ForthCell d = interp.dataStack.pop();
    const ForthCell c = interp.dataStack.pop();
    const ForthCell b = interp.dataStack.pop();
    const ForthCell a = interp.dataStack.pop();
    // The upper pair goes back first and keeps its inner order: 1 2 3 4 becomes 3 4 1 2.
    interp.dataStack.push(c);
    interp.dataStack.push(d);
    interp.dataStack.push(a);
    interp.dataStack.push(b);
}

// The second read finds the former position 2 one deeper after the first push.
void PTwoOver::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(interp.dataStack.at(3));
    interp.dataStack.push(interp.dataStack.at(3));
}

void PDepth::execute(ForthInterpreter& interp)
{
    // The depth is taken before the push, so the result does not count itself; an empty stack
    // gives 0.
    interp.dataStack.push(ForthCell(int64_t(interp.dataStack.depth())));
}
