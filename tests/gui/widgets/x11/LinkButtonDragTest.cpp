// A link button dragged to another real window with pointer input through
// the X server: the drop receives the button's bookmark; a press and release
// without a move clicks.
#include "GuiTestSupport.h"
#include "gui/widgets/LinkButton.h"

#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends pointer input through the X server to two top-level windows, a link button and a drop
// target. The target accepts a drag that offers the bookmark format, decodes the dropped bytes
// into a Bookmark and appends it to a list. The test polls that list, since the drop arrives
// through the event loop. The same button is then clicked in place, to show that dragging and
// clicking exclude each other.
const char* const kBookmarkFormat = "x-dravon/dravon-bookmark-item";

class BookmarkDropTarget : public QWidget {
public:
    BookmarkDropTarget() { setAcceptDrops(true); }
    QList<Bookmark> received;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasFormat(QLatin1String(kBookmarkFormat)))
            e->acceptProposedAction();
    }
    // Accepts without looking at the format: Qt sends move events only after the enter event was
    // accepted, and that one has checked it.
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override
    {
        QByteArray record = e->mimeData()->data(QLatin1String(kBookmarkFormat));
        QDataStream stream(&record, QIODevice::ReadOnly);
        Bookmark bookmark;
        bookmark.readFrom(stream, 9);
        received.append(bookmark);
        e->acceptProposedAction();
    }
};

TEST(LinkButtonDrag, PressAndMoveStartsABookmarkDrag)
{
    // The input goes to the X server, so windows of another platform plugin would not receive it.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const Bookmark bookmark(QStringLiteral("/tmp/blinky/main.c"), 42, 1, QStringLiteral("main"), 5, 0, 0, QString(), 0);
    LinkButton button(nullptr, QStringLiteral("main.c"), bookmark);
    button.setGeometry(100, 100, 200, 30);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    BookmarkDropTarget target;
    target.setGeometry(600, 100, 300, 200);
    button.show();
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    // Computed after both windows are exposed, because the window manager may have placed them
    // elsewhere than requested.
    const QPoint from = button.mapToGlobal(button.rect().center());
    const QPoint to = target.mapToGlobal(target.rect().center());
    gui::Xdotool input;
    // The first 30 pixels carry the pointer past Qt's drag start distance, usually 10, while it is
    // still on the button: from the centre the edge is 100 pixels away.
    input.moveTo(from).sleep(200).press(1).sleep(200).glide(from, from + QPoint(30, 0), 4, 50);
    input.glide(from + QPoint(30, 0), to, 12, 40).sleep(300).release(1).sleep(200);
    QElapsedTimer clock;
    // The clock starts before the input runs, so the time the input takes counts towards the ten
    // seconds allowed below.
    clock.start();
    ASSERT_TRUE(input.run());
    while (target.received.isEmpty() && clock.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_EQ(target.received.size(), 1);
    EXPECT_EQ(target.received.first().path, bookmark.path);
    EXPECT_EQ(target.received.first().line, 42);
    // A press that became a drag must not also count as a click.
    EXPECT_EQ(clicked.count(), 0);

    // A press without a move is a click.
    gui::Xdotool click;
    click.moveTo(from).sleep(200).click(1).sleep(300);
    ASSERT_TRUE(click.run());
    QTest::qWait(100);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(target.received.size(), 1);
}

} // namespace
