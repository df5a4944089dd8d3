/*
 * Keeps a canvas, its shapes and its views consistent with one another. A shape enters the canvas
 * list in its constructor and leaves it in its destructor, and setters that alter its look or
 * geometry call update(), which goes through the canvas to every registered view. Parents own
 * their children: moving a parent shifts them, deleting it deletes them. Canvas and shapes may be
 * destroyed in either order, because the canvas clears the back pointers of the shapes it still
 * lists. Handles are drawn here, but their number and positions come from the subclasses.
 */
#include "ShapeObject.h"

#include "ShapeView.h"

#include <QPainter>

namespace {

// The connection-point marker: a blue cross with white edges.
void drawConnectionCross(QPainter* painter, int x, int y)
{
    // The pen is left white on return, so callers wrap this in save() and restore().
    painter->setPen(Qt::blue);
    painter->drawLine(x + 2, y - 2, x - 2, y + 2);
    painter->drawLine(x - 2, y - 2, x + 2, y + 2);
    painter->setPen(Qt::white);
    painter->drawLine(x - 3, y - 2, x + 2, y + 3);
    painter->drawLine(x - 2, y - 3, x + 3, y + 2);
    painter->drawLine(x + 3, y - 2, x - 2, y + 3);
    painter->drawLine(x + 2, y - 3, x - 3, y + 2);
}

} // namespace

// Kind 9 is selected by bit 9, the mask value 512. The unsigned remainder keeps the shift below 32
// even for a negative kind; kinds 32 apart share a bit.
bool handleKindInMask(int kind, int mask)
{
    return (uint32_t(mask) >> (uint32_t(kind) % 32)) & 1;
}

ShapeCanvas::ShapeCanvas(QObject* parent) : QObject(parent) {}

ShapeCanvas::~ShapeCanvas()
{
    // A shape that outlives the canvas then finds a null pointer in its destructor and in
    // update(), and skips the call.
    for (ShapeObject* shape : m_shapes)
        shape->m_canvas = nullptr;
    for (ShapeView* view : m_views)
        view->canvasDestroyed();
}

void ShapeCanvas::addShape(ShapeObject* shape)
{
    if (shape && !m_shapes.contains(shape))
        m_shapes.append(shape);
}

void ShapeCanvas::removeShape(ShapeObject* shape)
{
    // Looping over a copy keeps the iteration valid if a shapeRemoved() override changes the list.
    // The leaving shape is still listed here; when its destructor makes this call, its own
    // subclass part is gone, so it gets the empty base version.
    const QList<ShapeObject*> shapes = m_shapes;
    for (ShapeObject* each : shapes)
        each->shapeRemoved(shape);
    m_shapes.removeAll(shape);
    update();
}

void ShapeCanvas::addView(ShapeView* view)
{
    m_views.append(view);
}

void ShapeCanvas::removeView(ShapeView* view)
{
    m_views.removeAll(view);
}

void ShapeCanvas::update()
{
    for (ShapeView* view : m_views)
        view->update();
}

void ShapeCanvas::clear()
{
    // Each deletion takes the shape and its children off the list.
    while (!m_shapes.isEmpty())
        delete m_shapes.first();
    for (ShapeView* view : m_views)
        view->reset();
}

ShapeObject::ShapeObject(ShapeCanvas* canvas) : m_canvas(canvas), m_id(QUuid::createUuid()), m_pen(Qt::black, 0)
{
    if (m_canvas)
        m_canvas->addShape(this);
    // Inside the constructor this runs the base setBrush(), even for a subclass. The fill colour
    // stays invalid until setFillColor() is called.
    setBrush(QBrush(Qt::white));
}

ShapeObject::~ShapeObject()
{
    if (m_canvas)
        m_canvas->removeShape(this);
    if (m_parentShape)
        m_parentShape->m_children.removeAll(this);
    while (!m_children.isEmpty()) {
        ShapeObject* child = m_children.takeFirst();
        // With its parent pointer cleared, the child's destructor does not reach back into this
        // half-destroyed shape.
        child->m_parentShape = nullptr;
        delete child;
    }
}

void ShapeObject::update()
{
    if (m_canvas)
        m_canvas->update();
}

void ShapeObject::setSize(int width, int height)
{
    m_width = width;
    m_height = height;
    update();
}

void ShapeObject::setMovable(bool movable)
{
    m_movable = movable;
}

void ShapeObject::setFlag(bool flag)
{
    m_flag = flag;
}

void ShapeObject::writeXml(QDomDocument&, QDomNode&) {}

void ShapeObject::setX(int x)
{
    // Child coordinates are absolute, so children shift by the difference: moving a parent from 10
    // to 25 takes a child at 12 to 27. The child's own setX() carries the shift on to its
    // children.
    const int delta = x - m_x;
    m_x = x;
    for (ShapeObject* child : m_children)
        child->setX(child->x() + delta);
    update();
}

void ShapeObject::setY(int y)
{
    const int delta = y - m_y;
    m_y = y;
    for (ShapeObject* child : m_children)
        child->setY(child->y() + delta);
    update();
}

void ShapeObject::setPen(const QPen& pen)
{
    m_pen = pen;
    update();
}

void ShapeObject::setBrush(const QBrush& brush)
{
    m_brush = brush;
    update();
}

ShapePoint ShapeObject::pos() const
{
    return ShapePoint(m_x, m_y);
}

void ShapeObject::setShadowColor(const QColor& color)
{
    // An unchanged colour returns early and spares every view a repaint; the pen setters below do
    // the same.
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    update();
}

