// Builds a small Cortex-M program with Debian's arm-none-eabi toolchain
// through the GCC command lines, running every command as a child process.

#include "ConfigurationNames.h"
#include "GCCTestSystem.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

QByteArray fixture(const char* name)
{
    QFile file(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gcc/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readRunFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Standard output of a tool; empty when it fails.
QString runToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool haveToolchain()
{
    return QFileInfo(QStringLiteral("/usr/bin/arm-none-eabi-gcc")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/bin/arm-none-eabi-objcopy")).isExecutable();
}

GCCSystemArguments debianToolchain()
{
    GCCSystemArguments arguments;
    arguments.executableExtension = QStringLiteral(".elf");
    arguments.gccPrefixDefault = "arm-none-eabi-";
    arguments.toolchainDirectoryDefault = "/usr/bin";
    arguments.groupLinkInputs = true;
    arguments.supportsSectionGC = true;
    return arguments;
}

struct FirmwareTree : GCCTestTree {
    FirmwareTree() : GCCTestTree(debianToolchain()), builder(&system)
    {
        util = project(QStringLiteral("util"), QStringLiteral("Library"));
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        for (const char* name : {"util.c", "util.h"})
            write(QStringLiteral("util/") + QLatin1String(name), fixture(name));
        for (const char* name : {"main.c", "helper.cpp", "startup.s", "broken.c"})
            write(QStringLiteral("app/") + QLatin1String(name), fixture(name));
        utilSource = file(util, QStringLiteral("util.c"));
        mainSource = file(app, QStringLiteral("main.c"));
        helperSource = file(app, QStringLiteral("helper.cpp"));
        startupSource = file(app, QStringLiteral("startup.s"));
        brokenSource = file(app, QStringLiteral("broken.c"));

        system.compileTargetArguments = QStringList({"-mcpu=cortex-m3", "-mthumb"});
        set(solution, system.builtin.build_intermediate_directory, QStringLiteral("obj"));
        set(solution, system.builtin.build_treat_warnings_as_errors, QStringLiteral("Yes"));
        set(solution, system.gcc_enable_all_warnings, QStringLiteral("Yes"));
        set(solution, system.gcc_optimization_level, QStringLiteral("Level 1"));
        set(solution, system.gcc_cplusplus_language_standard, QStringLiteral("c++1z"));
        set(solution, system.build_remove_unused_symbols, QStringLiteral("Yes"));
        set(solution, system.c_preprocessor_definitions, QStringLiteral("GREETING=42"));
        set(app, system.c_user_include_directories, QStringLiteral("../util"));
        set(app, system.linker_additional_options, QStringLiteral("-nostdlib"));
        set(app, system.linker_strip_debug_information, QStringLiteral("Yes"));
    }

    QString path(const QString& relative) { return dir.path() + QLatin1Char('/') + relative; }

    bool compile(ProjectElement* element, BuildKind kind, const QString& object)
    {
        return system.buildCompilerCommandLine(element, kCommon, kind, object,
                                               system.owningProjectDirectory(element) + QLatin1Char('/') + object,
                                               {element->name()}, &builder, 0, 0, false, true);
    }

    // The library and the application's objects.
    void buildInputs()
    {
        ASSERT_TRUE(compile(utilSource, BuildKind::CompileC, QStringLiteral("obj/util.o")));
        ASSERT_TRUE(system.buildCompilerCommandLine(util, kCommon, BuildKind::Archive, QStringLiteral("out/libutil.a"),
                                                    path(QStringLiteral("util/out/libutil.a")),
                                                    {QStringLiteral("obj/util.o")}, &builder, 0, 0, false, true));
        ASSERT_TRUE(compile(startupSource, BuildKind::Assemble, QStringLiteral("obj/startup.o")));
        ASSERT_TRUE(compile(mainSource, BuildKind::CompileC, QStringLiteral("obj/main.o")));
        ASSERT_TRUE(compile(helperSource, BuildKind::CompileCpp, QStringLiteral("obj/helper.o")));
        ASSERT_FALSE(system.buildFailed) << builder.log.toStdString();
    }

    // Links out/app.elf with a linker script placing FLASH at origin.
    void link(const QString& origin, const QString& format)
    {
        const QString script =
            write(QStringLiteral("app/link.ld"), fixture("link.ld.in").replace("FLASH_ORIGIN", origin.toLatin1()));
        system.linkTargetArguments = QStringList({"-mcpu=cortex-m3", "-mthumb", QStringLiteral("-T") + script});
        set(app, system.linker_output_format, format);
        ASSERT_TRUE(system.buildCompilerCommandLine(
            app, kCommon, BuildKind::Link, QStringLiteral("out/app.elf"), path(QStringLiteral("app/out/app.elf")),
            {QStringLiteral("obj/startup.o"), QStringLiteral("obj/main.o"), QStringLiteral("obj/helper.o"),
             path(QStringLiteral("util/out/libutil.a"))},
            &builder, 0, 0, false, true));
    }

    ProjectElement* util;
    ProjectElement* app;
    ProjectElement* utilSource;
    ProjectElement* mainSource;
    ProjectElement* helperSource;
    ProjectElement* startupSource;
    ProjectElement* brokenSource;
    GCCRecordingBuilder builder;
};

TEST(GCCToolchainRun, CompileArchiveLinkAndConvert)
{
    if (!haveToolchain())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    FirmwareTree tree;
    tree.buildInputs();
    EXPECT_TRUE(
        runToolOutput(QStringLiteral("arm-none-eabi-ar"), {"t", tree.path(QStringLiteral("util/out/libutil.a"))})
            .split(QLatin1Char('\n'))
            .contains(QStringLiteral("util.o")));
    const QByteArray dependencies = readRunFile(tree.path(QStringLiteral("app/obj/main.d")));
    EXPECT_TRUE(dependencies.startsWith("obj/main.o:")) << dependencies.constData();
    EXPECT_TRUE(dependencies.contains("util.h"));

    tree.link(QStringLiteral("0x08000000"), QStringLiteral("hex"));
    ASSERT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
    const QString elf = tree.path(QStringLiteral("app/out/app.elf"));
    const QString hex = tree.path(QStringLiteral("app/out/app.hex"));
    EXPECT_EQ(tree.builder.commands.last().output, hex);
    const QList<QByteArray> lines = readRunFile(hex).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().trimmed(), QByteArray(":020000040800F2"));

    // The vector table comes first in FLASH and the reset handler is the entry.
    const QString header = runToolOutput(QStringLiteral("arm-none-eabi-readelf"), {"-h", "-S", "-s", elf});
    EXPECT_TRUE(header.contains(QRegExp(QStringLiteral("\\.isr_vector\\s+PROGBITS\\s+08000000"))))
        << header.toStdString();
    // Stripped of debug information but not of symbols; unused sections gone.
    EXPECT_FALSE(header.contains(QStringLiteral(".debug_info")));
    EXPECT_TRUE(header.contains(QStringLiteral(" Reset_Handler")));
    EXPECT_TRUE(header.contains(QStringLiteral(" helper_twice")));
    EXPECT_FALSE(header.contains(QStringLiteral(" unused_function")));
}

// Object names holding quotes, blanks and backslashes reach ar and the linker
// whole through their options files.
TEST(GCCToolchainRun, OddObjectNamesStayOneArgument)
{
    if (!haveToolchain())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    FirmwareTree tree;
    const QString utilObject = QStringLiteral("obj/say \"hi\" util.o");
    ASSERT_TRUE(tree.compile(tree.utilSource, BuildKind::CompileC, utilObject));
    ASSERT_TRUE(tree.system.buildCompilerCommandLine(
        tree.util, kCommon, BuildKind::Archive, QStringLiteral("out/libutil.a"),
        tree.path(QStringLiteral("util/out/libutil.a")), {utilObject}, &tree.builder, 0, 0, false, true));
    ASSERT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
    // ranlib renames members with blanks, so the archive is judged by its symbols.
    EXPECT_TRUE(
        runToolOutput(QStringLiteral("arm-none-eabi-nm"), {"-g", tree.path(QStringLiteral("util/out/libutil.a"))})
            .contains(QStringLiteral(" T util_add")));

    const QString mainObject = QStringLiteral("obj/a\"b \\c.o");
    ASSERT_TRUE(tree.compile(tree.startupSource, BuildKind::Assemble, QStringLiteral("obj/startup.o")));
    ASSERT_TRUE(tree.compile(tree.mainSource, BuildKind::CompileC, mainObject));
    ASSERT_TRUE(tree.compile(tree.helperSource, BuildKind::CompileCpp, QStringLiteral("obj/helper.o")));
    const QString script =
        tree.write(QStringLiteral("app/link.ld"), fixture("link.ld.in").replace("FLASH_ORIGIN", "0x08000000"));
    tree.system.linkTargetArguments = QStringList({"-mcpu=cortex-m3", "-mthumb", QStringLiteral("-T") + script});
    ASSERT_TRUE(tree.system.buildCompilerCommandLine(
        tree.app, kCommon, BuildKind::Link, QStringLiteral("out/app.elf"), tree.path(QStringLiteral("app/out/app.elf")),
        {QStringLiteral("obj/startup.o"), mainObject, QStringLiteral("obj/helper.o"),
         tree.path(QStringLiteral("util/out/libutil.a"))},
        &tree.builder, 0, 0, false, true));
    EXPECT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("app/out/app.elf"))).isFile());
}

