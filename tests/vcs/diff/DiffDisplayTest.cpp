// The difference view: aligned rows with their colours and records, marked
// characters, stepping through differences, context menus, scrolling in
// step and both arrangements; compared texts that carry escapes, and lines
// too long to mark.
#include "DiffViewTestSupport.h"

#include "tests/vcs/linediff/DiffOracles.h"

#include "GuiTestSupport.h"
#include "Sanitizers.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace difftest;

// Runs of blanks count as one separator, so an empty line can't be written this way, and an empty
// text gives an empty list.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Numbering starts at 1, so index i holds number i + 1: index 9999 is "line10000".
QStringList numberedLines(int count, const QString& stem = QStringLiteral("line"))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << stem + QString::number(i);
    return lines;
}

TEST(DiffDisplay, IdenticalListsAreNumberedAndNoted)
{
    DiffDisplayWidget display;
    // Attached before the comparison, because the note is sent while compare runs and not later
    // from the event loop.
    QSignalSpy notes(&display, &DiffDisplayWidget::note);
    display.compare(words("A B C"), words("A B C"));
    EXPECT_EQ(display.statusText(), QStringLiteral("Files are identical"));
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.at(0).at(0).toString(), QStringLiteral("Files are identical"));
    for (DiffTextView* pane : {display.leftPane(), display.rightPane()}) {
        EXPECT_EQ(paneRows(*pane), QStringList({"1:30:A", "2:30:B", "3:30:C"}));
        // The raw row has the number right-aligned in four columns, a blank, the colour escape,
        // the text and a closing escape back to 30.
        EXPECT_EQ(pane->lineText(0), QStringLiteral("   1 \x1b[30mA\x1b[30m"));
        const QStringList entries = menuEntries(pane);
        EXPECT_FALSE(entries.contains(QStringLiteral("&Locate Difference")));
        EXPECT_FALSE(entries.contains(QStringLiteral("&Next Difference")));
        EXPECT_FALSE(entries.contains(QStringLiteral("&Keep Change")));
    }
    EXPECT_EQ(display.differenceCount(), 0);
    // A pass through the event loop must not repeat the note: with no differences there is nothing
    // to locate afterwards.
    QApplication::processEvents();
    EXPECT_EQ(notes.count(), 1);
}

// Each case holds one difference, so its rows, colour and the singular wording of the status can
// be checked by index 0.
TEST(DiffDisplay, RowsAlignWithFillersAndColours)
{
    struct Case {
        const char* name;
        QStringList first;
        QStringList second;
        QStringList left;
        QStringList right;
        // Half-open range of display rows, counted from 0 and including fillers: {1, 4} covers
        // rows 1, 2 and 3.
        QPair<qint32, qint32> rows;
        QColor color;
    };
    // Surplus lines take the colour of their kind: 32 for inserted, 34 for deleted, 31 for
    // changed. In "three against one", P and S share row 1 and stay at 30, since their characters
    // are marked instead; Q and R have no partner, so they are shown at 31 opposite two fillers,
    // and the record spans rows 1 to 3.
    const Case cases[] = {
        {"inserted at the top",
         words("A B"),
         words("X A B"),
         {"", "1:30:A", "2:30:B"},
         {"1:32:X", "2:30:A", "3:30:B"},
         {0, 1},
         Qt::darkGreen},
        {"deleted at the top",
         words("X Y A"),
         words("A"),
         {"1:34:X", "2:34:Y", "3:30:A"},
         {"", "", "1:30:A"},
         {0, 2},
         Qt::blue},
        {"inserted inside",
         words("A B"),
         words("A X Y B"),
         {"1:30:A", "", "", "2:30:B"},
         {"1:30:A", "2:32:X", "3:32:Y", "4:30:B"},
         {1, 3},
         Qt::darkGreen},
        {"deleted inside",
         words("A X B"),
         words("A B"),
         {"1:30:A", "2:34:X", "3:30:B"},
         {"1:30:A", "", "2:30:B"},
         {1, 2},
         Qt::blue},
        {"three against one",
         words("A P Q R B"),
         words("A S B"),
         {"1:30:A", "2:30:P", "3:31:Q", "4:31:R", "5:30:B"},
         {"1:30:A", "2:30:S", "", "", "3:30:B"},
         {1, 4},
         Qt::red},
        {"one against three",
         words("A P B"),
         words("A S T U B"),
         {"1:30:A", "2:30:P", "", "", "3:30:B"},
         {"1:30:A", "2:30:S", "3:31:T", "4:31:U", "5:30:B"},
         {1, 4},
         Qt::red},
        {"deleted at the end", words("A B"), words("A"), {"1:30:A", "2:34:B"}, {"1:30:A", ""}, {1, 2}, Qt::blue},
    };
    for (const Case& c : cases) {
        DiffDisplayWidget display;
        display.compare(c.first, c.second);
        EXPECT_EQ(paneRows(*display.leftPane()), c.left) << c.name;
        EXPECT_EQ(paneRows(*display.rightPane()), c.right) << c.name;
        ASSERT_EQ(display.differenceCount(), 1) << c.name;
        EXPECT_EQ(display.differenceRows(0), c.rows) << c.name;
        EXPECT_EQ(display.differenceColor(0), c.color) << c.name;
        EXPECT_EQ(display.statusText(), QStringLiteral("Files have 1 difference")) << c.name;
    }
}

