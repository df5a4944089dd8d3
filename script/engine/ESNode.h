#pragma once
// One node of a script's syntax tree. The compiler owns every node and frees
// them together when the compile ends.
#include "ESCompiledCode.h"

#include <cstdint>

struct ESAtom;

struct ESNode {
    uint32_t breakChain = ESCompiledCode::ChainEnd;
    uint32_t continueChain = ESCompiledCode::ChainEnd;
    int32_t kind = 0;
    double number = 0; // number-pool index of a number literal
    ESAtom* atom = nullptr;
    int32_t functionIndex = -1;
    ESNode* first = nullptr;
    ESNode* second = nullptr;
    ESNode* third = nullptr;
    ESNode* fourth = nullptr;
    ESNode* enclosingFunction = nullptr;
    ESCompiledCode* code = nullptr;
    int32_t line = 0;
};
