/*
 * Builds include directory arguments for a source file and searches those directories for a
 * header. IncludeTree places the file one directory below the project directory, with blanks in
 * its name, so that the tests can tell paths beside the file from paths under the project.
 * Directory lists are set on the project and reach the file by inheritance.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// The folder "Source" groups elements in the project tree, while the file itself lies in the
// directory "src". A search beside the file goes by the directory on disk.
struct IncludeTree : StandardTestTree {
    IncludeTree()
    {
        // The base class name is needed because the member called project hides the function of
        // the same name.
        project = StandardTestTree::project(QStringLiteral("app"), QStringLiteral("Executable"));
        sources = folder(project, QStringLiteral("Source"));
        source = file(sources, QStringLiteral("src/main file.c"));
        write(QStringLiteral("app/src/main file.c"), "int main(void) { return 0; }\n");
    }
    QString projectDirectory() const { return dir.path() + QStringLiteral("/app"); }
    ProjectElement* project = nullptr;
    ProjectElement* sources = nullptr;
    ProjectElement* source = nullptr;
};

TEST(IncludeDirectories, UserIncludeArguments)
{
    IncludeTree tree;
    StandardTestSystem& system = tree.system;
    // The list holds a relative directory with a blank, a macro, an empty item and an item with an
    // escaped semicolon.
    tree.set(tree.project, system.c_user_include_directories,
             QStringLiteral("inc dir;$(ProjectDir)/abs inc;;semi\\;colon"));
    const QString absolute = tree.projectDirectory() + QStringLiteral("/abs inc");

    struct Case {
        bool escapedSplit;
        bool quote;
        QStringList arguments;
    };
    // Without the escaped split, "semi\;colon" is cut into "semi\" and "colon"; with it, the item
    // stays whole as "semi;colon". The empty item is dropped either way. Quotes go after "-I",
    // around the directory alone.
    const Case cases[] = {
        {false,
         false,
         {QStringLiteral("-Iinc dir"), QStringLiteral("-I") + absolute, QStringLiteral("-Isemi\\"),
          QStringLiteral("-Icolon")}},
        {true, false, {QStringLiteral("-Iinc dir"), QStringLiteral("-I") + absolute, QStringLiteral("-Isemi;colon")}},
        {true,
         true,
         {QStringLiteral("-I\"inc dir\""), QStringLiteral("-I\"") + absolute + QLatin1Char('"'),
          QStringLiteral("-I\"semi;colon\"")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system.userIncludeArguments(tree.source, kCommon, c.escapedSplit, c.quote), c.arguments)
            << c.escapedSplit << c.quote;

    tree.set(tree.project, system.c_user_include_directories, QString());
    EXPECT_TRUE(system.userIncludeArguments(tree.source, kCommon, true, true).isEmpty());
}

TEST(IncludeDirectories, SearchOrder)
{
    IncludeTree tree;
    StandardTestSystem& system = tree.system;
    // The same name exists in a user and a system directory, so the result shows which list is
    // searched first.
    const QString user = tree.write(QStringLiteral("app/user inc/both.h"), "\n");
    tree.write(QStringLiteral("app/sys inc/both.h"), "\n");
    const QString systemOnly = tree.write(QStringLiteral("app/sys inc/sys only.h"), "\n");
    const QString besideFile = tree.write(QStringLiteral("app/src/rel/where.h"), "\n");
    tree.write(QStringLiteral("app/rel/where.h"), "\n");
    const QString underProject = tree.write(QStringLiteral("app/rel/project only.h"), "\n");
    const QString given = tree.write(QStringLiteral("given dir/given.h"), "\n");
    // "rel" is relative and is tried first beside the source file and then under the project
    // directory. where.h exists in both places and is found in app/src/rel; project only.h is
    // found in app/rel.
    tree.set(tree.project, system.c_user_include_directories, QStringLiteral("rel;$(ProjectDir)/user inc"));
    tree.set(tree.project, system.c_system_include_directories, QStringLiteral("$(ProjectDir)/sys inc"));
    const QString givenDirectory = tree.dir.path() + QStringLiteral("/given dir");
    const QString srcDirectory = tree.projectDirectory() + QStringLiteral("/src");

    struct Case {
        const char* what;
        QString directory;
        QString name;
        ProjectElement* element;
        QString found;
    };
    // A name that already exists as given is returned before any directory is tried. Without an
    // element there are no directory lists to search, so both.h is not found although two files
    // have that name.
    const Case cases[] = {
        {"existing name unchanged", givenDirectory, user, tree.source, user},
        {"given directory", givenDirectory, QStringLiteral("given.h"), tree.source, given},
        {"user before system", QString(), QStringLiteral("both.h"), tree.source, user},
        {"system directories last", QString(), QStringLiteral("sys only.h"), tree.source, systemOnly},
        {"beside the file before the project", QString(), QStringLiteral("where.h"), tree.source,
         srcDirectory + QStringLiteral("/rel/where.h")},
        {"under the project directory", QString(), QStringLiteral("project only.h"), tree.source,
         tree.projectDirectory() + QStringLiteral("/rel/project only.h")},
        {"no element", QString(), QStringLiteral("both.h"), nullptr, QString()},
        {"nowhere", givenDirectory, QStringLiteral("missing.h"), tree.source, QString()},
    };
    for (const Case& c : cases) {
        const QString found = system.includeDirectories(c.directory, c.name, c.element, kCommon);
        // Absolute paths are compared, so a different spelling of the same path does not fail the
        // case.
        EXPECT_EQ(QFileInfo(found).absoluteFilePath(), QFileInfo(c.found).absoluteFilePath()) << c.what;
        // Not found is reported as a null string, which is checked separately from the path.
        EXPECT_EQ(found.isNull(), c.found.isNull()) << c.what;
    }
    EXPECT_EQ(besideFile, srcDirectory + QStringLiteral("/rel/where.h"));
    EXPECT_EQ(underProject, tree.projectDirectory() + QStringLiteral("/rel/project only.h"));
}

TEST(IncludeDirectories, SearchIncludeDirectoriesSkipsNullEntries)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    QDir().mkpath(base + QStringLiteral("/project/inc"));
    QFile header(base + QStringLiteral("/project/inc/a b.h"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.close();
    // The null entry is passed over and "missing" exists under neither base, so the search has to
    // go on to the third entry.
    const QStringList directories = {QString(), QStringLiteral("missing"), QStringLiteral("inc")};
    EXPECT_EQ(StandardProjectSystem::searchIncludeDirectories(base + QStringLiteral("/project"),
                                                              base + QStringLiteral("/file"), QStringLiteral("a b.h"),
                                                              directories),
              base + QStringLiteral("/project/inc/a b.h"));
    EXPECT_TRUE(
        StandardProjectSystem::searchIncludeDirectories(base, base, QStringLiteral("a b.h"), {QString()}).isNull());
}

} // namespace
