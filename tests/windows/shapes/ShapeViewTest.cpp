// The shape view under mouse and keys: the drag threshold, handles before
// bodies, pages left out, the selection signal, drawing and attaching a
// connector, connection points and the caption.

#include "windows/shapes/ShapeView.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The event goes through sendEvent, which runs the view's handler before it returns, so a test can
// check the outcome on its next line. As Qt has it, the held buttons describe the state after the
// event: down for a press or a move, up for a release.
void mouse(QWidget* view, QEvent::Type type, QPoint pos)
{
    QMouseEvent event(type, pos, view->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

void press(QWidget* view, QPoint pos)
{
    mouse(view, QEvent::MouseButtonPress, pos);
}

void move(QWidget* view, QPoint pos)
{
    mouse(view, QEvent::MouseMove, pos);
}

void release(QWidget* view, QPoint pos)
{
    mouse(view, QEvent::MouseButtonRelease, pos);
}

// Two 80 by 40 rectangles at the same height on one canvas. The canvas stands before the view
// because members are built in declaration order and the view's initializer takes its address; the
// destructor's clear() runs while both still exist.
struct Diagram {
    Diagram()
    {
        view.resize(500, 400);
        first = new ShapeRectangle(50, 150, 80, 40, &canvas);
        second = new ShapeRectangle(300, 150, 80, 40, &canvas);
    }
    ~Diagram() { canvas.clear(); }

    ShapeCanvas canvas;
    ShapeView view{&canvas};
    ShapeRectangle* first;
    ShapeRectangle* second;
};

} // namespace

TEST(ShapeView, DragThreshold)
{
    Diagram d;
    press(&d.view, QPoint(60, 160));
    // The threshold adds the horizontal and vertical distance: 6 + 4 = 10 is still a click, 6 + 5
    // = 11 is a drag. Once it starts, the shape takes the whole offset since the press, from (50,
    // 150) to (56, 155), so nothing of the threshold is lost.
    move(&d.view, QPoint(66, 164));
    EXPECT_EQ(d.first->pos(), ShapePoint(50, 150)) << "ten pixels away: no drag yet";
    move(&d.view, QPoint(66, 165));
    EXPECT_EQ(d.first->pos(), ShapePoint(56, 155));
    move(&d.view, QPoint(67, 165));
    EXPECT_EQ(d.first->pos(), ShapePoint(57, 155)) << "dragging goes on in single pixels";
    release(&d.view, QPoint(67, 165));
    EXPECT_FALSE(d.view.isDragging());
    EXPECT_EQ(d.view.selectedShape(), d.first) << "the selection stays";
}

TEST(ShapeView, HandlesWinOverBodiesAndPagesAreLeftOut)
{
    Diagram d;
    // A higher rectangle whose body covers the first one's connection point.
    auto* cover = new ShapeRectangle(70, 120, 60, 60, &d.canvas);
    auto* page = new ShapePage(0, 0, 500, 400, &d.canvas);
    ShapeObject* shape;
    int index;
    // The first rectangle's top centre is (50 + 80 / 2, 150) = (90, 150). The tested point is 2
    // right of it and 4 above: outside that rectangle's body but inside the cover's, which spans
    // 70 to 130 by 120 to 180. The handle must win although the cover was added later.
    d.view.handleAt(shape, index, QPoint(92, 146), -1);
    EXPECT_EQ(shape, d.first);
    EXPECT_EQ(index, 4);
    press(&d.view, QPoint(92, 146));
    EXPECT_EQ(d.view.selectedShape(), d.first);
    EXPECT_EQ(d.view.pressedHandle(), 4);
    release(&d.view, QPoint(92, 146));

    // The page lies on top of everything, yet bodies under it are hit...
    press(&d.view, QPoint(110, 175));
    // This point lies in both bodies, and of those the one added later is taken.
    EXPECT_EQ(d.view.selectedShape(), cover);
    release(&d.view, QPoint(110, 175));
    // ...and a press on the bare page selects nothing.
    press(&d.view, QPoint(450, 350));
    EXPECT_EQ(d.view.selectedShape(), nullptr);
    release(&d.view, QPoint(450, 350));
    d.view.handleAt(shape, index, QPoint(0, 0), -1);
    EXPECT_EQ(shape, nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_NE(page, nullptr);
}

TEST(ShapeView, EmptyPressSignalsOnce)
{
    Diagram d;
    QSignalSpy selected(&d.view, &ShapeView::shapeSelected);
    press(&d.view, QPoint(70, 170));
    release(&d.view, QPoint(70, 170));
    ASSERT_EQ(selected.count(), 1);
    press(&d.view, QPoint(250, 300));
    release(&d.view, QPoint(250, 300));
    // Nothing is selected any more, so this press changes nothing and sends no signal: one for
    // selecting, one for clearing, two in all.
    press(&d.view, QPoint(260, 300));
    release(&d.view, QPoint(260, 300));
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.last().at(0).value<ShapeObject*>(), nullptr);
}

TEST(ShapeView, DrawingAndAttachingAConnector)
{
    Diagram d;
    d.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.view));
    // From the first rectangle's connection point to empty space.
    const QPoint source(90, 150);
    press(&d.view, source);
    move(&d.view, QPoint(150, 250));
    move(&d.view, QPoint(200, 280));
    release(&d.view, QPoint(200, 280));
    ASSERT_EQ(d.canvas.shapes().size(), 3);
    // The new curve is appended after the two rectangles. qobject_cast gives null for another
    // class, hence the check before the first use.
    auto* connector = qobject_cast<ShapeObjectBezierCurve*>(d.canvas.shapes().last());
    ASSERT_NE(connector, nullptr);
    EXPECT_FALSE(connector->isMovable());
    EXPECT_EQ(d.view.selectedShape(), connector);
    EXPECT_EQ(connector->source().shape, d.first);
    EXPECT_EQ(connector->target().shape, nullptr);
    EXPECT_EQ(connector->end(), ShapePoint(200, 280));
    EXPECT_TRUE(connector->text().isEmpty());
    // grab() paints the view at once, so the pen is read as painting leaves it, without waiting
    // for a paint event.
    d.view.grab();
    EXPECT_EQ(connector->pen().color(), QColor(Qt::red)) << "one end loose";

    // Its end dropped on the second rectangle's connection point.
    const QPoint target(340, 150);
    press(&d.view, QPoint(200, 280));
    EXPECT_EQ(d.view.pressedShape(), connector);
    EXPECT_EQ(d.view.pressedHandle(), 3);
    move(&d.view, QPoint(300, 200));
    // Dropped 2 right of the point and 1 below; the end has to snap to exactly (340, 150), not
    // stay at (342, 151).
    move(&d.view, target + QPoint(2, 1));
    release(&d.view, target + QPoint(2, 1));
    EXPECT_EQ(connector->target().shape, d.second);
    EXPECT_EQ(connector->target().index, 4);
    EXPECT_EQ(connector->end(), ShapePoint(340, 150));
    const QImage shot = d.view.grab().toImage();
    gui::saveScreenshot(shot);
    EXPECT_EQ(connector->pen().color(), QColor(Qt::black));
    // The end control point lies straight above the target.
    const ShapePoint p0 = connector->start();
    const ShapePoint p3 = connector->end();
    // A fifth of the distance between the ends plus 20: from (90, 150) to (340, 150) that is 250 /
    // 5 + 20 = 70. The cosine below is a hair above zero, so int() cuts 339.99... down to 339 and
    // the expected point is (339, 80). Rounding instead of cutting would miss it by one pixel.
    const int length =
        int(std::sqrt(double(p3.x - p0.x) * (p3.x - p0.x) + double(p3.y - p0.y) * (p3.y - p0.y)) / 5.0 + 20.0);
    EXPECT_EQ(connector->endControl(),
              ShapePoint(int(340 - std::cos(1.57079632675) * length), int(150 - std::sin(1.57079632675) * length)));
    EXPECT_LT(connector->endControl().y, 150);

    // Clicking its curve selects it without moving it.
    const QPoint onCurve = connector->samples()[20];
    press(&d.view, onCurve);
    // Sixty pixels of travel would drag a rectangle; the connector is not movable, so the sample
    // keeps its place.
    move(&d.view, onCurve + QPoint(30, 30));
    release(&d.view, onCurve + QPoint(30, 30));
    EXPECT_EQ(d.view.selectedShape(), connector);
    EXPECT_EQ(connector->samples()[20], onCurve);
}

