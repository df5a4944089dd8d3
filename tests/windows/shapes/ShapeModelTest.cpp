// The shape model: canvas registration, geometry and children, repaint
// requests, removal and clearing, connectors' ends, and the diagram's XML
// read back with xmllint.

#include "windows/shapes/ShapeView.h"

#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A view that counts the paints the canvas asks for.
class CountingView : public ShapeView {
public:
    using ShapeView::ShapeView;
    // Reset by paintsFor before each measured change, so it counts from there and not from the
    // creation of the view.
    int paints = 0;

protected:
    void drawContents(QPainter* painter) override
    {
        ++paints;
        ShapeView::drawContents(painter);
    }
};

// A rectangle that notes every removal it hears of.
class ListeningRectangle : public ShapeRectangle {
public:
    // The list is borrowed, and deleting a shape can still append to it, so it must outlive the
    // shapes that write to it.
    ListeningRectangle(ShapeCanvas* canvas, QList<ShapeObject*>* heard) : ShapeRectangle(canvas), m_heard(heard) {}
    // Keeps the bare pointer of a shape that is going away. It may be compared afterwards but not
    // followed.
    void shapeRemoved(ShapeObject* shape) override { m_heard->append(shape); }

private:
    QList<ShapeObject*>* m_heard;
};

// Paints asked for by the change, once the view has settled.
int paintsFor(CountingView& view, const std::function<void()>& change)
{
    // The first round delivers repaints still waiting from earlier changes, so they are not
    // charged to this one. The second delivers those the change asked for. Qt merges update
    // requests waiting for the same widget, so several requests from one change can show up as a
    // single paint.
    QApplication::processEvents();
    view.paints = 0;
    change();
    QApplication::processEvents();
    return view.paints;
}

// Returns what xmllint prints for the expression, without the trailing newline. If the program
// fails to run or the expression finds nothing, the result is empty, and the caller's comparison
// fails instead of a check here.
QString xpath(const QString& file, const QString& expression)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
    xmllint.waitForFinished(10000);
    return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
}

// Asks the shapes in the canvas's list to write themselves under one root, in stacking order.
// Nested shapes are in that list as well, so they are reached without walking the children. The
// path is returned so that it can go straight to xpath.
QString writeDiagram(ShapeCanvas& canvas, const QString& file)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("diagram"));
    doc.appendChild(root);
    for (ShapeObject* shape : canvas.shapes())
        shape->writeXml(doc, root);
    // The file is closed, and so flushed, when this object goes out of scope, before the caller
    // starts xmllint on it.
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(doc.toByteArray());
    return file;
}

} // namespace

TEST(ShapeModel, RegistrationAndChildren)
{
    ShapeRectangle loose(10, 10, 20, 20, nullptr);
    loose.setX(40);
    loose.setPenWidth(3);
    EXPECT_EQ(loose.x(), 40) << "a shape without canvas works, and asks no view";

    ShapeCanvas canvas;
    auto* parent = new ShapeOval(4, 0, 50, 50, &canvas);
    auto* child = new ShapeRectangle(7, 5, 10, 10, &canvas);
    // The constructors have already registered both shapes, so this second registration must
    // change nothing.
    canvas.addShape(parent);
    EXPECT_EQ(canvas.shapes(), (QList<ShapeObject*>{parent, child})) << "listed once, in stacking order";
    parent->addChild(child);
    // Children move by the same distance as their parent: 4 to 10 is 6, which takes the child from
    // 7 to 13. Below, y moves by 3 and the child goes from 5 to 8. Resizing the parent leaves the
    // child's size alone.
    parent->setX(10);
    EXPECT_EQ(child->x(), 13);
    parent->setY(3);
    EXPECT_EQ(child->y(), 8);
    parent->setSize(80, 80);
    EXPECT_EQ(child->width(), 10);

    // A shape never nests in itself, and a child has one owner.
    child->addChild(parent);
    parent->addChild(parent);
    EXPECT_TRUE(child->children().isEmpty());
    auto* other = new ShapeOval(0, 0, 5, 5, &canvas);
    // Adding the child elsewhere must also take it off the first parent's list, or both owners
    // would delete it.
    other->addChild(child);
    EXPECT_TRUE(parent->children().isEmpty());
    EXPECT_EQ(child->parentShape(), other);
    // This deletes the child too, so child is dangling from here on.
    delete other;
    EXPECT_EQ(canvas.shapes(), (QList<ShapeObject*>{parent})) << "the child went with its owner";
    delete parent;
    EXPECT_TRUE(canvas.shapes().isEmpty());
}

