// A drag of a list-view item to another real window, with pointer input that
// comes through the X server (xdotool): button down on the item, moves, button
// up on the target.
#include "GuiTestSupport.h"
#include "qtx/q3/Q3ListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A list view whose items drag their column-0 text.
class DragSource : public Q3ListView {
public:
    using Q3ListView::Q3ListView;

protected:
    QMimeData* dragObject() override
    {
        Q3ListViewItem* item = currentItem();
        if (!item)
            return nullptr;
        auto* mime = new QMimeData;
        mime->setText(item->text(0));
        return mime;
    }
};

// A window that takes dropped text.
class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }
    QStringList received;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasText())
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override
    {
        received << e->mimeData()->text();
        e->acceptProposedAction();
    }
};

TEST(Q3ListViewDragTest, AnItemDraggedToAnotherWindowIsDropped)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    DragSource source;
    source.addColumn(QStringLiteral("Name"));
    source.setSorting(-1);
    new Q3ListViewItem(&source, QStringLiteral("other"));
    auto* item = new Q3ListViewItem(&source, QStringLiteral("payload"));
    source.setGeometry(100, 100, 300, 200);
    DropTarget target;
    target.setGeometry(600, 100, 300, 200);
    source.show();
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    const QPoint from = source.viewport()->mapToGlobal(source.visualItemRect(item).center());
    const QPoint to = target.mapToGlobal(target.rect().center());
    gui::Xdotool input;
    input.moveTo(from).sleep(200).press(1).sleep(200).glide(from, from + QPoint(40, 0), 4, 50);
    input.glide(from + QPoint(40, 0), to, 12, 40).sleep(300).release(1).sleep(200);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(input.run());
    while (target.received.isEmpty() && clock.elapsed() < 10000)
        QTest::qWait(20);
    gui::saveScreenshot(&source, QStringLiteral("source"));
    EXPECT_EQ(target.received, QStringList{QStringLiteral("payload")});
    EXPECT_EQ(source.currentItem(), item);
}

} // namespace
