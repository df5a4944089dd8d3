/*
 * Walks the calls depth first from each root the object file hands out and builds a tree of nodes
 * with stack totals. One table, keyed by function address and kept for all roots, remembers rows
 * whose walk is finished, so that a function met again takes its total from there. Totals are
 * filled in on the way back up, once the callees of a node are known.
 */
#include "CallGraphBuilder.h"

#include "objfile/ObjectFileInterface.h"

#include <algorithm>
#include <map>

namespace {

class Walk {
public:
    explicit Walk(ObjectFileInterface* objectFile) : m_objectFile(objectFile) {}

    quint32 expand(CallGraphNode* node, int depth);

private:
    ObjectFileInterface* m_objectFile;
    std::map<uint32_t, CallGraphNode*> m_table;
};

void setNumbers(CallGraphNode* node, quint32 total)
{
    node->total = total;
    node->numbered = true;
}

bool onChain(const CallGraphNode* node, uint32_t address)
{
    for (const CallGraphNode* ancestor = node->parent; ancestor; ancestor = ancestor->parent)
        if (ancestor->address() == address)
            return true;
    return false;
}

quint32 Walk::expand(CallGraphNode* node, int depth)
{
    // Roots are at depth 0, so depth 100 is still walked and a node at depth 101 adds 0 to its
    // caller.
    if (depth > CallGraphBuilder::MaxDepth)
        return 0;
    std::vector<ObjectFileInterface::CallSite> calls;
    m_objectFile->callees(node->address(), calls);
    quint32 result = 0;
    for (ObjectFileInterface::CallSite& call : calls) {
        if (!call.second)
            continue;
        node->children.push_back(std::make_unique<CallGraphNode>());
        CallGraphNode* child = node->children.back().get();
        child->symbol = std::shared_ptr<SymbolInformation>(std::move(call.second));
        child->parent = node;
        const uint32_t address = child->address();
        // A row enters the table only after its own walk, so an ancestor still being walked is not
        // found here and falls through to the cycle check.
        auto known = m_table.find(address);
        if (known != m_table.end()) {
            CallGraphNode* first = known->second;
            setNumbers(child, first->total);
            if (!first->children.empty()) {
                child->expandable = true;
                child->reference = first;
            }
            result = std::max(result, first->total);
            continue;
        }
        if (onChain(child, address)) {
            // A cut row stands for no walk: it is not entered in the table,
            // so later callers still get the function's whole subtree.
            child->cycle = true;
            continue;
        }
        result = std::max(result, expand(child, depth + 1));
        m_table.emplace(address, child);
    }
    // The total is the node's own frame plus the largest callee total, not their sum: a frame of
    // 16 with callees of 40 and 100 gives 116. An unknown size, -1, adds 0.
    const int frameSize = node->frameSize();
    setNumbers(node, result + (frameSize != -1 ? quint32(frameSize) : 0));
    node->expandable = !calls.empty();
    return node->total;
}

} // namespace

std::vector<std::unique_ptr<CallGraphNode>> CallGraphBuilder::build(ObjectFileInterface* objectFile)
{
    std::vector<std::unique_ptr<CallGraphNode>> roots;
    if (!objectFile)
        return roots;
    Walk walk(objectFile);
    objectFile->beginCallRoots();
    while (std::unique_ptr<SymbolInformation> symbol = objectFile->nextCallRoot()) {
        roots.push_back(std::make_unique<CallGraphNode>());
        roots.back()->symbol = std::move(symbol);
        walk.expand(roots.back().get(), 0);
    }
    return roots;
}
