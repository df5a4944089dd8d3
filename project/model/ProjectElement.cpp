#include "ProjectElement.h"

#include "ProjectSystem.h"
#include "project/macros/MacroExpansion.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

struct KindName {
    const char* tag;
    const char* displayName;
};

const KindName kKinds[] = {
    {"solution", "Solution"}, {"configuration", "Configuration"}, {"project", "Project"}, {"folder", "Folder"},
    {"file", "File"},
};

char* tagText(const QString& tag)
{
    const QByteArray bytes = tag.toLatin1();
    return duplicateString(bytes.constData(), size_t(bytes.size()));
}

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The absolute directory of a solution's file.
QString solutionFileDirectory(ProjectElement* solution)
{
    if (!solution)
        return QString();
    solution->resolveFilePath(QStringLiteral("Common"));
    if (solution->resolvedPath().isEmpty())
        return QString();
    return solution->resolvedPath().dirPath(true);
}

} // namespace

ProjectElement::ProjectElement(const QString& tag) : XMLElement(tagText(tag)), m_kind(kindOfTag(tag)) {}

ProjectElement::ProjectElement(const ProjectElement* other)
    : XMLElement(duplicateString(other->XMLElement::name(),
                                 other->XMLElement::name() ? strlen(other->XMLElement::name()) : 0)),
      m_kind(other->m_kind), m_properties(other->m_properties)
{
}

ProjectElement::~ProjectElement() = default;

ProjectElement::Kind ProjectElement::kindOfTag(const QString& tag)
{
    for (size_t i = 0; i < sizeof(kKinds) / sizeof(kKinds[0]); ++i) {
        if (tag == QLatin1String(kKinds[i].tag))
            return Kind(i);
    }
    return NoKind;
}

QString ProjectElement::kindTag() const
{
    if (m_kind < SolutionKind || m_kind > FileKind)
        return QString();
    return QLatin1String(kKinds[m_kind].tag);
}

QString ProjectElement::kindDisplayName() const
{
    if (m_kind < SolutionKind || m_kind > FileKind)
        return QString();
    return QLatin1String(kKinds[m_kind].displayName);
}

QString ProjectElement::typeName(const ProjectElement* element)
{
    return element ? element->kindDisplayName() : QString();
}

ProjectElement* ProjectElement::parentElement() const
{
    return dynamic_cast<ProjectElement*>(parent());
}

QList<ProjectElement*> ProjectElement::childElements() const
{
    QList<ProjectElement*> children;
    for (XMLNode* node = firstChild(); node; node = node->nextSibling()) {
        ProjectElement* child = dynamic_cast<ProjectElement*>(node);
        if (!child)
            break;
        children.append(child);
    }
    return children;
}

QString ProjectElement::property(const QString& name) const
{
    return m_properties.value(name, QStringLiteral(""));
}

bool ProjectElement::hasProperty(const QString& name) const
{
    return m_properties.contains(name);
}

QStringList ProjectElement::propertyNames() const
{
    return m_properties.keys();
}

void ProjectElement::setProperty(const QString& name, const QString& value)
{
    m_properties.insert(name, value);
    m_modified = true;
}

void ProjectElement::removeProperty(const QString& name)
{
    m_properties.remove(name);
    m_modified = true;
}

QString ProjectElement::name()
{
    const QString ownName = m_properties.value(QStringLiteral("Name"));
    if (!ownName.isEmpty())
        return ownName;
    if (!hasProperty(QStringLiteral("file_name")))
        return QStringLiteral("<NULL>");
    resolveFilePath(QStringLiteral("Common"));
    if (m_fileNameUsesMacros)
        return lastComponent(fileName());
    return lastComponent(m_resolvedPath.toString());
}

QString ProjectElement::name(ProjectElement* element)
{
    return element ? element->name() : QStringLiteral("<NULL>");
}

void ProjectElement::setName(const QString& name)
{
    setProperty(QStringLiteral("Name"), name);
}

QString ProjectElement::fileName() const
{
    return property(QStringLiteral("file_name"));
}

void ProjectElement::setFileName(const QString& fileName)
{
    m_properties.insert(QStringLiteral("file_name"), fileName);
    m_pathResolved = false;
}

void ProjectElement::setName(char* tag)
{
    XMLElement::setName(tag);
    const Kind kind = kindOfTag(QString::fromLatin1(tag));
    if (kind == m_kind)
        return;
    ProjectElement* owner = parentElement();
    if (owner && !owner->hasChild(this))
        owner = nullptr;
    if (owner)
        owner->forgetConfigurationChild(this);
    m_kind = kind;
    if (owner)
        owner->enterConfigurationChild(this);
}

