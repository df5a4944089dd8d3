#include "DwarfExpressionEvaluator.h"

void DwarfExpressionEvaluator::displayValue(const QString&, const QString&, DwarfDebuggingInformationEntry*, VarInfo*,
                                            int)
{
}

void DwarfExpressionEvaluator::displayPointer(const QString&, const QString&, DwarfDebuggingInformationEntry*, VarInfo*,
                                              int)
{
}

void DwarfExpressionEvaluator::displayStructure(const QString&, const QString&, DwarfDebuggingInformationEntry*,
                                                VarInfo*, const QString&, const QString&, int)
{
}

void DwarfExpressionEvaluator::displayArray(const QString&, const QString&, DwarfDebuggingInformationEntry*, VarInfo*,
                                            int)
{
}

quint32 DwarfExpressionEvaluator::arrayDimensions(DwarfDebuggingInformationEntry*, QString&, std::vector<quint32>&)
{
    return 0;
}

ExpressionValue DwarfExpressionEvaluator::arraySummary(quint32, quint32)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::structurePlaceholder(int32_t, quint32)
{
    return ExpressionValue();
}
