// Painting probed by pixels of the grabbed editor.
#include "EditorTestSupport.h"

#include <QImage>

namespace {

using P = CodeBufferPosition;

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("x");
    return lines;
}

TEST_F(EditorTest, TheNumberColumnWidensWithTheLineCount)
{
    auto edit = makeEditor(numberedLines(999));
    edit->setLineNumbering(2);
    const int three = edit->gutterWidth();
    EXPECT_EQ(three, edit->iconGutterWidth() + 3 * edit->digitWidth + 5);
    edit->setLines(numberedLines(1000));
    EXPECT_EQ(edit->gutterWidth(), three + edit->digitWidth);
    edit->setIconGutterWidth(0);
    EXPECT_EQ(edit->gutterWidth(), 0) << "no icon gutter hides the numbers too";
}

TEST_F(EditorTest, RowsShowBookmarksAndTheSelection)
{
    auto edit = makeEditor({"first line", "second line", "third line", "fourth"});
    edit->setHighlightBookmarkedLines(1);
    edit->setLineBookmark(1, 5);
    edit->setSelection(CodeEditSelection(P(2, 0), P(3, 0)), true);
    const int x = edit->gutterWidth() + 300;
    QColor selection = currentColorScheme.entries.at(ColorScheme::Selection).foreground;
    if (!selection.isValid())
        selection = edit->palette().color(QPalette::Highlight);
    QImage image = edit->grab().toImage();
    EXPECT_EQ(image.pixelColor(x, edit->lineY(1) + 1), QColor(QStringLiteral("#00FFFF")));
    EXPECT_EQ(image.pixelColor(x, edit->lineY(2) + 1), selection);
    EXPECT_NE(image.pixelColor(x, edit->lineY(3) + 1), selection) << "the selection ends at column 0";
}

} // namespace
