#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/buildsteps/DependencyFiles.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// A project "app" with the file main.c and its intermediate files in "obj".
struct DependencyTree : StandardTestTree {
    DependencyTree()
    {
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        main = file(app, QStringLiteral("main.c"));
        set(app, system.builtin.build_intermediate_directory, QStringLiteral("obj"));
        projectDir = dir.path() + QStringLiteral("/app");
        QDir().mkpath(projectDir);
    }

    QStringList read(const QString& base = QString())
    {
        return system.readDependencyFile(main, kCommon, base, projectDir + QStringLiteral("/obj/main.o"));
    }
    QString dependencyFile() { return system.dependencyFileName(main, kCommon, QStringLiteral("main.o"), true); }

    ProjectElement* app;
    ProjectElement* main;
    QString projectDir;
};

TEST(DependencyFiles, NamesFollowTheObjectAndTheIntermediateDirectory)
{
    DependencyTree tree;
    StandardTestSystem& system = tree.system;
    const QString objDir = tree.projectDir + QStringLiteral("/obj/");
    // A file's intermediate directory lies in its project's directory.
    EXPECT_EQ(system.dependencyFileName(tree.main, kCommon, QStringLiteral("obj/main.o"), true),
              objDir + QStringLiteral("main.d"));
    EXPECT_TRUE(QFileInfo(objDir).isDir());
    EXPECT_EQ(system.dependencyFileName(tree.app, kCommon, QStringLiteral("main.o"), true),
              objDir + QStringLiteral("main.d"));
    EXPECT_EQ(system.dependencyFileName(tree.main, kCommon, QStringLiteral("main.o"), false),
              QStringLiteral("obj/main.d"));
    // Only the last suffix is replaced, so a.o and a.b.o keep separate files.
    EXPECT_EQ(system.dependencyFileName(tree.main, kCommon, QStringLiteral("main.c.o"), false),
              QStringLiteral("obj/main.c.d"));
    EXPECT_NE(system.dependencyFileName(tree.main, kCommon, QStringLiteral("a.o"), true),
              system.dependencyFileName(tree.main, kCommon, QStringLiteral("a.b.o"), true));

    // Without an intermediate directory the relative form is the bare name.
    tree.set(tree.app, system.builtin.build_intermediate_directory, QString());
    EXPECT_EQ(system.dependencyFileName(tree.main, kCommon, QStringLiteral("main.o"), false), QStringLiteral("main.d"));
    EXPECT_EQ(system.dependencyFileName(tree.main, kCommon, QStringLiteral("main.o"), true),
              tree.projectDir + QStringLiteral("/main.d"));
    const QString absolute = tree.dir.filePath(QStringLiteral("objects"));
    tree.set(tree.main, system.builtin.build_intermediate_directory, absolute);
    EXPECT_EQ(system.dependencyFileName(tree.main, kCommon, QStringLiteral("main.o"), true),
              absolute + QStringLiteral("/main.d"));
}

TEST(DependencyFiles, FixedNameIsResolvedAndItsDirectoryCreated)
{
    DependencyTree tree;
    StandardTestSystem& system = tree.system;
    tree.set(tree.app, system.build_dependency_file_name, QStringLiteral("deps/$(InputName).d"));
    const QString absolute = system.dependencyFileName(tree.main, kCommon, QStringLiteral("main.o"), true);
    EXPECT_EQ(absolute, tree.projectDir + QStringLiteral("/deps/main.d"));
    EXPECT_TRUE(QFileInfo(tree.projectDir + QStringLiteral("/deps")).isDir());
    // The command line and the reader use the same name.
    EXPECT_EQ(system.dependencyFileName(tree.main, kCommon, QStringLiteral("main.o"), false), absolute);
}

