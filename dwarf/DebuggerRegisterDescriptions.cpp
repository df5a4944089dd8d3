// Register descriptions of SymbolicDebuggerInterface: CPU register groups
// from the register description document, peripheral register groups from
// the memory map.
#include "SymbolicDebuggerInterface.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "dwarf/expression/SimpleExpressionParser.h"
#include "project/standard/MemoryMapElement.h"

#include <cstring>

namespace {

// The element children of a node, in document order.
template <typename Visit> void forEachChildElement(const XMLNode* node, Visit visit)
{
    // Text and other nodes that are not elements are passed over, so the visitors need no check of
    // their own.
    for (XMLNode* child = node->firstChild(); child; child = child->nextSibling()) {
        if (const auto* element = dynamic_cast<const XMLElement*>(child))
            visit(element);
    }
}

QString registerAttributeText(const XMLElement* element, const char* name)
{
    const char* text = element->attribute(name);
    return text ? QString::fromUtf8(text) : QString();
}

// An absent attribute matches no value, and the comparison is case-sensitive: "yes" does not count
// as "Yes".
bool attributeIs(const XMLElement* element, const char* name, const char* value)
{
    const char* text = element->attribute(name);
    return text && std::strcmp(text, value) == 0;
}

// An unsigned number with C prefixes; 0 when absent or no number.
quint32 attributeNumber(const XMLElement* element, const char* name)
{
    const char* text = element->attribute(name);
    if (!text)
        return 0;
    bool ok = false;
    // Base 0 lets the prefix choose the base: "0x20" gives 32 and "010" gives 8. Negative or
    // oversized text fails the conversion and yields 0.
    const quint32 value = QString::fromUtf8(text).trimmed().toUInt(&ok, 0);
    return ok ? value : 0;
}

quint32 accessOf(const XMLElement* element)
{
    if (attributeIs(element, "access", "ReadOnly"))
        return RegisterDescription::ReadOnly;
    if (attributeIs(element, "access", "WriteOnly"))
        return RegisterDescription::WriteOnly;
    if (attributeIs(element, "access", "None"))
        return RegisterDescription::NoAccess;
    // A missing or unknown access attribute leaves the register readable and writable.
    return RegisterDescription::ReadWrite;
}

// The kinds whose children are searched for register groups. Elements of other kinds end the
// descent.
bool isMemoryMapContainer(const MemoryMapElement* element)
{
    const MemoryMapElement::Kind kind = element->kind();
    return kind == MemoryMapElement::MemorySegment || kind == MemoryMapElement::Root ||
           kind == MemoryMapElement::Processor;
}

// Returns the first group of that name. The pointer survives growth of the vector, since the
// groups themselves are allocated separately.
RegisterGroup* findGroup(const std::vector<std::unique_ptr<RegisterGroup>>& groups, const QString& name)
{
    for (const auto& group : groups) {
        if (group->name == name)
            return group.get();
    }
    return nullptr;
}

} // namespace

// Loads the document on the first call and answers from the stored names afterwards; while no
// document is available, each call asks for it again. The groups keep plain pointers to its
// elements, so the document must live as long as they do.
QStringList SymbolicDebuggerInterface::readRegisterGroups()
{
    if (!m_registerDocument) {
        m_registerDocument = registerDescriptionDocument();
        if (m_registerDocument && m_registerDocument->root()) {
            forEachChildElement(m_registerDocument->root(), [&](const XMLElement* element) {
                if (!acceptsRegisterElement(element))
                    return;
                auto group = std::make_unique<RegisterGroup>();
                group->name = registerAttributeText(element, "name");
                // A CPU group gets exactly one element, which is why readRegisters may take
                // front() without a check.
                group->elements.push_back(element);
                group->defaultVisible = attributeIs(element, "default_visible", "Yes");
                group->defaultOpen = attributeIs(element, "default_open", "Yes");
                if (!m_registerGroupNames.contains(group->name))
                    m_registerGroupNames.append(group->name);
                m_registerGroups.push_back(std::move(group));
            });
        }
    }
    return m_registerGroupNames;
}

// Leaves both flags untouched for an unknown name, so the caller's initial values act as defaults.
// The groups exist only after readRegisterGroups has run.
void SymbolicDebuggerInterface::registerGroupFlags(const QString& name, bool& visible, bool& open)
{
    if (const RegisterGroup* group = findGroup(m_registerGroups, name)) {
        visible = group->defaultVisible;
        open = group->defaultOpen;
    }
}

