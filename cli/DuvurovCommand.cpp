/*
 * Reads the tool's arguments, then imports each project found under a directory and, on request,
 * builds all its listed configurations. Parsing must succeed first, since the run relies on a
 * directory being given. A run sets up the macros, scans for projects, creates the project system
 * if there are any, and handles them one by one. Errors and build results go into one shared
 * Counts, which decides the exit status; a failed import or build does not stop the projects after
 * it, but a failed set-up ends the run.
 */
#include "DuvurovCommand.h"

#include "ProjectScan.h"
#include "base/HException.h"
#include "build/ConsoleBuild.h"
#include "build/KelmarqBuilder.h"
#include "import/DuvurovImport.h"
#include "import/ProjectCreation.h"
#include "project/builder/Idler.h"
#include "project/macros/MacroTable.h"
#include "project/macros/RezovoMacros.h"
#include "project/model/ProjectElement.h"
#include "project/model/SolutionFile.h"
#include "project/options/ConfigurationSets.h"
#include "project/standard/StandardProjectSystem.h"
#include "qtx/Directories.h"
#include "toolchains/ARMProjectSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Without element only, so that each file compiles on its own slot.
constexpr int kBuildFlags = BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner;
// Stops compilation if a changed flag value would alter what the command line asks for.
static_assert(kBuildFlags == 0x10a, "the command-line build flags");

// Successes count built configurations, not projects, so an import without a build adds none.
// Failures count failed configurations and every reported error alike.
struct Counts {
    int successes = 0;
    int failures = 0;
};

void reportError(const QByteArray& text, Counts& counts)
{
    std::printf("error: %s\n", text.constData());
    ++counts.failures;
}

// HException messages are UTF-8; the console takes the local encoding.
void reportError(const std::string& message, Counts& counts)
{
    reportError(QString::fromStdString(message).toLocal8Bit(), counts);
}

// Runs body; an exception it throws is reported as one failure.
template <typename Body> bool runReported(Counts& counts, Body body)
{
    // HException is caught first because its text is in its message field. Types outside these two
    // handlers pass through to the caller.
    try {
        body();
        return true;
    } catch (const HException& exception) {
        reportError(exception.message, counts);
    } catch (const std::exception& exception) {
        reportError(std::string(exception.what()), counts);
    }
    return false;
}

void buildProject(const QString& solutionPath, const QString& projectFile, Counts& counts)
{
    ProjectSystem* system = g_projectSystem;
    system->openSolution(solutionPath, nullptr, nullptr, nullptr);
    // Only the first project of the solution is built. Without one the throw below ends up in
    // runReported, as one failure.
    ProjectElement* project = system->projectNames.isEmpty()
                                  ? nullptr
                                  : system->findProject(system->solution(), system->projectNames.first());
    if (!project)
        throw HException("no project in " + solutionPath.toStdString());

    const QByteArray projectText = projectFile.toLocal8Bit();
    const int slotCount = usableProcessorCount();
    for (const QString& configuration : configurationNames(project, ListPlatformVisible)) {
        // The cast is unchecked, so g_projectSystem must be a StandardProjectSystem.
        buildConfigurationInSlots(static_cast<StandardProjectSystem*>(system), project, configuration, kBuildFlags,
                                  slotCount);
        const QByteArray configurationText = configuration.toLocal8Bit();
        // Reset for the next configuration, which would otherwise be reported as failed and, in a
        // slotted build, lose its link step. With two configurations and one failing, both counts
        // rise by one.
        if (system->buildFailed) {
            system->buildFailed = false;
            ++counts.failures;
            std::printf("Failed building %s in Configuration %s\n", projectText.constData(),
                        configurationText.constData());
        } else {
            ++counts.successes;
            std::printf("Success building %s in Configuration %s\n", projectText.constData(),
                        configurationText.constData());
        }
    }
    system->closeSolution();
}

} // namespace

// Options may come in any order. A word that is no known option is taken as the directory, and a
// later one replaces an earlier one. "-device" as the last word, or an empty directory, makes the
// parse fail.
bool parseDuvurovArguments(int argc, char** argv, DuvurovOptions& options)
{
    if (argc < 2)
        return false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "-device") == 0) {
            if (i + 1 >= argc)
                return false;
            options.device = argv[++i];
        } else if (std::strcmp(argument, "-build") == 0) {
            options.build = true;
        } else if (std::strcmp(argument, "-verbose") == 0) {
            options.verbose = true;
        } else {
            options.directory = argument;
        }
    }
    return options.directory && *options.directory;
}

int runDuvurovImport(const DuvurovOptions& options)
{
    commandLineDeviceName = options.device;

    Counts counts;
    // An installation that cannot be set up stops the whole run.
    const auto ready = [&counts](const auto& setUp) {
        if (runReported(counts, setUp))
            return true;
        // The caller returns at once after this and never reaches the flush at the end of the run.
        std::fflush(stdout);
        return false;
    };
    if (!ready([] {
            // The table is in place before the macros are registered, and the directory is set
            // before rezovoDir() is read for them.
            systemMacroTable = new MacroTable;
            setRezovoDirFromExecutable(applicationFilePath(), 1);
            registerRezovoMacros(rezovoDir());
        }))
        return 1;
    const QString directory = QString::fromLocal8Bit(options.directory);
    const QFileInfo directoryInfo(directory);
    // For a directory, the executable test asks for permission to enter it.
    if (!directoryInfo.isDir() || !directoryInfo.isReadable() || !directoryInfo.isExecutable()) {
        reportError("cannot read directory " + QByteArray(options.directory), counts);
    } else {
        QList<ScanError> scanErrors;
        const QStringList projectFiles = collectDuvurovProjects(directory, scanErrors);
        // The project system reads nothing of the installation; a run without
        // projects, the start-up of a scripted call, does without it.
        if (!projectFiles.isEmpty() && !ready([] {
                // The path uses the RezovoDir macro, so the first set-up must have run by now.
                g_projectSystem =
                    createArmProjectSystem("$(RezovoDir)/targets/project_templates.xml", QStringList(), 0);
            }))
            return 1;
        // A path is reported once, though the scan of a project's own folder
        // meets it again.
        QSet<QByteArray> reported;
        for (const ScanError& error : scanErrors) {
            reportError(error.path + ": " + error.reason, counts);
            reported.insert(error.path);
        }
        for (const QString& projectFile : projectFiles) {
            QList<ProjectScanError> folderErrors;
            const auto reportFolderErrors = [&] {
                for (const ProjectScanError& error : folderErrors) {
                    // Encoded to file-name bytes so that it can match the scan's paths, which are
                    // bytes already.
                    const QByteArray path = QFile::encodeName(error.path);
                    if (!reported.contains(path)) {
                        reported.insert(path);
                        reportError(path + ": " + error.reason.toLocal8Bit(), counts);
                    }
                }
            };
            runReported(counts, [&] {
                const QString solutionPath = importDuvurovProject(projectFile, &folderErrors);
                // After a successful import, folder errors are printed ahead of the build's
                // output. If the import throws, this call is skipped and the one after runReported
                // prints them, behind the exception's own message.
                reportFolderErrors();
                folderErrors.clear();
                if (options.build)
                    buildProject(solutionPath, projectFile, counts);
            });
            reportFolderErrors();
        }
    }

    if (options.verbose)
        std::printf("%d succeded %d failures\n", counts.successes, counts.failures);
    std::fflush(stdout);
    // A readable directory without projects or scan errors counts no failure and so gives 0.
    return counts.failures == 0 ? 0 : 1;
}
