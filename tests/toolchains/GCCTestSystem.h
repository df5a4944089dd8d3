#pragma once

// A GCC project system with a settable target-option hook, a solution in a
// temporary directory, and a builder that records every step and can run
// the commands as real child processes.

#include "QtTestSupport.h"
#include "SolutionTestTree.h"
#include "project/builder/Builder.h"
#include "toolchains/GCCProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

struct GCCSystemArguments {
    QString executableExtension;
    const char* gccPrefixDefault = nullptr;
    const char* toolchainDirectoryDefault = "$(GCCDIR)";
    bool groupLinkInputs = false;
    bool supportsSectionGC = false;
};

class GCCTestSystem : public GCCProjectSystem {
public:
    explicit GCCTestSystem(const GCCSystemArguments& a = GCCSystemArguments())
        : GCCProjectSystem(QString(), a.executableExtension, {}, a.gccPrefixDefault, a.toolchainDirectoryDefault,
                           a.groupLinkInputs, a.supportsSectionGC)
    {
        g_projectSystem = this;
    }
    ~GCCTestSystem() override
    {
        if (g_projectSystem == this)
            g_projectSystem = nullptr;
    }

    // Appends the target arguments of the step kind, as the ARM layer does.
    bool checkTargetOptions(ProjectElement*, const QString&, BuildKind kind, QStringList& arguments, Builder*) override
    {
        checkedKinds.append(static_cast<int>(kind));
        arguments.append(kind == BuildKind::Link ? linkTargetArguments : compileTargetArguments);
        return acceptTarget;
    }

    QStringList compileTargetArguments;
    QStringList linkTargetArguments;
    QList<int> checkedKinds;
    bool acceptTarget = true;
};

class GCCRecordingBuilder : public Builder {
public:
    struct Command {
        QString directory;
        QStringList arguments;
        QString output;
    };

    explicit GCCRecordingBuilder(ProjectSystem* givenSystem = nullptr) : system(givenSystem) {}

    void beginGroup(ProjectElement*, const QString& title, const QString&, int) override
    {
        events.append(QStringLiteral("begin ") + title);
    }
    void endGroup(ProjectElement*, const QString&) override { events.append(QStringLiteral("end")); }
    void error(const QString& text) override { events.append(QStringLiteral("error ") + text); }
    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        commands.append({directory, arguments, output});
        events.append(QStringLiteral("run ") + QFileInfo(arguments.value(0)).fileName());
        if (system)
            execute(directory, arguments, output);
    }

    // The arguments of the n-th command after its program.
    QStringList arguments(int n) const { return commands.value(n).arguments.mid(1); }

    QStringList events;
    QList<Command> commands;
    // Output of failed commands.
    QString log;

private:
    void execute(const QString& directory, const QStringList& arguments, const QString& output)
    {
        if (!output.isNull())
            QDir().mkpath(QFileInfo(output).absolutePath());
        QProcess process;
        process.setWorkingDirectory(directory);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(arguments.value(0), arguments.mid(1));
        const bool finished = process.waitForStarted(10000) && process.waitForFinished(120000);
        if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return;
        log += arguments.join(QLatin1Char(' ')) + QLatin1Char('\n') + QString::fromLocal8Bit(process.readAll());
        system->buildFailed = true;
        if (!output.isNull())
            QFile::remove(output);
    }

    ProjectSystem* system;
};

using GCCTestTree = SolutionTestTree<GCCTestSystem>;
