#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"
#include "project/buildsteps/DriverCommandLine.h"
#include "project/environment/PunctuationProvider.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

class DriverRecordingBuilder : public Builder {
public:
    void beginGroup(ProjectElement*, const QString& title, const QString&, int) override { titles.append(title); }
    void endGroup(ProjectElement*, const QString&) override { ++ends; }
    void runCommand(const QString&, const QStringList& arguments, const QString& output) override
    {
        commands.append(arguments);
        outputs.append(output);
    }
    void error(const QString& text) override { errors.append(text); }
    QStringList titles;
    QList<QStringList> commands;
    QStringList outputs;
    QStringList errors;
    int ends = 0;
};

struct DriverTree : StandardTestTree {
    DriverTree()
    {
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        source = file(app, QStringLiteral("main.c"));
        set(app, system.builtin.build_quietly, QStringLiteral("No"));
        set(app, system.builtin.build_debug_information, QStringLiteral("Yes"));
    }
    // The arguments after the program.
    QStringList run(ProjectElement* element, BuildKind kind, const QStringList& inputs, bool depend = false)
    {
        builder = DriverRecordingBuilder();
        system.buildCompilerCommandLine(element, kCommon, kind, QStringLiteral("obj/out.o"),
                                        dir.path() + QStringLiteral("/obj/out.o"), inputs, &builder, 0, 0, false,
                                        depend);
        if (builder.commands.isEmpty())
            return {QStringLiteral("<nothing run>")};
        EXPECT_TRUE(builder.commands.first().first().endsWith(QLatin1String("/bin/cc")));
        return builder.commands.first().mid(1);
    }
    ProjectElement* app;
    ProjectElement* source;
    DriverRecordingBuilder builder;
};

TEST(DriverCommandLine, CompileArguments)
{
    DriverTree tree;
    tree.set(tree.app, tree.system.cpp_enable_exceptions, QStringLiteral("Yes"));
    tree.set(tree.app, tree.system.cpp_enable_rtti, QStringLiteral("Yes"));
    tree.set(tree.app, tree.system.c_preprocessor_definitions, QStringLiteral("A=1;B"));
    tree.set(tree.app, tree.system.c_preprocessor_undefinitions, QStringLiteral("C;;D"));
    // "-I." is the default user include directory.
    const QStringList defines = {"-I.", "-DA=1", "-DB", "-UC", "-UD"};
    EXPECT_EQ(tree.run(tree.source, BuildKind::CompileC, {"main.c"}),
              QStringList({"-v", "-c", "-xc", "main.c", "-g"}) + defines + QStringList({"-o", "obj/out.o"}));
    EXPECT_EQ(tree.run(tree.source, BuildKind::CompileCpp, {"main.c"}),
              QStringList({"-v", "-c", "-xc++", "main.c", "-exceptions", "-rtti", "-g"}) + defines +
                  QStringList({"-o", "obj/out.o"}));
    EXPECT_EQ(tree.builder.titles, QStringList({QStringLiteral("Compiling ") +
                                                g_punctuationProvider.singleQuoted(QStringLiteral("main.c"))}));
    EXPECT_EQ(tree.builder.ends, 1);

    // Section names differing from the default, even when empty; assembler
    // options only for assembly.
    tree.set(tree.app, tree.system.builtin.build_quietly, QStringLiteral("Yes"));
    tree.set(tree.app, tree.system.default_code_section, QString());
    tree.set(tree.app, tree.system.c_only_additional_options, QStringLiteral("-x1"));
    tree.set(tree.app, tree.system.asm_additional_options, QStringLiteral("-a1;-a2"));
    const QStringList assembly = tree.run(tree.source, BuildKind::Assemble, {"main.c"});
    EXPECT_TRUE(assembly.contains(QStringLiteral("-Rc,")));
    EXPECT_FALSE(assembly.contains(QStringLiteral("-v")));
    EXPECT_TRUE(assembly.contains(QStringLiteral("-Wa,-a2")));
    EXPECT_FALSE(assembly.contains(QStringLiteral("-Wc,-x1")));
    EXPECT_TRUE(tree.run(tree.source, BuildKind::CompileC, {"main.c"}).contains(QStringLiteral("-Wc,-x1")));

    // A unity folder's title names the unity file.
    ProjectElement* folder = tree.folder(tree.app, QStringLiteral("drivers"));
    tree.run(folder, BuildKind::CompileC, {"gen/unity.c"});
    EXPECT_EQ(tree.builder.titles.value(0), QStringLiteral("Compiling folder ") +
                                                g_punctuationProvider.singleQuoted(QStringLiteral("drivers")) +
                                                QStringLiteral(" in unity mode as unity.c"));
}

