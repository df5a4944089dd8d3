// A debugger whose values are trees the test builds: it walks them into a
// builder in the debugger's order of calls (pointers and arrays ask their
// display first), records what the views send back (assignments, data
// operations, contexts), and a main window that hands it out.
#pragma once

#include "app/mainwindow/PlainRezovoWindow.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <vector>

// One node of the tree a test builds. The kind decides which fields count: children serve
// structures, arrays and a dereferenced pointer, while element and pointedType serve pointers
// alone. Nodes are plain values, so copying one copies its whole subtree and a change to the copy
// leaves the source as it was.
struct ValueNode {
    enum Kind { Scalar, Structure, Array, Pointer };
    QString name;
    Kind kind = Scalar;
    ExpressionValue value;
    QString type;
    QString location;
    // In bytes. It has to start at zero, because structure() adds its members' sizes onto it.
    quint32 size = 0;
    // Members of a structure, elements of an array, the pointed-to object.
    std::vector<ValueNode> children;
    // A pointer's elements when shown as an array: element i of a count.
    std::function<ValueNode(int)> element;
    QString pointedType;

    // Scalars built here share one location, so a test cannot tell two of them apart by address.
    static ValueNode scalar(const QString& name, qint64 number, int bytes = 4, const QString& type = "int")
    {
        ValueNode node;
        node.name = name;
        node.value = ExpressionValue(number, bytes);
        node.type = type;
        node.size = quint32(bytes);
        node.location = QStringLiteral("0x20000000");
        return node;
    }
    // The size is the plain sum of the members, without padding: a 1-byte and a 4-byte scalar give
    // 5, not 8.
    static ValueNode structure(const QString& name, std::vector<ValueNode> members, const QString& type = "struct s")
    {
        ValueNode node;
        node.name = name;
        node.kind = Structure;
        node.type = type;
        node.children = std::move(members);
        for (const ValueNode& member : node.children)
            node.size += member.size;
        return node;
    }
    // Element i is named "[i]" and holds the number i. The brackets belong to the name, because
    // walkValue() appends it to the array's expression as it stands. Elements take 4 bytes
    // whatever elementType says.
    static ValueNode array(const QString& name, int count, const QString& elementType = "int")
    {
        ValueNode node;
        node.name = name;
        node.kind = Array;
        node.type = elementType + QStringLiteral("[%1]").arg(count);
        for (int i = 0; i < count; ++i)
            node.children.push_back(scalar(QStringLiteral("[%1]").arg(i), i, 4, elementType));
        node.size = quint32(count) * 4;
        return node;
    }
};

// Walks a node as the debugger does.
inline void walkValue(VariableListBuilder* builder, const ValueNode& node, const QString& expression)
{
    // Each case adds the node itself and recurses for its children. A begin call returns a handle
    // that goes back to the matching end call after the last child.
    switch (node.kind) {
    case ValueNode::Scalar:
        builder->addValue(node.name, expression, node.value, node.type, node.location);
        return;
    case ValueNode::Structure: {
        VariableListBuilder::Handle handle =
            builder->beginStructure(node.name, expression, node.value, node.type, node.location, node.size);
        // Children get an expression that can be evaluated on its own: member "b" of "t" in "s" is
        // passed as "s.t.b".
        for (const ValueNode& member : node.children)
            walkValue(builder, member, expression + QLatin1Char('.') + member.name);
        builder->endStructure(handle);
        return;
    }
    case ValueNode::Array: {
        int count = int(node.children.size());
        // The builder answers with a mode and, through count, with the number of elements it
        // wants. Mode 0 shows the array as one value, mode 2 shows its elements, and another mode
        // adds nothing.
        const int mode = builder->limitArrayElements(expression, node.type, count);
        if (mode == 0) {
            builder->addValue(node.name, expression, node.value, node.type, node.location);
        } else if (mode == 2) {
            // The builder's count may differ from what the node holds. Asked for 10 of 5 elements,
            // the walk gives 5; a negative count gives none, so the index below stays inside the
            // vector.
            count = qBound(0, count, int(node.children.size()));
            // The size passed is that of the elements shown, not of the whole array: 3 of 5
            // elements make 12 bytes.
            VariableListBuilder::Handle handle =
                builder->beginArray(node.name, expression, node.value, node.type, node.location, quint32(count) * 4);
            for (int i = 0; i < count; ++i)
                walkValue(builder, node.children[size_t(i)], expression + node.children[size_t(i)].name);
            builder->endArray(handle);
        }
        return;
    }
    case ValueNode::Pointer: {
        int count = 0;
        // count starts at 0, so a builder that picks the array mode must also set it. The builder
        // gets the low 32 bits of the pointer as the address.
        const int mode =
            builder->charArrayDisplayMode(expression, node.pointedType, quint32(node.value.rawBits()), count);
        // Mode 1 shows the pointer as a structure with the single child "*". A pointer without
        // children falls through to the plain value at the end.
        if (mode == 1 && !node.children.empty()) {
            VariableListBuilder::Handle handle =
                builder->beginStructure(node.name, expression, node.value, node.type, node.location, node.size);
            // A copy, so renaming it does not touch the test's tree. The parentheses in "(*p)"
            // keep later member expressions right: "(*p).a" reads the target's member, while
            // "*p.a" would dereference the member.
            ValueNode target = node.children.front();
            target.name = QStringLiteral("*");
            walkValue(builder, target, QStringLiteral("(*") + expression + QLatin1Char(')'));
            builder->endStructure(handle);
        } else if (mode == 2 && node.element) {
            VariableListBuilder::Handle handle = builder->beginArray(node.name, expression, node.value, node.type,
                                                                     node.location, quint32(qMax(count, 0)) * 4);
            // Elements are made on demand from the index, so here the builder's count alone sets
            // how many there are, with no vector to run past.
            for (int i = 0; i < count; ++i) {
                ValueNode item = node.element(i);
                item.name = QStringLiteral("[%1]").arg(i);
                walkValue(builder, item, expression + item.name);
            }
            builder->endArray(handle);
        } else if (mode == 3) {
            // A fixed text stands in for the target's string. Its size, 6, counts the quotes, and
            // the type is given as "char *" whatever the node's own type is.
            builder->addValue(node.name, expression, ExpressionValue(QStringLiteral("\"text\""), 6), "char *",
                              node.location);
        } else {
            builder->addValue(node.name, expression, node.value, node.type, node.location);
        }
        return;
    }
    }
}

