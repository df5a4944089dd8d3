#include "ExceptionWords.h"

#include "forth/core/ForthInterpreter.h"

void PThrow::execute(ForthInterpreter& interp)
{
    const int64_t code = literalValue(interp.dataStack.pop());
    if (code != 0)
        throw ForthException(code);
}

void PCatch::execute(ForthInterpreter& interp)
{
    pcode* word = codeAddressWord(interp.dataStack.pop());
    const int32_t dataDepth = interp.dataStack.depth();
    const int32_t returnDepth = interp.returnStack.depth();
    const size_t loopFrames = interp.loopStack.size();
    pcode* const savedIp = interp.ip;
    int64_t code = 0;
    try {
        interp.runNodes(word);
    } catch (const ForthException& exception) {
        // An interrupt or a spent step budget ends the whole line.
        if (exception.code == -28)
            throw;
        code = exception.code;
        interp.dataStack.setDepth(dataDepth);
        interp.returnStack.setDepth(returnDepth);
        // The frames of loops the word was running when it threw.
        if (interp.loopStack.size() > loopFrames)
            interp.loopStack.resize(loopFrames);
        interp.ip = savedIp;
    }
    interp.dataStack.push(ForthCell(code));
}

void PAbort::execute(ForthInterpreter&)
{
    throw ForthException(-1);
}
