#include "DwarfExpressionEvaluator.h"

ExpressionValue DwarfExpressionEvaluator::cast(BaseType*, const ExpressionValue&)
{
    return ExpressionValue();
}

bool DwarfExpressionEvaluator::isPointer(MarkerType*)
{
    return false;
}

bool DwarfExpressionEvaluator::isArray(MarkerType*)
{
    return false;
}

ExpressionValue DwarfExpressionEvaluator::index(MarkerType*, qint32)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::member(MarkerType*, const QString&)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::scopedMember(MarkerType*, const QStringList&)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::addressOf(MarkerType*)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::sizeofExpression(MarkerType*)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::sizeofTypename(BaseType*)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::addressOfLine(const QString&, int)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::assign(MarkerType*, const ExpressionValue&)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::markerValue(MarkerType*)
{
    return ExpressionValue();
}

ExpressionValue DwarfExpressionEvaluator::pointerAdd(MarkerType*, qint32)
{
    return ExpressionValue();
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::typeEntryOf(BaseType*)
{
    return nullptr;
}

ExpressionValue DwarfExpressionEvaluator::readTyped(DwarfDebuggingInformationEntry*)
{
    return ExpressionValue();
}

void DwarfExpressionEvaluator::writeTyped(DwarfDebuggingInformationEntry*, const ExpressionValue&) {}

bool DwarfExpressionEvaluator::findMemberLocation(VarInfo*, DwarfDebuggingInformationEntry*, const QString&,
                                                  DwarfDebuggingInformationEntry*, quint32, int)
{
    return false;
}

void DwarfExpressionEvaluator::selectMember(VarInfo*, const QString&, DwarfDebuggingInformationEntry*) {}

quint32 DwarfExpressionEvaluator::readPointer(VarInfo*)
{
    return 0;
}
