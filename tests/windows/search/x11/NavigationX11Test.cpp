// Quick open, the bookmark palette and bookmark drags under real input
// through the X server; screenshots of the bookmarks list, the clipboard
// ring and quick open for scripts/screens.sh.

#include "windows/search/NavigationWindowsInstaller.h"
#include "windows/search/bookmarks/BookmarksWindow.h"
#include "windows/search/clipboard/ClipboardRingWindow.h"
#include "windows/search/quickopen/QuickOpenDialog.h"

#include "app/services/ToolWindowRoles.h"
#include "gui/style/PaletteStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "help/BookmarkDragObject.h"

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using windowtest::MainWindowTest;

namespace {

// Creates an empty file, or empties an existing one. QFile does not create missing folders, so the
// path is made first; the file is closed when the local object goes.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

// A drop target that keeps the last bookmark dropped on it.
class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }
    Bookmark dropped;
    bool received = false;

protected:
    // A drag that carries no bookmark is not accepted here, and Qt then sends this widget neither
    // the moves nor the drop.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (BookmarkDragObject::canDecode(event->mimeData()))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    // received takes the result of the decoding and not the mere arrival of a drop, so it stays
    // false when no bookmark could be read.
    void dropEvent(QDropEvent* event) override
    {
        received = BookmarkDragObject::decode(event->mimeData(), dropped);
        event->acceptProposedAction();
    }
};

// Each test gets a temporary source folder and a plain anchor window. The anchor is the parent of
// the quick open popups and also the place to click beside them.
class NavigationX11Test : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        makeWindow(false);
        installNavigationWindows(window.get());
        folder = root.path() + QStringLiteral("/src");
        // The names are picked for the text "main": Domain.c contains it, main.c and Main.h start
        // with it in different case, and uart.c lacks it. That gives the three matches expected
        // below.
        for (const char* name : {"Domain.c", "main.c", "Main.h", "uart.c"})
            touch(folder + QLatin1Char('/') + QLatin1String(name));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        touch(folder + QStringLiteral("/sub/deep.c"));
        anchor.resize(600, 400);
        anchor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    }

    // Shows a popup that deletes itself when it closes. Callers therefore keep it in a QPointer,
    // take null to mean closed, and must not delete it themselves. The wait at the end gives the X
    // server time to move the focus before any key is sent.
    QuickOpenDialog* openPopup()
    {
        auto* popup = new QuickOpenDialog(locationForDirectory(QDir(folder)), &anchor, nullptr, 0x100C09);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setFixedWidth(350);
        popup->move(anchor.mapToGlobal(QPoint(200, 10)));
        popup->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
        popup->activateWindow();
        popup->setFocus();
        QTest::qWait(150);
        return popup;
    }

    // Sends the text first and the keys after it, in one xdotool run with pauses between them.
    // Keys that must come before the text need a call of their own, as when the entry is cleared
    // before "sub" is typed. The final wait runs the event loop, so the effects are visible to the
    // caller.
    static bool keys(const QStringList& sequence, const QString& typed = QString())
    {
        gui::Xdotool input;
        if (!typed.isEmpty())
            input.type(typed).sleep(200);
        for (const QString& key : sequence)
            input.key(key).sleep(200);
        const bool ran = input.run();
        QTest::qWait(200);
        return ran;
    }

    QTemporaryDir root;
    QString folder;
    QWidget anchor;
};

TEST_F(NavigationX11Test, QuickOpenNarrowsSwitchesAndCloses)
{
    QPointer<QuickOpenDialog> popup = openPopup();
    ASSERT_TRUE(keys({}, QStringLiteral("main")));
    // The matches are Domain.c, main.c and Main.h. main.c is the current one although Domain.c
    // comes first by name, and Tab moves on to Main.h.
    ASSERT_EQ(popup->matchList()->count(), 3);
    EXPECT_EQ(popup->matchList()->currentText(), QStringLiteral("main.c"));
    gui::saveScreenshot(popup.data(), QStringLiteral("quick-open-narrowed"));
    ASSERT_TRUE(keys({QStringLiteral("Tab")}));
    EXPECT_EQ(popup->matchList()->currentText(), QStringLiteral("Main.h"));

    ASSERT_TRUE(keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}, QString()));
    // Return on a folder enters it and keeps the popup open with an empty entry, so the next text
    // starts afresh.
    ASSERT_TRUE(keys({}, QStringLiteral("sub")));
    ASSERT_TRUE(keys({QStringLiteral("Return")}));
    EXPECT_EQ(popup->store().directory().absolutePath(), folder + QStringLiteral("/sub"));
    EXPECT_TRUE(popup->lineEdit()->text().isEmpty());

    // A single "$" or "~" switches the location at once, without Return. The "$" is also removed
    // from the entry, so the "~" that follows is again the first character.
    ASSERT_TRUE(keys({}, QStringLiteral("$")));
    EXPECT_EQ(popup->store().location().kind, int(Macros));
    EXPECT_TRUE(popup->lineEdit()->text().isEmpty());
    ASSERT_TRUE(keys({}, QStringLiteral("~")));
    EXPECT_EQ(popup->store().location().kind, int(Home));

    ASSERT_TRUE(keys({QStringLiteral("Escape")}));
    // Runs the event loop once more, since a widget with WA_DeleteOnClose is deleted through a
    // deferred event and the pointer becomes null only after that.
    QTest::qWait(100);
    EXPECT_TRUE(popup.isNull());

    // A click elsewhere takes the focus away and closes it; so does Ctrl+O.
    popup = openPopup();
    gui::Xdotool click;
    // The popup's left edge is at x = 200 of the anchor, so a click at x = 20 lands on the anchor
    // beside it.
    ASSERT_TRUE(click.moveTo(anchor.mapToGlobal(QPoint(20, 300))).click().sleep(200).run());
    QTest::qWait(200);
    EXPECT_TRUE(popup.isNull());
    popup = openPopup();
    ASSERT_TRUE(keys({QStringLiteral("ctrl+o")}));
    EXPECT_TRUE(popup.isNull());
}

