/*
 * Builds a small two-file C project with a real ARM cross compiler and checks the files, the
 * console text and the result of the build. The fixture lays out the sources, sets external
 * compile and link commands, and runs the build step generator with a fresh builder each time. The
 * tests cover a first build and an idle second one, a rebuild after a header changes, and a
 * compile error. File times are set by hand between builds, so the decisions do not depend on how
 * fast the machine is. Without the compiler the tests are skipped.
 */
#include "build/KelmarqBuilder.h"
#include "project/builder/Idler.h"

#include "ConfigurationNames.h"
#include "tests/project/StandardTestSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <string>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using testconfigurations::kDebug;
// Unquoted in a shell, this name would redirect into out and create pwned, so it shows whether
// names stay whole arguments.
const char kOddSource[] = "odd \"q\" 'x' >out; touch pwned & b.c";

void setAge(const QString& path, int secondsAgo)
{
    // An age of 0 means now. utime works in whole seconds, so ages must differ by at least one
    // second to matter.
    const time_t when = time(nullptr) - secondsAgo;
    utimbuf times{when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// Every file below directory, relative to it.
QStringList filesBelow(const QString& directory)
{
    QStringList files;
    const QDir root(directory);
    // Hidden entries are included so that stray files are noticed. Directories contribute just the
    // files inside them, so an empty one leaves no trace.
    for (const QFileInfo& info : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            for (const QString& inner : filesBelow(info.filePath()))
                files.append(info.fileName() + QLatin1Char('/') + inner);
        } else {
            files.append(info.fileName());
        }
    }
    // Sorting gives a fixed order that an expected list can be compared with.
    files.sort();
    return files;
}

// A project of two C files (one with an awkward name) built by Debian's
// arm-none-eabi-gcc through external compile and link commands, with headers
// whose names gcc must escape in its dependency files.
class RealBuild : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so the null element pointers
        // are not used.
        if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
        app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
        main = tree.file(app, QStringLiteral("main.c"));
        odd = tree.file(app, QLatin1String(kOddSource));
        tree.write(QStringLiteral("app/inc dir/my header.h"), "#define ONE 1\n");
        tree.write(QStringLiteral("app/inc dir/h#ash.h"), "#define TWO 2\n");
        tree.write(QStringLiteral("app/inc dir/d$ollar.h"), "#define THREE 3\n");
        // The sum needs the three headers, odd from the other source and GIVEN from the configured
        // definitions, so the build fails if the include directory or the definition does not
        // reach gcc.
        tree.write(QStringLiteral("app/main.c"), "#include \"my header.h\"\n#include \"h#ash.h\"\n"
                                                 "#include \"d$ollar.h\"\nint odd(void);\n"
                                                 "int main(void) { return ONE + TWO + THREE + odd() + GIVEN; }\n");
        tree.write(QStringLiteral("app/") + QLatin1String(kOddSource), "int odd(void) { return 4; }\n");

        // Sets an option on the project element, so both sources share it. In the commands below,
        // -MD and -MF make gcc write the dependency file that later builds read, and --entry=main
        // names a start address because -nostartfiles leaves out the usual startup code.
        const auto set = [this](const PropertyClass* option, const char* value) {
            tree.set(app, option, QLatin1String(value));
        };
        set(tree.system.external_c_compile_command,
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -c $(Defines) $(Includes) -MD -MP -MF $(DependencyPath) "
            "-o $(TargetPath) $(InputPath)");
        set(tree.system.external_link_command,
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -nostartfiles -specs=nosys.specs -Wl,--entry=main "
            "-o $(TargetPath) $(Objects)");
        set(tree.system.c_preprocessor_definitions, "GIVEN=5");
        set(tree.system.c_user_include_directories, "inc dir");
        set(tree.system.linker_output_format, "None");
        set(tree.system.linker_map_file, "No");
        projectDirectory = app->filePath();
    }

    // Runs the generator with the command-line tool's builder; its console text.
    std::string build(int flags, bool& result)
    {
        // The fourth argument is true, so gcc's diagnostics from stderr land in the captured
        // stdout and the tests can search them.
        KelmarqBuilder builder(-1, false, false, true, nullptr, true, true, false);
        Idler idler;
        CaptureStdout();
        // The result is true when something was built. It is false both after a failure and when
        // everything is up to date, so the system's buildFailed flag is needed to tell these
        // apart.
        result = tree.system.generateBuildSteps(app, kDebug, &builder, &idler, flags);
        return GetCapturedStdout();
    }
    QString objectPath(ProjectElement* file)
    {
        return tree.system.stepOutputFileName(tree.system.buildKind(file, kDebug), file, kDebug, true);
    }
    QString executable() { return tree.system.stepOutputFileName(BuildKind::Link, app, kDebug, true); }

    StandardTestTree tree;
    ProjectElement* app = nullptr;
    ProjectElement* main = nullptr;
    ProjectElement* odd = nullptr;
    QString projectDirectory;
};