void ShapeObject::setFillColor(const QColor& color)
{
    if (color == m_fillColor)
        return;
    m_fillColor = color;
    setBrush(QBrush(color));
    update();
}

void ShapeObject::setValue(double value)
{
    m_value = value;
    update();
}

void ShapeObject::setPenColor(const QColor& color)
{
    if (m_pen.color() == color)
        return;
    m_pen.setColor(color);
    update();
}

void ShapeObject::setPenCapStyle(Qt::PenCapStyle style)
{
    if (m_pen.capStyle() == style)
        return;
    m_pen.setCapStyle(style);
    update();
}

void ShapeObject::setPenJoinStyle(Qt::PenJoinStyle style)
{
    if (m_pen.joinStyle() == style)
        return;
    m_pen.setJoinStyle(style);
    update();
}

void ShapeObject::setPenWidth(int width)
{
    if (m_pen.width() == width)
        return;
    m_pen.setWidth(width);
    update();
}

void ShapeObject::setPenStyle(Qt::PenStyle style)
{
    if (m_pen.style() == style)
        return;
    m_pen.setStyle(style);
    update();
}

int ShapeObject::type() const
{
    return 1024;
}

bool ShapeObject::contains(const QPoint& point) const
{
    // The 64-bit sums cannot overflow near the int limits. With x 10 and width 5 the columns 10 to
    // 14 count as inside; a width or height of 0 contains no point.
    return int64_t(m_x) <= point.x() && int64_t(point.x()) <= int64_t(m_x) + m_width - 1 && int64_t(m_y) <= point.y() &&
           int64_t(point.y()) <= int64_t(m_y) + m_height - 1;
}

void ShapeObject::drawHandle(QPainter* painter, const ShapeHandle& handle)
{
    const int x = handle.x;
    const int y = handle.y;
    // A rectangle drawn with a pen covers one pixel more than its size.
    const QRect outlined(x - 3, y - 3, 6, 6);
    painter->save();
    switch (handle.kind) {
    case HandleParameter:
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(Qt::green));
        painter->drawRect(markerRect(QPoint(x, y)));
        painter->setPen(Qt::black);
        // Dots where u + v is odd give a checkerboard in the inner 5 x 5 pixels. Testing against 0
        // matters, since a negative odd sum leaves -1.
        for (int u = -2; u <= 2; ++u)
            for (int v = -2; v <= 2; ++v)
                if ((u + v) % 2 != 0)
                    painter->drawPoint(x + u, y + v);
        break;
    case HandleEndPoint:
        painter->setPen(Qt::black);
        painter->setBrush(QBrush(Qt::green));
        painter->drawRect(outlined);
        painter->drawLine(x - 1, y, x + 1, y);
        painter->drawLine(x, y - 1, x, y + 1);
        break;
    case HandleControlPoint:
        painter->setPen(Qt::black);
        painter->setBrush(QBrush(Qt::green));
        painter->drawEllipse(outlined);
        break;
    case HandleConnectionPoint:
        drawConnectionCross(painter, x, y);
        break;
    // The corner and edge kinds, 0 to 7, end up here as plain squares.
    default:
        painter->setPen(Qt::black);
        painter->setBrush(QBrush(Qt::green));
        painter->drawRect(outlined);
        break;
    }
    painter->restore();
}

void ShapeObject::drawHandles(QPainter* painter, int kindMask)
{
    const int count = handleCount();
    for (int i = 0; i < count; ++i) {
        const ShapeHandle h = handle(i);
        if (handleKindInMask(h.kind, kindMask))
            drawHandle(painter, h);
    }
}

void ShapeObject::moveHandle(int, ShapePoint) {}

void ShapeObject::connectHandle(int, ShapeObject*, int) {}

void ShapeObject::paint(QPainter*) {}

void ShapeObject::addChild(ShapeObject* child)
{
    if (!child || m_children.contains(child))
        return;
    // Walking up from this shape refuses the shape itself and all its ancestors, since a cycle
    // would make setX() recurse without end. It runs before the child is detached, so a refused
    // child keeps its former parent.
    for (const ShapeObject* above = this; above; above = above->m_parentShape)
        if (above == child)
            return;
    // A child has one owner: two would delete it twice.
    if (child->m_parentShape)
        child->m_parentShape->m_children.removeAll(child);
    m_children.append(child);
    child->m_parentShape = this;
}

void ShapeObject::keyLeft(QKeyEvent*) {}

void ShapeObject::keyRight(QKeyEvent*) {}

void ShapeObject::shapeRemoved(ShapeObject*) {}

void ShapeObject::setWidth(int width)
{
    m_width = width;
    update();
}

void ShapeObject::setHeight(int height)
{
    m_height = height;
    update();
}

void ShapeObject::setText(const QString& text)
{
    m_text = text;
    update();
}

ShapePoint ShapeObject::center() const
{
    // Integer division drops the half pixel: x 10 and width 5 give 12.
    return ShapePoint(m_x + m_width / 2, m_y + m_height / 2);
}

void ShapeObject::translatePoints(QVector<QPoint>& points, const QPoint& offset)
{
    for (QPoint& point : points)
        point += offset;
}

void ShapeObject::drawMarkers(QPainter* painter, const QVector<QPoint>& points)
{
    for (const QPoint& point : points) {
        painter->save();
        drawConnectionCross(painter, point.x(), point.y());
        painter->restore();
    }
}

QRect ShapeObject::markerRect(const QPoint& point)
{
    // For a point at x 10 this covers columns 7 to 13.
    return QRect(point.x() - 3, point.y() - 3, 7, 7);
}
