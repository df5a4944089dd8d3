#include "PropertyValueGroupClass.h"

#include "base/XMLElement.h"

#include <cstring>

QString groupAttribute(const XMLElement* element, const char* name)
{
    const char* value = element ? element->attribute(name) : nullptr;
    return value ? QString::fromUtf8(value) : QStringLiteral("");
}

QList<XMLElement*> groupChildElements(const XMLElement* parent)
{
    QList<XMLElement*> children;
    if (!parent)
        return children;
    for (XMLNode* node = parent->firstChild(); node; node = node->nextSibling()) {
        XMLElement* element = dynamic_cast<XMLElement*>(node);
        if (!element)
            break;
        children.append(element);
    }
    return children;
}

bool isGroupElementNamed(const XMLElement* element, const char* name)
{
    const char* own = element ? element->name() : nullptr;
    return own && std::strcmp(own, name) == 0;
}

namespace {

QString pageOf(const XMLElement* group)
{
    return group->hasAttribute("page") ? groupAttribute(group, "page") : QStringLiteral("General");
}

QStringList entryChoices(const XMLElement* group)
{
    QStringList choices;
    for (const XMLElement* child : groupChildElements(group)) {
        if (!isGroupElementNamed(child, "groupEntry"))
            continue;
        const QString name = groupAttribute(child, "name");
        if (child->hasAttribute("family"))
            choices.append(QStringLiteral("%1~~%2").arg(name, groupAttribute(child, "family")));
        else
            choices.append(name);
    }
    return choices;
}

} // namespace

PropertyValueGroupClass::PropertyValueGroupClass(XMLElement* givenGroupElement, bool givenFromLibrary)
    : PropertyClass(groupAttribute(givenGroupElement, "name"), Enumeration, QStringList(), pageOf(givenGroupElement),
                    groupAttribute(givenGroupElement, "group"), groupAttribute(givenGroupElement, "short"),
                    groupAttribute(givenGroupElement, "long"), groupAttribute(givenGroupElement, "default"), 0),
      groupElement(givenGroupElement), fromLibrary(givenFromLibrary)
{
    setChoices(entryChoices(givenGroupElement));
}

PropertyValueGroupClass::~PropertyValueGroupClass() = default;

XMLElement* PropertyValueGroupClass::findGroupEntry(const QString& name) const
{
    for (XMLElement* child : groupChildElements(groupElement)) {
        if (isGroupElementNamed(child, "groupEntry") && groupAttribute(child, "name") == name)
            return child;
    }
    return nullptr;
}

XMLElement* PropertyValueGroupClass::findGroupEntryByPrefix(const QString& text) const
{
    if (XMLElement* exact = findGroupEntry(text))
        return exact;
    for (XMLElement* child : groupChildElements(groupElement)) {
        if (!isGroupElementNamed(child, "groupEntry"))
            continue;
        if (text.startsWith(groupAttribute(child, "name"), Qt::CaseInsensitive))
            return child;
        if (child->hasAttribute("aka") && text.startsWith(groupAttribute(child, "aka"), Qt::CaseInsensitive))
            return child;
    }
    return nullptr;
}
