#include "ParsingWords.h"

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

#include <cstring>

namespace {

// The delimiter operand: the low 8 bits of an integer.
char popDelimiter(ForthInterpreter& interp)
{
    return char(literalValue(interp.dataStack.pop()) & 0xff);
}

} // namespace

void PWord::execute(ForthInterpreter& interp)
{
    const char delimiter = popDelimiter(interp);
    interp.dataStack.push(ForthCell(interp.parseWord(delimiter, false, false)));
}

void PParse::execute(ForthInterpreter& interp)
{
    const char delimiter = popDelimiter(interp);
    interp.dataStack.push(ForthCell(interp.parseTo(delimiter)));
}

void PChar::execute(ForthInterpreter& interp)
{
    const QString word = interp.parseWord(' ', false, true);
    if (word.isEmpty())
        interp.dataStack.push(ForthCell(int64_t(0)));
    else
        interp.dataStack.push(ForthCell(word.left(1)));
}

void PCount::execute(ForthInterpreter& interp)
{
    const ForthCell string = interp.dataStack.pop();
    const int64_t length = stringValue(string).size();
    interp.dataStack.push(string);
    interp.dataStack.push(ForthCell(length));
}

void PSQuote::execute(ForthInterpreter& interp)
{
    if (interp.state != 0) {
        interp.requireOpenDefinition();
        interp.compileNode(interp.make<PLiteralChild>(ForthCell(interp.parseTo('"'))));
    } else {
        interp.dataStack.push(ForthCell(interp.parseTo('"')));
    }
}

// A comment to the next ")", across the lines of a file.
void PParen::execute(ForthInterpreter& interp)
{
    if (!interp.source)
        throw ForthException(-39);
    for (;;) {
        const char* text = interp.source->buffer;
        const int64_t length = int64_t(strlen(text));
        if (interp.toIn < 0)
            interp.toIn = 0;
        while (interp.toIn < length) {
            if (text[interp.toIn++] == ')') {
                interp.source->column = int32_t(interp.toIn);
                return;
            }
        }
        interp.toIn = length;
        if (!interp.source->refill(interp))
            throw ForthException(-39);
    }
}

void PBackslash::execute(ForthInterpreter& interp)
{
    if (!interp.source)
        return;
    interp.toIn = int64_t(strlen(interp.source->buffer));
    interp.source->column = int32_t(interp.toIn);
}

void PRefill::execute(ForthInterpreter& interp)
{
    const bool read = interp.source && interp.source->refill(interp);
    interp.dataStack.push(ForthCell(int64_t(read ? 1 : 0)));
}

void PSourceId::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(interp.sourceId));
}

void PConvert::execute(ForthInterpreter&)
{
    throw ForthException(-30);
}

void PQuery::execute(ForthInterpreter&)
{
    throw ForthException(-30);
}

void PSaveInput::execute(ForthInterpreter&)
{
    throw ForthException(-267);
}

void PRestoreInput::execute(ForthInterpreter&)
{
    throw ForthException(-267);
}

void PUnused::execute(ForthInterpreter&)
{
    throw ForthException(-267);
}
