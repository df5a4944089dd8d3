#include "DwarfExpressionEvaluator.h"

#include "EvaluatorHelpers.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"
#include "MemoryBlock.h"
#include "VariableListBuilder.h"
#include "base/XMLElement.h"
#include "dwarf/expression/ExpressionTree.h"

#include <memory>

using namespace evaluatorhelpers;

namespace {

// Elements all visualisers nested in one display show together: as many as
// one of them may show, so that visualisers nested in the elements of others
// stay bounded in time.
constexpr quint32 maxNestedVisualiserElements = DwarfExpressionEvaluator::maxVisualiserElements;
// Steps down a tree's left links or up its parent links that a walk takes
// beyond two per element shown: enough for any balanced tree, and an end for
// links that lead in a circle.
constexpr quint32 maxTreeHeight = 100;
// The longest text a "String" element shows, without its terminating NUL.
constexpr quint32 maxVisualiserText = 255;

using OwnedExpression = std::unique_ptr<Expression>;

QString attributeText(const XMLElement* element, const char* name)
{
    const char* value = element->attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

// The part before the first "<" and each top-level template argument, as
// written; empty without "<", for brackets that do not close, and when text
// follows the closing bracket (a pointer or array of a template type).
QStringList splitTemplateName(const QString& name)
{
    const int open = name.indexOf(QLatin1Char('<'));
    if (open < 0)
        return QStringList();
    QStringList parts{name.left(open)};
    int depth = 0;
    int start = open + 1;
    for (int i = start; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QLatin1Char('<')) {
            ++depth;
        } else if (c == QLatin1Char('>')) {
            if (depth > 0) {
                --depth;
                continue;
            }
            parts << name.mid(start, i - start);
            return i + 1 == name.size() ? parts : QStringList();
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << name.mid(start, i - start);
            start = i + 1;
        }
    }
    return QStringList();
}

bool matchesPattern(const QStringList& pattern, const QStringList& parts)
{
    if (pattern.size() != parts.size())
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        if (pattern[i] != parts[i] && pattern[i] != QLatin1String("*"))
            return false;
    }
    return true;
}

// A condition holds when its value, read through a marker, is not zero.
bool isTrue(ExpressionValue value)
{
    value.resolveMarker();
    if (value.kind() == ExpressionValue::Floating)
        return value.toDouble() != 0.0;
    return value.rawBits() != 0;
}

class CountGuard {
public:
    explicit CountGuard(int& givenCount) : count(givenCount) { ++count; }
    ~CountGuard() { --count; }
    CountGuard(const CountGuard&) = delete;
    CountGuard& operator=(const CountGuard&) = delete;

private:
    int& count;
};

} // namespace

XMLElement* DwarfExpressionEvaluator::findVisualiser(const QString& typeName, QStringList& parts)
{
    XMLElement* document = visualiserDocument();
    if (!document)
        return nullptr;
    for (XMLNode* node = document->firstChild(); node; node = node->nextSibling()) {
        auto* element = dynamic_cast<XMLElement*>(node);
        if (!element)
            break;
        if (attributeText(element, "Name") == typeName) {
            parts = QStringList{typeName};
            return element;
        }
    }
    parts = splitTemplateName(typeName);
    if (parts.isEmpty())
        return nullptr;
    for (XMLNode* node = document->firstChild(); node; node = node->nextSibling()) {
        auto* element = dynamic_cast<XMLElement*>(node);
        if (!element)
            break;
        if (matchesPattern(splitTemplateName(attributeText(element, "Name")), parts))
            return element;
    }
    return nullptr;
}

bool DwarfExpressionEvaluator::displayByVisualiser(const QString& name, const QString& expression,
                                                   DwarfDebuggingInformationEntry* type, VarInfo* info)
{
    // A value no element shows keeps the typedef name its display is passing.
    const QString pending = pendingTypeName;
    pendingTypeName = QString();
    XMLElement* element = builder ? builder->findValue(expression) : nullptr;
    if (visualise(name, expression, type, info, element))
        return true;
    pendingTypeName = pending;
    return false;
}