// Builds a group's registers on first request and caches them in the group, which owns the
// returned vector. The result is null for an unknown name, which includes every name before
// readRegisterGroups has run.
const std::vector<RegisterDescription>* SymbolicDebuggerInterface::readRegisters(const QString& name)
{
    RegisterGroup* group = findGroup(m_registerGroups, name);
    if (!group)
        return nullptr;
    if (group->registers)
        return group->registers.get();
    auto registers = std::make_unique<std::vector<RegisterDescription>>();
    forEachChildElement(group->elements.front(), [&](const XMLElement* element) {
        const char* tag = element->name();
        if (!tag || std::strcmp(tag, "Register") != 0 || !acceptsRegisterElement(element))
            return;
        RegisterDescription description;
        description.name = registerAttributeText(element, "name");
        description.description = registerAttributeText(element, "description");
        const QString start = registerAttributeText(element, "start");
        // "@" introduces a register name that registerNumber translates; other text is evaluated
        // as a numeric expression. Both results are register numbers, so isRegisterNumber is set
        // for either form.
        if (start.startsWith(QLatin1Char('@'))) {
            description.location = quint32(registerNumber(start.mid(1)));
        } else {
            bool ok = false;
            description.location = quint32(simpleExpressionParser()->evaluateNumber(start, ok));
        }
        description.isRegisterNumber = true;
        description.size = attributeNumber(element, "size");
        description.access = accessOf(element);
        description.floatingPoint = attributeIs(element, "format", "fp");
        forEachChildElement(element, [&](const XMLElement* fieldElement) {
            if (!acceptsRegisterElement(fieldElement))
                return;
            RegisterBitField field;
            field.name = registerAttributeText(fieldElement, "name");
            field.description = registerAttributeText(fieldElement, "description");
            field.start = attributeNumber(fieldElement, "start");
            field.size = attributeNumber(fieldElement, "size");
            // A field may be split over two bit ranges; start2 and size2 are both 0 when the
            // attributes are absent.
            field.secondStart = attributeNumber(fieldElement, "start2");
            field.secondSize = attributeNumber(fieldElement, "size2");
            forEachChildElement(fieldElement, [&](const XMLElement* value) {
                // Each child element of a field becomes an enumerator, whatever its tag.
                field.enumerators.push_back({registerAttributeText(value, "name"), attributeNumber(value, "value")});
            });
            description.bitFields.push_back(std::move(field));
        });
        registers->push_back(std::move(description));
    });
    // Stored only when complete: if an evaluation throws midway, the group stays unread and the
    // next call starts afresh.
    group->registers = std::move(registers);
    return group->registers.get();
}

