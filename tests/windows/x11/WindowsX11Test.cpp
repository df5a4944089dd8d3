// The binary editor and the shape view under real input through the X
// server: typing, Shift-selection, the wheel, pasting from a clipboard that
// another program (xclip) owns, and dragging shapes and connectors.

#include "tests/windows/binary/BinaryEditTestSupport.h"

#include "windows/shapes/ShapeView.h"

#include "GuiTestSupport.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the screen point in the middle of the first digit of a byte in the hex column. Each byte
// takes three character widths, so with a width of 8, column 2 starts 48 pixels into the hex
// column and the point lies 4 further. The row counts from the editor's top edge, whatever the
// scroll position.
QPoint hexCell(const BinaryEdit& editor, int row, int column)
{
    const qreal w = editor.charWidth();
    return editor.mapToGlobal(
        QPoint(int(editor.hexColumnX() + 3 * column * w + w / 2), row * editor.fontHeight() + editor.fontHeight() / 2));
}

// xclip owning the clipboard with the bytes in one format, until killed.
class ClipboardOwner {
public:
    ClipboardOwner(const QString& format, const QString& file)
    {
        // With -quiet xclip stays in the foreground. Without it, it would fork and go on in the
        // background, and the destructor would kill a process that no longer owns the clipboard.
        m_process.start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                         QStringLiteral("-t"), format, QStringLiteral("-i"), file});
        // This tells only that the process runs, not that it has taken the clipboard, so the tests
        // wait another 300 ms before they paste.
        m_started = m_process.waitForStarted(5000);
    }
    ~ClipboardOwner()
    {
        // Ending xclip gives up the clipboard; waiting for its exit keeps it from overlapping with
        // the next owner.
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

// Clicks the byte, then pastes with Shift+Insert, choosing the format in
// the dialog.
QStringList pasteThroughDialog(BinaryEdit* editor, int position, const QString& format)
{
    // The dialog handler fills this local by reference, so the dialog has to come up before the
    // function returns. The handler is registered before any input is sent.
    QStringList offered;
    onModal([&offered, format](QWidget* modal) {
        auto* combo = modal->findChild<QComboBox*>(QStringLiteral("combo1"));
        // A failed assertion leaves this lambda only, not the function around it.
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        // Only the part after the slash names the screenshot: "image/png" gives "png".
        gui::saveScreenshot(modal, format.section(QLatin1Char('/'), 1));
        // A format that is not offered gives index -1, which leaves the combo box with no
        // selection.
        combo->setCurrentIndex(combo->findText(format));
        modal->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    gui::Xdotool input;
    // The row is fixed at 0, so the position must lie within the first line of bytes.
    input.moveTo(hexCell(*editor, 0, position)).sleep(150).click(1).sleep(150);
    input.key(QStringLiteral("shift+Insert")).sleep(300);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(input.run());
    QTest::qWait(100);
    return offered;
}

} // namespace

TEST(WindowsX11, TypingSelectingAndScrolling)
{
    // The input goes through the X server, so a window of another platform plugin would not
    // receive it.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QByteArray bytes(4096, '\0');
    // The first bytes become 0, 7, 14 and 21, all different from what is typed over them below.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    auto editor = makeBinaryEdit(bytes, 10);
    editor->move(40, 40);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // The mode is static, so it outlives this editor; it is kept here and put back at the end of
    // the test.
    const bool insert = BinaryEditModel::insertMode();
    BinaryEditModel::setInsertMode(false);

    gui::Xdotool input;
    input.moveTo(hexCell(*editor, 0, 0)).sleep(200).click(1).sleep(200);
    // Four hex digits make the two bytes DE AD. Ctrl+T then switches to text, where "o" and "k"
    // fill one byte each, which leaves the caret at offset 4.
    for (const char* key : {"d", "e", "a", "d", "ctrl+t", "o", "k"})
        input.key(QLatin1String(key)).sleep(60);
    input.key(QStringLiteral("shift+Right")).key(QStringLiteral("shift+Right")).key(QStringLiteral("shift+Right"));
    input.sleep(200);
    ASSERT_TRUE(input.run());
    QTest::qWait(100);
    const auto* store = static_cast<FileBinaryEdit*>(editor->store());
    EXPECT_EQ(store->bytes().left(4), QByteArray("\xDE\xAD"
                                                 "ok",
                                                 4));
    EXPECT_TRUE(editor->model().isTextMode());
    // Three Shift+Right steps from offset 4 select up to 7.
    EXPECT_EQ(editor->model().selectionStart(), 4u);
    EXPECT_EQ(editor->model().selectionEnd(), 7u);
    gui::saveScreenshot(editor.get(), QStringLiteral("typed"));

    // The wheel: three rows a notch, down then up.
    gui::Xdotool wheel;
    // X reports the wheel as buttons, 5 for down and 4 for up. The pointer still rests over the
    // editor from the first click.
    wheel.click(5).sleep(150).click(5).sleep(150).click(4).sleep(150);
    ASSERT_TRUE(wheel.run());
    QTest::qWait(100);
    // Two notches down and one up leave one, so three rows of 16 bytes: the top is the byte offset
    // 48.
    EXPECT_EQ(editor->model().top(), 3u * 16);
    BinaryEditModel::setInsertMode(insert);
}

TEST(WindowsX11, PastesWhatAnotherProgramOffers)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    auto editor = makeBinaryEdit(QByteArray("ab"), 4);
    editor->move(40, 40);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));

    const QString text = dir.path() + QStringLiteral("/text");
    writeFile(text, QByteArray("12"));
    {
        // The block ends this owner before the second one takes the clipboard.
        ClipboardOwner owner(QStringLiteral("text/plain"), text);
        ASSERT_TRUE(owner.started());
        QTest::qWait(300);
        const QStringList offered = pasteThroughDialog(editor.get(), 1, QStringLiteral("text/plain"));
        EXPECT_TRUE(offered.contains(QStringLiteral("text/plain"))) << offered.join(QLatin1Char(' ')).toStdString();
    }
    const auto* store = static_cast<FileBinaryEdit*>(editor->store());
    EXPECT_EQ(store->bytes(), QByteArray("a12b"));

    // A picture is pasted as the bytes of its file, unconverted.
    const QString png = dir.path() + QStringLiteral("/picture.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
    // Read back from disk, so the comparison uses the very bytes that xclip hands out.
    const QByteArray pngBytes = readFile(png);
    {
        ClipboardOwner owner(QStringLiteral("image/png"), png);
        ASSERT_TRUE(owner.started());
        QTest::qWait(300);
        // Pasting at byte 0 puts the picture before the "a12b" left by the first paste.
        pasteThroughDialog(editor.get(), 0, QStringLiteral("image/png"));
    }
    EXPECT_EQ(store->bytes(), pngBytes + QByteArray("a12b"));
}