bool DwarfExpressionEvaluator::visualise(const QString& name, const QString& expression,
                                         DwarfDebuggingInformationEntry* type, VarInfo* info, XMLElement* element)
{
    if (!builder || !info)
        return false;
    QStringList parts;
    QString typeName = typeDisplayName(type);
    if (!element)
        element = findVisualiser(typeName, parts);
    if (!element && type && type->tag == int32_t(DW_TAG_typedef)) {
        DwarfDebuggingInformationEntry* underlying = nullptr;
        if (dwarfFile) {
            underlying = dwarfFile->stripTypeQualifiers(type, 0);
        } else {
            underlying = type;
            for (int depth = 0;
                 depth < maxSearchDepth && underlying &&
                 (underlying->tag == int32_t(DW_TAG_typedef) || underlying->tag == int32_t(DW_TAG_const_type) ||
                  underlying->tag == int32_t(DW_TAG_volatile_type));
                 ++depth)
                underlying = targetType(underlying);
        }
        if (underlying && underlying != type) {
            type = underlying;
            typeName = typeDisplayName(type);
            element = findVisualiser(typeName, parts);
        }
    }
    if (!element || visualiserNesting >= maxVisualiserNesting)
        return false;

    QHash<QString, QString> variables;
    variables.insert(QStringLiteral("T"), typeName);
    for (int i = 1; i < parts.size(); ++i)
        variables.insert(QStringLiteral("T%1").arg(i - 1), parts[i].simplified());
    variables.insert(QStringLiteral("E"), expression);

    if (visualiserDispatches == 0)
        visualiserElementsLeft = maxNestedVisualiserElements;
    CountGuard nested(visualiserNesting);
    CountGuard dispatched(visualiserDispatches);
    const quint32 position = memoryBlocks.isEmpty() ? 0 : memoryBlocks.last()->position();
    const quint32 head = quint32(info->address + info->offset + position);
    const char* elementKind = element->name() ? element->name() : "";
    if (qstrcmp(elementKind, "Type") == 0) {
        const QString target = expandVisualiserText(variables, attributeText(element, "Type"));
        DwarfDebuggingInformationEntry* named =
            dwarfFile && !target.isEmpty() ? dwarfFile->findType(target, 0) : nullptr;
        // The named type's own element, not the row's again.
        return named && visualise(name, expression, named, info, nullptr);
    }
    if (qstrcmp(elementKind, "Expr") == 0)
        return visualiseExpression(name, element, variables, head);
    if (qstrcmp(elementKind, "String") == 0)
        return visualiseString(name, element, variables, head);
    const bool tree = qstrcmp(elementKind, "RBTree") == 0;
    if (!tree && qstrcmp(elementKind, "List") != 0)
        return false;
    // An element without the links it walks is no visualiser.
    const char* needed[] = {"Data", tree ? "Left" : "Next", tree ? "Right" : nullptr, tree ? "Parent" : nullptr};
    for (const char* attribute : needed) {
        if (attribute && attributeText(element, attribute).isEmpty())
            return false;
    }
    visualiseContainer(name, expression, typeName, info, element, variables, head, tree);
    return true;
}

bool DwarfExpressionEvaluator::visualiseExpression(const QString& name, XMLElement* element,
                                                   const QHash<QString, QString>& variables, quint32 head)
{
    OwnedExpression expression(parseVisualiserExpression(variables, attributeText(element, "Expr")));
    if (!expression)
        return false;
    const ExpressionValue value = evaluateAt(expression.get(), head, 0);
    if (value.kind() == ExpressionValue::Marker)
        addVariable(name, expression->toString(), varInfoOf(value.marker()), builder, 0);
    else
        builder->addValue(name, expression->toString(), value, value.typeName(false), QString());
    return true;
}

bool DwarfExpressionEvaluator::visualiseString(const QString& name, XMLElement* element,
                                               const QHash<QString, QString>& variables, quint32 head)
{
    if (attributeText(element, "Data").isEmpty())
        return false;
    OwnedExpression data(parseVisualiserExpression(variables, attributeText(element, "Data")));
    OwnedExpression length(parseVisualiserExpression(variables, attributeText(element, "Length")));
    const ExpressionValue target = evaluateAt(data.get(), head, 0);
    if (target.kind() != ExpressionValue::Marker)
        return true;
    VarInfo* object = varInfoOf(target.marker());
    quint32 limit = maxVisualiserText;
    if (length) {
        ExpressionValue count = evaluateAt(length.get(), head, 0);
        count.resolveMarker();
        const quint64 bits = count.rawBits();
        if (bits == 0) {
            builder->addValue(name, name, ExpressionValue::fromChars("", 0, true, false), QStringLiteral("char *"),
                              locationText(object, 0));
            return true;
        }
        if (bits < maxVisualiserText)
            limit = quint32(bits);
    }
    char text[maxVisualiserText + 1] = {};
    {
        const VarInfo bytes(this, 3, quint32(object->address + object->offset), object->type, 0, qint32(limit + 1), 0,
                            0, DebugExpressionParser::bigEndian == 0, quint32(addressSize));
        ScopedMemoryBlock block(this, &bytes);
        if (MemoryBlockInterface* read = block.block())
            read->readString(limit + 1, text);
    }
    builder->addValue(name, name, ExpressionValue::fromChars(text, int(limit + 1), true, false),
                      QStringLiteral("char *"), locationText(object, 0));
    return true;
}

