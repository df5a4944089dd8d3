#include "StackWords.h"

#include "ForthWords.h"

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
    interp.dataStack.push(ForthCell(int64_t(interp.dataStack.depth())));
}

void registerStackWords(ForthInterpreter& interp)
{
    addForthWord(interp, new PDup, QStringLiteral("DUP"), 0);
    addForthWord(interp, new PDrop, QStringLiteral("DROP"), 0);
    addForthWord(interp, new PSwap, QStringLiteral("SWAP"), 0);
    addForthWord(interp, new POver, QStringLiteral("OVER"), 0);
    addForthWord(interp, new PRot, QStringLiteral("ROT"), 0);
    addForthWord(interp, new PMinusRot, QStringLiteral("-ROT"), 0);
    addForthWord(interp, new PNip, QStringLiteral("NIP"), 0);
    addForthWord(interp, new PTuck, QStringLiteral("TUCK"), 0);
    addForthWord(interp, new PPick, QStringLiteral("PICK"), 0);
    addForthWord(interp, new PRoll, QStringLiteral("ROLL"), 0);
    addForthWord(interp, new PQuestionDup, QStringLiteral("?DUP"), 0);
    addForthWord(interp, new PTwoDup, QStringLiteral("2DUP"), 0);
    addForthWord(interp, new PTwoDrop, QStringLiteral("2DROP"), 0);
    addForthWord(interp, new PTwoSwap, QStringLiteral("2SWAP"), 0);
    addForthWord(interp, new PTwoOver, QStringLiteral("2OVER"), 0);
    addForthWord(interp, new PDepth, QStringLiteral("DEPTH"), 0);
}
