#include "ProjectPropertyValue.h"

#include "ConfigurationSets.h"
#include "EscapedList.h"
#include "OptionLookup.h"
#include "project/model/ProjectSystem.h"

#include <QDateTime>

namespace {

ProjectElement* enclosing(ProjectElement* element, ProjectElement::Kind kind)
{
    while (element && element->kind() != kind)
        element = element->parentElement();
    return element;
}

void invalidateOwningProject(ProjectElement* element)
{
    if (ProjectElement* project = enclosing(element, ProjectElement::ProjectKind))
        g_projectSystem->invalidateResolvedPaths(project);
}

} // namespace

ProjectPropertyValue::ProjectPropertyValue(PropertyClass* propertyClass, const QString& configuration,
                                           ProjectElement* element)
    : PropertyValue(propertyClass), m_element(element),
      m_configuration(propertyClass && !propertyClass->perConfiguration() ? commonConfigurationName() : configuration)
{
    m_ownedByList = true;
}

PropertyValue* ProjectPropertyValue::clone() const
{
    return new ProjectPropertyValue(m_propertyClass, m_configuration, m_element);
}

bool ProjectPropertyValue::isInherited() const
{
    const ProjectElement* child = m_element ? m_element->configurationChild(m_configuration) : nullptr;
    return !child || !m_propertyClass || !child->hasProperty(m_propertyClass->name());
}

void ProjectPropertyValue::setValue(const QString& text)
{
    if (!g_projectSystem || !m_element || !m_propertyClass)
        return;
    g_projectSystem->setPropertyValue(m_element, m_propertyClass, m_configuration, text);
    QString canonical;
    if (PropertyClass* linked = m_propertyClass->linkedClass()) {
        if (m_propertyClass->canonicalValue(text, canonical))
            g_projectSystem->setPropertyValue(m_element, linked, m_configuration, canonical);
    }
}

QString ProjectPropertyValue::value() const
{
    if (!m_propertyClass)
        return QString();
    if (!g_projectSystem)
        return m_propertyClass->type() == PropertyClass::StringList ? QString() : m_propertyClass->defaultValue();
    if (m_propertyClass->type() == PropertyClass::StringList)
        return g_projectSystem->ownPropertyValue(m_element, m_propertyClass, m_configuration);
    return g_projectSystem->inheritedPropertyValue(m_element, m_propertyClass, m_configuration);
}

PropertyTrail ProjectPropertyValue::valueSources() const
{
    PropertyTrail trail;
    if (g_projectSystem && m_propertyClass)
        g_projectSystem->inheritedPropertyValue(m_element, m_propertyClass, m_configuration, &trail);
    return trail;
}

bool ProjectPropertyValue::isSet() const
{
    const PropertyTrail trail = valueSources();
    return trail.size() > 1 || (trail.size() == 1 && trail.first().element);
}

PropertyValue* ProjectDirectoryProjectPropertyValue::clone() const
{
    return new ProjectDirectoryProjectPropertyValue(m_propertyClass, m_configuration, m_element);
}

void ProjectDirectoryProjectPropertyValue::setValue(const QString& text)
{
    ProjectPropertyValue::setValue(text);
    if (g_projectSystem)
        invalidateOwningProject(m_element);
}

PropertyValue* ProjectMacrosProjectPropertyValue::clone() const
{
    return new ProjectMacrosProjectPropertyValue(m_propertyClass, m_configuration, m_element);
}

void ProjectMacrosProjectPropertyValue::setValue(const QString& text)
{
    ProjectPropertyValue::setValue(text);
    if (g_projectSystem)
        invalidateOwningProject(m_element);
}

PropertyValue* PublicConfigurationsProjectPropertyValue::clone() const
{
    return new PublicConfigurationsProjectPropertyValue(m_propertyClass, m_configuration, m_element);
}

void PublicConfigurationsProjectPropertyValue::setValue(const QString& text)
{
    ProjectElement* solution = enclosing(m_element, ProjectElement::SolutionKind);
    if (g_projectSystem && solution)
        syncConfigurations(g_projectSystem, solution, text.split(QLatin1Char(';'), Qt::SkipEmptyParts),
                           ListPlatformVisible);
}

QString PublicConfigurationsProjectPropertyValue::value() const
{
    ProjectElement* solution = enclosing(m_element, ProjectElement::SolutionKind);
    if (!g_projectSystem || !solution)
        return QString();
    return configurationNames(g_projectSystem, solution, ListPlatformVisible).join(QLatin1Char(';'));
}

PropertyValue* PrivateConfigurationsProjectPropertyValue::clone() const
{
    return new PrivateConfigurationsProjectPropertyValue(m_propertyClass, m_configuration, m_element);
}

