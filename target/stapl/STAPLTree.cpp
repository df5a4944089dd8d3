#include "STAPLTree.h"

#include <vector>

namespace {

std::vector<STAPLTree*>& registry()
{
    static std::vector<STAPLTree*> nodes;
    return nodes;
}

} // namespace

STAPLTree::STAPLTree(int nodeTag) : tag(nodeTag)
{
    if (tag == 4 || tag == STAPLIntegerArrayTag)
        runtimeValue.kind = tag == 4 ? STAPLValue::BooleanArray : STAPLValue::IntegerArray;
    registry().push_back(this);
}

STAPLTree::STAPLTree(int nodeTag, const QString& nodeName) : STAPLTree(nodeTag)
{
    name = nodeName;
}

STAPLTree::STAPLTree(int nodeTag, int32_t integer) : STAPLTree(nodeTag)
{
    value = integer;
}

STAPLTree::STAPLTree(int nodeTag, const STAPLValue& nodeValue) : STAPLTree(nodeTag)
{
    runtimeValue = nodeValue;
}

STAPLTree::STAPLTree(int nodeTag, STAPLTree* child) : STAPLTree(nodeTag)
{
    addChildren({child});
}

STAPLTree::STAPLTree(int nodeTag, const QString& nodeName, STAPLTree* child) : STAPLTree(nodeTag)
{
    name = nodeName;
    addChildren({child});
}

STAPLTree::STAPLTree(int nodeTag, STAPLTree* first, STAPLTree* second) : STAPLTree(nodeTag)
{
    addChildren({first, second});
}

STAPLTree::STAPLTree(int nodeTag, STAPLTree* first, STAPLTree* second, STAPLTree* third) : STAPLTree(nodeTag)
{
    addChildren({first, second, third});
}

STAPLTree::STAPLTree(int nodeTag, STAPLTree* first, STAPLTree* second, STAPLTree* third, STAPLTree* fourth)
    : STAPLTree(nodeTag)
{
    addChildren({first, second, third, fourth});
}

STAPLTree::STAPLTree(int nodeTag, STAPLTree* first, STAPLTree* second, STAPLTree* third, STAPLTree* fourth,
                     STAPLTree* fifth)
    : STAPLTree(nodeTag)
{
    addChildren({first, second, third, fourth, fifth});
}

STAPLTree::~STAPLTree() = default;

void STAPLTree::appendChild(STAPLTree* child)
{
    children.append(child);
    if (child && child->m_depth + 1 > m_depth)
        m_depth = child->m_depth + 1;
}

void STAPLTree::addChildren(std::initializer_list<STAPLTree*> list)
{
    for (STAPLTree* child : list)
        appendChild(child);
}

void STAPLTree::clearRegistry()
{
    std::vector<STAPLTree*> nodes;
    nodes.swap(registry());
    for (STAPLTree* node : nodes)
        delete node;
}

int STAPLTree::registrySize()
{
    return static_cast<int>(registry().size());
}

STAPLDataBlock::STAPLDataBlock(const QString& blockName) : STAPLTree(40, blockName) {}

STAPLProcedure::STAPLProcedure(const QString& procedureName, STAPLTree* uses, STAPLTree* body)
    : STAPLTree(61, procedureName, uses)
{
    appendChild(body);
}
