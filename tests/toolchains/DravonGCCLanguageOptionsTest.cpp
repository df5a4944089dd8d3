/*
 * Checks the arguments this layer builds for the preprocessor and for the source code model:
 * include directories, macros, dependency output, language and standard. Most tests compare word
 * lists, with DefinesTree supplying one set of include and define settings whose result is known.
 * The others write small sources into the project directory and run the cross compiler's cc1 or
 * clang on them, and are skipped when the program is not installed. Those sources check the macros
 * themselves or expose them in the preprocessed text, so a wrong argument shows as a failed run or
 * a missing line.
 */
#include "DravonGCCTestSystem.h"

#include "ConfigurationNames.h"
#include "OptionWords.h"
#include "QtTestSupport.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

using optionwords::split;

// The text is taken from the product code, so the expected lists need no change when the version
// does. An empty list would give an empty string, which then fails the comparison.
QString versionMacro()
{
    QStringList arguments;
    StandardProjectSystem::addVersionMacro(arguments);
    return arguments.value(0);
}

// A project whose include and define options are all set.
struct DefinesTree : DravonTestTree {
    // The values hold the awkward cases of list splitting. The escaped semicolon in SEMI stays
    // inside one definition, giving "-DSEMI=a;b", and the empty entry between BAR and BAZ gives no
    // "-U". BAR is both defined and undefined, which makes the order of the two groups matter.
    DefinesTree()
    {
        set(project, system.c_system_include_directories, QStringLiteral("sys"));
        set(project, system.c_user_include_directories, QStringLiteral("inc"));
        set(project, system.c_preprocessor_definitions, QStringLiteral("FOO=3;BAR;SEMI=a\\;b"));
        set(project, system.c_preprocessor_undefinitions, QStringLiteral("BAR;;BAZ"));
        set(project, system.gcc_wchar_size, QStringLiteral("16-Bit"));
        set(project, system.arm_linker_variant, QStringLiteral("ZARQIN"));
        source = file(QStringLiteral("main.c"));
    }

    ProjectElement* source = nullptr;
};

// ---------------------------------------------------------------- preprocessor options

TEST(DravonGCCPreprocessorOptions, IncludesThenMacrosInOrder)
{
    // System directories come before user ones, then the predefined macros, the project's
    // definitions and last the undefinitions. With "-UBAR" ahead of "-DBAR" the macro would end up
    // defined. The 16-bit wchar_t accounts for both "-D__SHORT_WCHAR" and the size of 2.
    DefinesTree tree;
    QStringList arguments;
    tree.system.preprocessorOptions(tree.source, kCommon, QStringLiteral("main.o"), arguments);
    const QStringList expected = QStringList{
        "-nostdinc",    "-isystemsys",       "-Iinc",   "-D__SHORT_WCHAR", "-D__SIZEOF_WCHAR_T=2", "-D__TARGET__",
        versionMacro(), "-D__ZARQIN_LINKER", "-DFOO=3", "-DBAR",           "-DSEMI=a;b",           "-UBAR",
        "-UBAZ"};
    EXPECT_EQ(arguments, expected);
}

TEST(DravonGCCPreprocessorOptions, IgnoredIncludesAndUndefinedPredefinitions)
{
    // Ignoring includes drops "sys" and "inc" but keeps "-nostdinc". Undefining the predefinitions
    // puts "-undef" in place of the target, version and linker macros, while the wchar_t size and
    // the project's own definitions stay. A 32-bit wchar_t has no "-D__SHORT_WCHAR".
    DefinesTree tree;
    tree.set(tree.project, tree.system.c_ignore_includes, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.c_undefine_all_preprocessor_definitions, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.gcc_wchar_size, QStringLiteral("32-Bit"));
    QStringList arguments;
    tree.system.preprocessorOptions(tree.source, kCommon, QStringLiteral("main.o"), arguments);
    EXPECT_EQ(arguments, split("-nostdinc|-D__SIZEOF_WCHAR_T=4|-undef|-DFOO=3|-DBAR|-DSEMI=a;b|-UBAR|-UBAZ"));
}