// Random versions of a text: both panes have the same rows, each shows its
// lines once and in order, and rows outside the records agree.
TEST(DiffDisplay, RandomVersionsStayAligned)
{
    // The fixed seed makes each run produce the same texts, so the round number in a failure is
    // enough to find the case again.
    std::mt19937 random(102);
    // Six letters over as many as 29 lines repeat often, which gives the comparison many equal
    // lines to choose between when it aligns the sides.
    const QStringList alphabet = words("a b c d e f");
    for (int round = 0; round < 300; ++round) {
        QStringList first;
        for (int i = int(random() % 30); i > 0; --i)
            first << alphabet.at(int(random() % 6));
        QStringList second = first;
        for (int edits = int(random() % 6); edits > 0; --edits) {
            // An empty list would mean a remainder by zero, so position 0 is used for it.
            // Otherwise the position is below the size, and an insertion goes before an existing
            // line.
            const int at = second.isEmpty() ? 0 : int(random() % unsigned(second.size()));
            // Both conditions are needed: once the list is empty, an edit that drew a removal
            // falls through to an insertion.
            if (random() % 2 && !second.isEmpty())
                second.removeAt(at);
            else
                second.insert(at, alphabet.at(int(random() % 6)));
        }
        DiffDisplayWidget display;
        display.compare(first, second);
        const QStringList left = paneRows(*display.leftPane());
        const QStringList right = paneRows(*display.rightPane());
        ASSERT_EQ(left.size(), right.size()) << round;
        // One flag per display row, set for rows covered by a difference. The range is checked
        // against the row count before the flags are written, since a longer one would index past
        // the vector.
        QVector<bool> inRecord(left.size(), false);
        for (int d = 0; d < display.differenceCount(); ++d) {
            const auto rows = display.differenceRows(d);
            ASSERT_LE(rows.second, left.size()) << round;
            for (int row = rows.first; row < rows.second; ++row)
                inRecord[row] = true;
        }
        // Recovers the original lines from a pane: fillers are empty and skipped, and the section
        // from field 2 to the end keeps the text whole even if it holds a colon.
        auto shownLines = [](const QStringList& rows) {
            QStringList lines;
            for (const QString& row : rows) {
                if (!row.isEmpty())
                    lines << row.section(QLatin1Char(':'), 2);
            }
            return lines;
        };
        EXPECT_EQ(shownLines(left), first) << round;
        EXPECT_EQ(shownLines(right), second) << round;
        // Only the texts are compared here, because line numbers on the two sides drift apart
        // after an insertion or deletion: "1:30:A" may stand opposite "2:30:A".
        for (int row = 0; row < left.size(); ++row) {
            if (!inRecord[row]) {
                EXPECT_EQ(left.at(row).section(QLatin1Char(':'), 2), right.at(row).section(QLatin1Char(':'), 2))
                    << round << " row " << row;
            }
        }
    }
}

