#include "DwarfExpressionEvaluator.h"

#include "EvaluatorHelpers.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"
#include "MemoryBlock.h"
#include "VariableListBuilder.h"

#include <QSet>

using namespace evaluatorhelpers;

namespace {

// A class, structure or namespace: a scope of qualified names.
bool isScope(const DwarfDebuggingInformationEntry* entry)
{
    return hasTag(entry, DW_TAG_class_type) || hasTag(entry, DW_TAG_structure_type) || hasTag(entry, DW_TAG_namespace);
}

// One more nesting level for the guard's lifetime, when it counts.
class Nesting {
public:
    Nesting(int& givenCount, bool counts) : count(givenCount), saved(givenCount)
    {
        if (counts)
            ++count;
    }
    ~Nesting() { count = saved; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& count;
    int saved;
};

// A definition whose declaration stands in a namespace, or in a class in
// one, lives there, wherever the definition stands.
bool declaredInNamespace(const DwarfDebuggingInformationEntry* entry)
{
    const DwarfDebuggingInformationEntry* declaration = entry->getSpecification();
    for (const DwarfDebuggingInformationEntry* scope = declaration ? declaration->parent : nullptr; isScope(scope);
         scope = scope->parent) {
        if (hasTag(scope, DW_TAG_namespace))
            return true;
    }
    return false;
}

// External variables with a location among the entries and the compile units
// nested in them.
void collectGlobals(DwarfExpressionEvaluator& evaluator, DwarfDebuggingInformationEntry* first,
                    std::vector<DwarfDebuggingInformationEntry*>& list, int depth)
{
    if (depth > DwarfExpressionEvaluator::maxSearchDepth)
        return;
    for (DwarfDebuggingInformationEntry* entry = first; entry; entry = entry->nextSibling) {
        if (hasTag(entry, DW_TAG_compile_unit)) {
            collectGlobals(evaluator, entry->firstChild, list, depth + 1);
            continue;
        }
        if (!hasTag(entry, DW_TAG_variable))
            continue;
        if (declaredInNamespace(entry))
            continue;
        DwarfAttributeValue external;
        if (hasAttribute(entry, DW_AT_location) && entry->findAttribute(DW_AT_external, external, false) &&
            external.value != 0 && !evaluator.isDiscarded(entry))
            list.push_back(entry);
    }
}

} // namespace

void DwarfScope::collectVisible(DwarfDebuggingInformationEntry* from,
                                std::vector<DwarfDebuggingInformationEntry*>& list) const
{
    QSet<QString> names;
    for (const DwarfDebuggingInformationEntry* entry : list)
        names.insert(const_cast<DwarfDebuggingInformationEntry*>(entry)->name());
    for (DwarfDebuggingInformationEntry* scope = from; scope; scope = scope->parent) {
        for (DwarfDebuggingInformationEntry* child = scope->firstChild; child; child = child->nextSibling) {
            if (!hasTag(child, DW_TAG_variable) && !hasTag(child, DW_TAG_formal_parameter))
                continue;
            const QString name = child->name();
            if (names.contains(name))
                continue;
            names.insert(name);
            list.push_back(child);
        }
        if (!hasTag(scope, DW_TAG_lexical_block))
            break;
    }
}

void DwarfScope::collectParameters(std::vector<DwarfDebuggingInformationEntry*>& list) const
{
    if (!function)
        return;
    for (DwarfDebuggingInformationEntry* child = function->firstChild; child; child = child->nextSibling) {
        if (hasTag(child, DW_TAG_formal_parameter) && !hasAttribute(child, DW_AT_artificial))
            list.push_back(child);
    }
}

bool DwarfExpressionEvaluator::addVariable(const QString& name, const QString& expression, VarInfo* info,
                                           VariableListBuilder* receiver, int depth)
{
    builder = receiver;
    pendingTypeName = QString();
    // A variable that a visualiser shows takes a level of the nesting of
    // visualisers, and a visualiser of its own another: without room for both
    // it is not shown.
    if (!info || !receiver || (visualiserNesting > 0 && visualiserNesting + 1 >= maxVisualiserNesting))
        return true;
    if (visualiserNesting == 0)
        displayedNodes = 0;
    Nesting nested(visualiserNesting, visualiserNesting > 0);

    QString text = expression;
    VarInfo* shown = info;
    // A member of the current object is selected in *this once.
    for (bool selected = false;; selected = true) {
        if (shown->bitOffset != 0 || shown->bitSize != 0) {
            ScopedMemoryBlock pushed(this, shown, false);
            MemoryBlockInterface* block = memoryBlocks.last();
            const quint32 position = block->position();
            const quint64 value = block->readBitField(0, shown->size, shown->bitOffset, qint32(shown->bitSize));
            builder->addValue(name, text, ExpressionValue(value, shown->size), typeDisplayName(shown->type),
                              locationText(shown, int(position)));
            return true;
        }
        if (!shown->type) {
            ScopedMemoryBlock pushed(this, shown, false);
            MemoryBlockInterface* block = memoryBlocks.last();
            const quint32 position = block->position();
            const quint64 value = block->readUnsigned(addressSize);
            builder->addValue(name, text, ExpressionValue(value, addressSize), QStringLiteral("void"),
                              locationText(shown, int(position)));
            return true;
        }
        if (!hasTag(shown->type, DW_TAG_member))
            break;
        if (hasAttribute(shown->type, DW_AT_external))
            return addStaticMember(name, shown->type, depth);
        if (selected)
            return true;
        text = QStringLiteral("this->") + name;
        shown = thisMember(shown);
        if (!shown)
            return true;
    }

    ScopedMemoryBlock pushed(this, shown, onDemand);
    displayValue(name, text, shown->type, shown, depth);
    return true;
}

bool DwarfExpressionEvaluator::addStaticMember(const QString& name, DwarfDebuggingInformationEntry* member, int depth)
{
    if (!dwarfFile || !member)
        return false;
    QStringList parts(name);
    for (DwarfDebuggingInformationEntry* scope = member->parent; isScope(scope); scope = scope->parent)
        parts.prepend(scope->name());
    DwarfDebuggingInformationEntry* definition = dwarfFile->findQualifiedName(parts);
    if (!definition)
        return false;
    VarInfo* info = makeVarInfo(definition);
    if (!info)
        return false;
    ScopedMemoryBlock pushed(this, info, false);
    displayValue(name, parts.join(QStringLiteral("::")), info->type, info, depth);
    return true;
}

void DwarfExpressionEvaluator::addEnumValue(const QString& name, const QString& expression,
                                            DwarfDebuggingInformationEntry* type, VarInfo* info)
{
    const QString location = locationText(info, int(currentBlock()->position()));
    const ExpressionValue value = readEnumValue(type);
    builder->addValue(name, expression, value, typeDisplayName(type), location);
}

void DwarfExpressionEvaluator::listVariables(int mode, VariableListBuilder* receiver)
{
    if (!dwarfFile || !receiver)
        return;
    std::vector<DwarfDebuggingInformationEntry*> list;
    if (mode == 2) {
        for (DwarfCompilationUnit* unit : dwarfFile->units())
            collectGlobals(*this, unit->entries(), list, 0);
    } else if (mode == 0 || mode == 1) {
        if (!hasContext())
            return;
        DwarfScope scope(dwarfFile);
        if (!scope.find(contextPc()))
            return;
        if (mode == 1)
            scope.collectVisible(scope.block, list);
        else
            scope.collectParameters(list);
    }
    for (DwarfDebuggingInformationEntry* entry : list) {
        try {
            const QString name = entry->name();
            addVariable(name, name, makeVarInfo(entry), receiver, 0);
        } catch (const ParserException&) {
            // A variable that cannot be read is left out.
        }
    }
}
