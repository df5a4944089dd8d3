#include "ShapeKinds.h"

#include <QDomDocument>
#include <QDomElement>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double kTwoPi = 6.283185307;
const double kPi = 3.14159265358979;
const int kSamples = 50;

// A coordinate computed in floating point, kept in the int range: a point's
// offset from its shape's middle can be any size.
int coordinate(double value)
{
    const double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, -high, high));
}

ShapeHandle makeHandle(int x, int y, int kind)
{
    ShapeHandle handle;
    handle.x = x;
    handle.y = y;
    handle.kind = kind;
    return handle;
}

// The corner and edge handles shared by rectangles, diamonds and crosses;
// the middle of the top edge is of the given kind.
ShapeHandle boxHandle(const ShapeObject& shape, int index, int topMiddleKind)
{
    const int x = shape.x();
    const int y = shape.y();
    const int w = shape.width();
    const int h = shape.height();
    switch (index) {
    case 0:
        return makeHandle(x, y, HandleTopLeft);
    case 1:
        return makeHandle(x, y + h, HandleBottomLeft);
    case 2:
        return makeHandle(x + w, y, HandleTopRight);
    case 3:
        return makeHandle(x + w, y + h, HandleBottomRight);
    case 4:
        return makeHandle(x + w / 2, y, topMiddleKind);
    case 5:
        return makeHandle(x + w, y + h / 2, HandleRight);
    case 6:
        return makeHandle(x + w / 2, y + h, HandleBottom);
    case 7:
        return makeHandle(x, y + h / 2, HandleLeft);
    default:
        return makeHandle(0, 0, HandleNone);
    }
}

// A closed outline at the shape's place, its shadow first when the shape
// has a shadow colour.
void paintOutline(QPainter* painter, const ShapeObject& shape, QPolygon polygon)
{
    painter->save();
    if (shape.shadowColor().isValid()) {
        painter->save();
        painter->setBrush(QBrush(shape.shadowColor()));
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(polygon.translated(5, 5), Qt::WindingFill);
        painter->restore();
    }
    painter->setPen(shape.pen());
    painter->setBrush(shape.brush());
    painter->drawPolygon(polygon, Qt::WindingFill);
    painter->restore();
}

QPolygon diamondOutline(const ShapeObject& shape)
{
    const int w = shape.width();
    const int h = shape.height();
    QPolygon polygon;
    polygon << QPoint(w / 2, 0) << QPoint(w, h / 2) << QPoint(w / 2, h) << QPoint(0, h / 2);
    return polygon.translated(shape.x(), shape.y());
}

} // namespace

QPolygon arrowHead(const QPoint& tip, double angle)
{
    const double a = angle + kPi;
    QPolygon head;
    head << tip << tip + QPoint(int(10 * std::cos(a - 0.4)), int(10 * std::sin(a - 0.4)))
         << tip + QPoint(int(10 * std::cos(a + 0.4)), int(10 * std::sin(a + 0.4)));
    return head;
}