TEST(DiffDisplay, StatusCountsAndLegend)
{
    DiffDisplayWidget display;
    // A against X is a change, C is missing on the right and F is added at the end, so one
    // difference of each kind makes the three.
    display.compare(words("A B C D E"), words("X B D E F"));
    EXPECT_EQ(display.statusText(), QStringLiteral("Files have 3 differences"));

    const struct {
        QString text;
        QColor color;
    } legend[] = {{QStringLiteral("\u25a0 Deleted"), Qt::blue},
                  {QStringLiteral("\u25a0 Changed"), Qt::red},
                  {QStringLiteral("\u25a0 Inserted"), Qt::darkGreen}};
    display.resize(600, 300);
    for (const auto& entry : legend) {
        QLabel* label = nullptr;
        for (QLabel* candidate : display.findChildren<QLabel*>()) {
            if (candidate->text() == entry.text)
                label = candidate;
        }
        ASSERT_NE(label, nullptr) << entry.text.toStdString();
        // Paints the label alone on white and looks for its colour in the result, so the check
        // covers what is drawn and not just the text. The tolerance admits pixels that smoothing
        // has shifted a little, and more than ten must match.
        QImage image(label->sizeHint(), QImage::Format_RGB32);
        image.fill(Qt::white);
        label->render(&image);
        EXPECT_GT(pixelsNear(image, image.rect(), entry.color, 30), 10) << entry.text.toStdString();
    }
}

TEST(DiffDisplay, LineNumbersPastFourDigitsWidenTheField)
{
    QStringList second = numberedLines(10001);
    second[9999] = QStringLiteral("changed");
    DiffDisplayWidget display;
    display.compare(numberedLines(10001), second);
    EXPECT_TRUE(display.leftPane()->lineText(0).startsWith(QStringLiteral("   1 \x1b[")));
    EXPECT_TRUE(display.leftPane()->lineText(9998).startsWith(QStringLiteral(" 9999 \x1b[")));
    EXPECT_TRUE(display.rightPane()->lineText(9999).startsWith(QStringLiteral(" 10000 \x1b[")));
    EXPECT_EQ(display.rightPane()->plainLineText(10000), QStringLiteral(" 10001 line10001"));
}

TEST(DiffDisplay, ChangedCharactersAreMarked)
{
    DiffDisplayWidget display;
    display.resize(800, 200);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    // Read before the first difference is located, which selects its rows.
    display.compare({QStringLiteral("abcdef")}, {QStringLiteral("abXdef")});
    // A character missing on the other side is set to 31 and the text returns to 30 after it. On
    // the right the mark also switches the background, 45 at its start and 47 at its end.
    EXPECT_EQ(display.leftPane()->lineText(0), QStringLiteral("   1 \x1b[30mab\x1b[31mc\x1b[30mdef\x1b[30m"));
    EXPECT_EQ(display.rightPane()->lineText(0),
              QStringLiteral("   1 \x1b[30mab\x1b[31m\x1b[45mX\x1b[30m\x1b[47mdef\x1b[30m"));

    // "   1 " takes five columns: the changed character is column 7.
    const QColor red(224, 0, 0);
    // Pink is how background 45 is painted and grey how 47 is, so the pixels tell whether the mark
    // ends where the escapes say it does.
    const QColor pink(255, 192, 192);
    const QColor grey(224, 224, 224);
    const QImage left = paneImage(*display.leftPane());
    const QImage right = paneImage(*display.rightPane());
    // Columns count from 0: the prefix fills 0 to 4, a is 5, b is 6 and the changed character is
    // 7. Its neighbours, 6 on the left and 8 on the right, show that the mark doesn't spill over.
    const QRect changedLeft = characterCell(*display.leftPane(), 0, 7);
    const QRect changedRight = characterCell(*display.rightPane(), 0, 7);
    const QRect after = characterCell(*display.rightPane(), 0, 8);
    EXPECT_GT(pixelsNear(left, changedLeft, red, 40), 3);
    EXPECT_EQ(pixelsNear(left, characterCell(*display.leftPane(), 0, 6), red, 40), 0);
    EXPECT_GT(pixelsNear(right, changedRight, red, 40), 3);
    // The glyph covers part of the cell, so a third of its area in the background colour is asked
    // for, not all of it.
    EXPECT_GT(pixelsNear(right, changedRight, pink), changedRight.width() * changedRight.height() / 3);
    EXPECT_EQ(pixelsNear(right, after, pink), 0);
    EXPECT_GT(pixelsNear(right, after, grey), after.width() * after.height() / 3);
    gui::saveScreenshot(&display);
}

