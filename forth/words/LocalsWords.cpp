#include "LocalsWords.h"

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

namespace {

PLocalChild* declareLocal(ForthInterpreter& interp, const QString& name)
{
    auto* local = interp.make<PLocalChild>();
    local->name = name;
    local->index = interp.currentDefinition->nextLocalIndex();
    interp.locateDefinition(local);
    auto* store = interp.make<PPrivateCFA>();
    store->name = name;
    store->append(interp.make<PLocalStore>(local));
    store->seal();
    local->storeRoutine = store;
    local->seal();
    if (!interp.localsWordList)
        interp.localsWordList = interp.makeWordList(nullptr);
    interp.localsWordList->addDefinition(interp, local);
    return local;
}

// The names up to "|" or the end of the line.
void declareLocalsList(ForthInterpreter& interp, bool compileStores)
{
    if (!interp.currentDefinition)
        throw ForthException(-256);
    for (;;) {
        const QString name = interp.parseWord(' ', true, false);
        if (name.isEmpty() || name == QLatin1String("|"))
            return;
        PLocalChild* local = declareLocal(interp, name);
        if (compileStores)
            interp.compileNode(interp.make<PCall>(local->storeRoutine));
    }
}

} // namespace

void PLocalChild::execute(ForthInterpreter&)
{
    throw ForthException(-1, QStringLiteral("local variable execution not supported"));
}

PCFA* PLocalChild::privateCfa()
{
    return storeRoutine;
}

void PParenLocalParen::execute(ForthInterpreter& interp)
{
    if (!interp.currentDefinition)
        throw ForthException(-256);
    const QString localName = stringValue(interp.dataStack.pop());
    PLocalChild* local = declareLocal(interp, localName);
    interp.compileNode(interp.make<PCall>(local->storeRoutine));
}

void PLocalsBar::execute(ForthInterpreter& interp)
{
    declareLocalsList(interp, true);
}

void PTempsBar::execute(ForthInterpreter& interp)
{
    declareLocalsList(interp, false);
}
