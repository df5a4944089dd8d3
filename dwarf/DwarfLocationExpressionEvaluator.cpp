#include "DwarfLocationExpressionEvaluator.h"

uint32_t DwarfLocationExpressionEvaluator::entryValue(uint32_t)
{
    return 0;
}
uint32_t DwarfLocationExpressionEvaluator::relocateAddress(uint32_t address)
{
    return address;
}
uint64_t DwarfLocationExpressionEvaluator::evaluateLocationExpression(DwarfDebuggingInformationEntry*, const uint8_t*,
                                                                      uint32_t, bool, bool& isRegister, bool& isValue)
{
    isRegister = false;
    isValue = false;
    return 0;
}