// Collects the register groups of the memory map once; later calls return the stored names.
// Registers are not read here but by findRegister, when a group is first asked for.
QStringList SymbolicDebuggerInterface::readPeripheralGroups()
{
    if (m_memoryMapDocument)
        return m_peripheralGroupNames;
    m_memoryMapDocument = memoryMapDocument();
    // A root of another element type gives null, which leaves the list of groups empty.
    const auto* root =
        m_memoryMapDocument ? dynamic_cast<const MemoryMapElement*>(m_memoryMapDocument->root()) : nullptr;
    // Depth first in document order, without recursion: a hostile map may
    // nest deeply.
    std::vector<const MemoryMapElement*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        const MemoryMapElement* element = pending.back();
        pending.pop_back();
        if (element->kind() == MemoryMapElement::RegisterGroup) {
            const QString name = registerAttributeText(element, "name");
            RegisterGroup* group = nullptr;
            // Groups of the same name are merged: the first one sets the flags and the position in
            // the list, later ones only add their element.
            for (const auto& known : m_peripheralGroups) {
                if (known->name == name)
                    group = known.get();
            }
            if (!group) {
                m_peripheralGroups.push_back(std::make_unique<RegisterGroup>());
                group = m_peripheralGroups.back().get();
                group->name = name;
                group->defaultVisible = attributeIs(element, "default_visible", "Yes");
                group->defaultOpen = attributeIs(element, "default_open", "Yes");
                if (!m_peripheralGroupNames.contains(name))
                    m_peripheralGroupNames.append(name);
            }
            // The children of a group are not searched here, so a group nested in another gets no
            // entry of its own; readPeripheralRegisters descends into it instead.
            group->elements.push_back(element);
        } else if (isMemoryMapContainer(element)) {
            std::vector<const MemoryMapElement*> children;
            forEachChildElement(element, [&](const XMLElement* child) {
                if (const auto* typed = dynamic_cast<const MemoryMapElement*>(child))
                    children.push_back(typed);
            });
            // The last entry is taken next, so children go on in reverse: for A, B, C the stack
            // ends C, B, A and A is visited first.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    return m_peripheralGroupNames;
}

void SymbolicDebuggerInterface::registerFlags(const QString& name, bool& visible, bool& open)
{
    if (const RegisterGroup* group = findGroup(m_peripheralGroups, name)) {
        visible = group->defaultVisible;
        open = group->defaultOpen;
    }
}

// Takes the name of a peripheral group and returns all its registers, read on the first request
// and owned by the group. The result is null for an unknown name, so readPeripheralGroups must
// have run before.
const std::vector<RegisterDescription>* SymbolicDebuggerInterface::findRegister(const QString& name)
{
    RegisterGroup* group = findGroup(m_peripheralGroups, name);
    if (!group)
        return nullptr;
    if (!group->registers)
        readPeripheralRegisters(*group);
    return group->registers.get();
}

// Walks every element merged into the group with an explicit stack, as readPeripheralGroups does,
// and gathers the registers into one flat list in document order.
void SymbolicDebuggerInterface::readPeripheralRegisters(RegisterGroup& group)
{
    auto registers = std::make_unique<std::vector<RegisterDescription>>();
    std::vector<const MemoryMapElement*> pending;
    // Seeded in reverse so that the element found first in the map lies on top and its registers
    // lead the list.
    for (auto it = group.elements.rbegin(); it != group.elements.rend(); ++it) {
        if (const auto* typed = dynamic_cast<const MemoryMapElement*>(*it))
            pending.push_back(typed);
    }
    while (!pending.empty()) {
        const MemoryMapElement* element = pending.back();
        pending.pop_back();
        if (element->kind() == MemoryMapElement::Register) {
            RegisterDescription description;
            description.name = registerAttributeText(element, "name");
            description.description = registerAttributeText(element, "description");
            const QString start = registerAttributeText(element, "start");
            // Only the "@" form names a CPU register; otherwise the location is a memory address
            // and isRegisterNumber keeps its default. This differs from readRegisters, where both
            // forms are register numbers.
            if (start.startsWith(QLatin1Char('@'))) {
                description.location = quint32(registerNumber(start.mid(1)));
                description.isRegisterNumber = true;
            } else {
                description.location = element->start();
            }
            description.size = element->size();
            description.access = accessOf(element);
            forEachChildElement(element, [&](const XMLElement* child) {
                const auto* fieldElement = dynamic_cast<const MemoryMapElement*>(child);
                if (!fieldElement)
                    return;
                RegisterBitField field;
                field.name = registerAttributeText(fieldElement, "name");
                field.description = registerAttributeText(fieldElement, "description");
                field.start = fieldElement->start();
                field.size = fieldElement->size();
                forEachChildElement(fieldElement, [&](const XMLElement* value) {
                    // The enumerator's number comes from the element's start() here, not from a
                    // "value" attribute as in the CPU register document.
                    if (const auto* typedValue = dynamic_cast<const MemoryMapElement*>(value))
                        field.enumerators.push_back({registerAttributeText(typedValue, "name"), typedValue->start()});
                });
                description.bitFields.push_back(std::move(field));
            });
            registers->push_back(std::move(description));
        } else if (isMemoryMapContainer(element) || element->kind() == MemoryMapElement::RegisterGroup) {
            // Nested groups are entered as well as containers, so their registers appear directly
            // in the outer group's list.
            std::vector<const MemoryMapElement*> children;
            forEachChildElement(element, [&](const XMLElement* child) {
                if (const auto* typed = dynamic_cast<const MemoryMapElement*>(child))
                    children.push_back(typed);
            });
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    // An empty list is stored too, so a group without registers is not walked again on the next
    // request.
    group.registers = std::move(registers);
}
