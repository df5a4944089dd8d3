#pragma once

// PropertyValueGroupFile: one loaded property groups file ("propertyGroups.xml")
// with its group options, and what an element's chosen entries contribute:
// defines, include directories, libraries, packages, macros and option values.

#include "project/macros/MacroTable.h"
#include "project/xmlpp/XMLPP2.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class ProjectElement;
class PropertyClass;
class PropertyValueGroupClass;

class PropertyValueGroupFile : public XMLPP2 {
public:
    // Nothing is read until load.
    explicit PropertyValueGroupFile(const QString& fileName);
    // Deletes every group in the list: groups of other files must have been
    // taken out first (removeGroups).
    ~PropertyValueGroupFile() override;

    // Reads the file and makes one group option per "group" child of the
    // root; false when it cannot be read, does not parse or has no root.
    bool load(bool fromLibrary);
    // True while the file's last-modified time is the one recorded by load.
    bool isUpToDate() const;

    PropertyValueGroupClass* findGroup(const QString& name) const;
    const QList<PropertyValueGroupClass*>& groups() const { return m_groups; }
    void addGroups(const QList<PropertyValueGroupClass*>& groups);
    // Takes every occurrence of each of the groups out of the list.
    void removeGroups(const QList<PropertyValueGroupClass*>& groups);

    // What the entries chosen by the element for the configuration give, in
    // group order, then child order; conditions of a child are honoured.
    void defineOptions(ProjectElement* element, const QString& configuration, QStringList& arguments) const;
    void includeOptions(ProjectElement* element, const QString& configuration, QStringList& arguments) const;
    QStringList includeDirectories(ProjectElement* element, const QString& configuration) const;
    QStringList libraryFiles(ProjectElement* element, const QString& configuration) const;
    void packages(ProjectElement* element, const QString& configuration, QStringList& names) const;
    // Each group's name with the element's choice, then the chosen entries' macros.
    void applyGroupEntry(ProjectElement* element, const QString& configuration, MacroMap& macros) const;
    // Appends the choices and the chosen entries' settings to the element's
    // ordinary options; library groups are skipped.
    void applyAllGroups(ProjectElement* element, const QString& configuration) const;

    // Traced on the "warning" channel when warnings are enabled.
    void warning(const QString& text) override;

    // Empty for the group set made without a file.
    QString fileName;
    QDateTime modificationTime;

private:
    QList<PropertyValueGroupClass*> m_groups;
};

// Appends the text to the element's own value of the option in the
// configuration (";"-joined), recorded as a change.
void appendPropertyValue(ProjectElement* element, const QString& configuration, const PropertyClass* option,
                         const QString& text);