TEST_F(NavigationX11Test, PaletteClicksColourRowsAndRowsDragOut)
{
    auto* bookmarks = BookmarksWindow::instance();
    ASSERT_TRUE(bookmarks);
    // Detached from the main window to be shown and dragged from on its own; the end of the test
    // gives it back.
    bookmarks->setParent(nullptr);
    bookmarks->resize(420, 240);
    bookmarks->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bookmarks));
    const int colours[] = {1, 4, 5, 8, 23};
    for (int i = 0; i < 5; ++i)
        bookmarks->addBookmark(Path(folder + QStringLiteral("/main.c")), 3 * i + 1, -1, 0, colours[i]);
    BookmarkItem* row = bookmarks->bookmarksInDocument(Path(folder + QStringLiteral("/main.c"))).first();
    bookmarks->listView()->setSelected(row, true);
    QTest::qWait(100);
    gui::saveScreenshot(bookmarks, QStringLiteral("bookmarks-colours"));

    // Right click on the swatch column; the palette's "Dark Blue" is clicked.
    const QRect rect = bookmarks->listView()->itemRect(row);
    const QPoint swatch = bookmarks->listView()->viewport()->mapToGlobal(QPoint(8, rect.center().y()));
    // Set up before the right click, so that it can run while the menu is open. The click goes out
    // after 100 ms, which leaves the menu about 300 ms to appear. If there is no menu or no
    // palette in it, the handler returns quietly and the colour check is what reports it.
    QTimer::singleShot(400, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        PaletteStrip* palette = menu ? menu->findChild<PaletteStrip*>() : nullptr;
        if (!palette)
            return;
        for (QToolButton* button : palette->findChildren<QToolButton*>())
            if (button->text() == QLatin1String("Dark Blue"))
                gui::Xdotool().moveTo(button->mapToGlobal(button->rect().center())).sleep(100).click().run();
    });
    ASSERT_TRUE(gui::Xdotool().moveTo(swatch).sleep(100).click(3).sleep(1500).run());
    QTest::qWait(200);
    EXPECT_EQ(row->color(), 23);

    DropTarget target;
    target.resize(200, 200);
    // Placed 40 pixels to the right of the bookmarks window, so the two do not overlap and the
    // release lands on the target.
    target.move(bookmarks->mapToGlobal(QPoint(bookmarks->width() + 40, 0)));
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    const QRect dragged = bookmarks->listView()->itemRect(row);
    const QPoint start = bookmarks->listView()->viewport()->mapToGlobal(dragged.center());
    const QPoint end = target.mapToGlobal(target.rect().center());
    // The pointer glides with the button held because Qt starts a drag only once the pointer has
    // moved some distance from the press. The pause before the release lets the target answer the
    // drag first.
    ASSERT_TRUE(gui::Xdotool().moveTo(start).press().glide(start, end, 20, 30).sleep(300).release().sleep(300).run());
    QTest::qWait(300);
    EXPECT_TRUE(target.received);
    EXPECT_EQ(target.dropped.path, row->path());
    EXPECT_EQ(target.dropped.line, row->line() + 1);
    bookmarks->hide();
    bookmarks->setParent(window.get());
}

TEST_F(NavigationX11Test, ClipboardRingWithThreeEntries)
{
    // Fetched from the main window by its role. The cast gives null if another kind of window is
    // registered there, and the assertion stops the test.
    auto* ring =
        qobject_cast<ClipboardRingWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::ClipboardRing)));
    ASSERT_TRUE(ring);
    ring->setParent(nullptr);
    ring->resize(300, 260);
    ring->addClipboardItem(QStringLiteral("uart_init(115200);"));
    ring->addClipboardItem(QStringLiteral("for (int i = 0; i < n; ++i) {\n    sum += buffer[i];\n}\n"));
    ring->addClipboardItem(QStringLiteral("#define LED_PIN 13"));
    ring->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ring));
    QTest::qWait(100);
    // Exactly three buttons means that the ring was empty before and that the entry with several
    // lines counts as one.
    EXPECT_EQ(ring->ringButtons().size(), 3);
    gui::saveScreenshot(ring, QStringLiteral("clipboard-ring"));
    ring->hide();
    ring->setParent(window.get());
}

} // namespace
