#pragma once

// ProjectTemplates: the project and configuration templates of the project
// templates files, indexed by name, and their expansion into a solution.

#include "XMLPP2.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectElement;

class ProjectTemplates {
public:
    // Reads every file that the ";"-separated list names (wildcards allowed);
    // files that cannot be read contribute nothing.
    explicit ProjectTemplates(const QString& templateFiles);
    ~ProjectTemplates();
    ProjectTemplates(const ProjectTemplates&) = delete;
    ProjectTemplates& operator=(const ProjectTemplates&) = delete;

    void addTemplates(XMLElement* element);
    XMLElement* findTemplate(const QString& name) const;
    XMLElement* findConfigurationTemplate(const QString& name) const;
    QStringList templateNames() const;

    // Sets the project's type from the template and expands its contents.
    void instantiateProject(ProjectElement* solution, ProjectElement* project, XMLElement* projectTemplate,
                            const QStringList& configurations);
    void instantiateProjectTemplate(ProjectElement* parent, XMLElement* first, const QStringList& configurations);
    bool instantiateConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name);
    // Fills the solution's configuration from the template of that name;
    // values the solution already decides otherwise go to the project.
    // False when there is no such template.
    bool applyConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name);

    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;

private:
    typedef std::vector<QPair<QString, XMLElement*>> TemplateIndex;
    static void insert(TemplateIndex& index, const QString& name, XMLElement* element);
    static XMLElement* find(const TemplateIndex& index, const QString& name);
    bool applyConfigurationOnce(ProjectElement* solution, ProjectElement* project, const QString& name,
                                QSet<QString>& applied);

    std::vector<std::unique_ptr<XMLPP2>> m_files;
    TemplateIndex m_projectTemplates;
    TemplateIndex m_configurationTemplates;
};
