#pragma once

// ProjectTemplates: the project and configuration templates of the project
// templates files, indexed by name, and their expansion into a solution.

#include "project/xmlpp/XMLPP2.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Path;
class ProjectElement;
class PropertyValueGroupClass;

// One index entry: a template element under its name. The element belongs to
// the document of its templates file.
struct ProjectTemplateNode {
    QString name;
    XMLElement* element;
};

// Index entries sorted by name (UTF-16 code units); equal names may occur and
// the one inserted last is found.
class ProjectTemplateNodeList {
public:
    ProjectTemplateNodeList() = default;
    virtual ~ProjectTemplateNodeList();
    ProjectTemplateNodeList(const ProjectTemplateNodeList&) = delete;
    ProjectTemplateNodeList& operator=(const ProjectTemplateNodeList&) = delete;

    // Inserts before every node of an equal name.
    void insert(const QString& name, XMLElement* element);
    XMLElement* find(const QString& name) const;
    const std::vector<std::unique_ptr<ProjectTemplateNode>>& nodes() const { return m_nodes; }

private:
    std::vector<std::unique_ptr<ProjectTemplateNode>>::const_iterator lowerBound(const QString& name) const;

    std::vector<std::unique_ptr<ProjectTemplateNode>> m_nodes;
};

// One templates file, loaded and preprocessed at construction; a file that
// cannot be read or parsed leaves the document without a root element.
class ProjectTemplateFile : public XMLPP2 {
public:
    explicit ProjectTemplateFile(const Path& path);

    // Traced on the "warning" channel when warnings are enabled.
    void warning(const QString& text) override;

    QString path;
    // Why the file could not be read or parsed; empty when it loaded.
    QString loadError;
};

class ProjectTemplates {
public:
    // Deepest nesting of elements that indexing and expansion descend into.
    static constexpr int kMaxDepth = XMLPP2::kMaxDepth;

    // Reads every file that the ";"-separated list names (wildcards allowed);
    // files that cannot be read contribute nothing.
    explicit ProjectTemplates(const QString& templateFiles);
    virtual ~ProjectTemplates();
    ProjectTemplates(const ProjectTemplates&) = delete;
    ProjectTemplates& operator=(const ProjectTemplates&) = delete;

    // Indexes the project and configuration templates below the element.
    void addTemplates(XMLElement* element);
    XMLElement* findProjectTemplate(const QString& name) const;
    XMLElement* findTemplate(const QString& name) const { return findProjectTemplate(name); }
    XMLElement* findConfigurationTemplate(const QString& name) const;
    // The non-empty project template names in index order.
    QStringList templateNames() const;
    // Every project template with its name, in index order.
    QList<QPair<QString, XMLElement*>> templates() const;
    // The project template index, sorted by "template_name".
    const ProjectTemplateNodeList& projectNodes() const { return projectTemplates; }

    // Sets the project's type from the template and expands its contents
    // for the configurations.
    void instantiateProject(ProjectElement* solution, ProjectElement* project, XMLElement* projectTemplate,
                            const QStringList& configurations);
    void instantiate(ProjectElement* targetSolution, ProjectElement* targetProject, XMLElement* projectTemplate,
                     const QStringList& configurations)
    {
        instantiateProject(targetSolution, targetProject, projectTemplate, configurations);
    }
    // Expands first and its following sibling elements into parent.
    void instantiateProjectTemplate(ProjectElement* parent, XMLElement* first, const QStringList& configurations);
    // Applies the configuration template of that name and those it inherits;
    // false when there is none. Throws SolutionLoadError when the templates
    // inherit from one another in a cycle.
    bool instantiateConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name);
    bool addConfiguration(ProjectElement* targetSolution, ProjectElement* targetProject, const QString& name)
    {
        return instantiateConfiguration(targetSolution, targetProject, name);
    }
    // The same, except that a cycle ends quietly: each configuration is
    // applied at most once per call.
    bool applyConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name);

    std::vector<std::unique_ptr<ProjectTemplateFile>> files;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectTemplateNodeList projectTemplates;
    ProjectTemplateNodeList configurationTemplates;

private:
    void addTemplates(XMLElement* element, int depth);
    void instantiateContents(ProjectElement* parent, XMLElement* first, const QStringList& configurations, int depth);
    void instantiateFolder(ProjectElement* parent, XMLElement* element, int depth);
    void instantiateFile(ProjectElement* parent, XMLElement* element, int depth);
    void instantiateProperty(ProjectElement* parent, XMLElement* element, const QStringList& configurations);
    void instantiatePropertyGroup(ProjectElement* parent, XMLElement* element, const QStringList& configurations);
    void instantiateConfigurationElement(XMLElement* element, const QStringList& configurations);
    bool applyConfigurationTemplate(ProjectElement* solution, ProjectElement* project, const QString& name,
                                    QStringList& chain, QSet<QString>& applied, bool cycleIsError);
    // The templates file that holds the element, or an empty text.
    QString fileOf(const XMLElement* element) const;
};

// The group option of that name in the property groups file of the element's
// "property_groups_file_path" for the configuration (an empty path meaning
// the installed libraries' groups), or null.
PropertyValueGroupClass* findPropertyGroup(ProjectElement* element, const QString& configuration, const QString& name);
