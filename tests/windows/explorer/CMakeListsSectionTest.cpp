// The managed CMakeLists.txt section against cmake itself: the target's
// sources in cmake's file-API reply are the managed list, the rest of the
// file keeps its bytes and a second rewrite changes nothing.

#include "windows/explorer/CMakeListsSection.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const kBegin = "# BEGIN MANAGED";
const char* const kEnd = "# END MANAGED";

const QByteArray kHead = "cmake_minimum_required(VERSION 3.13)\r\nproject(fixture C)\n"
                         "add_executable(app)\n# BEGIN MANAGED";
const QByteArray kTail = "# END MANAGED\nset_target_properties(app PROPERTIES C_STANDARD 99)\n";

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The sources of target app in cmake's code model, as cmake lists them.
QStringList cmakeSources(const QString& source, QString& error)
{
    const QString build = source + "/build";
    QDir().mkpath(build + "/.cmake/api/v1/query");
    QFile(build + "/.cmake/api/v1/query/codemodel-v2").open(QIODevice::WriteOnly);
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start("cmake", {"-S", source, "-B", build});
    if (!cmake.waitForFinished(120000) || cmake.exitCode() != 0) {
        error = QString::fromLocal8Bit(cmake.readAll());
        return {};
    }
    const QString reply = build + "/.cmake/api/v1/reply/";
    const QStringList indexes = QDir(reply).entryList({"index-*.json"}, QDir::Files, QDir::Name);
    if (indexes.isEmpty())
        return {};
    QString codemodel;
    for (const QJsonValue& object : readJson(reply + indexes.last())["objects"].toArray())
        if (object["kind"].toString() == "codemodel")
            codemodel = object["jsonFile"].toString();
    for (const QJsonValue& configuration : readJson(reply + codemodel)["configurations"].toArray())
        for (const QJsonValue& target : configuration["targets"].toArray())
            if (target["name"].toString() == "app") {
                QStringList sources;
                for (const QJsonValue& file : readJson(reply + target["jsonFile"].toString())["sources"].toArray())
                    sources << file["path"].toString();
                return sources;
            }
    return {};
}

void writeFixture(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CMakeListsSection, AddedSourceReachesCMakeAndTheRestKeepsItsBytes)
{
    if (QStandardPaths::findExecutable("cmake").isEmpty())
        GTEST_SKIP() << "cmake is not installed";
    QTemporaryDir dir;
    writeFixture(dir.path() + "/main.c", "int main(void) { return 0; }\n");
    writeFixture(dir.path() + "/src/extra.c", "int extra;\n");
    writeFixture(dir.path() + "/src/util.c", "int util;\n");
    // The usual single-line form, then a block whose last entry shares the
    // closing line, and loose lines between them.
    const QByteArray section = "\ntarget_sources(app PRIVATE main.c)\n\nmessage(STATUS \"between\")\n"
                               "target_include_directories(app PRIVATE\n  src\n  include)\n";
    CMakeListsSection managed;
    managed.read(kHead + section + kTail, kBegin, kEnd);
    EXPECT_EQ(managed.sources, QStringList{"main.c"});
    EXPECT_EQ(managed.includeDirectories, (QStringList{"  src", "  include"}));
    EXPECT_EQ(managed.otherLines, QStringList{"message(STATUS \"between\")"});
    EXPECT_EQ(managed.head.toLatin1(), kHead);
    EXPECT_EQ(managed.tail.toLatin1(), kTail);

    managed.sources << "src/util.c"
                    << "src/extra.c";
    const QByteArray first = managed.write();
    EXPECT_TRUE(first.startsWith(kHead));
    EXPECT_TRUE(first.endsWith(kTail));
    EXPECT_TRUE(first.contains("target_sources(app PRIVATE\nmain.c\nsrc/util.c\nsrc/extra.c\n)\n"));
    // Empty lists write no block.
    EXPECT_FALSE(first.contains("target_compile_definitions"));
    writeFixture(dir.path() + "/CMakeLists.txt", first);
    QString error;
    EXPECT_EQ(cmakeSources(dir.path(), error), (QStringList{"main.c", "src/util.c", "src/extra.c"}))
        << error.toStdString();

    CMakeListsSection again;
    again.read(first, kBegin, kEnd);
    EXPECT_EQ(again.write(), first);
    EXPECT_TRUE(again.removeSource(dir.path(), dir.path() + "/src/util.c"));
    EXPECT_EQ(again.sources, (QStringList{"main.c", "src/extra.c"}));
    EXPECT_FALSE(again.removeSource(dir.path(), dir.path() + "/src/util.c"));
}