ShapePage::ShapePage(int x, int y, int width, int height, ShapeCanvas* canvas) : ShapeObject(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

ShapePage::~ShapePage() = default;

int ShapePage::type() const
{
    return 1026;
}

void ShapePage::paint(QPainter* painter)
{
    const int x = this->x();
    const int y = this->y();
    const int w = width();
    const int h = height();
    painter->save();
    painter->fillRect(QRect(x + 4, y + 3, w, h), Qt::lightGray);
    painter->fillRect(QRect(x, y, w, h), Qt::white);
    // A page narrower than 40 pixels has no room for a grid.
    const int step = w / 40;
    if (step > 0) {
        painter->setPen(QPen(Qt::lightGray, 0, Qt::DotLine));
        for (int i = 0; i < 40; ++i)
            painter->drawLine(x + i * step, y, x + i * step, y + h - 1);
        for (int j = 0; j < h / step; ++j)
            painter->drawLine(x, y + j * step, x + w - 1, y + j * step);
    }
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // The outline of the rectangle's pixels: Qt draws one pixel wider.
    painter->drawRect(QRect(x, y, w - 1, h - 1));
    painter->restore();
}

int ShapePage::handleCount() const
{
    return 0;
}

ShapeHandle ShapePage::handle(int) const
{
    return makeHandle(0, 0, HandleNone);
}

ShapeRectangle::ShapeRectangle(ShapeCanvas* canvas) : ShapeObject(canvas) {}

ShapeRectangle::ShapeRectangle(int x, int y, int width, int height, ShapeCanvas* canvas) : ShapeObject(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

ShapeRectangle::~ShapeRectangle() = default;

void ShapeRectangle::paint(QPainter* painter)
{
    const int w = width();
    const int h = height();
    QPolygon polygon;
    polygon << QPoint(0, 0) << QPoint(w - 1, 0) << QPoint(w - 1, h - 1) << QPoint(0, h - 1);
    paintOutline(painter, *this, polygon.translated(x(), y()));
}

int ShapeRectangle::handleCount() const
{
    return 8;
}

ShapeHandle ShapeRectangle::handle(int index) const
{
    return boxHandle(*this, index, HandleConnectionPoint);
}

ShapeDiamond::ShapeDiamond(ShapeCanvas* canvas) : ShapeObject(canvas) {}

ShapeDiamond::ShapeDiamond(int x, int y, int width, int height, ShapeCanvas* canvas) : ShapeObject(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

ShapeDiamond::~ShapeDiamond() = default;

void ShapeDiamond::paint(QPainter* painter)
{
    paintOutline(painter, *this, diamondOutline(*this));
}

int ShapeDiamond::handleCount() const
{
    return 8;
}

ShapeHandle ShapeDiamond::handle(int index) const
{
    return boxHandle(*this, index, HandleTop);
}

ShapeOval::ShapeOval(ShapeCanvas* canvas) : ShapeObject(canvas)
{
    setPenStyle(Qt::DashLine);
    setPenColor(Qt::gray);
    setPenWidth(3);
}

ShapeOval::ShapeOval(int x, int y, int width, int height, ShapeCanvas* canvas) : ShapeOval(canvas)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

ShapeOval::~ShapeOval() = default;

void ShapeOval::setStart(bool start)
{
    m_start = start;
    setPenColor(start ? QColor(QStringLiteral("#00c000")) : QColor(Qt::gray));
}

void ShapeOval::paint(QPainter* painter)
{
    const QRect box(x(), y(), width(), height());
    painter->save();
    if (shadowColor().isValid()) {
        painter->save();
        painter->setBrush(QBrush(shadowColor()));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(box.translated(5, 5));
        painter->restore();
    }
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawEllipse(box);
    painter->restore();
}

int ShapeOval::handleCount() const
{
    return 4;
}

ShapeHandle ShapeOval::handle(int index) const
{
    return index >= 0 && index < 4 ? boxHandle(*this, index, HandleNone) : makeHandle(0, 0, HandleNone);
}

void ShapeOval::writeXml(QDomDocument& doc, QDomNode& parent)
{
    QDomElement state = doc.createElement(QStringLiteral("state"));
    parent.appendChild(state);
    state.setAttribute(QStringLiteral("id"), id().toString());
    state.setAttribute(QStringLiteral("x"), x());
    state.setAttribute(QStringLiteral("y"), y());
    state.setAttribute(QStringLiteral("width"), width());
    state.setAttribute(QStringLiteral("height"), height());
    state.setAttribute(QStringLiteral("start"), m_start ? 1 : 0);
    for (ShapeObject* child : children()) {
        QDomElement element = doc.createElement(QStringLiteral("child"));
        parent.appendChild(element);
        element.setAttribute(QStringLiteral("source"), id().toString());
        element.setAttribute(QStringLiteral("target"), child->id().toString());
    }
}

ShapeStar::ShapeStar(int x, int y, int width, int height, int points, ShapeCanvas* canvas)
    : ShapeObject(canvas), m_points(points)
{
    setX(x);
    setY(y);
    setSize(width, height);
}

ShapeStar::ShapeStar(ShapeCanvas* canvas) : ShapeObject(canvas) {}

ShapeStar::~ShapeStar() = default;

QPolygon ShapeStar::outline() const
{
    QPolygon polygon;
    if (m_points <= 0 || m_points > 10000)
        return polygon;
    const int w = width();
    const int h = height();
    const double middleX = double(x()) + w / 2;
    const double middleY = double(y()) + h / 2;
    const double step = kTwoPi / (2 * m_points);
    for (int k = 0; k < 2 * m_points; ++k) {
        // The inner ratio has no bound: a handle dragged far makes it large.
        const double r = k % 2 == 0 ? 1.0 : m_innerRatio;
        const double a = k * step;
        polygon << QPoint(coordinate(middleX + std::trunc(std::sin(a) * w * r * 0.5)),
                          coordinate(middleY + std::trunc(-std::cos(a) * h * r * 0.5)));
    }
    return polygon;
}

void ShapeStar::paint(QPainter* painter)
{
    const QPolygon polygon = outline();
    if (!polygon.isEmpty())
        paintOutline(painter, *this, polygon);
}

void ShapeStar::moveHandle(int index, ShapePoint position)
{
    if (index != 8 || m_points <= 0 || width() <= 0)
        return;
    const int d = (position.x - x()) - width() / 2;
    const double q = 2.0 * d / std::sin(kTwoPi / (2 * m_points));
    m_innerRatio = std::max(q, 0.0) / width();
}

ShapeCross::ShapeCross(double x, double y, double width, double height, ShapeCanvas* canvas) : ShapeObject(canvas)
{
    setX(int(x));
    setY(int(y));
    setSize(int(width), int(height));
    m_barWidth = int(width) / 3;
    m_barHeight = int(height) / 3;
}

ShapeCross::ShapeCross(ShapeCanvas* canvas) : ShapeObject(canvas) {}

ShapeCross::~ShapeCross() = default;

QPolygon ShapeCross::outline() const
{
    const double w = width();
    const double h = height();
    const double a = (w - m_barWidth) * 0.5;
    const double b = (h - m_barHeight) * 0.5;
    auto at = [](double px, double py) { return QPoint(int(px), int(py)); };
    QPolygon polygon;
    polygon << at(0, b) << at(a, b) << at(a, 0) << at(w - 1 - a, 0) << at(w - 1 - a, b) << at(w - 1, b)
            << at(w - 1, h - 1 - b) << at(w - 1 - a, h - 1 - b) << at(w - 1 - a, h - 1) << at(a, h - 1)
            << at(a, h - 1 - b) << at(0, h - 1 - b);
    return polygon.translated(x(), y());
}

void ShapeCross::paint(QPainter* painter)
{
    paintOutline(painter, *this, outline());
}

void ShapeCross::moveHandle(int index, ShapePoint position)
{
    if (index == 9) {
        const int v = std::min(std::max(position.y, y()), y() + height() / 2);
        m_barHeight = height() - 2 * (v - y());
    } else if (index == 8) {
        const int v = std::min(std::max(position.x, x()), x() + width() / 2);
        m_barWidth = width() - 2 * (v - x());
    }
}

QVector<ShapeHandle> ShapeCross::handles() const
{
    QVector<ShapeHandle> result;
    for (int i = 0; i < 8; ++i)
        result << boxHandle(*this, i, HandleTop);
    result << makeHandle(x() + int((width() - m_barWidth) * 0.5), y(), HandleParameter);
    result << makeHandle(x(), y() + int((height() - m_barHeight) * 0.5), HandleParameter);
    return result;
}

ShapeObjectLine::ShapeObjectLine(ShapeCanvas* canvas) : ShapeObject(canvas) {}

ShapeObjectLine::~ShapeObjectLine() = default;

void ShapeObjectLine::paint(QPainter* painter)
{
    painter->save();
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawLine(m_start.toPoint(), m_end.toPoint());
    const double angle = std::atan2(double(m_end.y - m_start.y), double(m_end.x - m_start.x));
    if (!text().isEmpty())
        painter->drawText(QRect(QPoint(m_start.x - 100, m_start.y - 100), QPoint(m_end.x + 99, m_end.y + 99)),
                          Qt::AlignCenter, text());
    painter->setBrush(QBrush(Qt::black));
    painter->drawPolygon(arrowHead(m_end.toPoint(), angle), Qt::OddEvenFill);
    painter->restore();
}

void ShapeObjectLine::moveHandle(int, ShapePoint) {}

void ShapeObjectLine::setStart(ShapePoint start)
{
    m_start = start;
    update();
}

void ShapeObjectLine::setEnd(ShapePoint end)
{
    m_end = end;
    update();
}

ShapeObjectBezierCurve::ShapeObjectBezierCurve(ShapeCanvas* canvas) : ShapeObject(canvas) {}

ShapeObjectBezierCurve::~ShapeObjectBezierCurve() = default;

ShapeObjectBezierCurve::Connection ShapeObjectBezierCurve::slot(int index) const
{
    return index >= 0 && index < 4 ? m_slots[index] : Connection();
}

ShapePoint ShapeObjectBezierCurve::endPoint(int slotIndex, ShapePoint stored) const
{
    const Connection& connection = m_slots[slotIndex];
    if (!connection.shape || connection.shape == this || m_resolving)
        return stored;
    m_resolving = true;
    const ShapeHandle attached = connection.shape->handle(connection.index);
    m_resolving = false;
    return ShapePoint(attached.x, attached.y);
}

ShapeHandle ShapeObjectBezierCurve::handle(int index) const
{
    switch (index) {
    case 0: {
        const ShapePoint p = start();
        return makeHandle(p.x, p.y, HandleEndPoint);
    }
    case 1: {
        const ShapePoint p = startControl();
        return makeHandle(p.x, p.y, HandleControlPoint);
    }
    case 2: {
        const ShapePoint p = endControl();
        return makeHandle(p.x, p.y, HandleControlPoint);
    }
    case 3: {
        const ShapePoint p = end();
        return makeHandle(p.x, p.y, HandleEndPoint);
    }
    default:
        return makeHandle(0, 0, HandleNone);
    }
}

int ShapeObjectBezierCurve::handleCount() const
{
    return 4;
}

ShapePoint ShapeObjectBezierCurve::start() const
{
    return endPoint(0, m_startPoint);
}

ShapePoint ShapeObjectBezierCurve::end() const
{
    return endPoint(3, m_endPoint);
}

ShapePoint ShapeObjectBezierCurve::startControl() const
{
    const ShapePoint p = start();
    return ShapePoint(p.x + m_startControlOffset.x, p.y + m_startControlOffset.y);
}

ShapePoint ShapeObjectBezierCurve::endControl() const
{
    const ShapePoint p = end();
    return ShapePoint(p.x + m_endControlOffset.x, p.y + m_endControlOffset.y);
}

void ShapeObjectBezierCurve::setStart(ShapePoint point)
{
    moveHandle(0, point);
}

void ShapeObjectBezierCurve::setStartControl(ShapePoint point)
{
    moveHandle(1, point);
}

void ShapeObjectBezierCurve::setEndControl(ShapePoint point)
{
    moveHandle(2, point);
}

void ShapeObjectBezierCurve::setEnd(ShapePoint point)
{
    moveHandle(3, point);
}

void ShapeObjectBezierCurve::moveHandle(int index, ShapePoint position)
{
    if (index < 0 || index > 3)
        return;
    m_slots[index].shape = nullptr;
    m_slots[index].index = 0;
    switch (index) {
    case 0:
        m_startPoint = position;
        break;
    case 1: {
        const ShapePoint p = start();
        m_startControlOffset = ShapePoint(position.x - p.x, position.y - p.y);
        break;
    }
    case 2: {
        const ShapePoint p = end();
        m_endControlOffset = ShapePoint(position.x - p.x, position.y - p.y);
        break;
    }
    default:
        m_endPoint = position;
        break;
    }
    update();
}

void ShapeObjectBezierCurve::connectHandle(int index, ShapeObject* shape, int shapeHandle)
{
    if (index < 0 || index > 3)
        return;
    m_slots[index].shape = shape;
    m_slots[index].index = shapeHandle;
    update();
}

void ShapeObjectBezierCurve::setSource(ShapeObject* shape, int index)
{
    m_slots[0].shape = shape;
    m_slots[0].index = index;
}

void ShapeObjectBezierCurve::setTarget(ShapeObject* shape, int index)
{
    m_slots[3].shape = shape;
    m_slots[3].index = index;
}

void ShapeObjectBezierCurve::shapeRemoved(ShapeObject* shape)
{
    for (Connection& connection : m_slots)
        if (connection.shape == shape)
            connection.shape = nullptr;
}

void ShapeObjectBezierCurve::setCaptionPos(int position)
{
    position = std::min(std::max(position, 1), kSamples);
    if (position == m_captionPos)
        return;
    m_captionPos = position;
    update();
}

void ShapeObjectBezierCurve::keyLeft(QKeyEvent*)
{
    setCaptionPos(m_captionPos - 1);
}

void ShapeObjectBezierCurve::keyRight(QKeyEvent*)
{
    setCaptionPos(m_captionPos + 1);
}

void ShapeObjectBezierCurve::setX(double x)
{
    const int old = this->x();
    ShapeObject::setX(int(x));
    const int delta = int(x) - old;
    m_startControlOffset.x += delta;
    m_endControlOffset.x += delta;
}

void ShapeObjectBezierCurve::setY(double y)
{
    const int old = this->y();
    ShapeObject::setY(int(y));
    const int delta = int(y) - old;
    m_startControlOffset.y += delta;
    m_endControlOffset.y += delta;
}

ShapePoint ShapeObjectBezierCurve::bezierPoint(double t, ShapePoint p0, ShapePoint p1, ShapePoint p2, ShapePoint p3)
{
    auto lerp = [t](ShapePoint a, ShapePoint b) {
        return ShapePoint(int(a.x * (1 - t) + b.x * t), int(a.y * (1 - t) + b.y * t));
    };
    p0 = lerp(p0, p1);
    p1 = lerp(p1, p2);
    p2 = lerp(p2, p3);
    p0 = lerp(p0, p1);
    p1 = lerp(p1, p2);
    return lerp(p0, p1);
}

QVector<QPoint> ShapeObjectBezierCurve::samples() const
{
    const ShapePoint p0 = start();
    const ShapePoint p1 = startControl();
    const ShapePoint p2 = endControl();
    const ShapePoint p3 = end();
    QVector<QPoint> points;
    points.reserve(kSamples + 1);
    for (int i = 0; i <= kSamples; ++i)
        points << bezierPoint(i / double(kSamples), p0, p1, p2, p3).toPoint();
    return points;
}

bool ShapeObjectBezierCurve::contains(const QPoint& point) const
{
    const QVector<QPoint> points = samples();
    for (int i = 0; i < kSamples; ++i) {
        const QPoint& p = points[i];
        if (QRect(QPoint(p.x() - 10, p.y() - 10), QPoint(p.x() + 9, p.y() + 9)).contains(point))
            return true;
    }
    return false;
}

void ShapeObjectBezierCurve::drawHandles(QPainter* painter, int kindMask)
{
    painter->save();
    painter->setPen(QPen(Qt::green, 0, Qt::DotLine));
    painter->drawLine(startControl().toPoint(), start().toPoint());
    painter->drawLine(endControl().toPoint(), end().toPoint());
    painter->restore();
    ShapeObject::drawHandles(painter, kindMask);
}

void ShapeObjectBezierCurve::paint(QPainter* painter)
{
    painter->save();
    painter->setPen(pen());
    painter->setBrush(brush());
    const QVector<QPoint> points = samples();
    QPoint anchor = points[0];
    for (int i = 1; i <= kSamples; ++i) {
        painter->drawLine(points[i - 1], points[i]);
        if (i == m_captionPos)
            anchor = points[i];
    }
    paintOutline(painter, *this, diamondOutline(*this));

    const ShapePoint control = endControl();
    const ShapePoint tip = end();
    const double angle = std::atan2(double(tip.y - control.y), double(tip.x - control.x));
    painter->setBrush(QBrush(pen().color()));
    painter->drawPolygon(arrowHead(tip.toPoint(), angle), Qt::OddEvenFill);

    const QRect measured = painter->boundingRect(QRect(0, 0, 200, 200), Qt::AlignLeft | Qt::AlignTop, text());
    const QRect caption(anchor.x() - measured.width() / 2, anchor.y() - measured.height() / 2, measured.width(),
                        measured.height());
    painter->setPen(Qt::lightGray);
    painter->setBrush(QBrush(QToolTip::palette().color(QPalette::Active, QPalette::Base)));
    painter->drawRect(caption);
    painter->setPen(Qt::black);
    painter->drawText(caption, Qt::AlignLeft | Qt::AlignTop, text());
    painter->restore();
}

void ShapeObjectBezierCurve::writeXml(QDomDocument& doc, QDomNode& parent)
{
    QDomElement bezier = doc.createElement(QStringLiteral("bezier"));
    parent.appendChild(bezier);
    const ShapePoint p0 = start();
    const ShapePoint p1 = startControl();
    const ShapePoint p2 = endControl();
    const ShapePoint p3 = end();
    bezier.setAttribute(QStringLiteral("id"), id().toString());
    bezier.setAttribute(QStringLiteral("x"), x());
    bezier.setAttribute(QStringLiteral("y"), y());
    bezier.setAttribute(QStringLiteral("startx"), p0.x);
    bezier.setAttribute(QStringLiteral("starty"), p0.y);
    bezier.setAttribute(QStringLiteral("endx"), p3.x);
    bezier.setAttribute(QStringLiteral("endy"), p3.y);
    bezier.setAttribute(QStringLiteral("captionpos"), m_captionPos);
    bezier.setAttribute(QStringLiteral("startcontrolx"), p1.x);
    bezier.setAttribute(QStringLiteral("startcontroly"), p1.y);
    bezier.setAttribute(QStringLiteral("endcontrolx"), p2.x);
    bezier.setAttribute(QStringLiteral("endcontroly"), p2.y);
    for (int end : {0, 3}) {
        const Connection& connection = m_slots[end];
        if (!connection.shape)
            continue;
        QDomElement connect = doc.createElement(QStringLiteral("connect"));
        parent.appendChild(connect);
        connect.setAttribute(QStringLiteral("source"), id().toString());
        connect.setAttribute(QStringLiteral("sourceindex"), end);
        connect.setAttribute(QStringLiteral("target"), connection.shape->id().toString());
        connect.setAttribute(QStringLiteral("targetindex"), connection.index);
    }
}