void DwarfExpressionEvaluator::visualiseContainer(const QString& name, const QString& expression,
                                                  const QString& typeName, VarInfo* info, XMLElement* element,
                                                  const QHash<QString, QString>& variables, quint32 head, bool tree)
{
    OwnedExpression condition(parseVisualiserExpression(variables, attributeText(element, "Condition")));
    OwnedExpression first(parseVisualiserExpression(variables, attributeText(element, "Head")));
    OwnedExpression data(parseVisualiserExpression(variables, attributeText(element, "Data")));
    OwnedExpression left;
    if (tree)
        left.reset(parseVisualiserExpression(variables, attributeText(element, "Left")));
    OwnedExpression length(parseVisualiserExpression(variables, attributeText(element, "Length")));
    OwnedExpression next(parseVisualiserExpression(variables, attributeText(element, tree ? "Right" : "Next")));
    OwnedExpression parent;
    if (tree)
        parent.reset(parseVisualiserExpression(variables, attributeText(element, "Parent")));

    quint32 limit = length ? evaluateIntegerAt(length.get(), head, head) : 256;
    limit = qMin(limit, maxVisualiserElements);
    quint32 node = first ? evaluateIntegerAt(first.get(), head, head) : head;

    const int open = typeName.indexOf(QLatin1Char('<'));
    const QString summary = QLatin1Char('<') + (open < 0 ? typeName : typeName.left(open)) + QLatin1Char('>');
    const quint32 position = memoryBlocks.isEmpty() ? 0 : memoryBlocks.last()->position();
    VariableListBuilder* receiver = builder;
    OpenNode array(receiver, OpenNode::Array);
    array.open(receiver->beginArray(name, expression, ExpressionValue(summary, summary.size()), typeName,
                                    locationText(info, int(position)), 0));
    quint32 stepsLeft = 2 * limit + 2 * maxTreeHeight;
    auto step = [&]() {
        if (stepsLeft == 0)
            return false;
        --stepsLeft;
        return true;
    };
    auto successor = [&](quint32 current) -> quint32 {
        const quint32 right = evaluateIntegerAt(next.get(), head, current);
        if (right != 0 && isValidAddress(right)) {
            quint32 leftmost = right;
            for (;;) {
                if (!step())
                    return 0;
                const quint32 below = evaluateIntegerAt(left.get(), head, leftmost);
                if (below == 0 || !isValidAddress(below) || below == leftmost)
                    return leftmost;
                leftmost = below;
            }
        }
        quint32 up = evaluateIntegerAt(parent.get(), head, current);
        while (up != 0 && isValidAddress(up) && isValidAddress(current) &&
               current == evaluateIntegerAt(next.get(), head, up)) {
            if (!step())
                return 0;
            current = up;
            up = evaluateIntegerAt(parent.get(), head, up);
        }
        // Above the root there is nothing more.
        if (up == 0)
            return 0;
        return evaluateIntegerAt(next.get(), head, current) != up ? up : current;
    };

    for (quint32 index = 0; node != 0; ++index) {
        if (index >= limit || visualiserElementsLeft == 0 || !isValidAddress(node))
            break;
        if (condition && !isTrue(evaluateAt(condition.get(), head, node)))
            break;
        --visualiserElementsLeft;
        showVisualiserElement(index, data.get(), head, node);
        node = tree ? successor(node) : evaluateIntegerAt(next.get(), head, node);
    }
}

void DwarfExpressionEvaluator::showVisualiserElement(quint32 index, Expression* data, quint32 head, quint32 node)
{
    const ExpressionValue value = evaluateAt(data, head, node);
    const QString name = QString::number(index);
    if (value.kind() == ExpressionValue::Marker)
        addVariable(name, data->toString(), varInfoOf(value.marker()), builder, 0);
    else
        builder->addValue(name, data->toString(), value, value.typeName(false), QString());
}

Expression* DwarfExpressionEvaluator::parseVisualiserExpression(const QHash<QString, QString>& variables,
                                                                const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    Expression* expression = parse(expandVisualiserText(variables, text));
    if (!expression)
        throw ParserException(QStringLiteral("Expression ") + text + QStringLiteral(" failed"));
    return expression;
}

ExpressionValue DwarfExpressionEvaluator::evaluateAt(Expression* expression, quint32 head, quint32 current)
{
    if (!expression)
        return ExpressionValue();
    expression->bind("CURRENT", current);
    expression->bind("HEAD", head);
    return expression->evaluate();
}

quint32 DwarfExpressionEvaluator::evaluateIntegerAt(Expression* expression, quint32 head, quint32 current)
{
    ExpressionValue value = evaluateAt(expression, head, current);
    if (value.kind() == ExpressionValue::Marker && value.marker())
        value = value.marker()->value();
    return quint32(value.rawBits());
}
