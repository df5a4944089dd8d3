#include "DwarfExpressionEvaluator.h"

bool DwarfScope::find(uint32_t)
{
    return false;
}

void DwarfScope::narrow(uint32_t, DwarfDebuggingInformationEntry*) {}

QString DwarfScope::functionName() const
{
    return QString();
}

QString DwarfScope::unitName() const
{
    return QString();
}

MarkerType* DwarfExpressionEvaluator::lookupScopedSymbol(const QStringList&)
{
    return nullptr;
}

MarkerType* DwarfExpressionEvaluator::lookupSymbol(const QString&)
{
    return nullptr;
}

MarkerType* DwarfExpressionEvaluator::lookupRegister(const QString&)
{
    return nullptr;
}

bool DwarfExpressionEvaluator::isTypeName(const QString&)
{
    return false;
}

bool DwarfExpressionEvaluator::isTemplateName(const QString&)
{
    return false;
}

VarInfo* DwarfExpressionEvaluator::makeVarInfo(DwarfDebuggingInformationEntry*)
{
    return nullptr;
}

VarInfo* DwarfExpressionEvaluator::thisMember(VarInfo* info)
{
    return info;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::classOfFunction(DwarfDebuggingInformationEntry*)
{
    return nullptr;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::classOfFunction(DwarfDebuggingInformationEntry*, int)
{
    return nullptr;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::findMember(DwarfDebuggingInformationEntry*, const QString&,
                                                                     bool, int)
{
    return nullptr;
}

bool DwarfExpressionEvaluator::isDiscarded(DwarfDebuggingInformationEntry*)
{
    return false;
}
