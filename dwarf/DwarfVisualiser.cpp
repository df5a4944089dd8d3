#include "DwarfExpressionEvaluator.h"

XMLElement* DwarfExpressionEvaluator::findVisualiser(const QString&, QStringList&)
{
    return nullptr;
}

bool DwarfExpressionEvaluator::displayByVisualiser(const QString&, const QString&, DwarfDebuggingInformationEntry*,
                                                   VarInfo*)
{
    return false;
}

Expression* DwarfExpressionEvaluator::parseVisualiserExpression(const QHash<QString, QString>&, const QString&)
{
    return nullptr;
}

ExpressionValue DwarfExpressionEvaluator::evaluateAt(Expression*, quint32, quint32)
{
    return ExpressionValue();
}

quint32 DwarfExpressionEvaluator::evaluateIntegerAt(Expression*, quint32, quint32)
{
    return 0;
}
