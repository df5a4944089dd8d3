// The binary editor's editing model without a widget: cursor moves, typing,
// deleting, pasting, undo and redo, bookmarks and searching, checked against
// the bytes and against GNU grep on real files.

#include "windows/binary/BinaryEditModel.h"
#include "windows/binary/FileBinaryEdit.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A view of four rows that counts what it is told.
class CountingView : public BinaryEditView {
public:
    int visibleRows() const override { return rows; }
    void repaintView() override { ++repaints; }
    void editFinished() override { ++finished; }
    void topChanged() override { ++tops; }

    int rows = 4;
    int repaints = 0;
    // Tests read this count to see whether a model call gave its closing notice, even when the
    // bytes did not change.
    int finished = 0;
    int tops = 0;
};

// Joins one model to a FileBinaryEdit and a counting view. The view is declared before the model,
// so it is destroyed after it and the pointer given to setView stays good for the model's whole
// life.
struct Editor {
    explicit Editor(const QByteArray& bytes, bool fixed = false)
    {
        auto* store = new FileBinaryEdit(Path());
        store->setData(bytes);
        store->setFixedSize(fixed);
        model.setStore(store);
        model.setView(&view);
    }
    // The cast holds because the constructor sets a FileBinaryEdit and the tests keep it. A test
    // that gives the model another kind of store must not call this or bytes().
    FileBinaryEdit& store() { return *static_cast<FileBinaryEdit*>(model.store()); }
    QByteArray bytes() { return store().bytes(); }
    // Sends one key at a time and drops the model's answer, so refused keys go unnoticed here. It
    // stops at the terminating NUL; code 0 has to go to typeCharacter directly. The cast to
    // uint8_t keeps bytes above 0x7F from turning into negative codes.
    void type(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            model.typeCharacter(uint8_t(*k));
    }

    CountingView view;
    BinaryEditModel model;
};

// Each byte holds the low eight bits of its own offset, so moved or lost bytes show up in a
// comparison. Past 256 bytes the values repeat: offset 300 holds 44.
QByteArray sequence(int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i);
    return bytes;
}

// The insert mode is static, shared by every model, so a test that changes it must put it back.
// The destructor does that even when a failed ASSERT returns early. It has to be a named local: a
// temporary would restore the old mode at the end of its own statement.
class InsertMode {
public:
    // The initializer reads the old mode before the body sets the new one; the other way round the
    // old mode would be lost.
    explicit InsertMode(bool on) : m_was(BinaryEditModel::insertMode()) { BinaryEditModel::setInsertMode(on); }
    ~InsertMode() { BinaryEditModel::setInsertMode(m_was); }

private:
    bool m_was;
};

} // namespace

TEST(BinaryEditModel, DeletingBytes)
{
    // Backspace on byte 0: nothing but the notice.
    Editor first(QByteArray("abc"));
    first.model.deleteBack();
    EXPECT_EQ(first.bytes(), QByteArray("abc"));
    EXPECT_EQ(first.view.finished, 1);
    EXPECT_FALSE(first.model.canUndo());

    // Delete on the last byte of a growable document removes it; the cursor
    // stands on the new last byte.
    Editor last(QByteArray("abc"));
    last.model.moveCursor(2);
    last.model.del();
    EXPECT_EQ(last.bytes(), QByteArray("ab"));
    // Offset 2 no longer exists once two bytes are left, so the cursor falls back to 1.
    EXPECT_EQ(last.model.cursor(), 1u);

    // Fixed size: the byte becomes zero and the cursor advances; undo
    // brings it back.
    Editor fixed(QByteArray("abc"), true);
    fixed.model.moveCursor(1);
    fixed.model.del();
    // The length is given because the literal holds a NUL in the middle and would otherwise be cut
    // to "a".
    EXPECT_EQ(fixed.bytes(), QByteArray("a\0c", 3));
    EXPECT_EQ(fixed.model.cursor(), 2u);
    fixed.model.undo();
    EXPECT_EQ(fixed.bytes(), QByteArray("abc"));
    EXPECT_EQ(fixed.model.cursor(), 1u);

    // Backspace on a growable document removes the byte before the cursor.
    Editor back(QByteArray("abc"));
    back.model.moveCursor(2);
    back.model.deleteBack();
    EXPECT_EQ(back.bytes(), QByteArray("ac"));
    EXPECT_EQ(back.model.cursor(), 1u);
    back.model.undo();
    EXPECT_EQ(back.bytes(), QByteArray("abc"));

    // The only byte: deleting it leaves the zero byte the cursor stands on,
    // and undo gives back exactly the byte that was there.
    Editor single(QByteArray("Z"));
    single.model.del();
    EXPECT_EQ(single.bytes(), QByteArray(1, '\0'));
    single.model.undo();
    EXPECT_EQ(single.bytes(), QByteArray("Z"));
}