void ProjectElement::appendChild(XMLNode* node)
{
    if (!node)
        return;
    // Only the node itself joins, never a chain behind it.
    node->setNextSibling(nullptr);
    XMLNode::appendChild(node);
    enterConfigurationChild(asProjectElement(node));
    m_modified = true;
}

void ProjectElement::prependChild(XMLNode* node)
{
    if (!node)
        return;
    XMLNode::prependChild(node);
    enterConfigurationChild(asProjectElement(node));
    m_modified = true;
}

XMLNode* ProjectElement::removeChild(XMLNode* node)
{
    if (!node || !hasChild(node))
        return nullptr;
    XMLNode* next = XMLNode::removeChild(node);
    if (ProjectElement* child = asProjectElement(node))
        forgetConfigurationChild(child);
    m_modified = true;
    return next;
}

void ProjectElement::replaceChild(XMLNode* oldNode, XMLNode* newNode)
{
    if (!oldNode || !newNode || !hasChild(oldNode))
        return;
    XMLNode::replaceChild(oldNode, newNode);
    if (ProjectElement* old = asProjectElement(oldNode))
        forgetConfigurationChild(old);
    enterConfigurationChild(asProjectElement(newNode));
    m_modified = true;
}

void ProjectElement::insertAfter(XMLNode* reference, XMLNode* first)
{
    if (!first || (firstChild() && !hasChild(reference)))
        return;
    XMLNode* following = firstChild() ? reference->nextSibling() : nullptr;
    XMLNode::insertAfter(reference, first);
    for (XMLNode* node = first; node && node != following; node = node->nextSibling())
        enterConfigurationChild(asProjectElement(node));
    m_modified = true;
}

bool ProjectElement::hasChild(const XMLNode* node) const
{
    for (const XMLNode* child = firstChild(); child; child = child->nextSibling()) {
        if (child == node)
            return true;
    }
    return false;
}

void ProjectElement::forgetConfigurationChild(ProjectElement* child)
{
    for (const QString& key : m_configurationChildren.keys(child)) {
        m_configurationChildren.remove(key);
        // A remaining child of the same name takes the entry, so the map
        // never points at an element that left the tree.
        for (ProjectElement* other : childElements()) {
            if (other != child && other->isConfiguration() && other->property(QStringLiteral("Name")) == key)
                m_configurationChildren.insert(key, other);
        }
    }
}

void ProjectElement::enterConfigurationChild(ProjectElement* child)
{
    if (!child || !child->isConfiguration())
        return;
    const QString key = child->property(QStringLiteral("Name"));
    for (const QString& earlier : m_configurationChildren.keys(child)) {
        if (earlier != key)
            m_configurationChildren.remove(earlier);
    }
    m_configurationChildren.insert(key, child);
}

ProjectElement* ProjectElement::configurationChild(const QString& configuration) const
{
    return m_configurationChildren.value(configuration, nullptr);
}

int ProjectElement::countNonConfigurationChildren() const
{
    int count = 0;
    for (ProjectElement* child : childElements()) {
        if (!child->isConfiguration())
            ++count;
    }
    return count;
}

ProjectElement* ProjectElement::enclosing(Kind kind)
{
    for (ProjectElement* element = this; element; element = element->parentElement()) {
        if (element->m_kind == kind)
            return element;
    }
    return nullptr;
}

bool ProjectElement::refersToPath(const Path& path, const QString& configuration)
{
    if (path.isEmpty() || !(isFile() || (isFolder() && hasProperty(QStringLiteral("file_name")))))
        return false;
    const QString own = absoluteResolvedPath(configuration);
    return !own.isEmpty() && QFileInfo(own).absoluteFilePath() == QFileInfo(path.toString()).absoluteFilePath();
}

