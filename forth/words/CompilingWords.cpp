/*
 * Holds the words that look up other words and compile, run or inspect them. The compiling ones
 * check the interpreter's state before they parse or pop, so a refusal leaves input and stack
 * untouched, and then append one node to the definition. Compiled nodes act when the definition
 * runs, whereas tick and execute act at once.
 */
#include "CompilingWords.h"

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

namespace {

// Names are looked up through the search order only, never among locals.
PCFA* parseAndFind(ForthInterpreter& interp)
{
    QString name = interp.parseWord(' ', false, false);
    PCFA* word = interp.findWord(name);
    if (!word)
        throw ForthException(-13, name);
    return word;
}

} // namespace

void PPostpone::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    interp.compileNode(interp.make<PPostponeRun>(parseAndFind(interp)));
}

void PLiteral::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // The value is taken from the stack now and pushed again whenever the node runs.
    interp.compileNode(interp.make<PLiteralChild>(interp.dataStack.pop()));
}

void PTick::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(parseAndFind(interp)->cfa());
}

void PBracketTick::execute(ForthInterpreter& interp)
{
    interp.requireCompiling();
    // The lookup happens once, during compilation; running the node just pushes the code address.
    interp.compileNode(interp.make<PLiteralChild>(parseAndFind(interp)->cfa()));
}

void PBracketChar::execute(ForthInterpreter& interp)
{
    interp.requireCompiling();
    QString word = interp.parseWord(' ', false, true);
    // Only the first character counts: ABC compiles 65, an empty word 0.
    int64_t code = word.isEmpty() ? 0 : int64_t(word.at(0).unicode());
    interp.compileNode(interp.make<PLiteralChild>(ForthCell(code)));
}

// Compiles a call even to an immediate word.
void PBracketCompile::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    interp.compileNode(interp.make<PCall>(parseAndFind(interp)));
}

void PCompileComma::execute(ForthInterpreter& interp)
{
    pcode* word = codeAddressWord(interp.dataStack.pop());
    interp.compileNode(interp.make<PCall>(word));
}

void PExecute::execute(ForthInterpreter& interp)
{
    interp.runNodes(codeAddressWord(interp.dataStack.pop()));
}

void PToBody::execute(ForthInterpreter& interp)
{
    pcode* word = codeAddressWord(interp.dataStack.pop());
    // pfa throws by itself when there is no parameter field; the cast then refuses a field that is
    // not a data region.
    if (auto* region = dynamic_cast<PMemory*>(word->pfa()))
        interp.dataStack.push(ForthCell(region, 0));
    else
        throw ForthException(-1, QLatin1String(">BODY not allowed on imported word ") + word->name);
}