// An insertion or deletion at a line's start has its insertion point before
// the first unit (position 0): the other side shows its text once.
TEST(DiffDisplay, CharactersInsertedOrDeletedAtTheStartAreMarkedOnce)
{
    // One character outside the basic plane, held by QString as two UTF-16 units; a mark before or
    // around it has to count both.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Expected rows without the shared number prefix and the closing escape, which the loop adds.
    // With "abc" against "Xabc" the left row carries no mark at all and the right row marks X
    // alone.
    const struct {
        QString first;
        QString second;
        QString left;
        QString right;
    } cases[] = {
        {"abc", "Xabc", "abc", "\x1b[31m\x1b[45mX\x1b[30m\x1b[47mabc"},
        {"XYabc", "abc", "\x1b[31mXY\x1b[30mabc", "abc"},
        {grin + "b", "b", "\x1b[31m" + grin + "\x1b[30mb", "b"},
        {"b", grin + "b", "b", "\x1b[31m\x1b[45m" + grin + "\x1b[30m\x1b[47mb"},
        {"abc", "abcX", "abc", "abc\x1b[31m\x1b[45mX\x1b[30m\x1b[47m"},
        {"aXbc", "abc", "a\x1b[31mX\x1b[30mbc", "abc"},
    };
    for (const auto& c : cases) {
        DiffDisplayWidget display;
        display.compare({c.first}, {c.second});
        const std::string name = c.first.toStdString() + " against " + c.second.toStdString();
        EXPECT_EQ(display.leftPane()->lineText(0).toStdString(), ("   1 \x1b[30m" + c.left + "\x1b[30m").toStdString())
            << name;
        EXPECT_EQ(display.rightPane()->lineText(0).toStdString(),
                  ("   1 \x1b[30m" + c.right + "\x1b[30m").toStdString())
            << name;
    }
    // Whatever the marks, each side shows its own text once.
    std::mt19937 random(20260412);
    // Mixing one-unit and two-unit characters in texts of zero to six makes empty sides, marks at
    // either end and marks beside a surrogate pair all likely.
    const QString letters[] = {"a", "b", grin};
    auto randomText = [&] {
        QString text;
        for (int n = int(random() % 7); n > 0; --n)
            text += letters[random() % 3];
        return text;
    };
    for (int i = 0; i < 300; ++i) {
        const QString first = randomText();
        QString second = randomText();
        // Equal texts would show no difference, so a letter is added to make the pair go through
        // the marking.
        if (first == second)
            second += QLatin1Char('a');
        DiffDisplayWidget display;
        display.compare({first}, {second});
        // plainLineText leaves the escapes out, so a piece of text lost or doubled by a mark shows
        // up as a plain mismatch. An empty side must give the bare prefix.
        EXPECT_EQ(display.leftPane()->plainLineText(0), "   1 " + first) << second.toStdString();
        EXPECT_EQ(display.rightPane()->plainLineText(0), "   1 " + second) << first.toStdString();
    }
}