void ProjectElement::resolveFilePath(const QString& configuration)
{
    if (m_pathResolved)
        return;
    const bool resolveAsFile = isFile() || (isFolder() && hasProperty(QStringLiteral("file_name")));
    if (isProject()) {
        ProjectElement* solution = parentElement() ? parentElement()->enclosing(SolutionKind) : nullptr;
        QString directory;
        findPropertyValue(QStringLiteral("Common"), QStringLiteral("project_directory"), directory, nullptr);
        if (!directory.isEmpty()) {
            directory = expandMacros(systemMacroTable, directory);
            if (QDir::isRelativePath(directory))
                directory = solutionFileDirectory(solution) + QLatin1Char('/') + directory;
            m_baseDirectory = directory;
        } else {
            m_baseDirectory = solutionFileDirectory(solution);
        }
        m_pathResolved = true;
        return;
    }
    if (!resolveAsFile) {
        m_resolvedPath = Path();
        m_baseDirectory.clear();
        m_expandedFileName.clear();
        m_insideProject = false;
        m_fileNameUsesMacros = false;
        m_pathResolved = true;
        return;
    }

    ProjectElement* project = parentElement() ? parentElement()->enclosing(ProjectKind) : nullptr;
    if (project) {
        m_baseDirectory = project->directory();
    } else {
        // Files outside any project belong to the directory of their own
        // solution file, which for an imported solution is not the root's.
        ProjectElement* solution = parentElement() ? parentElement()->enclosing(SolutionKind) : nullptr;
        if (solution)
            m_baseDirectory = solutionFileDirectory(solution);
        else if (g_projectSystem)
            m_baseDirectory = g_projectSystem->solutionDirectory();
        else
            m_baseDirectory.clear();
    }
    QString file = fileName();
    m_fileNameUsesMacros = file.contains(QLatin1Char('$'));
    if (m_fileNameUsesMacros) {
        if (g_projectSystem)
            file = g_projectSystem->expandMacros(project, file, configuration);
        else
            file = expandMacros(systemMacroTable, file);
    }
    m_expandedFileName = file;
    if (QDir::isRelativePath(file))
        file = m_baseDirectory + QLatin1Char('/') + file;
    m_resolvedPath = Path(file);

    const QString fileDirectory = m_resolvedPath.dirPath(true);
    QString relative;
    m_insideProject =
        Path(fileDirectory) == Path(m_baseDirectory) ||
        (relativeDirPath(m_baseDirectory, fileDirectory, relative) && !relative.startsWith(QLatin1String("..")));
    m_pathResolved = !m_fileNameUsesMacros;
}

QString ProjectElement::absoluteResolvedPath(const QString& configuration)
{
    resolveFilePath(configuration);
    const QString text = isProject() ? m_baseDirectory : m_resolvedPath.toString();
    return text.isEmpty() ? text : QFileInfo(text).absoluteFilePath();
}

QString ProjectElement::directory()
{
    resolveFilePath(QStringLiteral("Common"));
    return m_baseDirectory;
}

QString ProjectElement::filePath()
{
    resolveFilePath(QStringLiteral("Common"));
    return isProject() ? m_baseDirectory : m_resolvedPath.toString();
}

void ProjectElement::setResolvedPath(const QString& path)
{
    m_resolvedPath = Path(path);
    m_pathResolved = true;
}

bool ProjectElement::findPropertyValue(const QString& configuration, const QString& name, QString& value,
                                       PropertyTrail* trail) const
{
    const ProjectElement* child = configurationChild(configuration);
    if (!child)
        return false;
    const auto found = child->m_properties.constFind(name);
    if (found == child->m_properties.constEnd())
        return false;
    if (trail)
        trail->append({found.value(), child->property(QStringLiteral("Name")), const_cast<ProjectElement*>(this)});
    if (value.isEmpty())
        value = found.value();
    else
        value = found.value() + QLatin1Char(';') + value;
    return true;
}

void ProjectElement::updateInheritedConfigurations()
{
    m_inheritedConfigurations.clear();
    for (auto it = m_configurationChildren.constBegin(); it != m_configurationChildren.constEnd(); ++it) {
        if (!it.value()->hasProperty(QStringLiteral("inherited_configurations")))
            continue;
        m_inheritedConfigurations.insert(it.key(), it.value()
                                                       ->property(QStringLiteral("inherited_configurations"))
                                                       .split(QLatin1Char(';'), Qt::SkipEmptyParts));
    }
}

QStringList ProjectElement::inheritedConfigurations(const QString& configuration) const
{
    return m_inheritedConfigurations.value(configuration);
}

ProjectElement* asProjectElement(XMLNode* node)
{
    return dynamic_cast<ProjectElement*>(node);
}

ProjectElement* enclosingOfKind(ProjectElement* element, ProjectElement::Kind kind)
{
    for (ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->kind() == kind)
            return at;
    }
    return nullptr;
}

bool isAtOrAbove(const ProjectElement* candidate, const ProjectElement* element)
{
    for (const ProjectElement* at = element; at; at = at->parentElement()) {
        if (at == candidate)
            return true;
    }
    return false;
}
