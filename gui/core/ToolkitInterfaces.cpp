/*
 * Copies a DOM element into plain SessionElement records, whose attributes and children are then
 * found by linear search, the first match winning. The interfaces' destructors are defined here
 * too, which lets compilers emit each vtable and its type information in one object file.
 */
#include "ToolkitInterfaces.h"

PrintInterface::~PrintInterface() = default;
LocateInterface::~LocateInterface() = default;
SpotlightInterface::~SpotlightInterface() = default;
URLInterface::~URLInterface() = default;
FindInterface::~FindInterface() = default;
SessionObject::~SessionObject() = default;
PropertyAcceptorInterface::~PropertyAcceptorInterface() = default;
WidgetInitializer::~WidgetInitializer() = default;
EnvironmentOptionsPageFilterInterface::~EnvironmentOptionsPageFilterInterface() = default;

bool SessionElement::hasAttribute(QLatin1String attributeName) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == attributeName)
            return true;
    return false;
}

// An attribute present with empty text gives the same result as a missing one; hasAttribute tells
// them apart.
QString SessionElement::attribute(QLatin1String attributeName) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == attributeName)
            return attribute.second;
    return QString();
}

const SessionElement* SessionElement::firstChild(QLatin1String childName) const
{
    for (const SessionElement& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

namespace {

void copyElement(const QDomElement& element, SessionElement& out, int depth)
{
    out.name = element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    out.attributes.reserve(attributes.count());
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        out.attributes.append({attribute.name(), attribute.value()});
    }
    // The element passed in by sessionElementOf has depth 0, so one at depth 32 still gets its
    // name and attributes but no children, which bounds the recursion.
    if (depth == SessionElement::maximumDepth)
        return;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        out.children.emplace_back();
        // The reference from back() stays valid during the recursion, which appends to the child's
        // own vector and not to this one.
        copyElement(child, out.children.back(), depth + 1);
    }
}

} // namespace

SessionElement sessionElementOf(const QDomElement& element)
{
    SessionElement out;
    if (!element.isNull())
        copyElement(element, out, 0);
    return out;
}