TEST(ShapeView, KeysToggleMarkersAndMoveTheCaption)
{
    Diagram d;
    auto* connector = new ShapeObjectBezierCurve(&d.canvas);
    connector->setStart(ShapePoint(10, 10));
    connector->setEnd(ShapePoint(200, 10));
    d.view.setSelectedShape(connector);
    ASSERT_TRUE(d.view.showsConnectionPoints());
    QTest::keyClick(&d.view, Qt::Key_Tab);
    EXPECT_FALSE(d.view.showsConnectionPoints());
    QTest::keyClick(&d.view, Qt::Key_Tab);
    EXPECT_TRUE(d.view.showsConnectionPoints());
    QTest::keyClick(&d.view, Qt::Key_Right);
    // One step a key from 25: right gives 26, two lefts give 24.
    EXPECT_EQ(connector->captionPos(), 26);
    QTest::keyClick(&d.view, Qt::Key_Left);
    QTest::keyClick(&d.view, Qt::Key_Left);
    EXPECT_EQ(connector->captionPos(), 24);
    d.view.setSelectedShape(d.first);
    QTest::keyClick(&d.view, Qt::Key_Right);
    EXPECT_EQ(d.first->pos(), ShapePoint(50, 150));
    // A key event is created accepted, so false afterwards means the view ignored it, which lets
    // Qt offer it to a parent widget.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&d.view, &other);
    EXPECT_FALSE(other.isAccepted());
}

