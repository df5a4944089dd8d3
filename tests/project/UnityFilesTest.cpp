/*
 * Runs generateUnityFolder on a project in a temporary directory and checks the include lines it
 * writes, when it rewrites the file, what a clean does and how a failed write is reported.
 * RecordingSystem takes the place of the real step generation, so separate files appear as a list
 * of names and nothing is compiled; UnityRecordingBuilder collects the messages. The table tests
 * make a new UnityFolderTree per case, because files, file times and recorded names would
 * otherwise carry over.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"
#include "project/buildsteps/UnityFiles.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Records the elements the unity handling generates on their own.
class RecordingSystem : public StandardTestSystem {
public:
    // Names and flags go into two parallel lists. The return value is the answer the unity
    // handling gets to whether the element's steps ran, so a test chooses it through ranSteps.
    bool generateBuildSteps(ProjectElement* element, const QString&, Builder*, Idler*, int flags) override
    {
        generated.append(element->fileName());
        generatedFlags.append(flags);
        return ranSteps;
    }
    QStringList generated;
    QList<int> generatedFlags;
    // False stands for separate files that were up to date.
    bool ranSteps = false;
};

class UnityRecordingBuilder : public Builder {
public:
    void error(const QString& text) override { errors.append(text); }
    void note(const QString& text) override { notes.append(text); }
    QStringList errors;
    QStringList notes;
};

// A project in a temporary directory with a unity folder of three C files.
struct UnityFolderTree {
    UnityFolderTree()
    {
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        system.updateSolution(nullptr);
        app = system.createProject(solution, QStringLiteral("app"), dir.path() + QStringLiteral("/app"),
                                   QStringLiteral("Executable"));
        system.updateSolution(nullptr);
        unity = new ProjectElement(QStringLiteral("folder"));
        unity->setName(QStringLiteral("drivers"));
        app->appendChild(unity);
        // Only the names are set and nothing here writes the C files, so the expected content
        // rests on paths alone.
        for (const char* name : {"uart.c", "spi.c", "timer_isr.c"}) {
            ProjectElement* file = new ProjectElement(QStringLiteral("file"));
            file->setFileName(QString::fromLatin1(name));
            unity->appendChild(file);
        }
        set(unity, system.unity_build_file_name, QStringLiteral("gen/drivers_unity.c"));
    }
    void set(ProjectElement* element, const PropertyClass* option, const QString& value)
    {
        system.setProperty(element, option->name(), kCommon, value);
    }
    // The option holds a relative name, which is expected to resolve against the project's
    // directory.
    QString path() { return system.owningProjectDirectory(app) + QStringLiteral("/gen/drivers_unity.c"); }
    // Builds one complete line with its line break, so the expected file is a plain concatenation
    // in child order.
    QString includeOf(const QString& name)
    {
        return QStringLiteral("#include \"") + system.absoluteFilePath(system.findFile(unity, name), kCommon) +
               QStringLiteral("\"\n");
    }
    // The marker text tells a missing file from an empty one. That matters for the filter "*",
    // where an empty unity file is expected.
    static QString read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(in.readAll()) : QStringLiteral("<missing>");
    }
    // Returns void because the ASSERT macros need it; a failed assertion leaves this helper but
    // not the calling test.
    static void write(const QString& path, const QByteArray& text, int ageSeconds)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        // The data has to reach the file before its time is set, or the later write on closing
        // would replace the time with the current one.
        out.flush();
        const QDateTime time = QDateTime::currentDateTime().addSecs(-ageSeconds);
        ASSERT_TRUE(out.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Declared before system, so the directory is removed after the system has been destroyed.
    QTemporaryDir dir;
    RecordingSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* app = nullptr;
    ProjectElement* unity = nullptr;
};

TEST(UnityFiles, WritesIncludedFilesAndGeneratesSeparateOnes)
{
    struct Case {
        const char* filter;
        QStringList included;
        QStringList separate;
    };
    // Empty parts of a filter are skipped: ";spi*;;*_isr.c" acts as two patterns. With "*" no file
    // is included, yet the unity file is still written.
    const QList<Case> cases = {
        {"", {"uart.c", "spi.c", "timer_isr.c"}, {}},
        {"*_isr.c", {"uart.c", "spi.c"}, {"timer_isr.c"}},
        {";spi*;;*_isr.c", {"uart.c"}, {"spi.c", "timer_isr.c"}},
        {"*", {}, {"uart.c", "spi.c", "timer_isr.c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        UnityFolderTree tree;
        tree.set(tree.unity, tree.system.unity_build_exclude_filter, QString::fromLatin1(c.filter));
        // Set beforehand, so the check below shows that the generation clears it.
        tree.unity->setModified(true);
        UnityRecordingBuilder builder;
        // The result is false although the file is written: force is false and the separate files
        // report that no step ran.
        EXPECT_FALSE(
            generateUnityFolder(&tree.system, tree.unity, kCommon, &builder, nullptr, BuildFlag::Quiet, false));

        QString expected;
        for (const QString& name : c.included)
            expected += tree.includeOf(name);
        EXPECT_EQ(UnityFolderTree::read(tree.path()), expected);
        EXPECT_EQ(tree.system.generated, c.separate);
        // The flags of the call have to reach the separate files unchanged.
        for (int flags : qAsConst(tree.system.generatedFlags))
            EXPECT_EQ(flags, BuildFlag::Quiet);
        // The folder takes over the absolute path as its file name.
        EXPECT_EQ(tree.unity->fileName(), tree.path());
        EXPECT_FALSE(tree.unity->isModified());
        EXPECT_TRUE(builder.errors.isEmpty());
    }
}

TEST(UnityFiles, RegeneratesOnlyWhenMissingOlderOrForced)
{
    struct Case {
        const char* what;
        int unityAge;    // seconds; -1: no unity file
        int solutionAge; // seconds; -1: no solution file
        int flags;
        bool force;
        bool rewritten;
    };
    // The unity file is compared with the solution file by modification time: ages 10 and 100 keep
    // it, 100 and 10 rewrite it. Without a solution file there is nothing to compare with and the
    // old file stays. NoCommands outweighs both age and force.
    const QList<Case> cases = {
        {"missing", -1, 100, 0, false, true},
        {"newer than the solution", 10, 100, 0, false, false},
        {"older than the solution", 100, 10, 0, false, true},
        {"no solution file", 100, -1, 0, false, false},
        {"forced", 10, 100, 0, true, true},
        {"no commands", 100, 10, BuildFlag::NoCommands, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnityFolderTree tree;
        const QString solutionFile = tree.system.commonFilePath(tree.solution);
        ASSERT_FALSE(solutionFile.isEmpty());
        if (c.solutionAge >= 0)
            UnityFolderTree::write(solutionFile, "<solution/>\n", c.solutionAge);
        if (c.unityAge >= 0)
            UnityFolderTree::write(tree.path(), "old\n", c.unityAge);
        generateUnityFolder(&tree.system, tree.unity, kCommon, nullptr, nullptr, c.flags, c.force);
        const QString content = UnityFolderTree::read(tree.path());
        // An untouched file still reads "old", where the search for an include gives -1; position
        // 0 would mean it was rewritten.
        if (c.rewritten)
            EXPECT_TRUE(content.startsWith(tree.includeOf(QStringLiteral("uart.c")))) << content.toStdString();
        else
            EXPECT_NE(content.indexOf(QStringLiteral("#include")), 0) << content.toStdString();
    }
}

TEST(UnityFiles, CleanWithoutCommandsRemovesTheFile)
{
    UnityFolderTree tree;
    UnityFolderTree::write(tree.path(), "old\n", 10);
    UnityRecordingBuilder builder;
    // Although force is true, NoCommands keeps the file from being written again after the
    // removal, which is reported by one note.
    generateUnityFolder(&tree.system, tree.unity, kCommon, &builder, nullptr, BuildFlag::Clean | BuildFlag::NoCommands,
                        true);
    EXPECT_FALSE(QFileInfo::exists(tree.path()));
    EXPECT_EQ(builder.notes.size(), 1);

    // Clean with commands removes and writes it again.
    generateUnityFolder(&tree.system, tree.unity, kCommon, &builder, nullptr, BuildFlag::Clean | BuildFlag::Quiet,
                        false);
    EXPECT_TRUE(UnityFolderTree::read(tree.path()).startsWith(tree.includeOf(QStringLiteral("uart.c"))));
}

TEST(UnityFiles, SeparateStepsForceTheUnityCompile)
{
    UnityFolderTree tree;
    tree.set(tree.unity, tree.system.unity_build_exclude_filter, QStringLiteral("*_isr.c"));
    tree.system.ranSteps = true;
    // force is false here, so the true result comes from timer_isr.c, whose step reports that it
    // ran.
    EXPECT_TRUE(generateUnityFolder(&tree.system, tree.unity, kCommon, nullptr, nullptr, 0, false));
    tree.set(tree.unity, tree.system.unity_build_exclude_filter, QString());
    EXPECT_TRUE(generateUnityFolder(&tree.system, tree.unity, kCommon, nullptr, nullptr, 0, true));
}

TEST(UnityFiles, UnwritableFileIsReportedAndFailsTheBuild)
{
    UnityFolderTree tree;
    // A plain file where the unity file's directory should be.
    UnityFolderTree::write(tree.system.owningProjectDirectory(tree.app) + QStringLiteral("/gen"), "x", 0);
    // The directory "gen" cannot be created while a file has that name, so opening the unity file
    // below it fails.
    UnityRecordingBuilder builder;
    generateUnityFolder(&tree.system, tree.unity, kCommon, &builder, nullptr, 0, false);
    EXPECT_EQ(builder.errors, QStringList({QStringLiteral("Cannot open file: ") + tree.path()}));
    EXPECT_TRUE(tree.system.buildFailed);
    // The folder gets its file name even when the write fails.
    EXPECT_EQ(tree.unity->fileName(), tree.path());

    // Without a builder the failure still fails the build.
    tree.system.buildFailed = false;
    generateUnityFolder(&tree.system, tree.unity, kCommon, nullptr, nullptr, 0, false);
    EXPECT_TRUE(tree.system.buildFailed);
}

} // namespace