TEST(DriverCommandLine, FailuresRunNothing)
{
    DriverTree tree;
    tree.set(tree.app, tree.system.c_additional_options_from_file, tree.dir.path() + QStringLiteral("/none.txt"));
    EXPECT_EQ(tree.run(tree.source, BuildKind::CompileC, {"main.c"}), QStringList({"<nothing run>"}));
    EXPECT_EQ(tree.builder.errors,
              QStringList({QStringLiteral("Cannot load options file: ") + tree.dir.path() + "/none.txt"}));
    EXPECT_TRUE(tree.system.buildFailed);
    EXPECT_TRUE(tree.builder.titles.isEmpty());

    // A failed compile leaves its group open.
    tree.set(tree.app, tree.system.c_additional_options_from_file, QString());
    tree.run(tree.source, BuildKind::CompileC, {"main.c"});
    EXPECT_EQ(tree.builder.ends, 0);
    tree.system.buildFailed = false;
    EXPECT_EQ(tree.run(tree.source, BuildKind::Excluded, {"main.c"}), QStringList({"<nothing run>"}));
}

TEST(DriverCommandLine, LinkWritesTheInputList)
{
    DriverTree tree;
    tree.set(tree.app, tree.system.builtin.build_quietly, QStringLiteral("Yes"));
    const QStringList arguments =
        tree.run(tree.app, BuildKind::Link, {QStringLiteral("a.o"), QStringLiteral("$(ProjectName)/b.o")});
    const QString listPath = tree.system.intermediateFilePath(tree.app, kCommon, QStringLiteral("out.ind"));
    QFile list(listPath);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("a.o\napp/b.o\n"));
    ASSERT_GE(arguments.size(), 2);
    EXPECT_EQ(arguments.first(), QStringLiteral("-inputfiles"));
    EXPECT_EQ(arguments.last(), QStringLiteral("obj/out.o"));
    EXPECT_EQ(tree.builder.titles.value(0),
              QStringLiteral("Linking ") + g_punctuationProvider.singleQuoted(QStringLiteral("out.o")));
    EXPECT_EQ(tree.run(tree.app, BuildKind::Archive, {QStringLiteral("a.o")}).mid(2),
              QStringList({"-ar", "-o", "obj/out.o"}));
}

TEST(DriverCommandLine, PrintfAndScanfCodes)
{
    struct Case {
        const char *fp, *level, *width, *wchar, *printf;
        const char *scanfFp, *scanfLevel, *classes, *scanf;
    };
    const QList<Case> cases = {
        {"No", "int", "Yes", "Yes", "ipw", "No", "long", "Yes", "lc"},
        {"Float", "long long", "No", "No", "fll", "Yes", "int", "No", "d"},
        {"Double", "int", "Yes", "No", "d", "Yes", "long long", "No", "dll"},
        {"No", "other", "No", "No", "", "No", "long long", "No", "ll"},
    };
    for (const Case& c : cases) {
        DriverTree tree;
        tree.set(tree.app, tree.system.linker_printf_fp_enabled, c.fp);
        tree.set(tree.app, tree.system.linker_printf_fmt_level, c.level);
        tree.set(tree.app, tree.system.linker_printf_width_precision_supported, c.width);
        tree.set(tree.app, tree.system.linker_printf_wchar_enabled, c.wchar);
        tree.set(tree.app, tree.system.linker_scanf_fp_enabled, c.scanfFp);
        tree.set(tree.app, tree.system.linker_scanf_fmt_level, c.scanfLevel);
        tree.set(tree.app, tree.system.linker_scanf_character_group_matching_enabled, c.classes);
        EXPECT_EQ(driverPrintfCode(&tree.system, tree.app, kCommon), QString::fromLatin1(c.printf));
        EXPECT_EQ(driverScanfCode(&tree.system, tree.app, kCommon), QString::fromLatin1(c.scanf));
    }
}

} // namespace