TEST(DravonGCCPreprocessorOptions, ExternalGccUsesTheGCCLayer)
{
    DefinesTree tree;
    tree.set(tree.project, tree.system.use_external_gcc, QStringLiteral("Yes"));
    QStringList gcc;
    tree.system.GCCProjectSystem::preprocessorOptions(tree.source, kCommon, QStringLiteral("main.o"), gcc);
    QStringList arguments;
    tree.system.preprocessorOptions(tree.source, kCommon, QStringLiteral("main.o"), arguments);
    EXPECT_EQ(arguments, gcc);
    // These two words tell the layers apart: the GCC layer writes "-MD" here and this layer
    // "-nostdinc". Without them the comparison would also pass if both layers gave the same list.
    EXPECT_TRUE(arguments.contains(QStringLiteral("-MD")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("-nostdinc")));
}

TEST(DravonGCCPreprocessorOptions, DependencyArgumentsNeedAnObjectFileAndTheFlag)
{
    DravonTestTree tree;
    ProjectElement* source = tree.file(QStringLiteral("main.c"));
    const QString object = QStringLiteral("obj/main.o");
    // Dependency words need both an object name and the wanted flag; the last two rows each take
    // one of them away. The GNU form names the object with "-MQ", the clang form with "-MT", and
    // each puts the dependency file in a word of its own.
    const struct {
        bool gnu;
        bool nullObject;
        bool wanted;
        bool absolute;
        const char* tail; // with "D" for the dependency file
    } cases[] = {
        {true, false, true, true, "-MD|D|-MQ|obj/main.o"},
        {true, false, true, false, "-MD|D|-MQ|obj/main.o"},
        {false, false, true, true, "-dependency-file|D|-sys-header-deps|-MT|obj/main.o"},
        {true, true, true, true, ""},
        {false, false, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        QStringList arguments;
        tree.system.includeAndDefineOptions(c.gnu, source, kCommon, c.nullObject ? QString() : object, arguments,
                                            c.wanted, c.absolute);
        EXPECT_EQ(arguments.mid(0, c.gnu ? 1 : 2), c.gnu ? split("-nostdinc") : split("-nostdsysteminc|-nobuiltininc"));
        QStringList tail = split(c.tail);
        // The pattern is anchored so that it replaces the lone "D" and leaves "-MD" as it is. The
        // file name is asked for with the row's own absolute flag, since that flag changes the
        // path.
        tail.replaceInStrings(QRegExp(QStringLiteral("^D$")),
                              tree.system.dependencyFileName(source, kCommon, object, c.absolute));
        EXPECT_EQ(arguments.mid(arguments.size() - tail.size()), tail);
        // For an empty tail the comparison above is empty against empty, so this line is what
        // catches a stray "-MD".
        EXPECT_FALSE(arguments.contains(QStringLiteral("-MD")) && tail.isEmpty());
    }

    QStringList preprocessor;
    // preprocessorOptions leaves the dependency words out even when it is given an object name; a
    // caller that wants them uses includeAndDefineOptions.
    tree.system.preprocessorOptions(source, kCommon, object, preprocessor);
    EXPECT_FALSE(preprocessor.contains(QStringLiteral("-MD")));
    EXPECT_FALSE(preprocessor.contains(object));
}

// The compiler proper of the cross toolchain takes the arguments: includes
// are found, definitions and undefinitions apply in order, and the dependency
// file names the object.
TEST(DravonGCCPreprocessorOptions, CrossCompilerAcceptsThem)
{
    const QString cc1 = crossCc1();
    if (cc1.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    DefinesTree tree;
    tree.write(QStringLiteral("inc/config.h"), "#define FROM_HEADER 5\n");
    tree.write(QStringLiteral("sys/board.h"), "#define FROM_SYSTEM 1\n");
    // The source checks the options itself: a wrong value reaches an #error, cc1 fails, and its
    // message is printed by the assertion below. BAR must be undefined although "-DBAR" is among
    // the arguments.
    tree.write(QStringLiteral("main.c"), "#include \"config.h\"\n"
                                         "#include <board.h>\n"
                                         "#if FOO != 3 || FROM_HEADER != 5 || FROM_SYSTEM != 1\n"
                                         "#error includes or definitions missing\n"
                                         "#endif\n"
                                         "#if __SIZEOF_WCHAR_T != 2 || !defined(__ZARQIN_LINKER) || defined(BAR)\n"
                                         "#error predefined macros wrong\n"
                                         "#endif\n"
                                         "int value = FOO;\n");

    QStringList arguments{QStringLiteral("-E"), QStringLiteral("-quiet")};
    // Called directly with the dependency file wanted, because preprocessorOptions does not ask
    // for one. "sys" and "inc" are relative, so cc1 has to run in the project directory.
    tree.system.includeAndDefineOptions(true, tree.source, kCommon, QStringLiteral("main.o"), arguments, true, true);
    arguments << QStringLiteral("main.c") << QStringLiteral("-o") << QStringLiteral("main.i");
    QString output;
    ASSERT_EQ(runProgram(cc1, arguments, tree.projectDirectory(), &output), 0) << output.toStdString();

    QFile preprocessed(tree.projectDirectory() + QStringLiteral("/main.i"));
    ASSERT_TRUE(preprocessed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(preprocessed.readAll().contains("int value = 3;"));
    QFile dependencies(tree.system.dependencyFileName(tree.source, kCommon, QStringLiteral("main.o"), true));
    ASSERT_TRUE(dependencies.open(QIODevice::ReadOnly)) << dependencies.fileName().toStdString();
    const QByteArray rule = dependencies.readAll();
    // The target of the rule is the object name passed above, not main.i, which is the file cc1
    // really writes.
    EXPECT_TRUE(rule.startsWith("main.o:")) << rule.constData();
    EXPECT_TRUE(rule.contains("inc/config.h")) << rule.constData();
}

// The clang front end takes the clang-style arguments, dependency file included.
TEST(DravonGCCPreprocessorOptions, ClangFrontEndAcceptsTheClangStyle)
{
    const QString clang = clangProgram();
    if (clang.isEmpty())
        GTEST_SKIP() << "clang is not installed";
    DefinesTree tree;
    tree.write(QStringLiteral("inc/config.h"), "#define FROM_HEADER 5\n");
    tree.write(QStringLiteral("sys/board.h"), "#define FROM_SYSTEM 1\n");
    tree.write(QStringLiteral("main.c"), "#include \"config.h\"\n#include <board.h>\n"
                                         "int value = FOO + FROM_HEADER + FROM_SYSTEM;\n");

    // The front end is started with "-cc1" and gets its target here, as includeAndDefineOptions
    // supplies none.
    QStringList arguments{QStringLiteral("-cc1"), QStringLiteral("-triple"), QStringLiteral("thumbv7m-none-eabi"),
                          QStringLiteral("-E")};
    tree.system.includeAndDefineOptions(false, tree.source, kCommon, QStringLiteral("main.o"), arguments, true, true);
    arguments << QStringLiteral("main.c") << QStringLiteral("-o") << QStringLiteral("main.i");
    QString output;
    ASSERT_EQ(runProgram(clang, arguments, tree.projectDirectory(), &output), 0) << output.toStdString();
    QFile preprocessed(tree.projectDirectory() + QStringLiteral("/main.i"));
    ASSERT_TRUE(preprocessed.open(QIODevice::ReadOnly));
    // Preprocessing replaces the macros but does not add them up, hence "3 + 5 + 1" and not 9.
    EXPECT_TRUE(preprocessed.readAll().contains("int value = 3 + 5 + 1;"));
    const QString dependencies = tree.system.dependencyFileName(tree.source, kCommon, QStringLiteral("main.o"), true);
    EXPECT_TRUE(QFileInfo::exists(dependencies));
}

// ---------------------------------------------------------------- language options

TEST(DravonGCCLanguageOptions, TargetIncludesDefinesLanguageAndCodeCompletionOptions)
{
    DefinesTree tree;
    tree.set(tree.project, tree.system.builtin.code_completion_options, QStringLiteral("-Wall;;-DX"));
    // The include and define words equal those of preprocessorOptions, framed by the target in
    // front and the language behind. The code completion options come last, with the empty entry
    // between the two semicolons dropped.
    const QStringList expected = QStringList{"-target",
                                             "arm-none-eabi",
                                             "-nostdinc",
                                             "-isystemsys",
                                             "-Iinc",
                                             "-D__SHORT_WCHAR",
                                             "-D__SIZEOF_WCHAR_T=2",
                                             "-D__TARGET__",
                                             versionMacro(),
                                             "-D__ZARQIN_LINKER",
                                             "-DFOO=3",
                                             "-DBAR",
                                             "-DSEMI=a;b",
                                             "-UBAR",
                                             "-UBAZ",
                                             "-x",
                                             "c",
                                             "-std=gnu99",
                                             "-Wall",
                                             "-DX"};
    EXPECT_EQ(tree.system.languageOptions(tree.source, kCommon), expected);
}

TEST(DravonGCCLanguageOptions, LanguageByFileKind)
{
    // A null standard leaves the property at its default, gnu99 or gnu++98, while "None" and an
    // empty text suppress "-std". A header counts as C++ and so takes the C++ standard. Assembly
    // gets a language but no standard, and a text file gets neither.
    const struct {
        const char* file;
        const char* cStandard;
        const char* cppStandard;
        const char* language; // the arguments after the defines
    } cases[] = {
        {"main.c", nullptr, nullptr, "-x|c|-std=gnu99"},
        {"main.c", "None", nullptr, "-x|c"},
        {"main.c", "", nullptr, "-x|c"},
        {"main.c", "c11", "c++17", "-x|c|-std=c11"},
        {"main.cpp", nullptr, nullptr, "-x|c++|-std=gnu++98"},
        {"main.cpp", "c99", "None", "-x|c++"},
        {"api.h", "c99", "gnu++14", "-x|c++|-std=gnu++14"},
        {"start.s", "c99", "c++17", "-x|assembler-with-cpp"},
        {"notes.txt", "c99", "c++17", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.language);
        DravonTestTree tree;
        if (c.cStandard)
            tree.set(tree.project, tree.system.gcc_c_language_standard, QLatin1String(c.cStandard));
        if (c.cppStandard)
            tree.set(tree.project, tree.system.gcc_cplusplus_language_standard, QLatin1String(c.cppStandard));
        tree.set(tree.project, tree.system.builtin.code_completion_options, QStringLiteral("-DLAST"));
        ProjectElement* file = tree.file(QLatin1String(c.file));
        const QStringList arguments = tree.system.languageOptions(file, kCommon);
        // With no definitions set, the linker macro is the last define, so all that follows it is
        // the language part plus the "-DLAST" marker. The assertion stops the row if the macro is
        // missing, since -1 would make the later comparison start at word 0.
        const int defines = arguments.indexOf(QStringLiteral("-D__GNU_LINKER"));
        ASSERT_GT(defines, 0);
        EXPECT_EQ(arguments.mid(0, 3), split("-target|arm-none-eabi|-nostdinc"));
        EXPECT_EQ(arguments.mid(defines + 1), split(c.language) + split("-DLAST"));
    }
}

TEST(DravonGCCLanguageOptions, ExternalGccDoesNotChangeThem)
{
    DefinesTree tree;
    // The list is taken before the switch is set, so the two calls differ in that one property.
    // The preprocessor options, by contrast, do change with it.
    const QStringList edition = tree.system.languageOptions(tree.source, kCommon);
    tree.set(tree.project, tree.system.use_external_gcc, QStringLiteral("Yes"));
    EXPECT_EQ(tree.system.languageOptions(tree.source, kCommon), edition);
}

// The source code model hands the list to clang's parser; the driver takes it.
TEST(DravonGCCLanguageOptions, ClangParsesWithThem)
{
    const QString clang = clangProgram();
    if (clang.isEmpty())
        GTEST_SKIP() << "clang is not installed";
    DefinesTree tree;
    // With warnings as errors, an argument that clang merely warns about also fails the test.
    tree.set(tree.project, tree.system.builtin.code_completion_options, QStringLiteral("-Werror"));
    tree.write(QStringLiteral("inc/config.h"), "#define FROM_HEADER 5\n");
    tree.write(QStringLiteral("sys/board.h"), "#define FROM_SYSTEM 1\n");
    // The assertion holds for 3 + 5 + 1, so it needs the definition and both include directories
    // at once.
    tree.write(QStringLiteral("main.c"), "#include \"config.h\"\n#include <board.h>\n"
                                         "_Static_assert(FOO + FROM_HEADER + FROM_SYSTEM == 9, \"options\");\n"
                                         "#ifdef BAR\n#error BAR is undefined\n#endif\n");
    const QStringList arguments = QStringList{QStringLiteral("-fsyntax-only")} +
                                  tree.system.languageOptions(tree.source, kCommon) +
                                  QStringList{QStringLiteral("main.c")};
    QString output;
    EXPECT_EQ(runProgram(clang, arguments, tree.projectDirectory(), &output), 0) << output.toStdString();
}

} // namespace
