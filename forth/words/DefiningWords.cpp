/*
 * Creates dictionary entries and steers the interpreter between its two modes. A defining word
 * builds a definition, fills it with nodes, seals it and adds it to the current word list; colon
 * definitions spread these steps over the text between ":" and ";". The shared state is
 * currentDefinition, state, dataSpace, localsWordList and the control stack, and each word must
 * leave them fit for the next one.
 */
#include "DefiningWords.h"

#include "MemoryWords.h"

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

namespace {

QString parseName(ForthInterpreter& interp)
{
    return interp.parseWord(' ', true, false);
}

// Makes, names and locates a definition but does not put it in a word list, so it cannot be found
// by name until the caller adds it.
template <class T> T* newDefinition(ForthInterpreter& interp, const QString& name)
{
    T* definition = interp.make<T>();
    definition->name = name;
    interp.locateDefinition(definition);
    return definition;
}

void startColonDefinition(ForthInterpreter& interp, PCFA* definition)
{
    interp.currentDefinition = definition;
    interp.state = 1;
    // Marks the bottom of this definition's control records, which lets ";" detect a structure
    // left open.
    interp.controlStack.push(new CSColonSys);
}

} // namespace

void PColon::execute(ForthInterpreter& interp)
{
    interp.finishDefinition();
    QString wordName = parseName(interp);
    startColonDefinition(interp, newDefinition<PColonChild>(interp, wordName));
}

void PColonNoName::execute(ForthInterpreter& interp)
{
    interp.finishDefinition();
    startColonDefinition(interp, interp.make<PColonNonameChild>());
}

void PSemicolon::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    std::unique_ptr<CSEntry> record = interp.controlStack.pop();
    // In ": X IF ;" the top record belongs to IF, so the definition is refused before it is sealed
    // or made findable.
    if (!dynamic_cast<CSColonSys*>(record.get())) {
        throw ForthException(-22, QStringLiteral("no <colon-sys> on control stack; unterminated control structure?"));
    }
    PCFA* definition = interp.currentDefinition;
    definition->seal();
    // A nameless definition is handed over as an execution token on the data stack, since no name
    // could find it.
    if (dynamic_cast<PColonNonameChild*>(definition))
        interp.dataStack.push(definition->cfa());
    else
        interp.addToCurrentWordList(definition);
    // Locals belong to one definition, so their names end with it. currentDefinition is kept on
    // purpose: IMMEDIATE after ";" needs it.
    interp.localsWordList = nullptr;
    interp.state = 0;
}

// The new word stays current, so a DOES> part run later appends to it.
void PCreate::execute(ForthInterpreter& interp)
{
    interp.finishDefinition();
    QString wordName = parseName(interp);
    auto* region = interp.make<PIMemory>();
    region->name = wordName;
    // Makes the new region the current data space; CONSTANT, VARIABLE and VALUE end this by
    // setting it to null.
    interp.dataSpace = region;
    auto* definition = newDefinition<PColonChild>(interp, wordName);
    interp.currentDefinition = definition;
    // Taken while the region is still empty, so the literal is the address of its first cell.
    definition->append(interp.make<PLiteralChild>(region->here()));
    definition->pfaPointer = region;
    interp.addToCurrentWordList(definition);
}

// Splits a definition in two at compile time. The defining half is closed and published here, and
// the text that follows compiles into the new part. The colon record is left on the control stack
// for the ";" that ends the part.
void PDoes::execute(ForthInterpreter& interp)
{
    interp.requireCompiling();
    auto* part = newDefinition<PDoesChild>(interp, name + QLatin1String("-DOES>"));
    // Must be compiled before currentDefinition changes, since it is the last node of the defining
    // half and links it to the part.
    interp.compileNode(interp.make<PPostponeRun>(part));
    PCFA* definer = interp.currentDefinition;
    definer->seal();
    interp.addToCurrentWordList(definer);
    interp.localsWordList = nullptr;
    interp.currentDefinition = part;
}

