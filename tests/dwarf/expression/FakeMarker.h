/*
 * Gives tests a marker whose every read is counted and then either throws the preset failure or
 * hands back the designated value, and whose equality and order rest on the id alone.
 */
#pragma once
// A marker for tests: designates a fixed value and records what it is told.
#include "dwarf/expression/ExpressionValue.h"

class FakeMarker : public MarkerType {
public:
    explicit FakeMarker(const ExpressionValue& givenDesignated = ExpressionValue(), int givenId = 0)
        : designated(givenDesignated), id(givenId)
    {
    }

    QString toString(int offset) const override { return QStringLiteral("marker%1+%2").arg(id).arg(offset); }
    ExpressionValue value() override
    {
        // Counted before the failure check, so a read that throws still shows in the count.
        ++reads;
        if (!failure.isEmpty())
            throw ParserException(failure);
        return designated;
    }
    bool equals(const MarkerType* other) const override
    {
        // A null or foreign marker fails the cast and so compares unequal.
        const FakeMarker* fake = dynamic_cast<const FakeMarker*>(other);
        return fake && fake->id == id;
    }
    bool lessThan(const MarkerType* other) const override
    {
        const FakeMarker* fake = dynamic_cast<const FakeMarker*>(other);
        return fake && id < fake->id;
    }
    void setFromString(const QString& text) override { lastText = text; }

    ExpressionValue designated;
    int id;
    int reads = 0;
    QString failure;
    QString lastText;
};
