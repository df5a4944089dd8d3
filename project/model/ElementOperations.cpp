#include "ProjectSystem.h"

#include "qtx/FileHelpers.h"

#include <QFileInfo>

namespace {

const QString kHidden = QStringLiteral("hidden");

} // namespace

QString ProjectSystem::elementTypeName(ProjectElement* element)
{
    return ProjectElement::typeName(element);
}

QString ProjectSystem::elementFileName(ProjectElement* element)
{
    return element ? element->fileName() : QString();
}

QStringList ProjectSystem::elementPropertyNames(ProjectElement* element)
{
    return element ? element->propertyNames() : QStringList();
}

void ProjectSystem::replaceInPropertyValues(ProjectElement* element, const QString& before, const QString& after)
{
    const bool modified = element->isModified();
    const QMap<QString, QString> properties = element->properties();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        QString value = it.value();
        value.replace(before, after, Qt::CaseSensitive);
        if (value != it.value())
            element->setProperty(it.key(), value);
    }
    element->setModified(modified);
}

QString ProjectSystem::expandedFileName(ProjectElement* element, const QString& configuration)
{
    element->resolveFilePath(configuration);
    return element->expandedFileName();
}

QString ProjectSystem::absoluteFilePath(ProjectElement* element, const QString& configuration)
{
    element->resolveFilePath(configuration);
    return element->resolvedPath().filePath();
}

QString ProjectSystem::resolvedFileName(ProjectElement* element, const QString& configuration)
{
    element->resolveFilePath(configuration);
    return element->resolvedPath().fileName();
}

QString ProjectSystem::filePathPart(ProjectElement* element, const QString& configuration, int complete)
{
    element->resolveFilePath(configuration);
    return element->resolvedPath().baseName(complete != 0);
}

QString ProjectSystem::fileExtension(ProjectElement* element, const QString& configuration, int complete)
{
    element->resolveFilePath(configuration);
    return element->resolvedPath().extension(complete != 0);
}

bool ProjectSystem::isInsideProjectDirectory(ProjectElement* element, const QString& configuration)
{
    element->resolveFilePath(configuration);
    return element->isInsideProject();
}

bool ProjectSystem::findPropertyValue(ProjectElement* element, const QString& configuration, const QString& name,
                                      QString& value, PropertyTrail* trail)
{
    return element->findPropertyValue(configuration, name, value, trail);
}

void ProjectSystem::appendChild(ProjectElement* parent, ProjectElement* child)
{
    parent->appendChild(child);
}

void ProjectSystem::removeChild(ProjectElement* parent, ProjectElement* child)
{
    parent->removeChild(child);
}

ProjectElement* ProjectSystem::configurationChild(ProjectElement* element, const QString& name)
{
    return element->configurationChild(name);
}

bool ProjectSystem::isImportedSolution(ProjectElement* element)
{
    return element->isImported();
}

void* ProjectSystem::viewItem(ProjectElement* element)
{
    return element->explorerItem();
}

void ProjectSystem::setViewItem(ProjectElement* element, void* item)
{
    element->setExplorerItem(static_cast<ProjectItem*>(item));
}

ProjectElement* ProjectSystem::createElement(const QString& tag)
{
    return new ProjectElement(tag);
}

void ProjectSystem::deleteElement(ProjectElement* element)
{
    delete element;
}

void ProjectSystem::setElementName(ProjectElement* element, const QString& name)
{
    element->setName(name);
}

void ProjectSystem::setElementFileName(ProjectElement* element, const QString& fileName, bool modified)
{
    element->setFileName(fileName);
    element->setModified(modified);
}

QString ProjectSystem::cachedFileKind(ProjectElement* element)
{
    return element->fileKind();
}

void ProjectSystem::setCachedFileKind(ProjectElement* element, const QString& kind)
{
    element->setFileKind(kind);
}

QString ProjectSystem::directoryOrDot(const QString& directory)
{
    return directory.isEmpty() ? QStringLiteral(".") : directory;
}

bool ProjectSystem::isHiddenElement(ProjectElement* element)
{
    return element && element->hasProperty(kHidden) && element->property(kHidden) == QLatin1String("Yes");
}

void ProjectSystem::setHidden(ProjectElement* element, bool hidden)
{
    element->setProperty(kHidden, hidden ? QStringLiteral("Yes") : QStringLiteral("No"));
}

bool ProjectSystem::hasConfigurationSettings(ProjectElement* element)
{
    const QList<ProjectElement*> children = element->childElements();
    if (element->isFile())
        return !children.isEmpty();
    for (ProjectElement* child : children) {
        if (child->isConfiguration())
            return true;
    }
    return false;
}

bool ProjectSystem::hasConfigurationSettingsBelow(ProjectElement* element)
{
    if (hasConfigurationSettings(element))
        return true;
    if (element->isFile())
        return false;
    for (ProjectElement* child : element->childElements()) {
        if (hasConfigurationSettingsBelow(child))
            return true;
    }
    return false;
}

void ProjectSystem::stripFolderFileNames(ProjectElement* element)
{
    for (ProjectElement* child : element->childElements()) {
        if (child->isFolder() && child->hasProperty(QStringLiteral("file_name"))) {
            child->removeProperty(QStringLiteral("file_name"));
            child->setModified(false);
            child->invalidatePath();
        }
        if (!child->isConfiguration() && !child->isFile())
            stripFolderFileNames(child);
    }
}

void ProjectSystem::stripSolutionFolderFileNames()
{
    if (solutionElement)
        stripFolderFileNames(solutionElement);
}

QString ProjectSystem::intermediateDirectory(ProjectElement* element, const QString& configuration)
{
    QString directory = expandMacros(
        element, inheritedPropertyValue(element, builtin.build_intermediate_directory, configuration), configuration);
    // A file's or folder's own path is no directory: they keep their
    // intermediate files in their project's directory.
    const QString base = !element               ? QString()
                         : element->isProject() ? element->filePath()
                                                : owningProjectDirectory(element);
    if (directory.isEmpty())
        return base;
    if (QFileInfo(directory).isRelative()) {
        // Without an element a relative directory has no base; joined to the
        // empty path it would land at the root of the file system.
        if (!element)
            return QString();
        directory = base + QLatin1Char('/') + directory;
    }
    makeDirectory(directory);
    return directory;
}

QString ProjectSystem::intermediateFilePath(ProjectElement* element, const QString& configuration,
                                            const QString& fileName)
{
    return intermediateDirectory(element, configuration) + QLatin1Char('/') + fileName;
}
