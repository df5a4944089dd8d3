#include "SymbolicDebuggerInterface.h"

SymbolicDebuggerInterface::~SymbolicDebuggerInterface() = default;