TEST(GCCToolchainRun, OutputFormatsFollowTheLinkerScript)
{
    if (!haveToolchain())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    struct Case {
        const char* origin;
        const char* format;
        QByteArray start;
    };
    const Case cases[] = {
        {"0x08000000", "hex", ":020000040800F2"},
        {"0x00200000", "hex", ":020000040020DA"},
        {"0x08000000", "srec", "S0"},
        // The first word of the image is the initial stack pointer 0x20005000.
        {"0x08000000", "bin", QByteArray::fromHex("00500020")},
    };
    FirmwareTree tree;
    tree.buildInputs();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + c.format);
        tree.link(QLatin1String(c.origin), QLatin1String(c.format));
        ASSERT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
        const QByteArray image = readRunFile(tree.path(QStringLiteral("app/out/app.") + QLatin1String(c.format)));
        EXPECT_TRUE(image.startsWith(c.start)) << image.left(40).toHex().constData();
    }
}

TEST(GCCToolchainRun, FailingToolsFailTheBuild)
{
    if (!haveToolchain())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    FirmwareTree tree;
    ASSERT_TRUE(tree.compile(tree.brokenSource, BuildKind::CompileC, QStringLiteral("obj/broken.o")));
    EXPECT_TRUE(tree.system.buildFailed);
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("broken.c:")));
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("app/obj/broken.o"))));

    // Link warnings are fatal: a missing entry symbol is only a warning to ld.
    tree.system.buildFailed = false;
    tree.buildInputs();
    tree.link(QStringLiteral("0x08000000"), QStringLiteral("None"));
    ASSERT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
    tree.set(tree.app, tree.system.gcc_strip_symbols, QStringLiteral("Yes"));
    tree.set(tree.app, tree.system.linker_additional_options, QStringLiteral("-nostdlib;-Wl,-eno_such_entry"));
    tree.builder.commands.clear();
    tree.link(QStringLiteral("0x08000000"), QStringLiteral("hex"));
    EXPECT_TRUE(tree.system.buildFailed);
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("no_such_entry")));
    // The strip is skipped after the failure; the conversion still runs.
    ASSERT_EQ(tree.builder.commands.size(), 2);
    EXPECT_TRUE(tree.builder.commands.at(1).arguments.first().endsWith(QLatin1String("objcopy")));
}