TEST(DiffDisplay, MarksNeverSplitASurrogatePair)
{
    // The two characters, U+1F600 and U+1F601, share their high surrogate D83D and differ only in
    // the low one, DE00 against DE01. A comparison by single units would put the escape between
    // the halves and break the character.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString beam = QString::fromUtf8("\xF0\x9F\x98\x81");
    DiffDisplayWidget display;
    display.compare({QStringLiteral("a") + grin + QStringLiteral("b")},
                    {QStringLiteral("a") + beam + QStringLiteral("b")});
    EXPECT_EQ(display.leftPane()->lineText(0),
              QStringLiteral("   1 \x1b[30ma\x1b[31m") + grin + QStringLiteral("\x1b[30mb\x1b[30m"));
    EXPECT_TRUE(
        display.rightPane()->lineText(0).contains(QStringLiteral("\x1b[45m") + beam + QStringLiteral("\x1b[30m")));
}

// Escape sequences and line feeds of the compared texts are shown, not
// obeyed: only the view's own markup colours the rows.
TEST(DiffDisplay, EscapesInTheTextsAreShownAsPictures)
{
    // Holds the same kind of escapes the view writes itself: a background, a foreground and a
    // reset. Obeyed, they would recolour the row.
    const QString hidden = QStringLiteral("x\x1b[47m\x1b[37mhidden\x1b[0m");
    const QString twoLines = QStringLiteral("one\ntwo");
    DiffDisplayWidget display;
    display.compare({QStringLiteral("A"), hidden, twoLines, QStringLiteral("B")},
                    {QStringLiteral("A"), hidden + QStringLiteral("!"), twoLines, QStringLiteral("C")});
    const QStringList left = paneRows(*display.leftPane());
    const QStringList right = paneRows(*display.rightPane());
    // Four rows for four lines: the line feed inside the third must not open a row of its own, or
    // the panes would lose their alignment.
    ASSERT_EQ(left.size(), 4);
    ASSERT_EQ(right.size(), 4);
    // The escape character is replaced by its picture U+241B and the line feed by U+2424, while
    // the rest of each sequence stays readable text.
    EXPECT_EQ(left.at(1), QStringLiteral("2:30:x\u241b[47m\u241b[37mhidden\u241b[0m"));
    EXPECT_EQ(right.at(1), QStringLiteral("2:30:x\u241b[47m\u241b[37mhidden\u241b[0m!"));
    EXPECT_EQ(left.at(2), QStringLiteral("3:30:one\u2424two"));
    // The picture stands where the escape character was, so a raw background sequence in this row
    // could only come from the compared text.
    EXPECT_FALSE(display.leftPane()->lineText(1).contains(QStringLiteral("\x1b[47m")));
}

TEST(DiffDisplay, HugeLinesAreCutAndNotMarked)
{
    const QString megabyte(1 << 20, QLatin1Char('x'));
    QString other = megabyte;
    // One differing character in the middle makes the pair a changed line of 1,048,576 characters.
    // Marking it by comparing each character with each other would take about 10^12 steps, which
    // the time limit below rules out.
    other[500000] = QLatin1Char('y');
    DiffDisplayWidget display;
    const double start = threadCpuSeconds();
    display.compare({megabyte, QStringLiteral("end")}, {other, QStringLiteral("end")});
    EXPECT_LT(threadCpuSeconds() - start, 10.0);
    EXPECT_EQ(paneRows(*display.leftPane()).size(), 2);
    EXPECT_EQ(paneRows(*display.rightPane()).size(), 2);
    for (DiffTextView* pane : {display.leftPane(), display.rightPane()}) {
        // The text starts in 31, the colour of changed lines, because a line this long gets no
        // character marks.
        EXPECT_TRUE(pane->lineText(0).startsWith(QStringLiteral("   1 \x1b[31mxxx")));
        EXPECT_TRUE(pane->plainLineText(0).endsWith(QChar(0x2026)));
        // Five columns of number prefix, the longest text shown, and one ellipsis for the part cut
        // off.
        EXPECT_EQ(pane->plainLineText(0).size(), 5 + DiffDisplayWidget::kMaxShownLength + 1);
        // The limit works line by line: the short line after the huge one is shown complete.
        EXPECT_EQ(pane->plainLineText(1), QStringLiteral("   2 end"));
    }
}

