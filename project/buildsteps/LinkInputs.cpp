/*
 * Finds the files and memory descriptions that a link depends on, and lists the inputs of a build
 * step. Relative file settings are resolved against the enclosing project and count only when they
 * name an existing file; the command line and the input list both rely on these same lookups.
 * Memory segments come from the memory map file if there is one, otherwise from a text property,
 * and end up as address ranges with an access code. For compile steps the inputs are read back
 * from the dependency file of an earlier compilation.
 */
#include "project/standard/MemoryMap.h"
#include "project/standard/StandardProjectSystem.h"

#include "base/MemoryRange.h"
#include "qtx/Path.h"

#include "project/options/EscapedList.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The element itself counts, so a project yields itself. Null, or an element with no project above
// it, gives null.
ProjectElement* projectAbove(ProjectElement* element)
{
    for (ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->isProject())
            return at;
    }
    return nullptr;
}

QString projectDirectoryOf(ProjectElement* element)
{
    ProjectElement* project = projectAbove(element);
    return project ? project->filePath() : QString();
}

// A relative name is under the project directory, whatever the process's
// current directory; found only when it names a file (a directory is no
// linker input file).
bool resolveLinkerInput(ProjectElement* element, QString& name)
{
    // The caller's name is changed even when the result is false, so it may be used only after
    // true. An empty name becomes the project directory and a slash, which is no file and
    // therefore fails.
    if (QDir::isRelativePath(name))
        name = projectDirectoryOf(element) + QLatin1Char('/') + name;
    return QFileInfo(name).isFile();
}

// Codes for the range list: 1 read-only, 2 write-only, 3 no access, and 0 for whatever is left.
int segmentAccess(const MemoryMapElement* segment)
{
    if (segment->isReadOnlyAccess())
        return 1;
    if (segment->isWriteOnlyAccess())
        return 2;
    if (segment->isNoAccess())
        return 3;
    return 0;
}

// The last address of a range; a range past the end of memory stops there.
quint32 lastAddress(quint32 start, quint32 size)
{
    // Added in 64 bits because 32 would wrap: start 0xFFFFF000 with size 0x2000 gives 0x100000FFF,
    // cut to 0xFFFFFFFF instead of becoming 0xFFF. The size must not be zero: at start 0 that
    // would cover the whole address space.
    const quint64 end = quint64(start) + size - 1;
    return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : quint32(end);
}

} // namespace

// The toolchain's own kind takes the script setting without asking; others need the use option set
// to "Yes" as well. An unset script name fails in resolveLinkerInput.
bool StandardProjectSystem::linkerScriptFileName(ProjectElement* element, const QString& configuration, QString& name)
{
    if (!isOwnToolchain(element, configuration) &&
        inheritedPropertyValue(element, link_use_linker_script_file, configuration) != QLatin1String("Yes"))
        return false;
    name = expandedValue(element, link_linker_script_file, configuration);
    return resolveLinkerInput(element, name);
}

// Returns false and leaves name alone when the property is empty. A value whose file does not
// exist also gives false, so callers treat it like an unset one.
bool StandardProjectSystem::memoryMapFileName(ProjectElement* element, const QString& configuration, QString& name)
{
    const QString value = inheritedPropertyValue(element, linker_memory_map_file, configuration);
    if (value.isEmpty())
        return false;
    name = expandMacros(element, value, configuration);
    return resolveLinkerInput(element, name);
}

bool StandardProjectSystem::sectionPlacementFileName(ProjectElement* element, const QString& configuration,
                                                     QString& name)
{
    const QString value = inheritedPropertyValue(element, linker_section_placement_file, configuration);
    if (value.isEmpty())
        return false;
    name = expandMacros(element, value, configuration);
    return resolveLinkerInput(element, name);
}

// Searches depth first, an element before its children, and returns the first match. A file counts
// only if its exclude property is exactly "No"; the children of a rejected element are still
// searched.
ProjectElement* StandardProjectSystem::findFileOfKind(ProjectElement* element, const QString& configuration,
                                                      const QString& kindName)
{
    if (!element)
        return nullptr;
    if (element->isFile() && classifyFileByExtension(element, configuration) == kindName &&
        inheritedPropertyValue(element, builtin.build_exclude_from_build, configuration) == QLatin1String("No"))
        return element;
    for (ProjectElement* child : element->childElements()) {
        if (ProjectElement* found = findFileOfKind(child, configuration, kindName))
            return found;
    }
    return nullptr;
}

// The map is handed out by memoryMapCache, and the callers in this class do not delete it.
MemoryMap* StandardProjectSystem::cachedMemoryMap(const QString& path, const QString& macros, bool preprocess)
{
    return memoryMapCache.load(path, macros, preprocess);
}

MemoryMap* StandardProjectSystem::loadMemoryMap(ProjectElement* element, const QString& configuration)
{
    QString name;
    if (!memoryMapFileName(element, configuration, name))
        return nullptr;
    return cachedMemoryMap(name, inheritedPropertyValue(element, linker_memory_map_macros, configuration), true);
}

MemoryMap* StandardProjectSystem::loadSectionPlacement(ProjectElement* element, const QString& configuration,
                                                       const QString& path)
{
    return cachedMemoryMap(path, inheritedPropertyValue(element, linker_section_placement_macros, configuration), true);
}

