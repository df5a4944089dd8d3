// Hostile bookmarks through locateBookmark and mutated drop lists through
// the drop reader: never a crash, never an editor for a missing, remote or
// object file.

#include "ByteMutator.h"
#include "DocumentTestSupport.h"
#include "app/mainwindow/DropData.h"

#include <random>

namespace doctest {
namespace {

// Feeds seeded random input to two entry points that take file names from outside: locating a
// bookmark and reading a dropped list of URLs. The first test mixes odd paths with extreme
// positions, then checks which editors the window holds. The second mutates a valid list, checks
// each name that comes back against the file system, and finally tests the limit on the number of
// files. The fixed seeds make a failing round repeatable.
class BookmarkMutationTest : public DocumentWindowTest {};

TEST_F(BookmarkMutationTest, OddBookmarksOpenOnlyExistingTextFiles)
{
    const QString source = writeFile(QStringLiteral("real.c"), "a\nbb\nccc\n");
    // The length of 6 is passed explicitly because the data contains zero bytes. The literal is
    // split so that the E is not read as another digit of the hexadecimal escape.
    const QString object = writeFile(QStringLiteral("real.o"), QByteArray("\x7f"
                                                                          "ELF\0\0",
                                                                          6));
    const QString elf = writeFile(QStringLiteral("real.elf"), "x");
    const QStringList paths{source,
                            object,
                            elf,
                            folder.path() + QStringLiteral("/missing.c"),
                            QStringLiteral("sw://x/y.c"),
                            QStringLiteral("dynamic://page"),
                            QStringLiteral("file:") + source,
                            QStringLiteral(""),
                            QStringLiteral("C:\\\\x.c"),
                            folder.path(),
                            source + QStringLiteral(".wqx"),
                            QStringLiteral("/dev/null"),
                            QStringLiteral("\x01\x02.c"),
                            QStringLiteral("x.qvPackage")};
    std::mt19937 random(67);
    // Holds both ends of the int range and values around the file's three lines, so that positions
    // just inside, just outside and far outside are tried.
    const int extremes[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 1000000, INT_MAX};
    for (int round = 0; round < 400; ++round) {
        Bookmark mark;
        mark.path = paths[random() % paths.size()];
        mark.line = extremes[random() % 9];
        mark.column = extremes[random() % 9];
        mark.length = extremes[random() % 9];
        // Gives kinds from -1 to 6, so a negative kind is among them.
        mark.kind = int(random() % 8) - 1;
        mark.title = QStringLiteral("round %1").arg(round);
        window->locateBookmark(mark);
    }
    QList<Edit*> editors;
    window->collectEditors(editors);
    // Of all the paths in the list only the plain source file may have an editor, and 400 rounds
    // must share that one editor.
    for (Edit* edit : editors)
        EXPECT_EQ(edit->path().toString(), source);
    EXPECT_LE(editors.size(), 1);
}

TEST_F(BookmarkMutationTest, MutatedDropListsNameOnlyExistingLocalFiles)
{
    const QString source = writeFile(QStringLiteral("dropped.c"), "x\n");
    // The seed mixes an existing file, a comment line, a remote URL and a missing local file, with
    // both kinds of line ending, so mutations start from every case the reader must tell apart.
    const QByteArray seed = QUrl::fromLocalFile(source).toEncoded() + "\r\n# note\r\nhttp://host/a\r\n" +
                            QUrl::fromLocalFile(folder.path() + "/gone.c").toEncoded() + "\n";
    ByteMutator mutator({"", "%", "%00", "file://", "\r\n", "#", "/", "..", "%2F"}, {16, 64}, 67);
    for (int round = 0; round < 3000; ++round) {
        const QStringList files = droppedLocalFiles(mutator.mutate(seed));
        EXPECT_LE(files.size(), kMaxDroppedFiles);
        // A mutation may by chance still name something on disk, so the check is for an existing
        // regular file and not for the seed's own name.
        for (const QString& file : files)
            ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
    QByteArray many;
    for (int i = 0; i < 3 * kMaxDroppedFiles; ++i)
        many += QUrl::fromLocalFile(source).toEncoded() + "\n";
    // The same file is listed three times as often as the limit allows. The result must be exactly
    // the limit, which shows that repeated names are counted separately and the rest is cut off.
    EXPECT_EQ(droppedLocalFiles(many).size(), kMaxDroppedFiles);
}

} // namespace
} // namespace doctest