// Many long changed lines of random characters, the costliest to mark: the
// marks stop at a bound for the whole comparison, and the pairs after it are
// shown whole in the colour of changed lines.
TEST(DiffDisplay, MarkingManyChangedLinesStaysBounded)
{
    std::mt19937 random(11);
    // Lines of two random letters match in countless scattered places, so there is no long common
    // run that would shorten the work.
    const auto coins = [&random](int length) {
        QString text(length, QLatin1Char('a'));
        for (QChar& c : text)
            c = QLatin1Char(random() % 2 ? 'a' : 'b');
        return text;
    };
    QStringList first;
    QStringList second;
    for (int i = 0; i < 1500; ++i) {
        first << coins(1000);
        second << coins(1000);
    }
    DiffDisplayWidget display;
    const double start = threadCpuSeconds();
    display.compare(first, second);
    // The limit is wider under AddressSanitizer, whose checks slow the same work down.
    EXPECT_LT(threadCpuSeconds() - start, underAddressSanitizer ? 50.0 : 10.0);
    // No line is expected to have an equal on the other side, so all 1500 pairs fall into a single
    // difference and need no filler rows.
    ASSERT_EQ(display.differenceCount(), 1);
    const QStringList left = paneRows(*display.leftPane());
    const QStringList right = paneRows(*display.rightPane());
    ASSERT_EQ(left.size(), 1500);
    ASSERT_EQ(right.size(), 1500);
    // Marked pairs keep the plain colour around their marks.
    const int marked = DiffDisplayWidget::kMaxMarkedTotal / 2000;
    // Gives the two-digit colour code of a row after checking its number and text. For index 0 the
    // prefix is "1:", the code is the next two characters, and the text starts three after the
    // prefix. A mismatch returns words that equal no code, so the comparison fails and shows the
    // reason.
    const auto row = [&](const QStringList& rows, int index, const QStringList& lines) {
        const QString prefix = QString::number(index + 1) + QLatin1Char(':');
        if (!rows.at(index).startsWith(prefix) || rows.at(index).mid(prefix.size() + 3) != lines.at(index))
            return std::string("other text");
        return rows.at(index).mid(prefix.size(), 2).toStdString();
    };
    // Each pair costs 1000 + 1000 characters, so the bound divided by 2000 is the number of pairs
    // marked. The last pair within it and the first beyond it are both checked, along with the two
    // ends.
    for (int index : {0, marked - 1}) {
        EXPECT_EQ(row(left, index, first), "30") << index;
        EXPECT_EQ(row(right, index, second), "30") << index;
    }
    for (int index : {marked, 1499}) {
        EXPECT_EQ(row(left, index, first), "31") << index;
        EXPECT_EQ(row(right, index, second), "31") << index;
    }

    // Each comparison has the whole bound.
    display.compare({QStringLiteral("abc")}, {QStringLiteral("aXc")});
    // Marks appear again in the same widget, so the total spent on the 1500 pairs must not carry
    // over.
    EXPECT_EQ(display.leftPane()->lineText(0), QStringLiteral("   1 \x1b[30ma\x1b[31mb\x1b[30mc\x1b[30m"));
}

