#pragma once

// ProjectTemplateEntry: one selectable project template of the new project
// wizard, the choices its "project" element offers (files, settings,
// configurations) and the creation of the project from them. No widgets: the
// wizard shows the choices and hands the ticks back.

#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class ProjectElement;
class ProjectTemplates;
class XMLElement;

struct TemplateFileRecord {
    enum Kind { SourceFile = 0, PlainFile = 1, DynamicFolder = 2 };
    QString name;
    XMLElement* element = nullptr;
    ProjectElement* parent = nullptr;
    QString source;
    bool open = false;
    int kind = PlainFile;
    bool checked = true;
};

struct TemplateSettingRecord {
    bool group = false;
    QString name;
    QString configuration;
};

struct TemplateConfigurationRecord {
    bool checked = true;
    XMLElement* element = nullptr;
};

class ProjectTemplateEntry {
public:
    ProjectTemplateEntry(const QString& cpuName, const QString& cpuManufacturer, const QString& boardName,
                         const QString& boardManufacturer, const QString& type, const QString& description,
                         XMLElement* element, int rank, ProjectTemplates* templates);

    // The rank of a template without "order": by its type, -1 for others.
    static int rankOfType(const QString& type);
    // "order" read with automatic base, stopping at the first unfit character.
    static int readOrder(const QString& text);
    // Board names are shown and grouped with "-EK" for "_EK".
    static QString boardDisplayName(const QString& boardName);

    bool hasTemplate() const { return element != nullptr; }
    bool selectsTargetDevice() const;
    bool copyUserIncludes() const;
    bool createRelativeDirectories() const;
    QString noCopyFilter() const;

    // The project for the template in the solution, its choices read; null
    // for the entry without a template (the solution is re-indexed).
    ProjectElement* createProject(ProjectElement* solution, const QString& name, const QString& location);
    // Reads the element and its following siblings below parent.
    void readTemplateElements(ProjectElement* solution, ProjectElement* parent, XMLElement* first);
    // Applies the ticked configurations and files; removes the folders the
    // template made that hold no file.
    void instantiate(ProjectElement* solution, ProjectElement* project);

    QString cpuName;
    QString cpuManufacturer;
    QString boardName;
    QString boardManufacturer;
    QString type;
    QString description;
    XMLElement* element;
    int rank;
    ProjectTemplates* templates;

    std::list<TemplateSettingRecord> settings;
    std::list<TemplateFileRecord> files;
    // Innermost first; a folder named twice is here twice.
    std::list<ProjectElement*> createdFolders;
    std::list<TemplateConfigurationRecord> configurations;
    QStringList openFiles;

    // Told each template name refused: a written file or a folder that
    // leaves the project directory, a file referred to or read from outside
    // the project, installation and packages directories.
    std::function<void(const QString&)> refused;

private:
    void readElement(ProjectElement* solution, ProjectElement* parent, XMLElement* node,
                     std::vector<std::pair<ProjectElement*, XMLElement*>>& pending);
    // Whether the name, resolved against the project of parent, stays inside
    // that project's directory; else reported and false.
    bool staysInProject(ProjectElement* parent, const QString& name, const char* what);
    // Whether a path that is read stays inside the project, installation or
    // packages directory; else reported and false.
    bool readsFromAllowedPlace(ProjectElement* parent, const QString& path, const char* what);
    void writeSourceFile(const TemplateFileRecord& record, ProjectElement* file);
    void removeEmptyCreatedFolders(ProjectElement* solution);
};

using ProjectTemplateEntryList = std::vector<std::unique_ptr<ProjectTemplateEntry>>;

// The entries of the templates' project nodes, in node order; excluded may
// drop a template by its name, type and template name.
ProjectTemplateEntryList
loadTemplateEntries(ProjectTemplates* templates,
                    const std::function<bool(const QString&, const QString&, const QString&)>& excluded = {});
std::unique_ptr<ProjectTemplateEntry> makeEmptySolutionEntry(ProjectTemplates* templates);

// Whether path lies in directory or below it (both cleaned, absolute).
bool pathIsInside(const QString& path, const QString& directory);
