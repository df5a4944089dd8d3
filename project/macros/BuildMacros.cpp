// The build macros of an element: definitions, the macro map of an element
// for one configuration, and expansion with it.

#include "MacroExpansion.h"
#include "project/model/ProjectSystem.h"
#include "project/standard/PropertyValueGroupFile.h"

namespace {

// Ties a macro's name and description to the ProjectSystem field that holds its definition. The
// pointer to member lets one loop fill all the fields.
struct BuildMacroRow {
    MacroPropertyClass* ProjectSystem::*member;
    const char* name;
    const char* description;
};

// A new macro needs its field in ProjectSystem and a row here; its value is set separately in
// projectMacros(), and without that step it is defined but gets no value from there.
const BuildMacroRow kBuildMacros[] = {
    {&ProjectSystem::ConfigurationMacro, "Configuration", "The build configuration e.g. ARM Flash Debug."},
    {&ProjectSystem::EXEMacro, "EXE", "The default file extension for an executable file including the dot e.g. .elf."},
    {&ProjectSystem::FolderNameMacro, "FolderName", "The folder name of the containing folder."},
    {&ProjectSystem::FolderPathMacro, "FolderPath", "The folder path of the containing folders."},
    {&ProjectSystem::InputDirMacro, "InputDir", "The absolute directory of the input file."},
    {&ProjectSystem::InputExtMacro, "InputExt", "The extension of an input file not including the dot e.g cpp."},
    {&ProjectSystem::InputFileNameMacro, "InputFileName",
     "The name of an input file relative to the project directory."},
    {&ProjectSystem::InputNameMacro, "InputName",
     "The name of an input file relative to the project directory without the extension."},
    {&ProjectSystem::InputPathMacro, "InputPath", "The absolute name of an input file including the extension."},
    {&ProjectSystem::IntDirMacro, "IntDir",
     "The macro-expanded value of the <b>Intermediate Directory</b> project property."},
    {&ProjectSystem::LIBMacro, "LIB", "The default file extension for a library file including the dot e.g. .lib."},
    {&ProjectSystem::OBJMacro, "OBJ", "The default file extension for an object file including the dot e.g. .o."},
    {&ProjectSystem::OutDirMacro, "OutDir",
     "The macro-expanded value of the <b>Output Directory</b> project property."},
    {&ProjectSystem::PackageExtMacro, "PackageExt", "The file extension of a package file e.g. qvPackage."},
    {&ProjectSystem::ProjectDirMacro, "ProjectDir",
     "The absolute value of the <b>Project Directory</b> project property of the current proje ct. If this isn't "
     "set then the directory containing the solution file."},
    {&ProjectSystem::ProjectNameMacro, "ProjectName", "The project name of the current project."},
    {&ProjectSystem::ProjectNodeNameMacro, "ProjectNodeName", "The name of the selected project node."},
    {&ProjectSystem::RootOutDirMacro, "RootOutDir",
     "The macro-expanded value of the <b>Root Output Directory</b> project property."},
    {&ProjectSystem::RootRelativeOutDirMacro, "RootRelativeOutDir",
     "The relative path to get from the path specified by the <b>Output Directory</b> project property to the "
     "path specified by the <b>Root Output Directory</b> project property."},
    {&ProjectSystem::RelInputPathMacro, "RelInputPath",
     "The relative path to the input file from the project directory."},
    {&ProjectSystem::RelInputDirMacro, "RelInputDir",
     "The relative path to the directory containing the input file from the project directory."},
    {&ProjectSystem::SolutionDirMacro, "SolutionDir",
     "The absolute path of the directory containing the solution file."},
    {&ProjectSystem::SolutionExtMacro, "SolutionExt", "The extension of the solution file without the dot."},
    {&ProjectSystem::SolutionFileNameMacro, "SolutionFileName", "The filename of the solution file."},
    {&ProjectSystem::SolutionNameMacro, "SolutionName", "The basename of the solution file."},
    {&ProjectSystem::SolutionPathMacro, "SolutionPath", "The absolute path of the solution file."},
    {&ProjectSystem::ToolChainDirMacro, "ToolChainDir",
     "The macro-expanded value of the <b>Tool Chain Directory</b> project property."},
};

} // namespace

// Has to run before projectMacros(), which reads macroName through the fields filled here.
void ProjectSystem::defineBuildMacros()
{
    for (const BuildMacroRow& row : kBuildMacros) {
        MacroPropertyClass* definition =
            new MacroPropertyClass(QLatin1String(row.name), false, QLatin1String(row.description));
        // The same object is reached through the named field, the list of build macros and the
        // list of owned classes, so it must not be deleted through more than one of them.
        this->*row.member = definition;
        buildMacroClasses.append(definition);
        ownedClasses.append(definition);
    }
}