class TestCallFrame : public DebuggerCallFrame {};

// Tests fill the maps and flags before using a view and read the recorded lists afterwards.
// Nothing clears the records, so they add up over the life of the object.
class ScriptedDebugger : public SymbolicDebuggerInterface {
public:
    int frameCount() override { return 1; }
    quint32 frameAddress(int) override { return 0; }
    // These two leave their output arguments as the caller set them.
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression,
                            VariableListBuilder* builder) override
    {
        // Recorded before the checks below, so an evaluation that throws is in the lists as well,
        // and the builder already has its context by then.
        contexts.push_back(context);
        evaluated << expression;
        builder->setContext(context);
        // The order decides when an expression is in several maps: a parse error wins over a link
        // error, and both win over a value. An expression in none of them is an unknown symbol.
        if (errors.contains(expression))
            throw ParserException(errors.value(expression));
        if (linkErrors.contains(expression))
            throw HException(linkErrors.value(expression).toStdString());
        if (!values.contains(expression))
            throw ParserException(QStringLiteral("unknown symbol"));
        // The copy takes the name the caller wants displayed, while the walk still builds child
        // expressions from the expression.
        ValueNode node = values.value(expression);
        node.name = name;
        walkValue(builder, node, expression);
        return true;
    }
    bool watch(const EvaluationContext& context, const QString& name, const QString& expression,
               VariableListBuilder* builder) override
    {
        return evaluateExpression(context, name, expression, builder);
    }
    DebuggerCallFrame* callFrame(int index) override
    {
        // Every index gets the same frame object, so a test tells the requests apart by the
        // recorded index. The debugger owns the frame.
        frameRequests << index;
        return &frame;
    }
    void listLocals(DebuggerCallFrame*, VariableListBuilder* builder) override
    {
        // A local's expression is its name. Listing is not recorded in evaluated.
        for (const ValueNode& node : locals)
            walkValue(builder, node, node.name);
    }
    bool evaluateValue(const EvaluationContext&, const QString& expression, ExpressionValue&) override
    {
        // Recorded before a failure is thrown, unlike assignments, which hold successful writes
        // only. The value argument is left untouched.
        operations << expression;
        if (failWrites)
            throw ParserException(QStringLiteral("cannot write"));
        if (!linkFailure.isEmpty())
            throw HException(linkFailure.toStdString());
        return true;
    }
    void assign(const EvaluationContext&, const QString& expression, const QString& value) override
    {
        if (failWrites)
            throw ParserException(QStringLiteral("cannot write"));
        if (!linkFailure.isEmpty())
            throw HException(linkFailure.toStdString());
        assignments << expression + QLatin1Char('=') + value;
    }

    // Looked up by the exact expression text: an entry for "s" does not answer for "s.a", which
    // needs its own entry.
    QMap<QString, ValueNode> values;
    QMap<QString, QString> errors;
    // Expressions whose evaluation fails in the target link, as the GDB
    // server link reports it (not a parse error).
    QMap<QString, QString> linkErrors;
    std::vector<ValueNode> locals;
    std::vector<EvaluationContext> contexts;
    QStringList evaluated;
    QStringList operations;
    QStringList assignments;
    bool failWrites = false;
    // When set, writes fail in the target link with this message.
    QString linkFailure;
    TestCallFrame frame;
    QList<int> frameRequests;
};

class ScriptedTargetWindow : public PlainRezovoWindow {
public:
    // Clearing withDebugger makes the window act as one without a debugger. Otherwise the pointer
    // leads to the member below and lives as long as the window.
    SymbolicDebuggerInterface* debugger() override { return withDebugger ? &scripted : nullptr; }
    bool targetBusy() override { return busy; }
    void setCurrentFrame(int index) override
    {
        // Counted first, then passed on, so the base window's own frame handling still runs.
        ++frameSelections;
        PlainRezovoWindow::setCurrentFrame(index);
    }
    ScriptedDebugger scripted;
    bool withDebugger = true;
    bool busy = false;
    int frameSelections = 0;
};
