#pragma once

// STAPLTree: a node of a parsed STAPL program; tags share the numbers of the
// lexer's token kinds. Every node belongs to one process-wide registry, which
// the driver clears after a compile and run.

#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>

// A run-time value: a scalar or an integer or Boolean array.
class STAPLValue {
public:
    enum Kind { Scalar = 0, IntegerArray = 1, BooleanArray = 2 };

    STAPLValue() = default;
    explicit STAPLValue(int32_t value) : scalar(value) {}
    STAPLValue(int valueKind, const QVector<int32_t>& values) : kind(valueKind), elements(values) {}

    bool isArray() const { return kind != Scalar; }

    int kind = Scalar;
    int32_t scalar = 0;
    QVector<int32_t> elements;
};

class STAPLTree;

// Names of one procedure or data block, each map ordered by name.
class STAPLScope {
public:
    QMap<QString, STAPLTree*> variables;
    QMap<QString, STAPLTree*> procedures;
    QMap<QString, STAPLTree*> labels;
    QMap<QString, STAPLTree*> dataBlocks;
};

// Tags that have no token of their own.
enum STAPLTreeTag { STAPLLabelTag = 1, STAPLIntegerArrayTag = 5, STAPLPlainReferenceTag = 75 };

class STAPLTree {
public:
    explicit STAPLTree(int tag);
    STAPLTree(int tag, const QString& name);
    STAPLTree(int tag, int32_t integer);
    STAPLTree(int tag, const STAPLValue& value);
    STAPLTree(int tag, STAPLTree* child);
    STAPLTree(int tag, const QString& name, STAPLTree* child);
    STAPLTree(int tag, STAPLTree* first, STAPLTree* second);
    STAPLTree(int tag, STAPLTree* first, STAPLTree* second, STAPLTree* third);
    STAPLTree(int tag, STAPLTree* first, STAPLTree* second, STAPLTree* third, STAPLTree* fourth);
    STAPLTree(int tag, STAPLTree* first, STAPLTree* second, STAPLTree* third, STAPLTree* fourth, STAPLTree* fifth);
    virtual ~STAPLTree();
    STAPLTree(const STAPLTree&) = delete;
    STAPLTree& operator=(const STAPLTree&) = delete;

    void appendChild(STAPLTree* child);
    STAPLTree* child(int index) const { return index < children.size() ? children.at(index) : nullptr; }
    // Longest path to a leaf, counted in nodes; bounds the recursion of the
    // walks over the tree.
    int depth() const { return m_depth; }

    // Deletes every registered node.
    static void clearRegistry();
    static int registrySize();

    int tag;
    int32_t value = 0;
    QString name;
    QVector<STAPLTree*> children;
    STAPLValue runtimeValue;

private:
    void addChildren(std::initializer_list<STAPLTree*> list);

    int m_depth = 1;
};

class STAPLDataBlock : public STAPLTree {
public:
    explicit STAPLDataBlock(const QString& name);

    STAPLScope scope;
};

class STAPLProcedure : public STAPLTree {
public:
    STAPLProcedure(const QString& name, STAPLTree* uses, STAPLTree* body);

    STAPLScope scope;
};