// Builds the map in layers: the user's own macro definitions, the values taken from the element
// tree, the property group entry, the target macros and finally the directory options. The order
// matters twice. A later insert replaces an earlier value of the same name, and the directory
// options are expanded with whatever the map holds by then. The map is built anew on every call.
MacroMap ProjectSystem::projectMacros(ProjectElement* element, const QString& configuration)
{
    // The inherited definitions are expanded with the system macros before they are parsed.
    // Because they go in first, a user macro called ProjectName gives way to the built-in one when
    // the element lies in a project.
    MacroMap map = parseMacroDefinitions(
        systemMacroTable,
        ::expandMacros(systemMacroTable, inheritedPropertyValue(element, builtin.macros, configuration)));
    auto set = [&map](const MacroPropertyClass* definition, const QString& value) {
        map.insert(definition->macroName, value);
    };

    // Without an element the node, folder, project, solution and input macros are not set here,
    // but the configuration and extension macros below still are.
    if (element) {
        set(ProjectNodeNameMacro, element->name());
        // FolderName needs a folder as the direct parent. For an element directly under a project
        // it is not set, while FolderPath is set in either case.
        ProjectElement* parent = element->parentElement();
        if (parent && parent->isFolder())
            set(FolderNameMacro, parent->name());
        set(FolderPathMacro, folderPath(element));

        if (ProjectElement* project = enclosingOfKind(element, ProjectElement::ProjectKind)) {
            set(ProjectDirMacro, project->directory());
            set(ProjectNameMacro, project->name());
        }

        if (ProjectElement* solution = enclosingOfKind(element, ProjectElement::SolutionKind)) {
            // resolvedPath() takes no configuration, so the path must be resolved for the
            // requested one before it is read.
            solution->resolveFilePath(configuration);
            // With an empty path the solution macros are still set, to empty text, so references
            // to them find a value.
            const Path& path = solution->resolvedPath();
            set(SolutionDirMacro, path.isEmpty() ? QString() : path.dirPath(true));
            set(SolutionNameMacro, path.isEmpty() ? QString() : path.baseName(false));
            set(SolutionFileNameMacro, path.isEmpty() ? QString() : path.fileName());
            set(SolutionPathMacro, path.isEmpty() ? QString() : path.absFilePath());
            set(SolutionExtMacro, path.isEmpty() ? QString() : path.extension(true));
        }

        // Projects and solutions get no input macros from this block; only folders and files have
        // an input path.
        if (element->isFolder() || element->isFile()) {
            element->resolveFilePath(configuration);
            const Path& path = element->resolvedPath();
            const bool none = path.isEmpty();
            set(InputDirMacro, none ? QString() : path.dirPath(true));
            set(InputNameMacro, none ? QString() : path.baseName(true));
            set(InputFileNameMacro, none ? QString() : path.fileName());
            set(InputExtMacro, none ? QString() : path.extension(false));
            set(InputPathMacro, none ? QString() : path.absFilePath());
            // The relative macros come from the expanded file name, not from the resolved path
            // that feeds the absolute ones.
            const QString relative = element->expandedFileName();
            set(RelInputPathMacro, relative);
            // For src/main.c the last slash is at 3 and the directory is src; for main.c there is
            // no slash and it becomes ".", so a command can still use it as a directory.
            const int slash = relative.lastIndexOf(QLatin1Char('/'));
            set(RelInputDirMacro, slash < 0 ? QStringLiteral(".") : relative.left(slash));
        }
    }

    set(ConfigurationMacro, configuration);
    set(OBJMacro, objectFileExtension());
    set(EXEMacro, executableFileExtension());
    set(LIBMacro, libraryFileExtension());
    set(PackageExtMacro, QStringLiteral("qvPackage"));

    // Only the system macro table is used for this path; the map under construction is not
    // consulted, so the macros set above do not take part.
    const QString groupsPath = ::expandMacros(
        systemMacroTable, inheritedPropertyValue(element, builtin.property_groups_file_path, configuration));
    // A null result means there are no groups to apply, and the map stays as it is. Otherwise the
    // entry works on the map directly, before the directory options are expanded, so they can use
    // what it adds.
    if (PropertyValueGroupFile* groups = loadPropertyGroups(groupsPath))
        groups->applyGroupEntry(element, configuration, map);

    addTargetMacros(element, configuration, map);

    // The map is captured by reference, so each call sees the macros set up to that moment. The
    // calls below therefore form a chain: the output directory may refer to IntDir and RootOutDir,
    // but the intermediate directory cannot use the OutDir value set later.
    auto expandedOption = [&](const PropertyClass* definition) {
        return expandMacroReferences(systemMacroTable, map, inheritedPropertyValue(element, definition, configuration),
                                     true, true);
    };
    const QString intDir = expandedOption(builtin.build_intermediate_directory);
    set(IntDirMacro, intDir.isEmpty() ? QStringLiteral(".") : intDir);
    // Unlike the intermediate and output directories, an empty root output directory stays empty
    // and does not become ".". The test further down relies on this to tell that no root is
    // configured.
    const QString rootOutDir = expandedOption(builtin.build_root_output_directory);
    set(RootOutDirMacro, rootOutDir);
    QString outDir = expandedOption(builtin.build_output_directory);
    // The fallback is applied before the relative path is worked out, so an unset output directory
    // takes part in it as ".".
    if (outDir.isEmpty())
        outDir = QStringLiteral(".");
    set(OutDirMacro, outDir);
    QString relative;
    // Set only when a root directory is configured and relativeDirPath() succeeds. In other cases
    // this step adds nothing, and an entry of that name from an earlier layer remains.
    if (!rootOutDir.isEmpty() && relativeDirPath(outDir, rootOutDir, relative))
        set(RootRelativeOutDirMacro, relative);
    set(ToolChainDirMacro, expandedOption(builtin.build_toolchain_directory));
    return map;
}

// Inside the class this name hides the free function, so calls to the latter need the leading
// "::".
QString ProjectSystem::expandMacros(ProjectElement* element, const QString& text, const QString& configuration)
{
    // Text without a dollar sign holds no reference, and returning early saves building the whole
    // map, which resolves paths and may load the property groups.
    if (!text.contains(QLatin1Char('$')))
        return text;
    return expandMacroReferences(systemMacroTable, projectMacros(element, configuration), text, true, true);
}
