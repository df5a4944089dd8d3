/*
 * Turns mouse and key input into edits of a canvas's shapes and paints them through an offscreen
 * pixmap. A press decides what is held: a handle, or a movable body with handle index -1. Moves
 * feed dragTo, which shifts the body, draws a new connector or drags a handle, and the release
 * runs one last step before letting go. Shapes are held through QPointer and read as null once
 * deleted, but the canvas is a plain pointer, so canvasDestroyed has to run before the canvas is
 * gone.
 */
#include "ShapeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

const int kPageType = 1026;
// One bit per handle kind. Searches for any kind pass -1 instead, which has every bit set.
const int kConnectionPointMask = 1 << HandleConnectionPoint;

ShapePoint handlePoint(const ShapeObject* shape, int index)
{
    const ShapeHandle h = shape->handle(index);
    return ShapePoint(h.x, h.y);
}

} // namespace

ShapeView::ShapeView(ShapeCanvas* canvas, QWidget* parent) : Q3Frame(parent), m_canvas(canvas)
{
    // Qt does not erase the widget before painting, so drawContents has to fill the area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameStyle(0);
    if (m_canvas)
        m_canvas->addView(this);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ShapeView::~ShapeView()
{
    if (m_canvas)
        m_canvas->removeView(this);
}

void ShapeView::canvasDestroyed()
{
    reset();
    // With the pointer null the destructor skips removeView, and searches, drags and painting
    // treat the canvas as empty.
    m_canvas = nullptr;
}

void ShapeView::setSelectedShape(ShapeObject* shape)
{
    // Each step of drawing a connector selects it again; this check keeps those repeats from
    // emitting the signal.
    if (shape == m_selected)
        return;
    m_selected = shape;
    update();
    emit shapeSelected(shape);
}

void ShapeView::reset()
{
    m_selected = nullptr;
    m_pressed = nullptr;
    m_newConnector = nullptr;
    m_newConnectorSource = nullptr;
    m_target = nullptr;
}

void ShapeView::handleAt(ShapeObject*& shape, int& index, const QPoint& pos, int kindMask) const
{
    shape = nullptr;
    index = -1;
    if (!m_canvas)
        return;
    const QList<ShapeObject*>& shapes = m_canvas->shapes();
    // Backwards, because drawContents paints in list order and the last shape therefore lies on
    // top.
    for (int s = shapes.size() - 1; s >= 0; --s) {
        ShapeObject* candidate = shapes[s];
        if (candidate->type() == kPageType)
            continue;
        const int count = candidate->handleCount();
        for (int i = 0; i < count; ++i) {
            const ShapeHandle h = candidate->handle(i);
            if (!handleKindInMask(h.kind, kindMask))
                continue;
            // The limit is inclusive, so a handle at x 100 is hit from 95 to 105. Widening to 64
            // bits keeps the subtraction from overflowing for far-off coordinates.
            if (std::abs(int64_t(pos.x()) - h.x) <= 5 && std::abs(int64_t(pos.y()) - h.y) <= 5) {
                shape = candidate;
                index = i;
                return;
            }
        }
    }
}

double ShapeView::sideAngle(int index)
{
    // The angles are a half, one, one and a half and two times pi. controlPoint subtracts the
    // cosine and sine, and y grows downwards, so a half pi leads up and pi leads right. A negative
    // remainder gets 0, which leads left as index 3 does.
    switch (index % 4) {
    case 0:
        return 1.57079632675;
    case 1:
        return 3.1415926535;
    case 2:
        return 4.71238898025;
    case 3:
        return 6.283185307;
    default:
        return 0;
    }
}

ShapePoint ShapeView::controlPoint(ShapePoint end, double angle, int length)
{
    return ShapePoint(int(end.x - std::cos(angle) * length), int(end.y - std::sin(angle) * length));
}

int ShapeView::controlLength(ShapePoint p0, ShapePoint p3)
{
    const double dx = double(p3.x) - p0.x;
    const double dy = double(p3.y) - p0.y;
    // A fifth of the distance between the ends plus 20: ends 300 by 400 apart give 500 / 5 + 20 =
    // 120, and coinciding ends still give 20.
    return int(std::sqrt(dx * dx + dy * dy) / 5.0 + 20.0);
}

void ShapeView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    const QPoint position = event->pos();
    m_pressPos = position;
    ShapeObject* shape;
    // Without a hit this yields null and -1, so a drag left over from an earlier press cannot go
    // on.
    handleAt(shape, m_pressedHandle, position, -1);
    m_pressed = shape;
    if (shape) {
        // Handles win over bodies, whatever lies on top.
        setSelectedShape(shape);
        return;
    }
    if (m_canvas) {
        const QList<ShapeObject*>& shapes = m_canvas->shapes();
        for (int s = shapes.size() - 1; s >= 0; --s) {
            ShapeObject* candidate = shapes[s];
            if (candidate->type() == kPageType || !candidate->contains(position))
                continue;
            setSelectedShape(candidate);
            // A shape that is not movable is selected but not held, so dragging it does nothing.
            // New connectors are of this sort.
            if (candidate->isMovable()) {
                m_pressed = candidate;
                m_pressedHandle = -1;
                m_anchor = position;
            }
            return;
        }
    }
    setSelectedShape(nullptr);
}

