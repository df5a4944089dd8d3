#include "DwarfExpressionEvaluator.h"

void DwarfScope::collectVisible(DwarfDebuggingInformationEntry*, std::vector<DwarfDebuggingInformationEntry*>&) const {}

void DwarfScope::collectParameters(std::vector<DwarfDebuggingInformationEntry*>&) const {}

bool DwarfExpressionEvaluator::addVariable(const QString&, const QString&, VarInfo*, VariableListBuilder*, int)
{
    return true;
}

bool DwarfExpressionEvaluator::addStaticMember(const QString&, DwarfDebuggingInformationEntry*, int)
{
    return false;
}

void DwarfExpressionEvaluator::addEnumValue(const QString&, const QString&, DwarfDebuggingInformationEntry*, VarInfo*)
{
}

void DwarfExpressionEvaluator::listVariables(int, VariableListBuilder*) {}
