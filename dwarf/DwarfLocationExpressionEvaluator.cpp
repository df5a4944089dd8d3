#include "DwarfLocationExpressionEvaluator.h"