TEST(ShapeModel, Contains)
{
    // The box covers 10 to 14 on both axes; x + width, here 15, is already outside.
    ShapeRectangle box(10, 10, 5, 5, nullptr);
    EXPECT_TRUE(box.contains(QPoint(14, 14)));
    EXPECT_TRUE(box.contains(QPoint(10, 10)));
    EXPECT_FALSE(box.contains(QPoint(15, 14)));
    EXPECT_FALSE(box.contains(QPoint(9, 12)));
}

TEST(ShapeModel, UnchangedStyleAsksNoRepaint)
{
    ShapeCanvas canvas;
    CountingView view(&canvas);
    view.resize(200, 200);
    view.show();
    // Without an exposed window no paint events would arrive, and the zero counts below would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* box = new ShapeRectangle(10, 10, 50, 50, &canvas);
    // These two calls set the values that the first two checks repeat. No pen colour has been set,
    // so the zero for black also shows that a new shape's pen starts out black.
    box->setShadowColor(Qt::gray);
    box->setPenWidth(2);
    EXPECT_EQ(paintsFor(view, [&] { box->setPenWidth(2); }), 0);
    EXPECT_EQ(paintsFor(view, [&] { box->setShadowColor(Qt::gray); }), 0);
    EXPECT_EQ(paintsFor(view, [&] { box->setPenColor(Qt::black); }), 0);
    EXPECT_EQ(paintsFor(view, [&] { box->setPenWidth(4); }), 1);
    EXPECT_EQ(paintsFor(view, [&] { box->setShadowColor(Qt::darkGray); }), 1);
    EXPECT_EQ(paintsFor(view, [&] { box->setPen(box->pen()); }), 1) << "setPen always repaints";
    delete box;
}

TEST(ShapeModel, RemovalIsHeardByEveryShapeFirst)
{
    ShapeCanvas canvas;
    QList<ShapeObject*> heardA;
    QList<ShapeObject*> heardB;
    auto* a = new ListeningRectangle(&canvas, &heardA);
    auto* b = new ListeningRectangle(&canvas, &heardB);
    auto* victim = new ShapeRectangle(0, 0, 10, 10, &canvas);
    auto* connector = new ShapeObjectBezierCurve(&canvas);
    // The arguments are the connector's own handle, the shape and the shape's handle. Connector
    // handle 0 is the source end and 3 the target end.
    connector->connectHandle(0, victim, 4);
    connector->connectHandle(3, a, 4);
    delete victim;
    // The pointers are compared as values, since the victim itself is already gone.
    EXPECT_EQ(heardA, (QList<ShapeObject*>{victim}));
    EXPECT_EQ(heardB, (QList<ShapeObject*>{victim}));
    EXPECT_EQ(connector->source().shape, nullptr);
    // The removal detaches the end that was attached to the victim and leaves the other attached.
    EXPECT_EQ(connector->target().shape, a);
    delete connector;
    delete b;
    delete a;
}

TEST(ShapeModel, ClearDeletesEveryShapeAndResetsViews)
{
    ShapeCanvas canvas;
    ShapeView first(&canvas);
    ShapeView second(&canvas);
    auto* oval = new ShapeOval(0, 0, 100, 100, &canvas);
    auto* inner = new ShapeOval(10, 10, 20, 20, &canvas);
    // The inner oval is both listed by the canvas and owned by the other oval, so clear() must
    // cope with it disappearing along with its parent and not delete it twice.
    oval->addChild(inner);
    new ShapeRectangle(200, 0, 10, 10, &canvas);
    new ShapeDiamond(300, 0, 10, 10, &canvas);
    auto* connector = new ShapeObjectBezierCurve(&canvas);
    connector->connectHandle(0, oval, 0);
    // QPointer turns null when its object is destroyed, which shows that the nested shape was
    // really deleted and not just dropped from the list.
    QPointer<ShapeObject> watched(inner);
    first.setSelectedShape(connector);
    second.setSelectedShape(oval);
    ASSERT_EQ(canvas.shapes().size(), 5);
    canvas.clear();
    EXPECT_TRUE(canvas.shapes().isEmpty());
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(first.selectedShape(), nullptr);
    EXPECT_EQ(second.selectedShape(), nullptr);
}

TEST(ShapeModel, ViewsAndShapesOutliveTheirCanvas)
{
    // Canvas, view and box are on the heap so that the test decides the order in which they die:
    // first a view, then the canvas, then the box.
    auto* canvas = new ShapeCanvas;
    auto* view = new ShapeView(canvas);
    ShapeRectangle* box = new ShapeRectangle(0, 0, 10, 10, canvas);
    delete view;
    box->setX(5);
    EXPECT_TRUE(canvas->views().isEmpty()) << "a destroyed view is never asked to repaint";
    ShapeView survivor(canvas);
    delete canvas;
    // Moving and deleting the shape after its canvas must not reach back into the canvas.
    box->setX(6);
    delete box;
    EXPECT_EQ(survivor.canvas(), nullptr);
    // Renders the view with no canvas; the check is that this returns at all.
    survivor.grab();
}