TEST(DiffDisplay, SteppingThroughDifferences)
{
    // A change on row 1, a deletion on row 5, an insertion on rows 10-11.
    QStringList first = numberedLines(40);
    QStringList second = first;
    // Edits run in this order because each shifts the ones after it. Removing index 5 drops line6,
    // so index 9 then lies after line10, and the second insertion there puts "newer" before "new".
    // The filler for line6 moves the inserted lines from indices 9 and 10 to rows 10 and 11.
    second[1] = QStringLiteral("changed");
    second.removeAt(5);
    second.insert(9, QStringLiteral("new"));
    second.insert(9, QStringLiteral("newer"));
    DiffDisplayWidget display;
    display.resize(600, 160);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    // Messages describe a located difference, while notes report that there is none to go to.
    // Taking each signal off its list lets later counts start at zero.
    QSignalSpy notes(&display, &DiffDisplayWidget::note);
    QSignalSpy messages(&display, &DiffDisplayWidget::message);
    display.compare(first, second);
    ASSERT_EQ(display.differenceCount(), 3);
    // The first difference is located once the event loop runs.
    EXPECT_EQ(messages.count(), 0);
    QApplication::processEvents();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Lines changed"));

    // At the first difference a step back sends a note and no message, and the current one stays,
    // so the next step forward reaches the deletion.
    display.prevDifference();
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.takeFirst().at(0).toString(), QStringLiteral("No previous differences"));
    display.nextDifference();
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Lines deleted"));
    display.nextDifference();
    EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Lines inserted"));
    EXPECT_EQ(display.currentDifferenceIndex(), 2);
    display.nextDifference();
    EXPECT_EQ(display.currentDifferenceIndex(), 2);
    EXPECT_EQ(notes.takeFirst().at(0).toString(), QStringLiteral("No more differences"));
    EXPECT_EQ(messages.count(), 0);

    // The located insertion: rows a..b selected in both panes, centred.
    const auto rows = display.differenceRows(2);
    EXPECT_EQ(rows, qMakePair(10, 12));
    // The numbers are the right side's own lines, 10 and 11, and agree with the rows by
    // coincidence: the filler for line6 offsets the count from 0. On the left the same rows are
    // fillers, so only their line ends are selected.
    EXPECT_EQ(display.rightPane()->selectedText(), QStringLiteral("  10 newer\n  11 new\n"));
    EXPECT_EQ(display.leftPane()->selectedText(), QStringLiteral("\n\n"));
    for (DiffTextView* pane : {display.leftPane(), display.rightPane()}) {
        // Positions count in rows. The middle here is (10 + 12) / 2 = 11, so a pane showing eight
        // lines would start at 11 - 4 = 7; the lower limit of 0 covers differences near the top.
        const int centre = (rows.first + rows.second) / 2;
        EXPECT_EQ(pane->contentsY(), std::max(0, centre - pane->visibleLineCount() / 2));
    }
}

// Locating needs one difference and stepping needs more than one, while keeping a change needs a
// merge pane, which the last constructor argument turns on.
TEST(DiffDisplay, ContextMenusOfferWhatTheDifferencesAllow)
{
    DiffDisplayWidget one;
    one.compare(words("A B"), words("A C"));
    EXPECT_TRUE(menuEntries(one.leftPane()).contains(QStringLiteral("&Locate Difference")));
    EXPECT_FALSE(menuEntries(one.leftPane()).contains(QStringLiteral("&Next Difference")));
    EXPECT_FALSE(menuEntries(one.rightPane()).contains(QStringLiteral("P&revious Difference")));
    EXPECT_FALSE(menuEntries(one.rightPane()).contains(QStringLiteral("&Keep Change")));

    DiffDisplayWidget two(nullptr, nullptr, 0, true);
    two.compare(words("A B C"), words("X B Y"));
    for (DiffTextView* pane : {two.leftPane(), two.rightPane()}) {
        const QStringList entries = menuEntries(pane);
        for (const char* entry : {"&Next Difference", "P&revious Difference", "&Locate Difference", "&Keep Change"})
            EXPECT_TRUE(entries.contains(QString::fromLatin1(entry))) << entry;
        // The pane's own entries come first.
        EXPECT_EQ(entries.first(), QStringLiteral("&Copy"));
    }
    EXPECT_TRUE(menuEntries(two.mergePane()).contains(QStringLiteral("&Keep Change")));
}