// Register descriptions are loaded without macros or preprocessing, unlike the two maps above, and
// the name is used as expanded, not placed under the project directory.
MemoryMap* StandardProjectSystem::loadRegisterDescription(ProjectElement* element, const QString& configuration)
{
    const QString name = expandedValue(element, debug_register_definition_file, configuration);
    if (name.isEmpty())
        return nullptr;
    return cachedMemoryMap(name, QString(), false);
}

// Returns whether a source of segments exists, not whether a range was added: a map with only
// empty segments still gives true, and the text property is then not consulted.
bool StandardProjectSystem::memorySegments(ProjectElement* element, const QString& configuration,
                                           MemoryRangeList& ranges)
{
    if (MemoryMap* map = loadMemoryMap(element, configuration)) {
        for (MemoryMapElement* segment : map->segments(false)) {
            // An empty segment has no last address, so it must not reach lastAddress.
            if (segment->size() == 0)
                continue;
            ranges.insert(segment->start(), lastAddress(segment->start(), segment->size()), segmentAccess(segment),
                          false, segment->nameText());
        }
        return true;
    }
    const QStringList items =
        splitEscapedList(expandedValue(element, linker_section_placements_segments, configuration), false);
    if (items.isEmpty())
        return false;
    // Items are inserted from last to first. "FLASH RX 0x08000000 0x10000" becomes the range
    // 0x08000000 to 0x0800FFFF with access 1.
    for (int i = items.size() - 1; i >= 0; --i) {
        const QStringList parts = items.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Name, access, start and size are all needed; an item with more or fewer parts is passed
        // over, and the others still count.
        if (parts.size() != 4)
            continue;
        // Only "R" and "RX", in capitals, are read-only; any other text gives 0.
        const int access = parts.at(1) == QLatin1String("R") || parts.at(1) == QLatin1String("RX") ? 1 : 0;
        // Base 0 lets the prefix decide, so "0x100" is 256 and "100" is one hundred. Text that is
        // no number gives 0, which for a size means the item is skipped.
        const quint32 start = parts.at(2).toUInt(nullptr, 0);
        const quint32 size = parts.at(3).toUInt(nullptr, 0);
        if (size == 0)
            continue;
        const QByteArray name = parts.at(0).toUtf8();
        ranges.insert(start, lastAddress(start, size), access, false, name.constData());
    }
    return true;
}

// Appends to inputs without clearing it. A non-zero flags asks for absolute names, and a non-zero
// mode lets a link include what other projects in the build order produce.
void StandardProjectSystem::collectLinkInputs(ProjectElement* element, const QString& configuration, int flags,
                                              bool noUnityBuild, int mode, QStringList& inputs)
{
    if (!element)
        return;
    const bool absolute = flags != 0;
    const QString projectDirectory = projectDirectoryOf(element);
    const BuildKind kind = buildKind(element, configuration);
    switch (kind) {
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble: {
        QString object = stepOutputFileName(kind, element, configuration, false);
        if (QFileInfo(object).isRelative())
            object = projectDirectory + QLatin1Char('/') + object;
        // An empty base leaves relative names as the compiler wrote them. The source itself is not
        // in the result, since readDependencyFile drops the first name; without a dependency file
        // nothing is added.
        inputs += readDependencyFile(element, configuration, absolute ? projectDirectory : QString(), object);
        return;
    }
    case BuildKind::Link: {
        collectObjectFiles(asProjectElement(element->firstChild()), configuration, inputs, absolute, noUnityBuild);
        if (mode != 0) {
            for (ProjectElement* project : buildOrder(element, configuration)) {
                // The element's own objects were collected above and would otherwise be listed
                // twice.
                if (project == element)
                    continue;
                // A library contributes its one archive, an object file project its separate
                // objects; other project types add nothing.
                const QString type = inheritedPropertyValue(project, builtin.project_type, configuration);
                if (type == QLatin1String("Library"))
                    inputs.append(stepOutputFileName(BuildKind::Archive, project, configuration, absolute));
                else if (type == QLatin1String("Object file"))
                    collectObjectFiles(asProjectElement(project->firstChild()), configuration, inputs, absolute,
                                       noUnityBuild);
            }
        }
        QString name;
        // Follows the same choice as the link command line: a script excludes placement and map
        // files. The two must stay in step, or the list would name files the linker is not given.
        if (linkerScriptFileName(element, configuration, name)) {
            inputs.append(name);
        } else {
            const auto addFound = [&](const QString& found) {
                inputs.append(absolute ? found : relativeOrAbsoluteFilePath(projectDirectory, found));
            };
            if (sectionPlacementFileName(element, configuration, name))
                addFound(name);
            if (memoryMapFileName(element, configuration, name))
                addFound(name);
        }
        inputs += libraries(element, configuration);
        return;
    }
    // An archive holds only the project's own objects, so no other projects, map files or
    // libraries are added.
    case BuildKind::Archive:
        collectObjectFiles(asProjectElement(element->firstChild()), configuration, inputs, absolute, noUnityBuild);
        return;
    default:
        return;
    }
}
