#pragma once

// Builder: the receiver of one build's steps and reports (groups, commands,
// messages); NullBuilder accepts everything and runs nothing.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class DiagnosticParser;
class ProjectElement;

// Bits of the build-flags int that travels with every build request; the
// step total of a begin item sits in bits 16 to 31.
struct BuildFlag {
    enum : int {
        Clean = 0x1,
        AlwaysRebuild = 0x2,
        NoCommands = 0x4,
        Quiet = 0x8,
        ElementOnly = 0x10,
        Check = 0x40,
        KeepGoing = 0x80,
        NoBanner = 0x100,
        NoDependencyFiles = 0x200,
        NoUnityBuild = 0x400,
        EchoCommands = 0x800,
        WholeProjects = 0x1000,
        BeginItem = 0x2000,
        EndItem = 0x4000,
    };
};
constexpr int BuildStepTotalShift = 16;

// A command's words in the local 8-bit encoding, ready to run. A program word
// that names a built-in command ("cp", "rm", ...) becomes the installation's
// own program; later words stay as they are, so a file called "rm" stays a file.
std::vector<QByteArray> commandWords(const QStringList& arguments);

// "Checking", "Building", "Cleaning" or "Rebuilding" for a request's flags.
inline QString buildTitleWord(int flags)
{
    if (flags & BuildFlag::Check)
        return QStringLiteral("Checking");
    if (!(flags & BuildFlag::Clean))
        return QStringLiteral("Building");
    if (flags & BuildFlag::NoCommands)
        return QStringLiteral("Cleaning");
    return QStringLiteral("Rebuilding");
}

class Builder {
public:
    virtual ~Builder() = default;

    // Forget every group that is still open.
    virtual void dropGroups() {}
    // Open a group for the steps that follow; logFlags go to the log untouched.
    virtual void beginGroup(ProjectElement*, const QString&, const QString&, int) {}
    // Close the innermost open group.
    virtual void endGroup(ProjectElement*, const QString&) {}
    // Run one command and return when it has ended. A failure deletes the
    // output file and sets the project system's build-failed flag.
    virtual void runCommand(const QString&, const QStringList&, const QString&) {}
    // As runCommand, but return as soon as the command is running.
    virtual void startCommand(const QString&, const QStringList&, const QString&) {}
    // False while the command of the last startCommand runs, true once it ended.
    virtual bool commandFinished(ProjectElement*, const QString&) { return false; }
    virtual void error(const QString&) {}
    virtual void warning(const QString&) {}
    // A note of the current build step.
    virtual void note(const QString&) {}
    virtual void verboseMessage(const QString&) {}
    // A plain progress text of the current build step.
    virtual void message(const QString&) {}
    // Mark the outermost open group as terminated.
    virtual void terminateGroup() {}
    // The parser that reads this builder's tool output, or none.
    virtual DiagnosticParser* diagnosticParser() { return nullptr; }
    // Asked after a step produced the file at path; false fails the step.
    virtual bool acceptOutput(const QString&) { return true; }
    // Continue output inside the idler's progress group of (element, configuration).
    virtual void resumeGroup(ProjectElement*, const QString&) {}
};

// The builder that does nothing: lets a caller ask the generator whether
// anything is out of date without running a step.
class NullBuilder : public Builder {
public:
    void beginGroup(ProjectElement*, const QString&, const QString&, int) override {}
    void endGroup(ProjectElement*, const QString&) override {}
    void runCommand(const QString&, const QStringList&, const QString&) override {}
    void error(const QString&) override {}
};