TEST_F(RealBuild, BuildsAnElfThenFindsItUpToDate)
{
    bool result = false;
    // Taken before the build, so that removing these names afterwards leaves exactly what the
    // build created.
    const QStringList before = filesBelow(tree.dir.path());
    const std::string first = build(0, result);
    ASSERT_TRUE(result) << first;
    ASSERT_FALSE(tree.system.buildFailed) << first;

    QProcess readelf;
    readelf.start(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-h"), executable()});
    ASSERT_TRUE(readelf.waitForFinished());
    EXPECT_EQ(readelf.exitCode(), 0);
    const QString header = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    EXPECT_TRUE(header.contains(QStringLiteral("ARM"))) << header.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("EXEC"))) << header.toStdString();

    // The awkward name was one argument: its object exists, and nothing
    // else appeared but the outputs and dependency files.
    EXPECT_TRUE(QFileInfo::exists(objectPath(odd)));
    QStringList made = filesBelow(tree.dir.path());
    for (const QString& file : before)
        made.removeOne(file);
    const QString base = QStringLiteral("app/Output/");
    // Capital letters sort before small ones, so "Debug/Exe" precedes "app Debug". The whole list
    // is compared, so an extra file such as pwned would fail the test.
    EXPECT_EQ(made, QStringList({base + QStringLiteral("Debug/Exe/app"), base + QStringLiteral("app Debug/Obj/main.d"),
                                 base + QStringLiteral("app Debug/Obj/main.o"),
                                 base + QStringLiteral("app Debug/Obj/odd \"q\" 'x' >out; touch pwned & b.d"),
                                 base + QStringLiteral("app Debug/Obj/odd \"q\" 'x' >out; touch pwned & b.o")}));

    // gcc's escaped header names read back as the headers.
    const QStringList prerequisites = tree.system.readDependencyFile(main, kDebug, projectDirectory, objectPath(main));
    for (const char* name : {"my header.h", "h#ash.h", "d$ollar.h"})
        EXPECT_TRUE(prerequisites.contains(projectDirectory + QStringLiteral("/inc dir/") + QLatin1String(name)))
            << name << " in " << prerequisites.join(QLatin1Char(',')).toStdString();

    // Nothing has changed since the first build, so the result is false although no step failed.
    const std::string second = build(0, result);
    EXPECT_FALSE(result) << second;
    EXPECT_NE(second.find("'Output/app Debug/Obj/main.o' is up to date"), std::string::npos) << second;
    EXPECT_NE(second.find("'Output/Debug/Exe/app' is up to date"), std::string::npos) << second;
}

TEST_F(RealBuild, TouchedHeaderRebuildsItsSourceAndTheLink)
{
    bool result = false;
    // The comma operator runs the build first and then tests the result it stored; the returned
    // text is dropped.
    ASSERT_TRUE((build(0, result), result));
    // Outputs become 60 seconds old and inputs 120, so everything starts out clearly up to date.
    // Fresh files could share one second and hide a change.
    for (const QString& file : filesBelow(projectDirectory))
        setAge(projectDirectory + QLatin1Char('/') + file, file.startsWith(QLatin1String("Output/")) ? 60 : 120);
    // Read after the ages are set, so an unchanged time at the end proves that the second object
    // was not rewritten.
    const QDateTime oddTime = QFileInfo(objectPath(odd)).lastModified();

    for (const char* name : {"d$ollar.h", "h#ash.h", "my header.h"}) {
        const QString header = projectDirectory + QStringLiteral("/inc dir/") + QLatin1String(name);
        // The header is now about 60 seconds newer than main.o, which depends on it; the other
        // object does not.
        setAge(header, 0);
        const std::string text = build(BuildFlag::Quiet, result);
        EXPECT_TRUE(result) << name << text;
        EXPECT_NE(text.find("Compiling main.c"), std::string::npos) << name << text;
        EXPECT_EQ(text.find("Compiling odd"), std::string::npos) << name << text;
        EXPECT_NE(text.find("Linking app"), std::string::npos) << name << text;
        // Restores the starting ages, since the rebuild gave main.o and the executable new times.
        // Without this the next header would not be tested from the same state.
        setAge(header, 120);
        setAge(objectPath(main), 60);
        setAge(executable(), 60);
    }
    EXPECT_EQ(QFileInfo(objectPath(odd)).lastModified(), oddTime);
    EXPECT_FALSE(tree.system.buildFailed);
}

TEST_F(RealBuild, CompileErrorFailsTheBuild)
{
    // The return lacks its expression, so gcc rejects this source while main.c remains valid.
    tree.write(QStringLiteral("app/") + QLatin1String(kOddSource), "int odd(void) { return }\n");
    // Starts as true, so the false checked below must come from the build.
    bool result = true;
    const std::string text = build(BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner, result);
    EXPECT_TRUE(tree.system.buildFailed) << text;
    EXPECT_FALSE(result);
    EXPECT_NE(text.find("error"), std::string::npos) << text;
    // No object is left from the failed compile, and no link ran.
    EXPECT_FALSE(QFileInfo::exists(objectPath(odd)));
    EXPECT_FALSE(QFileInfo::exists(executable()));
}

} // namespace
