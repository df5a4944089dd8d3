#include "StackWords.h"

#include "forth/core/ForthInterpreter.h"

void PDrop::execute(ForthInterpreter& interp)
{
    interp.dataStack.pop();
}