TEST(BinaryEditModel, TypingHexDigits)
{
    {
        // Each mode has its own block, so the first guard has restored the old mode before the
        // second one reads it.
        InsertMode overwrite(false);
        Editor editor(QByteArray("\x12\x34", 2));
        // The first digit replaces the high nibble, 0x12 to 0xA2, and the cursor stays on the byte
        // to wait for the low one.
        editor.model.typeCharacter('A');
        EXPECT_EQ(editor.bytes(), QByteArray("\xA2\x34", 2));
        EXPECT_EQ(editor.model.cursor(), 0u);
        EXPECT_FALSE(editor.model.isHighNibble());
        editor.model.typeCharacter('b');
        EXPECT_EQ(editor.bytes(), QByteArray("\xAB\x34", 2));
        EXPECT_EQ(editor.model.cursor(), 1u);
        EXPECT_TRUE(editor.model.isHighNibble());
        EXPECT_FALSE(editor.model.typeCharacter('g'));
        // On the last byte the cursor stays on its low nibble.
        editor.type("56");
        // The digits 5 and 6 have made the last byte 0x56 and the cursor had nowhere to go, so 7
        // replaces the low nibble again and gives 0x57.
        editor.type("7");
        EXPECT_EQ(editor.bytes(), QByteArray("\xAB\x57", 2));
        EXPECT_EQ(editor.model.cursor(), 1u);
        EXPECT_FALSE(editor.model.isHighNibble());
    }
    {
        InsertMode insert(true);
        Editor editor(QByteArray("\x12\x34", 2));
        // In insert mode the high digit puts a new byte 0xA0 before 0x12. The low digit then
        // completes that byte without inserting another.
        editor.model.typeCharacter('A');
        EXPECT_EQ(editor.bytes(), QByteArray("\xA0\x12\x34", 3));
        editor.model.typeCharacter('B');
        EXPECT_EQ(editor.bytes(), QByteArray("\xAB\x12\x34", 3));
        EXPECT_EQ(editor.model.cursor(), 1u);
    }
}

TEST(BinaryEditModel, TypingText)
{
    InsertMode overwrite(false);
    Editor editor(QByteArray("xy"));
    editor.model.setTextMode(true);
    editor.model.moveCursor(1);
    editor.model.typeCharacter('Q');
    // Over the last byte: written, and the document grows by a zero byte
    // on which the cursor stands.
    EXPECT_EQ(editor.bytes(), QByteArray("xQ\0", 3));
    EXPECT_EQ(editor.model.cursor(), 2u);
    EXPECT_FALSE(editor.model.typeCharacter(0));
    EXPECT_FALSE(editor.model.typeCharacter(0x100));

    // An untitled document keeps the first character typed into it.
    Editor empty(QByteArray(""));
    empty.model.setTextMode(true);
    // The h leaves a zero byte after it with the cursor on it. The i overwrites that zero and adds
    // a new one, which makes three bytes from two keys.
    empty.type("hi");
    EXPECT_EQ(empty.bytes(), QByteArray("hi\0", 3));
    while (empty.model.canUndo())
        empty.model.undo();
    EXPECT_EQ(empty.bytes(), QByteArray());
}