TEST(GCCToolchainRun, GeneratedBuildOfAProject)
{
    if (!haveToolchain())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    FirmwareTree tree;
    // One executable project holding every source; the generator decides the
    // steps. An assembly step is titled "Compiling" too.
    tree.write(QStringLiteral("app/util.c"), fixture("util.c"));
    tree.write(QStringLiteral("app/util.h"), fixture("util.h"));
    tree.file(tree.app, QStringLiteral("util.c"));
    tree.set(tree.brokenSource, tree.system.builtin.build_exclude_from_build, QStringLiteral("Yes"));
    tree.set(tree.app, tree.system.c_user_include_directories, QStringLiteral("."));
    tree.set(tree.app, tree.system.linker_output_format, QStringLiteral("hex"));
    const QString script =
        tree.write(QStringLiteral("app/link.ld"), fixture("link.ld.in").replace("FLASH_ORIGIN", "0x08000000"));
    tree.system.linkTargetArguments = QStringList({"-mcpu=cortex-m3", "-mthumb", QStringLiteral("-T") + script});

    EXPECT_TRUE(tree.system.generateBuildSteps(tree.app, kCommon, &tree.builder, nullptr, 0));
    ASSERT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
    const QString elf = tree.system.outputFileName(tree.app, kCommon, true);
    ASSERT_TRUE(QFileInfo(elf).isFile()) << elf.toStdString() << "\n" << tree.builder.events.join('\n').toStdString();
    const QString hex = QFileInfo(elf).absolutePath() + QStringLiteral("/app.hex");
    EXPECT_EQ(readRunFile(hex).split('\n').first().trimmed(), QByteArray(":020000040800F2"));
    EXPECT_EQ(tree.builder.events.filter(QRegExp(QStringLiteral("^begin Compiling"))).size(), 4);
    EXPECT_EQ(tree.builder.events.filter(QRegExp(QStringLiteral("^begin Linking"))).size(), 1);
}

TEST(GCCToolchainRun, PreprocessAndCheckSyntax)
{
    if (!haveToolchain())
        GTEST_SKIP() << "arm-none-eabi toolchain not installed";
    FirmwareTree tree;
    tree.system.preprocessFile(tree.mainSource, kCommon, &tree.builder);
    ASSERT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
    const QByteArray preprocessed = readRunFile(tree.path(QStringLiteral("app/obj/main_PP.c")));
    EXPECT_TRUE(preprocessed.contains("int counter = 42;")) << preprocessed.constData();
    EXPECT_TRUE(preprocessed.contains("int util_add(int a, int b);"));

    tree.system.checkSyntax(tree.helperSource, kCommon, &tree.builder);
    EXPECT_FALSE(tree.system.buildFailed) << tree.builder.log.toStdString();
    tree.system.checkSyntax(tree.brokenSource, kCommon, &tree.builder);
    EXPECT_TRUE(tree.system.buildFailed);
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("missing_symbol")));
}

} // namespace
