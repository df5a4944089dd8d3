#include "ESContext.h"

ESCompletion ESContext::evaluate(const QString& name, const QString& text)
{
    fileName = name;
    sourceText = text;
    throw ESFatalError(QStringLiteral("no compiler"));
}

void ESContext::deleteCompiledCodes() {}

void runBytecode(ESContext*, ESCompiledCode*) {}

void ESContext::call(ESObject*, ESObject*, int) {}

ESObject* ESContext::construct(ESObject*, int, ESValue*)
{
    return nullptr;
}

ESValue ESContext::callWithArguments(ESObject*, ESObject*, int, const ESValue*)
{
    return esUndefined;
}

ESValue ESContext::scopeGet(ESAtom*)
{
    return esUndefined;
}

void ESContext::scopePut(ESAtom*, const ESValue&) {}

bool ESContext::scopeDelete(ESAtom*)
{
    return false;
}

ESObject* ESContext::scopeTarget(ESAtom*)
{
    return globalObject;
}