TEST(BinaryEditModel, LineEndGrowsOneUndoableStep)
{
    Editor editor(sequence(20));
    editor.model.moveCursor(18);
    // Offset 18 lies in the row 16 to 31, so reaching the row's end needs 12 more bytes after the
    // 20. They must come as one history entry, not twelve.
    editor.model.lineEnd(false);
    EXPECT_EQ(editor.store().size(), 32);
    EXPECT_EQ(editor.model.cursor(), 31u);
    ASSERT_EQ(editor.model.history().size(), 1u);
    editor.model.undo();
    EXPECT_EQ(editor.bytes(), sequence(20));
    // Undo leaves the cursor on the last of the 20 bytes, not on 18 where it stood before the
    // move.
    EXPECT_EQ(editor.model.cursor(), 19u);
    editor.model.redo();
    EXPECT_EQ(editor.store().size(), 32);
}

TEST(BinaryEditModel, EachEditIsOneUndoStep)
{
    InsertMode overwrite(false);
    Editor editor(QByteArray("abcdef"));
    editor.model.setTextMode(true);
    editor.type("XYZ");
    EXPECT_EQ(editor.bytes(), QByteArray("XYZdef"));
    editor.model.undo();
    EXPECT_EQ(editor.bytes(), QByteArray("XYcdef"));
    editor.model.undo();
    editor.model.undo();
    EXPECT_EQ(editor.bytes(), QByteArray("abcdef"));
    EXPECT_FALSE(editor.model.canUndo());
    editor.model.redo();
    EXPECT_EQ(editor.bytes(), QByteArray("Xbcdef"));
    EXPECT_TRUE(editor.model.canRedo());
    // A new edit drops what could be redone.
    editor.model.moveCursor(5);
    editor.type("!");
    EXPECT_FALSE(editor.model.canRedo());
    // With nothing left to redo this call must change nothing; the seventh byte below is the zero
    // added by typing over the last byte.
    editor.model.redo();
    EXPECT_EQ(editor.bytes(), QByteArray("Xbcde!\0", 7));
}

TEST(BinaryEditModel, MovesBeforeByteZeroKeepTheCursor)
{
    const struct {
        const char* name;
        std::function<void(BinaryEditModel&)> move;
    } cases[] = {
        {"wordLeft", [](BinaryEditModel& m) { m.wordLeft(false); }},
        {"pageUp", [](BinaryEditModel& m) { m.pageUp(); }},
        {"sectorUp", [](BinaryEditModel& m) { m.sectorUp(); }},
    };
    // A fresh editor for each case keeps one move from affecting the next, and the name in the
    // message tells which move failed.
    for (const auto& c : cases) {
        Editor editor(sequence(200));
        editor.model.moveCursor(6);
        // Selects from 6 back to 2. A page is 64 bytes here and a sector 256, so those moves would
        // land before byte 0: the cursor keeps its place, but the selection is still dropped.
        editor.model.extendTo(2);
        ASSERT_TRUE(editor.model.hasSelection());
        c.move(editor.model);
        EXPECT_EQ(editor.model.cursor(), 2u) << c.name;
        EXPECT_FALSE(editor.model.hasSelection()) << c.name;
    }
}

TEST(BinaryEditModel, CursorMoves)
{
    Editor editor(sequence(1000));
    BinaryEditModel& m = editor.model;
    m.moveCursor(100);
    // A sector is 256 bytes, so 100 becomes 356. The start of that 16-byte row is 352.
    m.sectorDown();
    EXPECT_EQ(m.cursor(), 356u);
    m.lineStart(false);
    EXPECT_EQ(m.cursor(), 352u);
    m.lineUp(true);
    EXPECT_EQ(m.cursor(), 336u);
    EXPECT_EQ(m.anchor(), 352u);
    m.documentEnd(false);
    EXPECT_EQ(m.cursor(), 999u);
    EXPECT_FALSE(m.isHighNibble());
    // Byte 999 is in the row 992 to 1007, and the next row would start at 1008, past the last
    // byte.
    m.lineDown(false);
    EXPECT_EQ(m.cursor(), 999u) << "no row below";
    // The view shows four rows: the cursor row becomes the last one.
    EXPECT_EQ(m.top(), 1008u - 64u);
    // One page is the view's four rows of 16 bytes, 64 in all.
    m.pageUp();
    EXPECT_EQ(m.cursor(), 999u - 64u);
    m.documentStart(false);
    EXPECT_EQ(m.top(), 0u);
    // One nibble at a time, never left of byte 0's high nibble.
    m.charRight(false);
    EXPECT_EQ(m.cursor(), 0u);
    EXPECT_FALSE(m.isHighNibble());
    m.charRight(false);
    EXPECT_EQ(m.cursor(), 1u);
    // From the high nibble of byte 1, the first two steps reach the low and then the high nibble
    // of byte 0; the third has nowhere to go.
    m.charLeft(false);
    m.charLeft(false);
    m.charLeft(false);
    EXPECT_EQ(m.cursor(), 0u);
    EXPECT_TRUE(m.isHighNibble());
    const int notices = editor.view.finished;
    m.charLeft(false);
    EXPECT_EQ(editor.view.finished, notices) << "nothing to do, nothing said";
    m.selectAll();
    EXPECT_EQ(m.anchor(), 0u);
    EXPECT_EQ(editor.store().size(), 1001) << "a growable document grows by one byte";
}

