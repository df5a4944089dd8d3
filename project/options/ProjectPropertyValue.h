#pragma once

// ProjectPropertyValue: a solution element's value of one option in one
// configuration, read through configuration inheritance and written through
// the project system with a change record. The subclasses are the options
// whose setting changes the tree itself; DynamicFolderPropertyValue is a
// plain text preset from a folder.

#include "PropertyValue.h"
#include "project/model/ProjectElement.h"

#include <QString>
#include <QStringList>

class ProjectSystem;

class ProjectPropertyValue : public PropertyValue {
public:
    // An option that is not per configuration is bound to "Common".
    ProjectPropertyValue(PropertyClass* propertyClass, const QString& configuration, ProjectElement* element);

    PropertyValue* clone() const override;
    // True unless the element's configuration child holds the option itself.
    bool isInherited() const override;
    using PropertyValue::setValue;
    // Through ProjectSystem::setPropertyValue; a linked class receives the
    // canonical form when the class gives one.
    void setValue(const QString& text) override;
    // StringList options: the element's own value only; others the effective
    // value through inheritance, else the default.
    QString value() const override;

    // The trail of the inheritance lookup.
    PropertyTrail valueSources() const;
    // True unless the value is the class's default.
    bool isSet() const;
    // The property views' name for isSet.
    bool isOverridden() const { return isSet(); }

    ProjectElement* element() const { return m_element; }
    QString configuration() const { return m_configuration; }

protected:
    ProjectElement* m_element;
    QString m_configuration;
};

// Setting it makes the resolved paths of the owning project stale.
class ProjectDirectoryProjectPropertyValue : public ProjectPropertyValue {
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    PropertyValue* clone() const override;
    using PropertyValue::setValue;
    void setValue(const QString& text) override;
};

// Setting it makes the resolved paths of the owning project stale.
class ProjectMacrosProjectPropertyValue : public ProjectPropertyValue {
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    PropertyValue* clone() const override;
    using PropertyValue::setValue;
    void setValue(const QString& text) override;
};

// The solution's visible configurations of the platform, ";"-joined; setting
// the list creates and deletes configurations.
class PublicConfigurationsProjectPropertyValue : public ProjectPropertyValue {
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    PropertyValue* clone() const override;
    using PropertyValue::setValue;
    void setValue(const QString& text) override;
    QString value() const override;
};

// As the public kind, for the hidden configurations.
class PrivateConfigurationsProjectPropertyValue : public ProjectPropertyValue {
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    PropertyValue* clone() const override;
    using PropertyValue::setValue;
    void setValue(const QString& text) override;
    QString value() const override;
};

// The configurations that the value's configuration inherits, ";"-joined.
class InheritedConfigurationsProjectPropertyValue : public ProjectPropertyValue {
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    PropertyValue* clone() const override;
    using PropertyValue::setValue;
    void setValue(const QString& text) override;
    QString value() const override;
};

// A folder's own setting as an editable text; the caller copies it back.
class DynamicFolderPropertyValue : public SimplePropertyValue {
public:
    DynamicFolderPropertyValue(PropertyClass* propertyClass, ProjectElement* element);
    PropertyValue* clone() const override;

    ProjectElement* element() const { return m_element; }

private:
    ProjectElement* m_element;
};

// Makes the solution's configurations of the listing (flag 4 public, 2
// hidden) those named: missing ones are created (hidden with flag 2), the
// others deleted everywhere below the solution; "Common" is never touched.
void syncConfigurations(ProjectSystem* projectSystem, ProjectElement* solution, const QStringList& names, int flags);
// Marks the resolved paths of the project or folder and of every folder and
// file below it stale; announces projectChanged for each folder, inner ones
// first, then for the element itself.
void invalidateProjectPaths(ProjectSystem* projectSystem, ProjectElement* project);