// A diagram of three states and two connectors, for the screenshot index.
TEST(ShapeView, StateDiagramScreenshot)
{
    ShapeCanvas canvas;
    ShapeView view(&canvas);
    view.resize(520, 320);
    new ShapePage(10, 10, 480, 280, &canvas);
    auto* idle = new ShapeOval(40, 60, 120, 70, &canvas);
    idle->setStart(true);
    idle->setShadowColor(QColor(QStringLiteral("#c0c0c0")));
    auto* running = new ShapeOval(200, 170, 120, 70, &canvas);
    auto* stopped = new ShapeOval(340, 50, 120, 70, &canvas);
    for (ShapeOval* state : {idle, running, stopped})
        state->setFillColor(QColor(QStringLiteral("#fff8dc")));
    auto* hub = new ShapeRectangle(220, 40, 80, 40, &canvas);
    auto* go = new ShapeObjectBezierCurve(&canvas);
    go->setStart(ShapePoint(160, 95));
    go->setEnd(ShapePoint(230, 190));
    go->setStartControl(ShapePoint(220, 95));
    go->setEndControl(ShapePoint(200, 160));
    go->setText(QStringLiteral("run"));
    auto* halt = new ShapeObjectBezierCurve(&canvas);
    // Handle 0 is the curve's start. The hub's point 4 is its top centre, (220 + 80 / 2, 40) =
    // (260, 40), and the start control point set below lies straight above it.
    halt->connectHandle(0, hub, 4);
    halt->setEnd(ShapePoint(380, 120));
    halt->setStartControl(ShapePoint(260, 10));
    halt->setEndControl(ShapePoint(420, 160));
    halt->setText(QStringLiteral("stop"));
    view.setSelectedShape(halt);
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(gui::saveScreenshot(shot).isEmpty());
    // Two pixels inside the page's left edge at x = 10 and well left of the nearest shape at x =
    // 40, so no state or connector covers it.
    EXPECT_EQ(shot.pixel(12, 150), QColor(Qt::white).rgb()) << "the page";
    canvas.clear();
}