TEST(BinaryEditModel, BookmarksNeverGrowTheData)
{
    Editor editor(sequence(0x200));
    editor.model.moveCursor(0x10);
    editor.model.bookmarkToggle();
    editor.model.moveCursor(0x100);
    editor.model.bookmarkToggle();
    // Bookmarks stay where they were when the data shrinks.
    editor.model.setData(sequence(0x80));
    editor.model.moveCursor(0x20);
    // The next bookmark after 0x20 is 0x100, beyond the 0x80 bytes left. The cursor stops on the
    // last byte, 0x7F, and the data must not grow to meet the bookmark.
    editor.model.bookmarkNext();
    EXPECT_EQ(editor.model.cursor(), 0x7Fu);
    EXPECT_EQ(editor.store().size(), 0x80);
    EXPECT_FALSE(editor.store().isFixedSize());
    editor.model.bookmarkPrev();
    EXPECT_EQ(editor.model.cursor(), 0x10u);
    // Nothing precedes 0x10, so the search goes round to the bookmark at 0x100, which again lands
    // on 0x7F.
    editor.model.bookmarkPrev();
    EXPECT_EQ(editor.model.cursor(), 0x7Fu) << "before the first comes the last";
    // Adds a third bookmark at 0x7F, which shows that the one at 0x100 kept its own offset when
    // the cursor was held back. The second toggle takes the new one away again.
    editor.model.bookmarkToggle();
    EXPECT_EQ(editor.model.bookmarks().size(), 3u);
    editor.model.bookmarkToggle();
    editor.model.bookmarkClearAll();
    editor.model.moveCursor(0x30);
    editor.model.bookmarkFirst();
    EXPECT_EQ(editor.model.cursor(), 0x30u);
}

TEST(BinaryEditModel, PasteInsertsOrOverwrites)
{
    Editor growable(QByteArray("abcd"));
    growable.model.moveCursor(1);
    growable.model.paste(QByteArray("12"));
    EXPECT_EQ(growable.bytes(), QByteArray("a12bcd"));
    EXPECT_EQ(growable.model.cursor(), 3u);
    growable.model.undo();
    EXPECT_EQ(growable.bytes(), QByteArray("a1bcd")) << "one step a byte";
    growable.model.undo();
    EXPECT_EQ(growable.bytes(), QByteArray("abcd"));

    Editor fixed(QByteArray("abcd"), true);
    fixed.model.moveCursor(2);
    // The 1 and 2 replace c and d, and the 3 finds no room and is dropped. The cursor stays on the
    // last byte.
    fixed.model.paste(QByteArray("123"));
    EXPECT_EQ(fixed.bytes(), QByteArray("ab12"));
    EXPECT_EQ(fixed.model.cursor(), 3u);
    EXPECT_EQ(fixed.model.history().size(), 2u) << "nothing written past the end";
}

TEST(BinaryEditModel, SearchesBytes)
{
    Editor editor(QByteArray("\x41\x42\x43\x41", 4));
    BinaryEditModel& m = editor.model;
    m.findNextValue(0x41u);
    EXPECT_EQ(m.cursor(), 3u) << "the byte under the cursor is skipped";
    // A search for a byte value wraps past the end, unlike the text search for a single character
    // tested below.
    m.findNextValue(0x41u);
    EXPECT_EQ(m.cursor(), 0u) << "wrapped round";
    EXPECT_EQ(m.searchText(), QStringLiteral("A"));
    // The next search goes on as a text search for that byte.
    m.findNextValue(QString());
    EXPECT_EQ(m.cursor(), 3u);
    m.findNextValue(0x99u);
    EXPECT_EQ(m.cursor(), 3u);
    EXPECT_FALSE(editor.store().isFixedSize()) << "fixed only while searching";
}

