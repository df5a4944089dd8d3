// The line-based text pane: stream appending, line limits, removing text,
// escape sequences (gcc's coloured diagnostics among them), copying, scrolling
// with its contentsMoving signals, and finding.
#include "gui/lists/TextLogWidget.h"

#include "qtx/q3/Q3PopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// Reads the pane through its public row accessors. An empty pane gives an empty list, and a pane
// whose text ends in a line feed gives an empty string as its last entry, because the open last
// line counts as a row.
QStringList textLogLines(const TextLogWidget& pane, bool withEscapes = true)
{
    QStringList result;
    for (int row = 0; row < pane.lineCount(); ++row)
        result << (withEscapes ? pane.lineText(row) : pane.plainLineText(row));
    return result;
}

// A file that can't be opened gives an empty string, so the caller has to assert on the content
// before it compares anything. The bytes are decoded as UTF-8 because gcc's messages carry curly
// quotes, which a Latin-1 reading would turn into several characters each.
QString textLogGccOutput()
{
    // gcc -fdiagnostics-color=always -Wall -Wextra -c gcc-colours.c (GCC 12).
    QFile file(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gui/gcc-colours.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QImage textLogPaneImage(TextLogWidget& pane)
{
    QImage image(pane.viewport()->size(), QImage::Format_RGB32);
    // A pixel the pane leaves unpainted stays magenta, so it can't pass for the pane's background
    // colour in the probes.
    image.fill(Qt::magenta);
    pane.viewport()->render(&image);
    return image;
}

// How many pixels of the rectangle are within 40 of the colour per channel.
int textLogPixelsNear(const QImage& image, const QRect& area, const QColor& color)
{
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=. A
    // rectangle at top 0 with height 15 ends at 14 and gives 15 rows.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40 &&
                std::abs(pixel.blue() - color.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

// The last row stays open: text goes on from where the previous append stopped, and only a line
// feed starts a new row.
TEST(TextLogWidget, AppendIsAStream)
{
    TextLogWidget pane;
    QSignalSpy appended(&pane, &TextLogWidget::textAppended);
    pane.append(QStringLiteral("abc\n"));
    EXPECT_EQ(textLogLines(pane), QStringList({"abc", ""}));
    pane.append(QStringLiteral("def"));
    EXPECT_EQ(textLogLines(pane), QStringList({"abc", "def"}));
    pane.append(QString());
    // Three appends but two signals: an empty text is not reported.
    EXPECT_EQ(appended.count(), 2);
    pane.append(QStringLiteral("g\n\nh"));
    EXPECT_EQ(textLogLines(pane), QStringList({"abc", "defg", "", "h"}));
    ASSERT_EQ(appended.count(), 3);
    // The signal carries the text as it was handed in, line feeds included, not the rows it was
    // split into.
    EXPECT_EQ(appended.at(2).at(0).toString(), QStringLiteral("g\n\nh"));

    // A lone line feed on an empty pane: one empty row and the empty last line.
    TextLogWidget blank;
    blank.append(QStringLiteral("\n"));
    EXPECT_EQ(textLogLines(blank), QStringList({"", ""}));

    // appendLines works by rows, not as a stream: "x" doesn't join the open "h" but gets its own
    // row, and no empty row follows "y".
    pane.appendLines({QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(textLogLines(pane), QStringList({"abc", "defg", "", "h", "x", "y"}));
    pane.clear();
    // Clearing leaves no row at all, unlike a pane holding one empty line.
    EXPECT_EQ(pane.lineCount(), 0);
}

// Handing text over ends as appending a copy does, whichever way it takes,
// and leaves the text empty.
TEST(TextLogWidget, HandedOverTextEndsAsAppendedText)
{
    // The using declarations make the two taking calls public here so that the test can call them
    // directly.
    struct Pane : TextLogWidget {
        using TextLogWidget::appendLineTaking;
        using TextLogWidget::appendTaking;
    };
    // The pieces cover the cases where a shortcut could differ from a copy: an open line that is
    // joined later, a bare line feed, a feed inside the text, a colour sequence, a line far wider
    // than the rest, and a sequence cut between two pieces. Together they make 11 rows, so the
    // limit of 6 trims while they are being added.
    const QString texts[] = {QStringLiteral("plain line\n"), QStringLiteral("no end"),
                             QStringLiteral(" joins it\n"),  QStringLiteral("\n"),
                             QStringLiteral("two\nlines\n"), QStringLiteral("\x1b[31mred\x1b[0m\n"),
                             QStringLiteral("after red\n"),  QString(300, QLatin1Char('w')) + QLatin1Char('\n'),
                             QStringLiteral("open \x1b[1"),  QStringLiteral("m bold\n"),
                             QStringLiteral("last\n")};
    // lined gets the pieces that end a line without their line end.
    Pane taken;
    Pane lined;
    TextLogWidget copied;
    taken.setMaximumLines(6);
    lined.setMaximumLines(6);
    copied.setMaximumLines(6);
    for (const QString& text : texts) {
        QString piece = text;
        // A plain copy would share its storage with the array entry. Reserving gives the piece a
        // buffer of its own with spare room, so there is something the pane could take over.
        piece.reserve(text.size() + 8);
        taken.appendTaking(piece);
        QString line = text;
        line.reserve(text.size() + 8);
        if (line.endsWith(QLatin1Char('\n'))) {
            // appendLineTaking supplies the line end itself. "two\nlines\n" goes in as
            // "two\nlines", whose inner feed must still split, and "\n" goes in as an empty string
            // that must still end a line.
            line.chop(1);
            lined.appendLineTaking(line);
        } else {
            lined.appendTaking(line);
        }
        copied.append(text);
        EXPECT_TRUE(piece.isEmpty()) << qPrintable(text);
        EXPECT_TRUE(line.isEmpty()) << qPrintable(text);
        for (Pane* pane : {&taken, &lined}) {
            ASSERT_EQ(pane->lineCount(), copied.lineCount()) << qPrintable(text);
            EXPECT_EQ(pane->text(true), copied.text(true)) << qPrintable(text);
            EXPECT_EQ(pane->text(false), copied.text(false)) << qPrintable(text);
            // Width and scroll position are compared as well as the text, since a path that skips
            // the copy must still keep both up to date.
            EXPECT_EQ(pane->contentsWidth(), copied.contentsWidth()) << qPrintable(text);
            EXPECT_EQ(pane->contentsY(), copied.contentsY()) << qPrintable(text);
        }
    }
}

TEST(TextLogWidget, MaximumLinesTrimTheOldest)
{
    TextLogWidget pane;
    for (int i = 0; i < 10; ++i)
        pane.append(QStringLiteral("line %1\n").arg(i));
    // Ten finished lines and the open empty one after the last line feed.
    EXPECT_EQ(pane.lineCount(), 11);
    // A trimmed line's storage is reused: a copy taken before keeps its text.
    const QString held = pane.lineText(0);
    // The limit acts at once on rows already there, and the open empty row counts towards it,
    // which leaves room for just two finished lines.
    pane.setMaximumLines(3);
    EXPECT_EQ(textLogLines(pane), QStringList({"line 8", "line 9", ""}));
    EXPECT_EQ(held, QStringLiteral("line 0"));
    pane.append(QStringLiteral("reused\n"));
    EXPECT_EQ(textLogLines(pane), QStringList({"line 9", "reused", ""}));
    EXPECT_EQ(held, QStringLiteral("line 0"));
    pane.append(QStringLiteral("more\nlast"));
    EXPECT_EQ(textLogLines(pane), QStringList({"reused", "more", "last"}));
    // Inside an open bracket the limit holds too.
    pane.beginUpdate();
    pane.appendLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // Three rows and four more would make seven. The count is already back to 3 before endUpdate,
    // so the bracket doesn't put off the trimming.
    EXPECT_EQ(pane.lineCount(), 3);
    pane.endUpdate();
    EXPECT_EQ(textLogLines(pane), QStringList({"b", "c", "d"}));
    // Zero lifts the limit: the three rows stay and two are added.
    pane.setMaximumLines(0);
    pane.appendLines({QStringLiteral("e"), QStringLiteral("f")});
    EXPECT_EQ(pane.lineCount(), 5);
}

TEST(TextLogWidget, RemovingText)
{
    TextLogWidget pane;
    pane.append(QStringLiteral("abc\nde\nfg\n"));
    // Zero and negative counts must leave the text as it is.
    pane.removeLastLines(0);
    pane.removeTrailingText(0);
    pane.removeTrailingText(-3);
    EXPECT_EQ(textLogLines(pane), QStringList({"abc", "de", "fg", ""}));
    // The line end counts as one character.
    pane.removeTrailingText(2);
    EXPECT_EQ(textLogLines(pane), QStringList({"abc", "de", "f"}));
    // Counted back from the end: "f", the line end before it, then "e", which leaves "d" on the
    // second row.
    pane.removeTrailingText(3);
    EXPECT_EQ(textLogLines(pane), QStringList({"abc", "d"}));
    pane.removeLastLines(1);
    EXPECT_EQ(textLogLines(pane), QStringList({"abc"}));
    // Asking for more than there is stops at one empty row here, while removeLastLines below goes
    // down to no rows at all.
    pane.removeTrailingText(100);
    EXPECT_EQ(textLogLines(pane), QStringList({""}));
    // "x" lands in the empty row left above, so the pane holds two rows when ten are asked to go.
    pane.append(QStringLiteral("x\ny"));
    pane.removeLastLines(10);
    EXPECT_EQ(pane.lineCount(), 0);
}

TEST(TextLogWidget, EscapeSequencesDrawNothing)
{
    TextLogWidget pane;
    // Besides colours this has erase sequences, \x1b[K and \x1b[2J. They are swallowed like the
    // others and not carried out: the text before them stays.
    pane.append(QStringLiteral("\x1b[01;31m\x1b[Kerror: \x1b[m\x1b[Kx\n\x1b[4mu\x1b[24m \x1b[1mb\x1b[22m\x1b[2J!"));
    EXPECT_EQ(textLogLines(pane, false), QStringList({"error: x", "u b!"}));
    // The stored line keeps its sequences; they are left out only in the plain text.
    EXPECT_EQ(pane.lineText(0), QStringLiteral("\x1b[01;31m\x1b[Kerror: \x1b[m\x1b[Kx"));
    EXPECT_FALSE(pane.text(false).contains(QChar(27)));
    EXPECT_TRUE(pane.text(true).contains(QStringLiteral("\x1b[01;31m")));

    // A sequence split over two appends is still consumed.
    TextLogWidget split;
    split.append(QStringLiteral("a\x1b["));
    // Neither half is a sequence by itself. The first append's tail must be kept and read on from,
    // or "31m" would show up as text.
    split.append(QStringLiteral("31mb"));
    EXPECT_EQ(split.plainLineText(0), QStringLiteral("ab"));

    // Malformed and overlong sequences end: the lone ESC is dropped, a
    // sequence is given up after kMaxEscapeLength characters.
    TextLogWidget bad;
    // In the first row the character after ESC opens no sequence, so only ESC goes and "!" stays.
    // In the second, \x01 can't belong to a sequence: what came before it is dropped, and \x01
    // itself stays as text.
    bad.append(QStringLiteral("\x1b!x\n\x1b[12\x01y\n"));
    const QString digits(1000, QLatin1Char('1'));
    bad.append(QStringLiteral("\x1b[") + digits + QStringLiteral("mz"));
    EXPECT_EQ(bad.plainLineText(0), QStringLiteral("!x"));
    EXPECT_EQ(bad.plainLineText(1), QStringLiteral("\x01y"));
    // The third row holds ESC, "[", 1000 digits, "m" and "z", 1004 characters in all. The first
    // kMaxEscapeLength of them are swallowed and the rest is shown as text.
    EXPECT_EQ(bad.plainLineText(2).size(), 1000 + 4 - TextLogWidget::kMaxEscapeLength);
    EXPECT_TRUE(bad.plainLineText(2).endsWith(QStringLiteral("1mz")));
}

TEST(TextLogWidget, GccColourOutput)
{
    const QString output = textLogGccOutput();
    // Makes sure the sample was read and really is coloured; otherwise the checks for leftovers
    // below would pass on nothing.
    ASSERT_TRUE(output.contains(QStringLiteral("\x1b[01;31m\x1b[K")));
    TextLogWidget pane;
    pane.append(output);
    const QStringList plain = textLogLines(pane, false);
    // Each line feed ends a row and one open row follows the last of them.
    ASSERT_EQ(plain.size(), output.count(QLatin1Char('\n')) + 1);
    EXPECT_EQ(plain.at(1), QStringLiteral("colours.c:6:21: error: expected \u2018;\u2019 before \u2018}\u2019 token"));
    EXPECT_EQ(plain.at(2), QStringLiteral("    6 |     return value * 2"));
    for (const QString& line : plain) {
        EXPECT_FALSE(line.contains(QChar(27))) << line.toStdString();
        // "[K" and "01;3" are what would remain if only the ESC were dropped and not the whole
        // sequence.
        EXPECT_FALSE(line.contains(QStringLiteral("[K"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("01;3"))) << line.toStdString();
    }

    // The compiler of this machine, as it writes now.
    QProcess gcc;
    // The output goes to a pipe, where gcc would not colour by itself, so colour is forced. With
    // -fsyntax-only no object file is written.
    gcc.start(QStringLiteral("gcc"),
              {QStringLiteral("-fdiagnostics-color=always"), QStringLiteral("-Wall"), QStringLiteral("-fsyntax-only"),
               QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gui/gcc-colours.c")});
    // Also fails when gcc can't be started. The exit code is not looked at, since the source is
    // meant to give an error.
    ASSERT_TRUE(gcc.waitForFinished(20000));
    const QString live = QString::fromUtf8(gcc.readAllStandardError());
    ASSERT_TRUE(live.contains(QStringLiteral("\x1b[01;31m\x1b[K"))) << live.toStdString();
    TextLogWidget livePane;
    livePane.append(live);
    const QString livePlain = livePane.text(false);
    EXPECT_FALSE(livePlain.contains(QChar(27)));
    // The match starts at the line number because the file name before it depends on where the
    // test data lies.
    EXPECT_TRUE(livePlain.contains(QStringLiteral(":6:21: error: expected"))) << livePlain.toStdString();
    EXPECT_TRUE(livePlain.contains(QStringLiteral(":5:9: warning: unused variable"))) << livePlain.toStdString();
}

// Draws known sequences into an image and probes it by character cell. Blank cells are compared
// exactly at one pixel; glyphs are only counted for pixels near a colour, because smoothed edges
// blend with the background.
TEST(TextLogWidget, ColoursByPixelProbe)
{
    TextLogWidget pane;
    pane.resize(300, 120);
    pane.show();
    // The first argument is the colour number, the second chooses the normal (0) or the intense
    // (1) entry.
    pane.setPaletteColor(2, 0, QColor(0, 200, 0));
    pane.setPaletteColor(9, 0, Qt::blue); // ignored
    // Twenty characters in groups of four, by column: 0 red background, 4 default, 8 normal red,
    // 12 intense red, 16 green. The 22 switches intensity off again, so the green comes from entry
    // (2, 0), set above.
    pane.append(QStringLiteral("\x1b[41m    \x1b[0m    \x1b[31mXXXX\x1b[1;31mXXXX\x1b[22;32mXXXX"));
    EXPECT_EQ(pane.paletteColor(0, 0), pane.palette().color(QPalette::Text));
    EXPECT_EQ(pane.paletteColor(7, 1), pane.palette().color(QPalette::Base));
    EXPECT_EQ(pane.paletteColor(2, 0), QColor(0, 200, 0));
    const QImage image = textLogPaneImage(pane);
    const int advance = pane.fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const int height = pane.lineHeight();
    // Text starts 2 pixels from the viewport's left edge, so cells(8, 4) starts at 2 + 8 * advance
    // and is four characters wide.
    auto cells = [&](int from, int count) { return QRect(2 + from * advance, 0, count * advance, height); };
    // Background 41: red cells; then the default background.
    EXPECT_EQ(image.pixelColor(2 + advance, height / 2), pane.paletteColor(1, 0));
    EXPECT_EQ(image.pixelColor(2 + 5 * advance, height / 2), pane.palette().color(QPalette::Base));
    EXPECT_GT(textLogPixelsNear(image, cells(8, 4), pane.paletteColor(1, 0)), 5);
    EXPECT_GT(textLogPixelsNear(image, cells(12, 4), pane.paletteColor(1, 1)), 5);
    // Shows that intensity chooses another entry: the normal red text has no pixel near the
    // intense red.
    EXPECT_EQ(textLogPixelsNear(image, cells(8, 4), pane.paletteColor(1, 1)), 0);
    EXPECT_GT(textLogPixelsNear(image, cells(16, 4), QColor(0, 200, 0)), 5);
    // Nothing drawn past the text.
    EXPECT_EQ(textLogPixelsNear(image, QRect(2 + 21 * advance, 0, 40, height), pane.palette().color(QPalette::Text)),
              0);

    // An invalid colour clears the entry.
    pane.setPaletteColor(2, 0, QColor());
    EXPECT_NE(pane.paletteColor(2, 0), QColor(0, 200, 0));

    // The background index is drawn with the pane's own brush, the viewport
    // around the text among it.
    struct GreyPane : TextLogWidget {
        QBrush backgroundBrush() const override { return QColor(224, 224, 224); }
    } grey;
    grey.resize(300, 120);
    grey.show();
    // Two blanks on 41 and two on 47; column 3 is thus a blank on background 7. The cell width and
    // line height measured on the first pane are used again, as both panes have the default font.
    grey.append(QStringLiteral("\x1b[41m  \x1b[47m  \x1b[m"));
    // Until a background index is set, 47 is painted from the palette and not with the overridden
    // brush.
    EXPECT_EQ(textLogPaneImage(grey).pixelColor(2 + 3 * advance, height / 2), grey.palette().color(QPalette::Base));
    grey.setBackgroundIndex(7);
    const QImage greyImage = textLogPaneImage(grey);
    EXPECT_EQ(greyImage.pixelColor(2 + advance, height / 2), grey.paletteColor(1, 0));
    EXPECT_EQ(greyImage.pixelColor(2 + 3 * advance, height / 2), QColor(224, 224, 224));
    // A point well to the right of and below the one short line.
    EXPECT_EQ(greyImage.pixelColor(200, 100), QColor(224, 224, 224));
}

TEST(TextLogWidget, LinesBreakAtTheBound)
{
    TextLogWidget pane;
    // No line feed is in the text: the pane itself breaks the line, and the 100 characters over
    // the bound go on in a new row.
    pane.append(QString(TextLogWidget::kMaxLineLength + 100, QLatin1Char('a')));
    ASSERT_EQ(pane.lineCount(), 2);
    EXPECT_EQ(pane.lineText(0).size(), TextLogWidget::kMaxLineLength);
    EXPECT_EQ(pane.lineText(1).size(), 100);
    // Character by character, as a terminal peer sends them.
    TextLogWidget slow;
    // The bound has to count what the open line already holds, not just the length of the text
    // handed in. The one character too many opens the second row.
    for (int i = 0; i < TextLogWidget::kMaxLineLength + 1; ++i)
        slow.append(QStringLiteral("b"));
    EXPECT_EQ(slow.lineCount(), 2);
    EXPECT_EQ(slow.lineText(1), QStringLiteral("b"));
}

TEST(TextLogWidget, CopyWithAndWithoutEscapes)
{
    TextLogWidget pane;
    pane.append(QStringLiteral("\x1b[31mred\x1b[m plain\nsecond"));
    pane.selectAll();
    pane.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\x1b[31mred\x1b[m plain\nsecond"));
    // The setting acts at copy time: the same selection, not made again, now gives plain text.
    pane.setCopyWithEscapes(false);
    pane.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("red plain\nsecond"));
    // A part of a row, by columns of the text without escapes.
    pane.setCopyWithEscapes(true);
    // Point 0 is the start and point 1 the end, which is exclusive. In "red plain" columns 1 to 4
    // are "ed p"; the reset lying between them is copied along, while the red sequence before
    // column 1 is not.
    pane.setSelectionPoint(0, 0, 1);
    pane.setSelectionPoint(1, 0, 5);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("ed\x1b[m p"));
    // Row 7 doesn't exist, so the point moves to the end of the text, although column 0 was asked
    // for.
    pane.setSelectionPoint(1, 7, 0);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("ed\x1b[m plain\nsecond"));

    Q3PopupMenu menu;
    pane.addContextMenuItems(&menu);
    QStringList texts;
    for (int i = 0; i < menu.count(); ++i)
        texts << menu.text(menu.idAt(i));
    // The separator reads as an empty text. Paste, at index 1, is present but disabled in this
    // pane.
    EXPECT_EQ(texts, QStringList({"&Copy", "&Paste", "Clea&r", "", "Select &All"}));
    EXPECT_FALSE(menu.isItemEnabled(menu.idAt(1)));
}

TEST(TextLogWidget, ContentsPosClampsAndReportsInOrder)
{
    TextLogWidget pane;
    // With both bars off, no bar takes height from the viewport, and the size below gives exactly
    // ten rows.
    pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane.resize(200, 10 * pane.lineHeight() + 2 * pane.frameWidth());
    pane.show();
    ASSERT_EQ(pane.visibleLineCount(), 10);
    for (int i = 0; i < 30; ++i)
        pane.append(QStringLiteral("%1 %2\n").arg(i).arg(QString(60, QLatin1Char('w'))));
    // 31 lines, 10 visible: following the end.
    EXPECT_EQ(pane.contentsY(), 21);
    EXPECT_TRUE(pane.isAtEnd());
    const int spare = pane.contentsWidth() - pane.visibleWidth();
    ASSERT_GT(spare, 0);

    QSignalSpy moving(&pane, &TextLogWidget::contentsMoving);
    // Hands out the moves since the last call and empties the spy. A bare moves() further down
    // just throws away what the set-up step reported.
    auto moves = [&moving]() {
        QList<QPair<int, int>> result;
        for (const QList<QVariant>& arguments : moving)
            result << qMakePair(arguments.at(0).toInt(), arguments.at(1).toInt());
        moving.clear();
        return result;
    };
    using Moves = QList<QPair<int, int>>;
    pane.setContentsPos(40, 5);
    // One call gives two signals, x first: the first still has the old y of 21, the second both
    // new values.
    EXPECT_EQ(moves(), Moves({{40, 21}, {40, 5}}));
    EXPECT_FALSE(pane.isAtEnd());
    pane.setContentsPos(40, 5);
    EXPECT_EQ(moves(), Moves());
    pane.setContentsPos(-7, -3);
    EXPECT_EQ(moves(), Moves({{0, 5}, {0, 0}}));
    pane.setContentsPos(100000, 100000);
    // x ends at one pixel more than the width that doesn't fit, y at 31 rows less 10 visible.
    EXPECT_EQ(moves(), Moves({{spare + 1, 0}, {spare + 1, 21}}));
    EXPECT_TRUE(pane.isAtEnd());
    EXPECT_EQ(pane.contentsX(), spare + 1);

    // Not at the end: appending does not scroll.
    pane.setContentsPos(0, 3);
    moves();
    pane.append(QStringLiteral("more\n"));
    EXPECT_EQ(pane.contentsY(), 3);
    EXPECT_EQ(moves(), Moves());
    // Back at the end it follows, and says so.
    pane.setContentsPos(0, 1000);
    moves();
    pane.append(QStringLiteral("again\n"));
    EXPECT_EQ(pane.contentsY(), 23);
    // 33 rows less 10 visible is 23. The jump is reported once, since x doesn't change.
    EXPECT_EQ(moves(), Moves({{0, 23}}));
    pane.setFollowEnd(false);
    pane.append(QStringLiteral("still\n"));
    // 34 rows would allow 24. The pane was at the end, but with following off it stays.
    EXPECT_EQ(pane.contentsY(), 23);

    // Content narrower than the view: x is always 0.
    TextLogWidget narrow;
    narrow.resize(400, 100);
    narrow.show();
    narrow.append(QStringLiteral("short"));
    QSignalSpy narrowMoving(&narrow, &TextLogWidget::contentsMoving);
    narrow.setContentsPos(50, 0);
    EXPECT_EQ(narrow.contentsX(), 0);
    EXPECT_EQ(narrowMoving.count(), 0);

    // Page keys scroll a page.
    pane.setContentsPos(0, 20);
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(&pane, &pageUp);
    // From 20 to 11 is nine rows, one less than are visible, so one row stays in view across the
    // page.
    EXPECT_EQ(pane.contentsY(), 11);
}

// The line height and character width follow a change of font.
TEST(TextLogWidget, MetricsFollowTheFont)
{
    TextLogWidget pane;
    pane.append(QString(40, QLatin1Char('w')));
    const int height = pane.lineHeight();
    const int width = pane.contentsWidth();
    QFont bigger = pane.font();
    bigger.setPointSize(bigger.pointSize() * 3);
    pane.setFont(bigger);
    EXPECT_EQ(pane.lineHeight(), QFontMetrics(bigger).lineSpacing());
    EXPECT_GT(pane.lineHeight(), height);
    // The width is counted in cells as wide as an "M", whatever the characters are, plus 4 pixels.
    EXPECT_EQ(pane.contentsWidth(), 40 * QFontMetrics(bigger).horizontalAdvance(QLatin1Char('M')) + 4);
    EXPECT_GT(pane.contentsWidth(), width);
}

TEST(TextLogWidget, FindSelectsAndScrolls)
{
    TextLogWidget pane;
    pane.resize(300, 5 * pane.lineHeight() + 2 * pane.frameWidth());
    pane.show();
    // Only row 30 ends in "words"; all others end in "wordsx". The sequences around "warning" must
    // not get in the way of a match.
    for (int i = 0; i < 40; ++i)
        pane.append(QStringLiteral("row %1 \x1b[31mwarning\x1b[m: words%2\n").arg(i).arg(i == 30 ? "" : "x"));
    pane.setContentsPos(0, 0);
    pane.setCaretPosition(2, 0);
    // The flags are backwards, then whole words. The search starts at the caret, so a match on the
    // caret's own row counts.
    EXPECT_TRUE(pane.find(QRegExp(QStringLiteral("warning")), false, false));
    EXPECT_EQ(pane.caretLine(), 2);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("warning"));
    // Whole words only: "words" alone is on row 30.
    EXPECT_TRUE(pane.find(QRegExp(QStringLiteral("words")), false, true));
    EXPECT_EQ(pane.caretLine(), 30);
    EXPECT_LE(pane.contentsY(), 30);
    EXPECT_GT(pane.contentsY() + pane.visibleLineCount(), 30);
    // Backwards from row 30, rows 19 down to 10 come first. Without the \b, "row 1" would already
    // match in "row 19".
    EXPECT_TRUE(pane.find(QRegExp(QStringLiteral("row 1\\b")), true, false));
    EXPECT_EQ(pane.caretLine(), 1);
    EXPECT_FALSE(pane.find(QRegExp(QStringLiteral("absent")), false, false));
}

// The widest line and the scroll bars follow every kind of edit: random
// appends (with and without line ends), removals, limits and clears, each
// checked against the width and ranges worked out from the lines themselves.
TEST(TextLogWidget, WidthAndScrollBarsFollowRandomEdits)
{
    TextLogWidget pane;
    pane.resize(300, 8 * pane.lineHeight() + 2 * pane.frameWidth());
    pane.show();
    const int advance = QFontMetrics(pane.font()).horizontalAdvance(QLatin1Char('M'));
    quint32 seed = 12345;
    auto next = [&seed](int bound) {
        // A small generator with unsigned wrap-around and a fixed seed, so a failing step can be
        // reached again. The low bits of such a generator repeat quickly, which is why next()
        // shifts them out. The bound must be above zero.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(bound));
    };
    for (int step = 0; step < 3000; ++step) {
        // Out of 100: 55 appends, 20 character removals, 10 row removals, 10 limit changes, 2
        // clears and 3 bracketed edits.
        const int op = next(100);
        if (op < 55) {
            QString text(next(90), QLatin1Char('a' + next(26)));
            if (next(2))
                text.insert(next(text.size() + 1), QLatin1Char('\n'));
            pane.append(text);
        } else if (op < 75) {
            pane.removeTrailingText(1 + next(40));
        } else if (op < 85) {
            pane.removeLastLines(1 + next(3));
        } else if (op < 95) {
            // One time in four the limit is lifted, otherwise it is 1 to 30.
            pane.setMaximumLines(next(4) == 0 ? 0 : 1 + next(30));
        } else if (op < 97) {
            pane.clear();
        } else {
            pane.beginUpdate();
            // A line that may be the widest is added and shortened again inside one bracket, so
            // the width after endUpdate must come from what is left and not from the widest line
            // seen meanwhile.
            pane.append(QStringLiteral("\n") + QString(next(200), QLatin1Char('w')));
            pane.removeTrailingText(next(150));
            pane.endUpdate(TextLogWidget::UpdateScroll);
        }
        int widest = 0;
        for (int row = 0; row < pane.lineCount(); ++row)
            widest = std::max(widest, pane.plainLineText(row).size());
        // The widest line is worked out afresh from the plain rows, so a stale width shows at the
        // step that caused it. With no rows the width is 4.
        ASSERT_EQ(pane.contentsWidth(), widest * advance + 4) << "step " << step;
        const int spare = pane.contentsWidth() - pane.visibleWidth();
        // If 50 pixels don't fit, the maximum is 51; if everything fits, it is 0.
        ASSERT_EQ(pane.horizontalScrollBar()->maximum(), spare > 0 ? spare + 1 : 0) << "step " << step;
        ASSERT_EQ(pane.verticalScrollBar()->maximum(), std::max(0, pane.lineCount() - pane.visibleLineCount()))
            << "step " << step;
        ASSERT_EQ(pane.verticalScrollBar()->value(), pane.contentsY()) << "step " << step;
        ASSERT_EQ(pane.horizontalScrollBar()->value(), pane.contentsX()) << "step " << step;
    }
}

// A pane filled, scrolled and narrowed while hidden shows its bars as if it
// had been shown all along, from the first paint on.
TEST(TextLogWidget, AHiddenPanesBarsAreUpToDateWhenItShows)
{
    QWidget window;
    window.resize(320, 240);
    TextLogWidget pane(&window);
    pane.resize(300, 8 * pane.lineHeight() + 2 * pane.frameWidth());
    // Shown once before hiding, so the pane has been laid out and its bars have had a state that
    // could go stale.
    window.show();
    QApplication::processEvents();
    window.hide();
    for (int i = 0; i < 40; ++i)
        pane.append(QStringLiteral("line %1 ").arg(i) + QString(80, QLatin1Char('x')) + QLatin1Char('\n'));
    // Moves away from the end while hidden, so the next append must leave the position at row 10.
    pane.setContentsPos(5, 10);
    pane.append(QStringLiteral("last"));
    window.show();
    const QScrollBar* vertical = pane.verticalScrollBar();
    const QScrollBar* horizontal = pane.horizontalScrollBar();
    // Checked before events are processed: the bars must be there as soon as show() returns, not
    // after a later update.
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_TRUE(horizontal->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(vertical->maximum(), pane.lineCount() - pane.visibleLineCount());
    EXPECT_EQ(vertical->value(), 10);
    EXPECT_EQ(pane.contentsY(), 10);
    EXPECT_EQ(horizontal->maximum(), pane.contentsWidth() - pane.visibleWidth() + 1);
    EXPECT_EQ(horizontal->value(), 5);
    // Emptied while hidden: no bars when it shows again.
    window.hide();
    pane.clear();
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_EQ(vertical->maximum(), 0);
    EXPECT_EQ(horizontal->maximum(), 0);
}

// A bar shows once its range opens and stays while the range grows line by
// line; it goes when the lines go.
TEST(TextLogWidget, TheVerticalBarShowsWhileTheLinesOverflow)
{
    TextLogWidget pane;
    pane.resize(300, 8 * pane.lineHeight() + 2 * pane.frameWidth());
    pane.show();
    QApplication::processEvents();
    EXPECT_FALSE(pane.verticalScrollBar()->isVisible());
    for (int i = 0; i < 40; ++i) {
        pane.append(QStringLiteral("line %1\n").arg(i));
        // Lets the events of each append run, so the bar goes through every step of its growing
        // range and not just the last one.
        QApplication::processEvents();
    }
    EXPECT_TRUE(pane.verticalScrollBar()->isVisible());
    EXPECT_EQ(pane.verticalScrollBar()->maximum(), pane.lineCount() - pane.visibleLineCount());
    EXPECT_EQ(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
    // Dragging the bar moves the pane, and the next append leaves it there.
    pane.verticalScrollBar()->setValue(3);
    EXPECT_EQ(pane.contentsY(), 3);
    pane.append(QStringLiteral("more"));
    EXPECT_EQ(pane.contentsY(), 3);
    EXPECT_EQ(pane.verticalScrollBar()->value(), 3);
    pane.clear();
    QApplication::processEvents();
    EXPECT_FALSE(pane.verticalScrollBar()->isVisible());
}

// textAppended reaches every receiver however it was connected, and the
// ones left after another receiver went away or disconnected.
TEST(TextLogWidget, AppendedTextReachesTheReceiversThereAre)
{
    TextLogWidget pane;
    pane.append(QStringLiteral("before anyone listens\n"));
    QStringList heard;
    // The lambda's connection lives as long as this object; resetting the pointer destroys it, and
    // Qt then drops the connection.
    auto context = std::make_unique<QObject>();
    QObject::connect(&pane, &TextLogWidget::textAppended, context.get(),
                     [&heard](const QString& text) { heard << QStringLiteral("lambda:") + text; });
    QSignalSpy spy(&pane, &TextLogWidget::textAppended);
    pane.append(QStringLiteral("one"));
    EXPECT_EQ(heard, QStringList({"lambda:one"}));
    context.reset();
    pane.append(QStringLiteral("two"));
    // "two" reached the spy but no longer the lambda.
    EXPECT_EQ(heard.size(), 1);
    auto stringConnected = std::make_unique<QSignalSpy>(&pane, SIGNAL(textAppended(QString)));
    // With null for signal, receiver and method, this cuts everything connected to the pane's
    // signals, both spies included.
    QObject::disconnect(&pane, nullptr, nullptr, nullptr);
    pane.append(QStringLiteral("three"));
    // "one" and "two"; "three" came after the disconnect.
    EXPECT_EQ(spy.size(), 2) << "disconnected with everything else";
    EXPECT_EQ(stringConnected->size(), 0);
    // A connection made after the full disconnect must be served again.
    QSignalSpy again(&pane, &TextLogWidget::textAppended);
    pane.append(QStringLiteral("four"));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.at(0).at(0).toString(), QStringLiteral("four"));
}