void PConstant::execute(ForthInterpreter& interp)
{
    interp.finishDefinition();
    QString wordName = parseName(interp);
    ForthCell value = interp.dataStack.pop();
    auto* constant = interp.make<PConstantChild>(value);
    constant->name = wordName;
    interp.locateDefinition(constant);
    constant->seal();
    interp.addToCurrentWordList(constant);
    // With no current definition, IMMEDIATE directly after CONSTANT throws -256.
    interp.currentDefinition = nullptr;
    interp.dataSpace = nullptr;
}

void PVariable::execute(ForthInterpreter& interp)
{
    interp.finishDefinition();
    QString wordName = parseName(interp);
    auto* region = interp.make<PUMemory>();
    region->name = wordName;
    // Reserves the single cell whose address the variable pushes.
    ForthCell cell = region->allot(1);
    auto* variable = newDefinition<PColonChild>(interp, wordName);
    variable->append(interp.make<PLiteralChild>(cell));
    variable->seal();
    variable->pfaPointer = region;
    interp.addToCurrentWordList(variable);
    interp.currentDefinition = nullptr;
    interp.dataSpace = nullptr;
}

// Builds three routines around one cell: one pushes its address, one stores through it for TO, and
// the header fetches from it. After 5 VALUE X, X calls the address routine and fetches 5; 7 TO X
// runs the store routine, which puts the address above 7 and stores.
void PValue::execute(ForthInterpreter& interp)
{
    ForthCell value = interp.dataStack.pop();
    QString wordName = parseName(interp);
    auto* region = interp.make<PIMemory>();
    region->name = wordName;
    ForthCell cell = region->allot(1);
    // The cell gets its value before the word can be found.
    storeThrough(cell, value);

    auto* address = interp.make<PPrivateCFA>();
    address->name = wordName;
    auto* literal = interp.make<PLiteralChild>(cell);
    address->append(literal);
    address->seal();

    // The value to store is already on the stack when this runs, so only the address has to be
    // added before the store.
    auto* store = interp.make<PPrivateCFA>();
    store->name = wordName;
    store->append(interp.make<PCall>(address));
    store->append(interp.make<PStore>());
    store->seal();

    auto* header = newDefinition<PValueChild>(interp, wordName);
    header->addressRoutine = address;
    header->append(interp.make<PCall>(address));
    header->append(interp.make<PFetch>());
    header->pfaPointer = literal;
    header->privateCfaPointer = store;
    header->seal();
    interp.addToCurrentWordList(header);
    interp.currentDefinition = nullptr;
    interp.dataSpace = nullptr;
}

void PTo::execute(ForthInterpreter& interp)
{
    QString wordName = interp.parseWord(' ', false, false);
    // Locals are searched first, so a local hides a dictionary word of the same name.
    PCFA* word = interp.localsWordList ? findInWordList(interp.localsWordList, wordName) : nullptr;
    if (!word)
        word = interp.findWord(wordName);
    if (!word)
        throw ForthException(-13, wordName);
    PCFA* store = word->privateCfa();
    // While compiling, the store is put off until the new word runs; while interpreting, it
    // happens now.
    if (interp.state != 0)
        interp.compileNode(interp.make<PCall>(store));
    else
        interp.runNodes(store);
}

void PImmediate::execute(ForthInterpreter& interp)
{
    if (!interp.currentDefinition)
        throw ForthException(-256);
    // Sets one bit and keeps the other flags. It works on the latest definition even after ";".
    interp.currentDefinition->flags |= PCFA::Immediate;
}

void PRecurse::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // Calls the open definition directly, because its name is not in a word list before ";" and
    // would find an older word or none. After DOES> the open definition is the new part.
    interp.compileNode(interp.make<PCall>(interp.currentDefinition));
}

void PExit::execute(ForthInterpreter& interp)
{
    interp.compileExit();
}

void PLeftBracket::execute(ForthInterpreter& interp)
{
    interp.requireCompiling();
    // Only the mode changes; the open definition stays, so "]" can carry on with it.
    interp.state = 0;
}

void PRightBracket::execute(ForthInterpreter& interp)
{
    interp.state = 1;
}

void PState::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(interp.state));
}
