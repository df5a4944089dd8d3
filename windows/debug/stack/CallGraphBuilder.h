#pragma once

// CallGraphBuilder: the static call graph of a program as a tree: each root
// (a function that calls others and is called by none) with the functions
// it calls below it, every function's own frame size and the largest
// cumulative stack use of any call path below it. Cycles are cut and
// marked; a function met again outside its own call chain is walked once
// and later rows refer to that first row.

#include "objfile/SymbolInformation.h"

#include <QString>

#include <memory>
#include <vector>

class ObjectFileInterface;

struct CallGraphNode {
    std::shared_ptr<SymbolInformation> symbol;
    CallGraphNode* parent = nullptr;
    std::vector<std::unique_ptr<CallGraphNode>> children;
    // The first row of the same function, whose children this row stands for.
    CallGraphNode* reference = nullptr;
    quint32 total = 0;
    // The frame size and total are shown (false for a cut row and one beyond
    // the depth limit).
    bool numbered = false;
    bool cycle = false;
    bool expandable = false;

    uint32_t address() const { return symbol ? symbol->address() : 0; }
    QString name() const { return symbol ? symbol->name() : QString(); }
    int frameSize() const { return symbol ? symbol->frameSize() : -1; }
};

class CallGraphBuilder {
public:
    // Calls deeper than this end in rows that show only the name.
    static constexpr int MaxDepth = 100;

    // The roots in the order the object file gives them.
    static std::vector<std::unique_ptr<CallGraphNode>> build(ObjectFileInterface* objectFile);
};