TEST(DiffDisplay, PanesScrollInStepWithoutFeedback)
{
    DiffDisplayWidget display(nullptr, nullptr, 0, true);
    display.resize(700, 200);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    // Two lines added at the top give the left pane two filler rows, the offset that the merge
    // check at the end depends on.
    QStringList second = numberedLines(400);
    second.insert(0, QStringLiteral("inserted"));
    second.insert(0, QStringLiteral("inserted"));
    display.compare(numberedLines(400), second);
    // Locating the first difference can itself move the panes, so it has to happen before the
    // counter is connected.
    QApplication::processEvents();
    int moves = 0;
    for (DiffTextView* pane : {display.leftPane(), display.rightPane(), display.mergePane()})
        QObject::connect(pane, &TextLogWidget::contentsMoving, [&moves] { ++moves; });

    // The move is counted once although two panes change: the pane that follows sends no signal of
    // its own, which is what keeps the two from driving each other in turn.
    display.rightPane()->setContentsPos(0, 100);
    EXPECT_EQ(display.leftPane()->contentsY(), 100);
    EXPECT_EQ(moves, 1);
    // Moving the scroll bar must have the same effect as setting the position in code, again with
    // one signal.
    display.leftPane()->verticalScrollBar()->setValue(150);
    EXPECT_EQ(display.rightPane()->contentsY(), 150);
    EXPECT_EQ(moves, 2);
    // The merge pane stays where it is when a side pane moves, though moving the merge pane does
    // carry both sides along.
    EXPECT_EQ(display.mergePane()->contentsY(), 0);

    // The merged text has no filler rows: its line 51 stands on row 52.
    display.mergePane()->setContentsPos(0, 50);
    EXPECT_EQ(moves, 3);
    // Counted from 0, the merged line at 50 is line51, and the two rows of inserted lines above
    // it, absent from the merged text, put it at 50 + 2 = 52.
    EXPECT_EQ(display.leftPane()->contentsY(), 52);
    EXPECT_EQ(display.rightPane()->contentsY(), 52);
}

TEST(DiffDisplay, ArrangementsKeepContentsAndRecords)
{
    DiffDisplayWidget display(nullptr, nullptr, 0, true);
    display.resize(700, 400);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    display.compare(words("A B C D"), words("A X C D E"));
    // Taken before any switch, so the later checks show that rearranging the panes leaves the
    // compared rows and differences as they were. B against X and the added E make two
    // differences.
    const QStringList left = paneRows(*display.leftPane());
    const QStringList right = paneRows(*display.rightPane());
    const int count = display.differenceCount();
    QApplication::processEvents();
    EXPECT_LT(display.leftPane()->geometry().right(), display.mergePane()->geometry().left());
    EXPECT_LT(display.mergePane()->geometry().right(), display.rightPane()->geometry().left());

    display.viewAboveAndBelow();
    // Layout changes take effect through posted events, so the geometries are read after they have
    // been handled.
    QApplication::processEvents();
    EXPECT_LT(display.leftPane()->geometry().bottom(), display.rightPane()->geometry().top());
    // The stacked arrangement hides the merge pane rather than deleting it, and the return to side
    // by side must bring it back.
    EXPECT_FALSE(display.mergePane()->isVisible());
    gui::saveScreenshot(&display, QStringLiteral("above-and-below"));
    EXPECT_EQ(paneRows(*display.leftPane()), left);
    EXPECT_EQ(paneRows(*display.rightPane()), right);
    EXPECT_EQ(display.differenceCount(), count);

    display.viewSideBySide();
    QApplication::processEvents();
    EXPECT_TRUE(display.mergePane()->isVisible());
    EXPECT_LT(display.leftPane()->geometry().right(), display.rightPane()->geometry().left());
    EXPECT_EQ(paneRows(*display.leftPane()), left);
    gui::saveScreenshot(&display, QStringLiteral("side-by-side"));
}

} // namespace
