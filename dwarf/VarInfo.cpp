#include "VarInfo.h"

#include "DwarfConstants.h"
#include "DwarfEntry.h"
#include "DwarfExpressionEvaluator.h"
#include "EvaluatorHelpers.h"
#include "MemoryBlock.h"

VarInfo::VarInfo(DwarfExpressionEvaluator* owner, quint32 givenKind, quint64 givenAddress,
                 DwarfDebuggingInformationEntry* givenType, quint32 givenOffset, qint32 givenSize,
                 qint32 givenBitOffset, quint32 givenBitSize, bool givenLittleEndian, quint32 givenAddressSize)
    : type(givenType), evaluator(owner)
{
    kind = givenKind;
    littleEndian = givenLittleEndian;
    addressSize = givenAddressSize;
    address = givenAddress;
    offset = givenOffset;
    size = givenSize;
    bitOffset = givenBitOffset;
    bitSize = givenBitSize;
}

VarInfo::VarInfo(DwarfExpressionEvaluator* owner, quint32 registerNumber, qint32 value, bool givenLittleEndian,
                 quint32 givenAddressSize)
    : VarInfo(owner, Register, registerNumber, nullptr, 0, 0, value, 0, givenLittleEndian, givenAddressSize)
{
}

ExpressionValue VarInfo::value()
{
    // A member of the current object reads through "this".
    if (type && type->tag == DW_TAG_member) {
        VarInfo* member = evaluator->thisMember(this);
        if (member != this)
            return member->value();
    }
    evaluatorhelpers::ScopedMemoryBlock pushed(evaluator, this);
    MemoryBlockInterface* block = pushed.block();
    if (!block)
        return ExpressionValue();
    if (bitOffset != 0 || bitSize != 0)
        return ExpressionValue(block->readBitField(0, size, bitOffset, qint32(bitSize)), size);
    return evaluator->readTyped(type);
}

void VarInfo::setFromString(const QString& text)
{
    if (kind == Register)
        address = quint64(qint64(evaluator->registerNumber(text)));
    else
        address = text.toUInt(nullptr, 10);
}

QString VarInfo::registerText(int bias) const
{
    return evaluator->registerText(quint32(address), size, quint32(qint64(offset) + bias));
}
