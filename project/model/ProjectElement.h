#pragma once

// ProjectElement: one node of a loaded solution (solution, configuration,
// project, folder or file). It is an own-model XML element whose settings live
// in a sorted map of text properties, with a cached resolved file path.

#include "base/XMLElement.h"

#include "qtx/Path.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ProjectElement;
class ProjectItem;

// One step of an option lookup: the value found, the configuration child's
// name and the element that holds it.
struct PropertyTrailEntry {
    QString value;
    QString configuration;
    ProjectElement* element;
};
typedef QList<PropertyTrailEntry> PropertyTrail;

class ProjectElement : public XMLElement {
public:
    enum Kind : int32_t {
        NoKind = -1,
        SolutionKind = 0,
        ConfigurationKind = 1,
        ProjectKind = 2,
        FolderKind = 3,
        FileKind = 4
    };

    // The kind follows from the tag ("solution" ... "file"); other tags have none.
    explicit ProjectElement(const QString& tag);
    // Same kind and tag, a copy of the own properties; nothing else.
    explicit ProjectElement(const ProjectElement* other);
    ~ProjectElement() override;

    static Kind kindOfTag(const QString& tag);
    Kind kind() const { return m_kind; }
    bool isSolution() const { return m_kind == SolutionKind; }
    bool isConfiguration() const { return m_kind == ConfigurationKind; }
    bool isProject() const { return m_kind == ProjectKind; }
    bool isFolder() const { return m_kind == FolderKind; }
    bool isFile() const { return m_kind == FileKind; }
    QString kindTag() const;
    QString kindDisplayName() const;
    // The display name by kind; an empty text for a null element.
    static QString typeName(const ProjectElement* element);

    // The parent when it is a ProjectElement.
    ProjectElement* parentElement() const;
    // Children up to the first that is not a ProjectElement.
    QList<ProjectElement*> childElements() const;

    // Own properties, sorted by name (UTF-16 code units).
    QString property(const QString& name) const;
    bool hasProperty(const QString& name) const;
    QStringList propertyNames() const;
    const QMap<QString, QString>& properties() const { return m_properties; }
    void setProperty(const QString& name, const QString& value);
    void removeProperty(const QString& name);

    // The element name (the tag); a new tag brings its kind with it, and the
    // parent's configuration map follows a change to or from a configuration.
    using XMLElement::name;
    void setName(char* tag) override;

    // "Name" when set, else the last component of the file name, else "<NULL>".
    QString name();
    static QString name(ProjectElement* element);
    void setName(const QString& name);
    QString fileName() const;
    // Drops the cached path; leaves the modified flag alone.
    void setFileName(const QString& fileName);

    // The XMLNode tree operations also keep the configuration map and the
    // modified flag up to date, whatever class they are called through.
    // appendChild takes the node alone, never a chain behind it; removeChild
    // leaves the removed node's own links as they were.
    void appendChild(XMLNode* node) override;
    void prependChild(XMLNode* node) override;
    XMLNode* removeChild(XMLNode* node) override;
    void replaceChild(XMLNode* oldNode, XMLNode* newNode) override;
    void insertAfter(XMLNode* reference, XMLNode* first) override;
    // Enters a configuration child that is already in the child list (the
    // solution reader's tree) in the configuration map under its current
    // "Name", dropping an entry it had under an earlier one.
    void enterConfigurationChild(ProjectElement* child);
    // Moves a configuration child's map entry to the new name, which also
    // becomes its "Name"; marks the child modified.
    void renameConfigurationChild(ProjectElement* child, const QString& name);
    // The configuration child of that name, or null.
    ProjectElement* findChildByName(const QString& name) const;
    // Own-property access that accepts a null element (false, nothing).
    static bool hasOwnProperty(const ProjectElement* element, const QString& key);
    static void setOwnProperty(ProjectElement* element, const QString& key, const QString& value);
    ProjectElement* configurationChild(const QString& configuration) const;
    int configurationCount() const { return m_configurationChildren.size(); }
    const QMap<QString, ProjectElement*>& configurationMap() const { return m_configurationChildren; }
    int countNonConfigurationChildren() const;