TEST(ShapeModel, ConnectorEnds)
{
    ShapeCanvas canvas;
    auto* from = new ShapeRectangle(0, 0, 40, 20, &canvas);
    auto* connector = new ShapeObjectBezierCurve(&canvas);
    connector->setStart(ShapePoint(5, 5));
    connector->setEnd(ShapePoint(100, 5));
    // Handle 4 of the rectangle is the middle of its top edge: (20, 0) for a width of 40 at the
    // origin, and (30, 0) once the shape has moved by 10.
    connector->connectHandle(0, from, 4);
    EXPECT_EQ(connector->start(), ShapePoint(20, 0)) << "an attached end follows its shape";
    from->setX(10);
    EXPECT_EQ(connector->start(), ShapePoint(30, 0));
    // The point given to setStart survives being attached, which is why (5, 5) is there to fall
    // back on.
    connector->connectHandle(0, connector, 0);
    EXPECT_EQ(connector->start(), ShapePoint(5, 5)) << "attached to itself: the stored point";

    // Two connectors attached to each other in a ring fall back on their points.
    auto* other = new ShapeObjectBezierCurve(&canvas);
    other->setStart(ShapePoint(1, 2));
    // Each start now depends on the other's, so following the attachments without a stop would
    // never end.
    connector->connectHandle(0, other, 0);
    other->connectHandle(0, connector, 0);
    EXPECT_EQ(other->start(), ShapePoint(1, 2));
    EXPECT_EQ(connector->start(), ShapePoint(5, 5));

    // Out-of-range indexes do nothing.
    connector->moveHandle(4, ShapePoint(9, 9));
    // The valid handles are 0 to 3, so 4, -1 and 7 are all outside. Asking for handle 4 gives one
    // of kind HandleNone, and the end point stays where it was.
    connector->moveHandle(-1, ShapePoint(9, 9));
    connector->connectHandle(7, from, 0);
    EXPECT_EQ(connector->handle(4).kind, int(HandleNone));
    EXPECT_EQ(connector->end(), ShapePoint(100, 5));

    // Caption positions are held between 1 and 50, so values beyond either end are pulled back to
    // it and not refused.
    connector->setCaptionPos(0);
    EXPECT_EQ(connector->captionPos(), 1);
    connector->setCaptionPos(80);
    EXPECT_EQ(connector->captionPos(), 50);

    // Near a sample: 9 pixels right of the start lies on it, 10 does not.
    ShapeObjectBezierCurve straight(nullptr);
    // With the control points on the ends and x at 0 throughout, the samples lie on a vertical
    // line, and the distance from the start is simply the x tested below.
    straight.setStart(ShapePoint(0, 0));
    straight.setEnd(ShapePoint(0, 500));
    straight.setStartControl(ShapePoint(0, 0));
    straight.setEndControl(ShapePoint(0, 500));
    EXPECT_TRUE(straight.contains(QPoint(9, 0)));
    EXPECT_FALSE(straight.contains(QPoint(10, 0)));
    canvas.clear();
}

TEST(ShapeModel, ShapeParameters)
{
    class Star : public ShapeStar {
    public:
        using ShapeStar::ShapeStar;
        int handleCount() const override { return 0; }
        ShapeHandle handle(int) const override { return ShapeHandle(); }
    };
    Star star(100, 200, 100, 60, 5, nullptr);
    const QPolygon outline = star.outline();
    // Outer and inner vertices alternate, so five points give ten. The first is the top of the box
    // at half its width, 100 + 50 = 150, and the second is the inner vertex after it. The check is
    // fatal because the next lines index the polygon.
    ASSERT_EQ(outline.size(), 10);
    EXPECT_EQ(outline[0], QPoint(150, 200));
    EXPECT_EQ(outline[1], QPoint(158, 223));
    // A one-point star's inner handle dragged far: the ratio grows without
    // bound, and the inner point stays at the edge of the int range.
    Star one(0, 0, 50, 50, 1, nullptr);
    one.moveHandle(8, ShapePoint(30000, 0));
    const QPolygon far = one.outline();
    ASSERT_EQ(far.size(), 2);
    EXPECT_EQ(far[0], QPoint(25, 0));
    // Converting a double beyond the int range is undefined in C++, so the coordinate has to be
    // limited before it is converted.
    EXPECT_EQ(far[1].y(), std::numeric_limits<int>::max());
    Star none(0, 0, 50, 50, 0, nullptr);
    EXPECT_TRUE(none.outline().isEmpty());
    // With no points there is no inner vertex to drag; the call just has to return without harm.
    none.moveHandle(8, ShapePoint(40, 0));

    class Cross : public ShapeCross {
    public:
        using ShapeCross::ShapeCross;
        int handleCount() const override { return 0; }
        ShapeHandle handle(int) const override { return ShapeHandle(); }
    };
    // Fractions are cut off and not rounded: 10.9 becomes 10 and 90.5 becomes 90.
    Cross cross(10.9, 20.2, 90.5, 60, nullptr);
    EXPECT_EQ(cross.x(), 10);
    EXPECT_EQ(cross.width(), 90);
    EXPECT_EQ(cross.barWidth(), 30);
    // The box runs from x 10 to x 100. Dragging the handle past its left side stops the bar at the
    // full width of 90, and dragging it far to the right stops it at 0, never below.
    cross.moveHandle(8, ShapePoint(0, 0));
    EXPECT_EQ(cross.barWidth(), 90) << "left of the box";
    cross.moveHandle(8, ShapePoint(500, 0));
    EXPECT_EQ(cross.barWidth(), 0) << "beyond the middle of an even width";
    // handles() gives ten entries although this class reports a handleCount of 0, so the list
    // doesn't depend on that override.
    EXPECT_EQ(cross.handles().size(), 10);
    EXPECT_EQ(cross.handles()[8].kind, int(HandleParameter));
}