// Comments after a header or a close neither become entries nor keep the
// block open, and a comment ending in a bracket inside a block does not
// close it; the rewritten file still configures, with every comment kept.
TEST(CMakeListsSection, CommentsStayCommentsThroughARewrite)
{
    if (QStandardPaths::findExecutable("cmake").isEmpty())
        GTEST_SKIP() << "cmake is not installed";
    QTemporaryDir dir;
    writeFixture(dir.path() + "/main.c", "int main(void) { return 0; }\n");
    writeFixture(dir.path() + "/extra.c", "int extra;\n");
    const QByteArray section = "\ntarget_sources(app PRIVATE main.c) # the entry\nmessage(STATUS \"after\")\n"
                               "target_include_directories(app PRIVATE\n  src # made (see below)\n"
                               "  # a note that ends in a call()\n  include\n)  # end of includes\n";
    CMakeListsSection managed;
    managed.read(kHead + section + kTail, kBegin, kEnd);
    EXPECT_EQ(managed.sources, QStringList{"main.c"});
    EXPECT_EQ(managed.includeDirectories,
              (QStringList{"  src # made (see below)", "  # a note that ends in a call()", "  include"}));
    EXPECT_EQ(managed.otherLines, (QStringList{"# the entry", "message(STATUS \"after\")", "# end of includes"}));

    managed.sources << "extra.c";
    const QByteArray written = managed.write();
    writeFixture(dir.path() + "/CMakeLists.txt", written);
    QString error;
    EXPECT_EQ(cmakeSources(dir.path(), error), (QStringList{"main.c", "extra.c"})) << error.toStdString();
    for (const char* comment :
         {"# the entry", "# made (see below)", "# a note that ends in a call()", "# end of includes"})
        EXPECT_TRUE(written.contains(comment)) << comment;
    CMakeListsSection again;
    again.read(written, kBegin, kEnd);
    EXPECT_EQ(again.write(), written);
}

TEST(CMakeListsSection, MarkersAndBlocks)
{
    const struct {
        const char* text;
        const char* begin;
        const char* end;
        QStringList sources;
        QStringList definitions;
        QStringList others;
        const char* head;
        const char* tail;
    } cases[] = {
        // No start marker: the section begins at the start.
        {"a\ntarget_sources(app PUBLIC x.c\ny.c\n)\n#E\nz", "#B", "#E", {"x.c", "y.c"}, {}, {"a"}, "", "#E\nz"},
        // Empty markers count as absent: no head, no tail.
        {"target_compile_definitions(app INTERFACE A=1 B)\n", "", "", {}, {"A=1", "B"}, {}, "", ""},
        // Entries keep their blanks; a line starting like a header inside
        // a block is an entry.
        {"#B\ntarget_sources(app PRIVATE\n  a.c  \ntarget_x.c\n )\n#E",
         "#B",
         "#E",
         {"  a.c  ", "target_x.c"},
         {},
         {},
         "#B",
         "#E"},
        // An end marker before the start marker does not end the section.
        {"#E\n#B\nb\n#E\n", "#B", "#E", {}, {}, {"b"}, "#E\n#B", "#E\n"},
        // A quote in the command's name opens no string: the close and the
        // comment after the bracket still count.
        {"target_sources\"x(app a.c)# note\n", "", "", {"a.c"}, {}, {"# note"}, "", ""},
        // An escaped quote in a header's items ends no string there, as in
        // the comment search: no item reads back as a close and a comment.
        {"target_sources(app \"a\\\" b.c)# c\nd.c\n)\n", "", "", {"\"a\\\" b.c)# c", "d.c"}, {}, {}, "", ""},
    };
    for (const auto& c : cases) {
        CMakeListsSection section;
        section.read(c.text, c.begin, c.end);
        EXPECT_EQ(section.sources, c.sources) << c.text;
        EXPECT_EQ(section.definitions, c.definitions) << c.text;
        EXPECT_EQ(section.otherLines, c.others) << c.text;
        EXPECT_EQ(section.head, QString(c.head)) << c.text;
        EXPECT_EQ(section.tail, QString(c.tail)) << c.text;
        const QByteArray written = section.write();
        CMakeListsSection reread;
        reread.read(written, c.begin, c.end);
        EXPECT_EQ(reread.write(), written) << c.text;
    }
}

} // namespace