void ShapeView::mouseMoveEvent(QMouseEvent* event)
{
    m_lastPos = event->pos();
    dragTo(event->pos());
}

void ShapeView::mouseReleaseEvent(QMouseEvent* event)
{
    m_lastPos = event->pos();
    // The last step must come before the pointers are dropped, or the release position would be
    // lost.
    dragTo(event->pos());
    m_newConnector = nullptr;
    m_pressed = nullptr;
    m_target = nullptr;
    m_dragging = false;
}

void ShapeView::dragTo(const QPoint& pos)
{
    ShapeObject* pressed = m_pressed;
    if (!pressed || !m_canvas)
        return;
    // A drag starts at 11 pixels across and down together: 6 and 5 start it, 5 and 5 are still a
    // click. Once it has started, small moves count too, so a shape can be brought back to its
    // start.
    if (!m_dragging && (pos - m_pressPos).manhattanLength() < 11)
        return;
    m_dragging = true;

    // The shape moves by the distance from the last anchor, which then follows the mouse. With x
    // 40, anchor 100 and mouse 112 the new x is 52 and the anchor 112, so repeating the step at
    // the same place moves nothing.
    if (m_pressedHandle < 0) {
        pressed->setX(pos.x() + pressed->x() - m_anchor.x());
        pressed->setY(pos.y() + pressed->y() - m_anchor.y());
        m_anchor = pos;
        update();
        return;
    }

    if (pressed->handle(m_pressedHandle).kind == HandleConnectionPoint) {
        // Created on the first step past the threshold and reused until the release, so a plain
        // click on a connection point leaves no connector behind.
        if (!m_newConnector) {
            auto* connector = new ShapeObjectBezierCurve(m_canvas);
            connector->setMovable(false);
            connector->moveHandle(3, ShapePoint(pos));
            connector->setSource(pressed, m_pressedHandle);
            m_canvas->update();
            m_newConnector = connector;
            m_newConnectorSource = pressed;
        }
        ShapeObjectBezierCurve* connector = m_newConnector;
        connector->moveHandle(3, ShapePoint(pos));
        setSelectedShape(connector);
        ShapeObject* target;
        handleAt(target, m_targetHandle, pos, kConnectionPointMask);
        m_target = target;
        if (target) {
            connector->setTarget(target, m_targetHandle);
        } else {
            connector->moveHandle(3, ShapePoint(pos));
            connector->setText(QString());
        }
        // The ends are read back from the connector, so that any change made by attaching them
        // counts in the curve.
        const ShapePoint p0 = handlePoint(connector, 0);
        const ShapePoint p3 = handlePoint(connector, 3);
        const double theta = std::atan2(double(p3.y) - p0.y, double(p3.x) - p0.x);
        const int length = controlLength(p0, p3);
        connector->moveHandle(1, controlPoint(p0, sideAngle(m_pressedHandle), length));
        // An attached end is approached from the side of its connection point. A loose end has its
        // control point on the line back to the source: from (0, 0) to (100, 0) the length is 40
        // and handle 2 goes to (60, 0).
        connector->moveHandle(2, controlPoint(p3, target ? sideAngle(m_targetHandle & 3) : theta, length));
        return;
    }

    pressed->moveHandle(m_pressedHandle, ShapePoint(pos));
    if (pressed->handle(m_pressedHandle).kind == HandleEndPoint) {
        ShapeObject* found;
        int foundHandle;
        handleAt(found, foundHandle, pos, kConnectionPointMask);
        // Without a connection point under the mouse this passes null and -1 for the end.
        pressed->connectHandle(m_pressedHandle, found, found ? foundHandle : -1);
        const ShapePoint p0 = handlePoint(pressed, 0);
        const ShapePoint p3 = handlePoint(pressed, 3);
        const int length = controlLength(p0, p3);
        // Handle 2 belongs to end 3 and handle 1 to end 0. Only the control point beside the
        // dragged end is placed anew, and only when that end has found a connection point.
        if (m_pressedHandle == 3) {
            if (found)
                pressed->moveHandle(2, controlPoint(p3, sideAngle(foundHandle & 3), length));
            else
                pressed->setText(QString());
        } else if (m_pressedHandle == 0 && found) {
            pressed->moveHandle(1, controlPoint(p0, sideAngle(foundHandle & 3), length));
        }
    }
    update();
}