// Compiles a source that includes headers whose names hold a blank, "#" and
// "$" with the host gcc and reads the dependency file it writes.
TEST(DependencyFiles, ReadsRealGccOutput)
{
    DependencyTree tree;
    const QString dir = tree.projectDir;
    tree.write(QStringLiteral("app/inc/my header.h"), "#define A 1\n");
    tree.write(QStringLiteral("app/inc/h#ash.h"), "#define B 2\n");
    tree.write(QStringLiteral("app/inc/dol$lar.h"), "#define C 3\n");
    tree.write(QStringLiteral("app/inc/plain.h"), "#include \"my header.h\"\n");
    tree.write(QStringLiteral("app/main.c"),
               "#include \"inc/plain.h\"\n#include \"inc/../inc/h#ash.h\"\n#include \"inc/dol$lar.h\"\n"
               "int main(void) { return A + B + C; }\n");
    const QString dependencyFile = tree.dependencyFile();
    QDir().mkpath(QFileInfo(dependencyFile).absolutePath());
    QProcess gcc;
    gcc.setWorkingDirectory(dir);
    gcc.start(QStringLiteral("gcc"),
              {QStringLiteral("-MD"), QStringLiteral("-MP"), QStringLiteral("-MF"), dependencyFile,
               QStringLiteral("-c"), QStringLiteral("main.c"), QStringLiteral("-o"), QStringLiteral("obj/main.o")});
    ASSERT_TRUE(gcc.waitForFinished(60000));
    ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().constData();

    QFile written(dependencyFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The names really are escaped and the rule really continues.
    EXPECT_TRUE(text.contains("my\\ header.h")) << text.constData();
    EXPECT_TRUE(text.contains("h\\#ash.h")) << text.constData();
    EXPECT_TRUE(text.contains("dol$$lar.h")) << text.constData();
    EXPECT_TRUE(text.contains("\\\n")) << text.constData();

    const QStringList expected = {dir + QStringLiteral("/inc/plain.h"), dir + QStringLiteral("/inc/my header.h"),
                                  dir + QStringLiteral("/inc/h#ash.h"), dir + QStringLiteral("/inc/dol$lar.h")};
    // System headers such as stdc-predef.h keep their absolute paths.
    QStringList own;
    for (const QString& path : tree.read(dir)) {
        if (path.startsWith(dir))
            own.append(path);
        else
            EXPECT_TRUE(path.startsWith(QStringLiteral("/usr/"))) << path.toStdString();
    }
    EXPECT_EQ(own, expected) << own.join(QLatin1Char('|')).toStdString();
    for (const QString& path : expected)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// The cross compiler escapes blanks (and the backslashes before them) in
// names and wraps the targets when there are two long ones.
TEST(DependencyFiles, ReadsEscapedBlanksAndWrappedTargetsOfTheCrossCompiler)
{
    DependencyTree tree;
    const QString dir = tree.projectDir;
    const QStringList headers = {QStringLiteral("trail "), QStringLiteral("ta\tb.h"), QStringLiteral("bs\\ x.h"),
                                 QStringLiteral("co:lon.h")};
    QByteArray source;
    for (const QString& header : headers) {
        tree.write(QStringLiteral("app/") + header, "\n");
        source += "#include \"" + header.toUtf8() + "\"\n";
    }
    tree.write(QStringLiteral("app/main.c"), source + "int x;\n");
    const QString dependencyFile = tree.dependencyFile();
    QDir().mkpath(QFileInfo(dependencyFile).absolutePath());
    QProcess gcc;
    gcc.setWorkingDirectory(dir);
    gcc.start(QStringLiteral("arm-none-eabi-gcc"),
              {QStringLiteral("-MD"), QStringLiteral("-MP"), QStringLiteral("-MF"), dependencyFile,
               QStringLiteral("-MQ"), dir + QStringLiteral("/obj/main.o"), QStringLiteral("-MQ"),
               dir + QStringLiteral("/obj/main-with-a-name-long-enough-to-wrap.d"), QStringLiteral("-c"),
               QStringLiteral("main.c"), QStringLiteral("-o"), QStringLiteral("obj/main.o")});
    if (!gcc.waitForStarted(60000))
        GTEST_SKIP() << "no arm-none-eabi-gcc";
    ASSERT_TRUE(gcc.waitForFinished(60000));
    ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().constData();

    QFile written(dependencyFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("trail\\  ")) << text.constData();
    EXPECT_TRUE(text.contains("bs\\\\\\ x.h")) << text.constData();
    EXPECT_TRUE(text.contains(" \\\n ") && text.indexOf(": ") > text.indexOf('\n')) << text.constData();

    QStringList expected;
    for (const QString& header : headers)
        expected.append(dir + QLatin1Char('/') + header);
    EXPECT_EQ(tree.read(dir), expected) << tree.read(dir).join(QLatin1Char('|')).toStdString();
}

TEST(DependencyFiles, ParsesRulesByTheMakeForm)
{
    struct Case {
        const char* text;
        const char* base;
        QStringList expected;
    };
    const Case cases[] = {
        {"main.o: main.c a.h \\\n b.h\n", "/p", {"/p/a.h", "/p/b.h"}},
        {"main.o: main.c \\\n\ta.h \\\n  /usr/include/b.h\n\na.h:\n\n/usr/include/b.h:\n",
         "/p",
         {"/p/a.h", "/usr/include/b.h"}},
        {"main.o: main.c sub/../x\\ y.h c\\#d.h e$$f.h\n", "", {"x y.h", "c#d.h", "e$f.h"}},
        {"main.o main.d: main.c a.h\n", "/p", {"/p/a.h"}},
        {"main.o: main.c  a.h\r\n", "/p", {"/p/a.h"}},
        // Names wrapped onto an unindented line, or the targets themselves
        // wrapped, still belong to the rule.
        {"main.o: main.c \\\na.h\n", "/p", {"/p/a.h"}},
        {"obj/main.o \\\n obj/main.d: main.c \\\n a.h\n", "/p", {"/p/a.h"}},
        {"obj/main.o: \\\n main.c a.h\n", "/p", {"/p/a.h"}},
        // Blanks: escaped at the end of the line, tabs as separators and
        // escaped, and backslashes before an escaped blank.
        {"main.o: main.c a\\ \n", "/p", {"/p/a "}},
        {"main.o: main.c\ta.h \tb.h\n", "/p", {"/p/a.h", "/p/b.h"}},
        {"main.o: main.c t\\\tu.h b\\\\\\ s.h\n", "", {"t\tu.h", "b\\ s.h"}},
        {"C:/p/obj/main.o: C:/p/main.c C:/p/a.h co:lon.h\n", "", {"C:/p/a.h", "co:lon.h"}},
        {"main.o: main.c \\\r\n a.h\r\n", "/p", {"/p/a.h"}},
        // Truncated after a continuation.
        {"main.o: main.c a.h \\", "/p", {"/p/a.h"}},
        {"main.o: main.c\n", "/p", {}},
        {"no rule here\n", "/p", {}},
        {"", "/p", {}},
    };
    for (const Case& c : cases) {
        DependencyTree tree;
        const QString file = tree.dependencyFile();
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.text);
        out.close();
        EXPECT_EQ(tree.read(QString::fromLatin1(c.base)), c.expected) << c.text;
    }
}

TEST(DependencyFiles, MissingFileGivesNothing)
{
    DependencyTree tree;
    EXPECT_TRUE(tree.read(QStringLiteral("/p")).isEmpty());
}

TEST(DependencyFiles, AddDependencyPathUnescapesAndResolves)
{
    QStringList paths;
    addDependencyPath(QStringLiteral("/base"), paths, QStringLiteral("a\\ b/../c$$d\\#e.h"));
    addDependencyPath(QStringLiteral("/base"), paths, QStringLiteral("/abs/./f.h"));
    addDependencyPath(QString(), paths, QStringLiteral("rel.h"));
    addDependencyPath(QString(), paths, QStringLiteral("b\\\\\\ s\\\t$$$.h"));
    EXPECT_EQ(paths, QStringList({QStringLiteral("/base/c$d#e.h"), QStringLiteral("/abs/f.h"), QStringLiteral("rel.h"),
                                  QStringLiteral("b\\ s\t$$.h")}));
}

} // namespace
