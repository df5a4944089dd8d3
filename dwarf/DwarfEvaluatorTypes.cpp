#include "DwarfExpressionEvaluator.h"

quint32 DwarfExpressionEvaluator::typeSize(DwarfDebuggingInformationEntry*, int)
{
    return quint32(addressSize);
}

ExpressionValue DwarfExpressionEvaluator::readBaseValue(DwarfDebuggingInformationEntry*)
{
    return ExpressionValue();
}

void DwarfExpressionEvaluator::writeBaseValue(DwarfDebuggingInformationEntry*, const ExpressionValue&) {}

ExpressionValue DwarfExpressionEvaluator::readEnumValue(DwarfDebuggingInformationEntry*)
{
    return ExpressionValue();
}

void DwarfExpressionEvaluator::writeEnumValue(DwarfDebuggingInformationEntry*, const ExpressionValue&) {}

quint32 DwarfExpressionEvaluator::memberOffset(DwarfDebuggingInformationEntry*)
{
    return 0;
}

void DwarfExpressionEvaluator::seekMember(quint32, DwarfDebuggingInformationEntry*) {}

quint32 DwarfExpressionEvaluator::readVtablePointer(quint32, DwarfDebuggingInformationEntry*)
{
    return 0;
}