    // Brings the cached path up to date for the configuration.
    void resolveFilePath(const QString& configuration);
    // The resolved path for the configuration, made absolute.
    QString absoluteResolvedPath(const QString& configuration);
    // Whether a file, or a folder through its "file_name", stands for the
    // path in the configuration.
    bool refersToPath(const Path& path, const QString& configuration);
    // The base directory after resolving for "Common".
    QString directory();
    // Resolved for "Common": a project's directory, else the resolved path.
    QString filePath();
    void setResolvedPath(const QString& path);
    const Path& resolvedPath() const { return m_resolvedPath; }
    QString baseDirectory() const { return m_baseDirectory; }
    QString expandedFileName() const { return m_expandedFileName; }
    bool isPathResolved() const { return m_pathResolved; }
    void invalidatePath() { m_pathResolved = false; }
    bool isInsideProject() const { return m_insideProject; }
    bool fileNameUsesMacros() const { return m_fileNameUsesMacros; }

    // Finds the own property of the configuration child and prepends it to
    // value (";"-joined); false when the child or the property is absent.
    bool findPropertyValue(const QString& configuration, const QString& name, QString& value,
                           PropertyTrail* trail) const;

    // Solution only: configuration -> configurations it inherits.
    void updateInheritedConfigurations();
    QStringList inheritedConfigurations(const QString& configuration) const;
    const QMap<QString, QStringList>& inheritedConfigurationMap() const { return m_inheritedConfigurations; }

    // Solution only: project name -> project, filled by the project system.
    QMap<QString, ProjectElement*>& projects() { return m_projects; }
    const QMap<QString, ProjectElement*>& projects() const { return m_projects; }

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    bool isImported() const { return m_imported; }
    void setImported(bool imported) { m_imported = imported; }
    bool canModify() const { return m_canModify; }
    void setCanModify(bool canModify) { m_canModify = canModify; }
    // An imported solution: the macros attribute of its import element as
    // read, null when it had none.
    const QByteArray& importMacros() const { return m_importMacros; }
    void setImportMacros(const QByteArray& macros) { m_importMacros = macros; }
    const QDateTime& fileTime() const { return m_fileTime; }
    void setFileTime(const QDateTime& time) { m_fileTime = time; }
    ProjectItem* explorerItem() const { return m_explorerItem; }
    void setExplorerItem(ProjectItem* item) { m_explorerItem = item; }
    // The file kind last computed for the element.
    const QString& fileKind() const { return m_fileKind; }
    void setFileKind(const QString& kind) { m_fileKind = kind; }

private:
    // The nearest ancestor (or the element itself) of the kind.
    ProjectElement* enclosing(Kind kind);
    bool hasChild(const XMLNode* node) const;
    // Drops the map entry of a child that leaves the list (or stops being a
    // configuration); a remaining configuration child of that name takes it.
    void forgetConfigurationChild(ProjectElement* child);

    QMap<QString, ProjectElement*> m_configurationChildren;
    Kind m_kind;
    QMap<QString, QString> m_properties;
    bool m_modified = false;
    bool m_pathResolved = false;
    Path m_resolvedPath;
    QString m_baseDirectory;
    QString m_expandedFileName;
    bool m_insideProject = false;
    bool m_fileNameUsesMacros = false;
    bool m_imported = false;
    QMap<QString, ProjectElement*> m_projects;
    QMap<QString, QStringList> m_inheritedConfigurations;
    QDateTime m_fileTime;
    ProjectItem* m_explorerItem = nullptr;
    QString m_fileKind;
    bool m_canModify = true;
    QByteArray m_importMacros;
};

// The element as a ProjectElement, or null for any other node.
ProjectElement* asProjectElement(XMLNode* node);
// The nearest of the element (which may be null) and its ancestors that is of
// the kind, or null.
ProjectElement* enclosingOfKind(ProjectElement* element, ProjectElement::Kind kind);
// Whether the candidate is the element or one of its ancestors.
bool isAtOrAbove(const ProjectElement* candidate, const ProjectElement* element);
