#pragma once

// User commands of build steps: the pre- and post-step commands, the copy and
// combine commands and the commands of externally built projects, expanded
// with the step macros of one step and issued into a builder.

#include "project/macros/MacroTable.h"
#include "project/standard/ProjectTypes.h"

#include <QString>
#include <QStringList>

class Builder;
class ProjectElement;
class PropertyClass;
class StandardProjectSystem;

enum class UserCommand {
    PreCompile,
    PostCompile,
    PreLink,
    PostLink,
    PostArchive,
    Stage,
    PostStage,
    Combine,
    ExternalClean,
    ExternalBuild,
    ExternalCCompile,
    ExternalCppCompile,
    ExternalAssemble,
    ExternalLink,
    ExternalArchive,
};

// The step macros of one step. A file name is inserted into the command as a
// placeholder that is replaced only after the command has been split, so it
// stays inside the one argument it was written in, whatever it holds.
class StepMacros {
public:
    void setFile(const QString& name, const QString& path);
    // Each file becomes an argument of its own.
    void setFileList(const QString& name, const QStringList& paths);
    // Option text, split like the rest of the command.
    void setText(const QString& name, const QString& text);
    // A project macro that names one thing (a file, a directory, a name):
    // a file in every command, step macros or not.
    void setPath(const QString& name, const QString& path);

    bool isDefined(const QString& name) const { return m_values.contains(name); }
    // The macro's text: a file as it is, a list with every file in double
    // quotes, separated by single blanks.
    QString value(const QString& name) const { return m_values.value(name); }

    // What the macros expand to in a command text.
    const MacroMap& expansions() const { return m_expansions; }
    // The same for a command without step macros: the path macros only.
    const MacroMap& pathExpansions() const { return m_pathExpansions; }
    // The arguments of an expanded command text, the files put back.
    QStringList split(const QString& expanded) const;

private:
    QString placeholder(const QString& path);

    MacroMap m_values;
    MacroMap m_expansions;
    MacroMap m_pathExpansions;
    QStringList m_files;
};

// Issues the user commands of one step of one element.
class UserCommands {
public:
    UserCommands(StandardProjectSystem* system, ProjectElement* element, const QString& configuration, Builder* builder,
                 int flags);

    // The resolved directory of the element's project, empty without one.
    QString projectDirectory() const { return m_projectDirectory; }

    // TargetPath and RelTargetPath; the target path is also the output file
    // of the external compile, link and archive commands.
    void defineTarget(const QString& targetName, const QString& targetPath);
    // DependencyPath, RelDependencyPath and the compile option lists of kind.
    void defineCompileMacros(BuildKind kind);
    // Objects, and with external_objects_file_name the objects file, written
    // here; false when it cannot be written.
    bool defineObjects(const QStringList& inputs);
    // MapPath, RelMapPath, LinkOptions, LinkerScriptPath, RelLinkerScriptPath.
    void defineLinkMacros();
    void definePostLinkOutput();
    void defineStageOutput(const QString& targetPath);
    void defineCombining(const QString& targetPath, const QStringList& inputs);

    // Issues the command. True when it was issued: a group was opened and
    // its commands handed over (for copy and combine, every part without a
    // failure or cancel, and the group closed).
    bool issue(UserCommand command);

    // The output file of the pre-compile command (resolved against its
    // working directory), empty when it names none.
    QString preCompileOutputFile();

    StepMacros macros;

private:
    QString expanded(const PropertyClass* definition);
    QString relativeToProject(const QString& path) const;
    QString absoluteInProject(const QString& path) const;
    QString workingDirectory(const PropertyClass* definition, bool create);
    bool issueSingle(const PropertyClass* command, const PropertyClass* wd, bool create, bool stepMacros,
                     const QString& title, const QString& outputFile, bool needArguments,
                     const QStringList& extraArguments);
    bool issueParts(const PropertyClass* command, const PropertyClass* wd, const QString& title,
                    const PropertyClass* readonly);

    StandardProjectSystem* m_system;
    ProjectElement* m_element;
    QString m_configuration;
    Builder* m_builder;
    int m_flags;
    QString m_projectDirectory;
    QString m_targetPath;
};