TEST(ShapeModel, DiagramXml)
{
    QTemporaryDir dir;
    ShapeCanvas canvas;
    auto* state = new ShapeOval(10, 20, 200, 150, &canvas);
    state->setStart(true);
    state->addChild(new ShapeOval(30, 40, 40, 30, &canvas));
    state->addChild(new ShapeOval(90, 40, 40, 30, &canvas));
    const QString states = writeDiagram(canvas, dir.path() + QStringLiteral("/states.xml"));
    EXPECT_EQ(xpath(states, QStringLiteral("count(/diagram/state)")), QStringLiteral("3"));
    EXPECT_EQ(xpath(states, QStringLiteral("count(/diagram/child)")), QStringLiteral("2"));
    // A parent's element stays empty; nesting is expressed by separate child elements beside the
    // states.
    EXPECT_EQ(xpath(states, QStringLiteral("count(/diagram/state[1]/*)")), QStringLiteral("0"))
        << "children follow as siblings";
    EXPECT_EQ(xpath(states, QStringLiteral("name(/diagram/*[2])")), QStringLiteral("child"));
    EXPECT_EQ(xpath(states, QStringLiteral("string(/diagram/state[1]/@start)")), QStringLiteral("1"));
    EXPECT_EQ(xpath(states, QStringLiteral("string(/diagram/state[1]/@width)")), QStringLiteral("200"));
    // The id is created at run time, so its form is checked, a UUID in braces, and then its use:
    // the child element's source must repeat the parent's id.
    const QString id = xpath(states, QStringLiteral("string(/diagram/state[1]/@id)"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
            .match(id)
            .hasMatch())
        << id.toStdString();
    EXPECT_EQ(xpath(states, QStringLiteral("string(/diagram/child[1]/@source)")), id);

    canvas.clear();
    auto* a = new ShapeRectangle(0, 0, 40, 20, &canvas);
    auto* b = new ShapeRectangle(200, 0, 40, 20, &canvas);
    auto* connector = new ShapeObjectBezierCurve(&canvas);
    connector->connectHandle(0, a, 4);
    connector->connectHandle(3, b, 4);
    const QString connected = writeDiagram(canvas, dir.path() + QStringLiteral("/connected.xml"));
    EXPECT_EQ(xpath(connected, QStringLiteral("count(//bezier)")), QStringLiteral("1"));
    EXPECT_EQ(xpath(connected, QStringLiteral("count(//connect)")), QStringLiteral("2"));
    // sourceindex is the connector's own handle number, 0 for its start and 3 for its end, while
    // target holds the id of the attached shape.
    EXPECT_EQ(xpath(connected, QStringLiteral("string(//connect[1]/@sourceindex)")), QStringLiteral("0"));
    EXPECT_EQ(xpath(connected, QStringLiteral("string(//connect[2]/@sourceindex)")), QStringLiteral("3"));
    EXPECT_EQ(xpath(connected, QStringLiteral("string(//connect[2]/@target)")), b->id().toString());
    // The end written is the attached position, the top middle of b: 200 + 40 / 2 = 220.
    EXPECT_EQ(xpath(connected, QStringLiteral("string(//bezier/@endx)")), QStringLiteral("220"));
    // Shapes outlive a canvas that is merely destroyed, so they are deleted here explicitly.
    canvas.clear();
}
