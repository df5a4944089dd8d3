#include "MemoryWords.h"

#include "forth/core/ForthInterpreter.h"

void PFetch::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(fetchThrough(interp.dataStack.pop()));
}

void PStore::execute(ForthInterpreter& interp)
{
    ForthCell address = interp.dataStack.pop();
    ForthCell x = interp.dataStack.pop();
    storeThrough(address, x);
}
