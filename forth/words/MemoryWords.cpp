#include "MemoryWords.h"

#include "LiteralOperands.h"
#include "forth/core/ForthInterpreter.h"

void PHere::execute(ForthInterpreter& interp)
{
    interp.ensureDataSpace();
    interp.dataStack.push(interp.dataSpace->here());
}

// The cell stays reserved when the stack is empty.
void PComma::execute(ForthInterpreter& interp)
{
    interp.ensureDataSpace();
    const ForthCell address = interp.dataSpace->allot(1);
    storeThrough(address, interp.dataStack.pop());
}

void PAllot::execute(ForthInterpreter& interp)
{
    interp.ensureDataSpace();
    interp.dataSpace->allot(literalValue(interp.dataStack.pop()));
}

void PStore::execute(ForthInterpreter& interp)
{
    const ForthCell address = interp.dataStack.pop();
    const ForthCell x = interp.dataStack.pop();
    storeThrough(address, x);
}

void PFetch::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(fetchThrough(interp.dataStack.pop()));
}

// A literal cell is incremented, an address cell moves.
void PPlusStore::execute(ForthInterpreter& interp)
{
    const ForthCell address = interp.dataStack.pop();
    const ForthCell n = interp.dataStack.pop();
    storeThrough(address, cellAdd(fetchThrough(address), n));
}

// The top cell goes to the lower index, as 2@ reads it back.
void PTwoStore::execute(ForthInterpreter& interp)
{
    const ForthCell address = interp.dataStack.pop();
    storeThrough(address, interp.dataStack.pop());
    const ForthCell second = cellAdd(address, literalOne());
    storeThrough(second, interp.dataStack.pop());
}

void PTwoFetch::execute(ForthInterpreter& interp)
{
    const ForthCell second = cellAdd(interp.dataStack.pop(), literalOne());
    interp.dataStack.push(fetchThrough(second));
    interp.dataStack.push(fetchThrough(cellSubtract(second, literalOne())));
}

void PMove::execute(ForthInterpreter&)
{
    throw ForthException(-267);
}

void PChars::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(interp.dataStack.pop());
}

void PCharPlus::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(cellAdd(interp.dataStack.pop(), literalOne()));
}

void PToR::execute(ForthInterpreter& interp)
{
    interp.returnStack.push(interp.dataStack.pop());
}

void PRFrom::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(interp.returnStack.pop());
}

void PRFetch::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(interp.returnStack.at(0));
}

void PTwoToR::execute(ForthInterpreter& interp)
{
    const ForthCell x2 = interp.dataStack.pop();
    const ForthCell x1 = interp.dataStack.pop();
    interp.returnStack.push(x1);
    interp.returnStack.push(x2);
}

void PTwoRFrom::execute(ForthInterpreter& interp)
{
    const ForthCell x2 = interp.returnStack.pop();
    const ForthCell x1 = interp.returnStack.pop();
    interp.dataStack.push(x1);
    interp.dataStack.push(x2);
}

void PTwoRFetch::execute(ForthInterpreter& interp)
{
    const ForthCell x1 = interp.returnStack.at(1);
    interp.dataStack.push(x1);
    interp.dataStack.push(interp.returnStack.at(0));
}