void PrivateConfigurationsProjectPropertyValue::setValue(const QString& text)
{
    ProjectElement* solution = enclosing(m_element, ProjectElement::SolutionKind);
    if (g_projectSystem && solution)
        syncConfigurations(g_projectSystem, solution, text.split(QLatin1Char(';'), Qt::SkipEmptyParts), ListHidden);
}

QString PrivateConfigurationsProjectPropertyValue::value() const
{
    ProjectElement* solution = enclosing(m_element, ProjectElement::SolutionKind);
    if (!g_projectSystem || !solution)
        return QString();
    return configurationNames(g_projectSystem, solution, ListHidden).join(QLatin1Char(';'));
}

PropertyValue* InheritedConfigurationsProjectPropertyValue::clone() const
{
    return new InheritedConfigurationsProjectPropertyValue(m_propertyClass, m_configuration, m_element);
}

void InheritedConfigurationsProjectPropertyValue::setValue(const QString& text)
{
    ProjectElement* solution = enclosing(m_element, ProjectElement::SolutionKind);
    if (g_projectSystem && solution)
        g_projectSystem->setInheritedConfigurations(solution, m_configuration, QStringList(text));
}

QString InheritedConfigurationsProjectPropertyValue::value() const
{
    const ProjectElement* solution = enclosing(m_element, ProjectElement::SolutionKind);
    return solution ? solution->inheritedConfigurations(m_configuration).join(QLatin1Char(';')) : QString();
}

DynamicFolderPropertyValue::DynamicFolderPropertyValue(PropertyClass* propertyClass, ProjectElement* element)
    : SimplePropertyValue(propertyClass), m_element(element)
{
    const QString name = propertyClass ? propertyClass->name() : QString();
    setValue(element && element->hasProperty(name) ? element->property(name) : QStringLiteral(""));
    m_locked = false;
}

PropertyValue* DynamicFolderPropertyValue::clone() const
{
    return new DynamicFolderPropertyValue(m_propertyClass, m_element);
}

void syncConfigurations(ProjectSystem* projectSystem, ProjectElement* solution, const QStringList& names, int flags)
{
    if (!projectSystem || !solution)
        return;
    QStringList present;
    projectSystem->collectConfigurationNames(solution, present, flags);
    for (const QString& name : names) {
        if (name == commonConfigurationName() || present.contains(name))
            continue;
        ProjectElement* configuration = addConfigurationElement(solution, name);
        if (flags == ListHidden) {
            configuration->setProperty(QStringLiteral("hidden"), QStringLiteral("Yes"));
            configuration->setModified(true);
        }
        present.append(name);
    }
    for (const QString& name : qAsConst(present)) {
        if (name != commonConfigurationName() && !names.contains(name))
            deleteConfigurationElements(projectSystem, solution, name);
    }
    emit projectSystem->configurationsChanged(solution);
}

void ProjectSystem::updateConfigurations(const QStringList& names, int flags)
{
    syncConfigurations(this, solutionElement, names, flags);
}

void invalidateProjectPaths(ProjectSystem* projectSystem, ProjectElement* project)
{
    if (!projectSystem || !project)
        return;
    project->invalidatePath();
    for (ProjectElement* child : project->childElements()) {
        if (child->isFolder())
            invalidateProjectPaths(projectSystem, child);
        else if (child->isFile())
            child->invalidatePath();
    }
    emit projectSystem->projectChanged(project);
}

void ProjectSystem::invalidateResolvedPaths(ProjectElement* project)
{
    invalidateProjectPaths(this, project);
}

void ProjectSystem::setPropertyValue(ProjectElement* element, const PropertyClass* definition,
                                     const QString& configuration, const QString& value)
{
    if (!element || !definition)
        return;
    const QString oldValue = ownPropertyValue(element, definition, configuration);
    const bool elementModified = element->isModified();
    setProperty(element, definition->name(), configuration, value);
    changeHistory.prepend(new PropertyChangeRecord(element, definition, configuration, QDateTime::currentDateTime(),
                                                   oldValue, elementModified, lastConfigurationModified));
    emit propertyChanged(element, configuration, definition);
}

QStringList ProjectSystem::listPropertyValues(const QString& prefix, ProjectElement* element,
                                              const PropertyClass* definition, const QString& configuration,
                                              bool expand, bool escapedSplit, bool quote)
{
    const QString value = inheritedPropertyValue(element, definition, configuration);
    if (value.isEmpty())
        return QStringList();
    QStringList items =
        escapedSplit ? splitEscapedList(value, false) : value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (expand)
        items = expandMacrosInList(element, items, configuration);
    const QString quoteMark = quote ? QStringLiteral("\"") : QString();
    for (QString& item : items)
        item = prefix + quoteMark + item + quoteMark;
    return items;
}
