#include "PropertyValueGroupValue.h"

#include "PropertyValueGroupClass.h"
#include "PropertyValueGroupFile.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionLookup.h"
#include "qtx/TextFileHelpers.h"

namespace {

// The element itself when its name is name, else the first such element
// below it, depth first.
ProjectElement* findNamedElement(ProjectElement* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->name() == name)
        return root;
    for (ProjectElement* child : root->childElements()) {
        if (ProjectElement* found = findNamedElement(child, name))
            return found;
    }
    return nullptr;
}

void applyProperty(ProjectSystem* system, const XMLElement* child, ProjectElement* element,
                   const QString& configuration)
{
    const PropertyClass* option = system->findPropertyClass(groupAttribute(child, "name"));
    if (!option)
        return;
    const QString target = groupAttribute(child, "configuration");
    system->setPropertyValue(element, option, target.isEmpty() ? configuration : target,
                             groupAttribute(child, "value"));
}

void applyFile(ProjectSystem* system, const XMLElement* child, ProjectElement* element)
{
    ProjectElement* folder = system->findFolder(element, groupAttribute(child, "folder"));
    if (!folder)
        return;
    const QString name = groupAttribute(child, "name");
    const QString fileName = groupAttribute(child, "file_name");
    if (ProjectElement* existing = findNamedElement(folder, name)) {
        if (existing->fileName() != fileName) {
            existing->setFileName(fileName);
            existing->setModified(true);
        }
        return;
    }
    if (ProjectElement* file = system->addFile(folder, fileName))
        file->setName(name);
}

// One list item of a choice's description.
QString describeChild(const XMLElement* child)
{
    const bool hasName = child->hasAttribute("name");
    const bool hasValue = child->hasAttribute("value");
    QString item = QStringLiteral("<li><b>") + QString::fromUtf8(child->name()) + QStringLiteral("</b> ");
    if (hasName && hasValue)
        item +=
            escapeHtml(groupAttribute(child, "name")) + QLatin1Char('=') + escapeHtml(groupAttribute(child, "value"));
    else if (hasName)
        item += escapeHtml(groupAttribute(child, "name"));
    else if (hasValue)
        item += escapeHtml(groupAttribute(child, "value"));
    if (child->hasAttribute("configuration"))
        item += QLatin1Char('(') + escapeHtml(groupAttribute(child, "configuration")) + QLatin1Char(')');
    return item + QStringLiteral("</li>");
}

} // namespace

PropertyValueGroupValue::PropertyValueGroupValue(PropertyValueGroupClass* group, const QString& configuration,
                                                 ProjectElement* element)
    : ProjectPropertyValue(group, configuration, element)
{
}

PropertyValueGroupValue::~PropertyValueGroupValue() = default;

PropertyValue* PropertyValueGroupValue::clone() const
{
    return new PropertyValueGroupValue(group(), m_configuration, m_element);
}

PropertyValueGroupClass* PropertyValueGroupValue::group() const
{
    return static_cast<PropertyValueGroupClass*>(m_propertyClass);
}

XMLElement* PropertyValueGroupValue::chosenEntry() const
{
    PropertyValueGroupClass* owner = group();
    return owner ? owner->findGroupEntry(value()) : nullptr;
}

QString PropertyValueGroupValue::description() const
{
    if (!m_propertyClass)
        return QString();
    QString text = m_propertyClass->description();
    const XMLElement* entry = chosenEntry();
    if (!entry || !entry->firstChild())
        return text;
    text += QStringLiteral("<ul>");
    for (const XMLElement* child : groupChildElements(entry))
        text += describeChild(child);
    return text + QStringLiteral("</ul>");
}

void PropertyValueGroupValue::setValue(const QString& text)
{
    PropertyValueGroupClass* owner = group();
    ProjectSystem* system = g_projectSystem;
    if (!owner || !system || !m_element)
        return;
    QString choice = text;
    const XMLElement* entry = owner->findGroupEntry(choice);
    if (!entry) {
        choice = owner->defaultValue();
        entry = owner->findGroupEntry(choice);
    }
    for (const XMLElement* child : groupChildElements(entry)) {
        if (isGroupElementNamed(child, "property"))
            applyProperty(system, child, m_element, m_configuration);
        else if (isGroupElementNamed(child, "file"))
            applyFile(system, child, m_element);
    }
    system->setPropertyValue(m_element, owner, m_configuration, choice);
}

QString PropertyValueGroupValue::entryPropertyValue(const QString& name, const QString& configuration) const
{
    for (const XMLElement* child : groupChildElements(chosenEntry())) {
        if (!isGroupElementNamed(child, "property") || groupAttribute(child, "name") != name)
            continue;
        if (groupAttribute(child, "configuration") == configuration)
            return groupAttribute(child, "value");
    }
    return QStringLiteral("");
}

void PropertyValueGroupValue::reset()
{
    ProjectSystem* system = g_projectSystem;
    if (!system || !m_element || !m_propertyClass)
        return;
    QList<QPair<QString, QString>> entryProperties;
    for (const XMLElement* child : groupChildElements(chosenEntry())) {
        if (!isGroupElementNamed(child, "property"))
            continue;
        const QString configuration =
            child->hasAttribute("configuration") ? groupAttribute(child, "configuration") : m_configuration;
        entryProperties.append(qMakePair(groupAttribute(child, "name"), configuration));
    }
    system->removePropertyValue(m_element, m_propertyClass, m_configuration);
    for (const auto& property : entryProperties) {
        if (PropertyClass* definition = system->findPropertyClass(property.first))
            system->removePropertyValue(m_element, definition, property.second);
        else
            system->clearPropertyValue(m_element, property.first, property.second);
    }
}

PropertyValueGroupFile* ProjectSystem::propertyGroupsFile(ProjectElement* element, const QString& configuration)
{
    const QString path = expandMacros(
        element, inheritedPropertyValue(element, builtin.property_groups_file_path, configuration), configuration);
    if (path.isEmpty())
        return nullptr;
    return loadPropertyGroups(path);
}

PropertyValueGroupClass* ProjectSystem::findPropertyGroupInFile(const QString& path, const QString& groupName)
{
    PropertyValueGroupFile* file = loadPropertyGroups(path);
    return file ? file->findGroup(groupName) : nullptr;
}

PropertyValueGroupClass* ProjectSystem::findGroup(PropertyValueGroupFile* file, const QString& groupName)
{
    return file ? file->findGroup(groupName) : nullptr;
}

void ProjectSystem::applyGroupEntry(PropertyValueGroupFile* file, ProjectElement* element, const QString& configuration,
                                    MacroMap& macros)
{
    if (file)
        file->applyGroupEntry(element, configuration, macros);
}

void ProjectSystem::applyPropertyGroups(PropertyValueGroupFile* file, ProjectElement* element,
                                        const QString& configuration)
{
    if (file)
        file->applyAllGroups(element, configuration);
}
