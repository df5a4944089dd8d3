#pragma once
// Evaluator of constant C expressions (memory-map addresses, register
// descriptions, dialog fields, preprocessor conditions): every operation that
// needs the target is refused, and failures are reported through a flag.
#include "ExpressionParser.h"

class SimpleExpressionParser : public ExpressionParser {
public:
    SimpleExpressionParser();
    ~SimpleExpressionParser() override;

    MarkerType* lookupScopedSymbol(const QStringList& names) override;
    MarkerType* lookupSymbol(const QString& name) override;
    MarkerType* lookupRegister(const QString& name) override;
    bool isTypeName(const QString& text) override;
    bool isTemplateName(const QString& text) override;
    ExpressionValue cast(BaseType* type, const ExpressionValue& value) override;
    ExpressionValue index(MarkerType* marker, qint32 index) override;
    ExpressionValue member(MarkerType* marker, const QString& name) override;
    ExpressionValue scopedMember(MarkerType* marker, const QStringList& names) override;
    ExpressionValue assign(MarkerType* marker, const ExpressionValue& value) override;
    ExpressionValue markerValue(MarkerType* marker) override;

    // Integers by their size (zero-extended), floating values as their
    // IEEE bit pattern.
    quint64 evaluateNumber(const QString& text, bool& ok);
    // Integers sign-extended, floating values truncated toward zero.
    qint64 evaluateLong(const QString& text, bool& ok);
    // Only comparisons and other truth values succeed.
    bool evaluateBool(const QString& text, bool& ok);
};

// The process-wide instance, made on first use; not for use by two threads.
SimpleExpressionParser* simpleExpressionParser();