TEST(WindowsX11, DraggingShapesAndConnectors)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ShapeCanvas canvas;
    ShapeView view(&canvas);
    view.resize(520, 360);
    view.move(40, 40);
    // At x 60 and 100 wide, the middle of its top edge is (110, 150); for the second rectangle it
    // is (380, 150). The drag below starts and ends at these points.
    auto* first = new ShapeRectangle(60, 150, 100, 50, &canvas);
    auto* second = new ShapeRectangle(330, 150, 100, 50, &canvas);
    auto* state = new ShapeOval(200, 260, 120, 60, &canvas);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto at = [&](int x, int y) { return view.mapToGlobal(QPoint(x, y)); };

    gui::Xdotool input;
    // The state dragged by its body.
    input.moveTo(at(260, 290)).sleep(150).press(1).glide(at(260, 290), at(300, 310), 8, 30).release(1).sleep(150);
    // A connector drawn from the first rectangle's top to the second's.
    input.moveTo(at(110, 150)).sleep(150).press(1);
    // The path goes by way of (250, 60) and is released at (381, 151), one pixel off the middle of
    // the edge, so the exact end point checked below shows that the connector snaps.
    input.glide(at(110, 150), at(250, 60), 10, 30).glide(at(250, 60), at(381, 151), 10, 30);
    input.release(1).sleep(200);
    ASSERT_TRUE(input.run());
    QTest::qWait(100);
    // The drag from (260, 290) to (300, 310) moves the shape by (40, 20), from (200, 260).
    EXPECT_EQ(state->pos(), ShapePoint(240, 280));
    // The three shapes made above and the new connector, which comes last in the list.
    ASSERT_EQ(canvas.shapes().size(), 4);
    auto* connector = qobject_cast<ShapeObjectBezierCurve*>(canvas.shapes().last());
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->source().shape, first);
    EXPECT_EQ(connector->target().shape, second);
    EXPECT_EQ(connector->end(), ShapePoint(380, 150));
    gui::saveScreenshot(&view);
    canvas.clear();
}