TEST(BinaryEditModel, SearchesTexts)
{
    Editor editor(QByteArray("xxBCyyBz"));
    BinaryEditModel& m = editor.model;
    m.moveCursor(6);
    m.findNextValue(QStringLiteral("BC"));
    EXPECT_EQ(m.cursor(), 2u) << "wrapped round to the earlier pair";
    m.moveCursor(7);
    // The C at offset 3 lies before the cursor, so a search without wrapping finds nothing and
    // leaves the cursor alone.
    m.findNextValue(QStringLiteral("C"));
    EXPECT_EQ(m.cursor(), 7u) << "one character does not wrap";
    m.findNextValue(QStringLiteral("Q"));
    EXPECT_EQ(m.cursor(), 7u);
    m.moveCursor(2);
    m.findNextValue(QStringLiteral("BC"));
    EXPECT_EQ(m.cursor(), 2u) << "the match at the cursor comes last";
    m.findNextValue(QString(QChar(0x142)) + QStringLiteral("C"));
    EXPECT_EQ(m.cursor(), 2u) << "no byte matches a code above 255";

    // A text ending in NUL matches only inside the data.
    Editor tail(QByteArray("abcB"));
    // The length of 2 keeps the NUL in the text. The B is the last byte, at offset 3, so a match
    // would need a byte at offset 4, which the data does not have.
    tail.model.findNextValue(QString::fromLatin1("B\0", 2));
    EXPECT_EQ(tail.model.cursor(), 0u);
}

// Every hit of a text search over a real file, in order, against GNU grep.
TEST(BinaryEditModel, TextSearchAgreesWithGrep)
{
    // The test needs this file and a grep with Perl patterns on the machine; without the file it
    // fails at once instead of being skipped.
    const QString file = QStringLiteral("/usr/lib/x86_64-linux-gnu/crt1.o");
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(file, bytes)) << file.toStdString();
    const struct {
        const char* pattern;
        const char* grep;
    } cases[] = {{"ELF", "ELF"}, {"main", "main"}, {"\x01\x00\x00\x00", "\\x01\\x00\\x00\\x00"}, {"_start", "_start"}};
    for (const auto& c : cases) {
        // The pattern that starts with byte 1 contains NULs, so its length of 4 must be given; the
        // others end at their terminator.
        const QByteArray pattern = c.pattern[0] == 1 ? QByteArray(c.pattern, 4) : QByteArray(c.pattern);
        QProcess grep;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The C locale makes grep match single bytes instead of multibyte characters, as the model
        // does.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        grep.setProcessEnvironment(environment);
        // Prints each match on its own line after its byte offset, and treats the object file as
        // text so that grep does not merely report that a binary file matches.
        grep.start(QStringLiteral("grep"), {QStringLiteral("-obUaP"), QString::fromLatin1(c.grep), file});
        ASSERT_TRUE(grep.waitForFinished(10000));
        std::vector<uint32_t> expected;
        for (const QByteArray& line : grep.readAllStandardOutput().split('\n'))
            if (line.contains(':'))
                expected.push_back(line.left(line.indexOf(':')).toUInt());
        // Without a hit the loop below would not run, and two empty lists would compare equal.
        ASSERT_FALSE(expected.empty()) << c.grep;

        Editor editor(bytes);
        // From the last byte the first search wraps round, so the hits come in file order from the
        // start, as grep lists them.
        editor.model.moveCursor(bytes.size() - 1);
        std::vector<uint32_t> found;
        // Latin-1 maps every byte to the character with the same code, NULs included. The empty
        // text in the loop then repeats this search from the current hit.
        editor.model.findNextValue(QString::fromLatin1(pattern.constData(), pattern.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            found.push_back(editor.model.cursor());
            editor.model.findNextValue(QString());
        }
        if (pattern.size() == 1)
            continue;
        EXPECT_EQ(found, expected) << c.grep;
    }
}