void ShapeView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
        if (m_selected)
            m_selected->keyRight(event);
        break;
    case Qt::Key_Left:
        if (m_selected)
            m_selected->keyLeft(event);
        break;
    case Qt::Key_Tab:
        m_showConnectionPoints = !m_showConnectionPoints;
        update();
        break;
    default:
        event->ignore();
        break;
    }
    // Repeats the step where the mouse last was, so that a key pressed during a drag takes effect
    // without a mouse move. A held body stays put, its anchor being there already.
    if (m_dragging)
        dragTo(m_lastPos);
}

bool ShapeView::focusNextPrevChild(bool)
{
    // Qt asks this first for Tab and passes the key to keyPressEvent only when the answer is
    // false.
    return false;
}

void ShapeView::drawContents(QPainter* painter)
{
    Q3Frame::drawContents(painter);
    QPixmap pixmap(size());
    pixmap.fill(palette().color(QPalette::Base));
    if (m_canvas) {
        const QList<ShapeObject*> shapes = m_canvas->shapes();
        // Colours are set before anything is painted: black with both ends attached, red with an
        // end loose.
        for (ShapeObject* shape : shapes)
            if (auto* connector = qobject_cast<ShapeObjectBezierCurve*>(shape))
                connector->setPenColor(connector->source().shape && connector->target().shape ? QColor(Qt::black)
                                                                                              : QColor(Qt::red));
        QPainter offscreen(&pixmap);
        for (ShapeObject* shape : shapes) {
            shape->paint(&offscreen);
            if (m_showConnectionPoints)
                shape->drawHandles(&offscreen, kConnectionPointMask);
        }
        // Drawn last, so that no shape covers the handles of the selection.
        if (m_selected)
            m_selected->drawHandles(&offscreen, -1);
    }
    const int frame = frameWidth();
    // The source offset equals the target offset, so shapes keep their widget coordinates and the
    // mouse positions match them.
    painter->drawPixmap(frame, frame, pixmap, frame, frame, width(), height());
}
