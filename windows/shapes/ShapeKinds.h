#pragma once

// The shapes of a state diagram: the page with its grid, rectangles,
// diamonds, ovals for states, stars, crosses, arrow lines and the curved
// connector with its caption; ovals and connectors write the diagram's XML.

#include "ShapeObject.h"

#include <QPolygon>

// The paper under a drawing: a shadow, a dotted grid of 40 columns, a frame.
class ShapePage : public ShapeObject {
    Q_OBJECT
public:
    ShapePage(int x, int y, int width, int height, ShapeCanvas* canvas);
    ~ShapePage() override;

    int type() const override;
    void paint(QPainter* painter) override;
    int handleCount() const override;
    ShapeHandle handle(int index) const override;
};

// A box with one connection point, the middle of its top edge.
class ShapeRectangle : public ShapeObject {
    Q_OBJECT
public:
    explicit ShapeRectangle(ShapeCanvas* canvas);
    ShapeRectangle(int x, int y, int width, int height, ShapeCanvas* canvas);
    ~ShapeRectangle() override;

    void paint(QPainter* painter) override;
    int handleCount() const override;
    ShapeHandle handle(int index) const override;
};

class ShapeDiamond : public ShapeObject {
    Q_OBJECT
public:
    explicit ShapeDiamond(ShapeCanvas* canvas);
    ShapeDiamond(int x, int y, int width, int height, ShapeCanvas* canvas);
    ~ShapeDiamond() override;

    void paint(QPainter* painter) override;
    int handleCount() const override;
    ShapeHandle handle(int index) const override;
};

// A state: dashed grey, green while it is the start state; written as a
// "state" element followed by a "child" element per nested state.
class ShapeOval : public ShapeObject {
    Q_OBJECT
public:
    explicit ShapeOval(ShapeCanvas* canvas);
    ShapeOval(int x, int y, int width, int height, ShapeCanvas* canvas);
    ~ShapeOval() override;

    void writeXml(QDomDocument& doc, QDomNode& parent) override;
    void paint(QPainter* painter) override;
    int handleCount() const override;
    ShapeHandle handle(int index) const override;

    void setStart(bool start);
    bool isStart() const { return m_start; }

private:
    bool m_start = false;
};

// A star of n tips; its inner vertices lie at the inner ratio of the box.
// The handles are a subclass's.
class ShapeStar : public ShapeObject {
    Q_OBJECT
public:
    ShapeStar(int x, int y, int width, int height, int points, ShapeCanvas* canvas);
    // Five tips.
    explicit ShapeStar(ShapeCanvas* canvas);
    ~ShapeStar() override;

    void paint(QPainter* painter) override;
    // Index 8 sets the inner ratio from the point's distance to the middle.
    void moveHandle(int index, ShapePoint position) override;

    int points() const { return m_points; }
    double innerRatio() const { return m_innerRatio; }
    // The outline, tip 0 at the top, clockwise.
    QPolygon outline() const;

private:
    int m_points = 5;
    double m_innerRatio = 0.3;
};

// A cross of a vertical and a horizontal bar; its parameter handles set the
// bar sizes. The handles are a subclass's.
class ShapeCross : public ShapeObject {
    Q_OBJECT
public:
    ShapeCross(double x, double y, double width, double height, ShapeCanvas* canvas);
    explicit ShapeCross(ShapeCanvas* canvas);
    ~ShapeCross() override;

    void paint(QPainter* painter) override;
    // 8 sets the bar width, 9 the bar height.
    void moveHandle(int index, ShapePoint position) override;
    // The corner and edge handles of a diamond, then the two parameters.
    QVector<ShapeHandle> handles() const;

    double barWidth() const { return m_barWidth; }
    double barHeight() const { return m_barHeight; }
    QPolygon outline() const;

private:
    double m_barWidth = 0;
    double m_barHeight = 0;
};

// A straight arrow with a centred caption. The handles are a subclass's.
class ShapeObjectLine : public ShapeObject {
    Q_OBJECT
public:
    explicit ShapeObjectLine(ShapeCanvas* canvas);
    ~ShapeObjectLine() override;

    void paint(QPainter* painter) override;
    void moveHandle(int index, ShapePoint position) override;
    void setStart(ShapePoint start);
    void setEnd(ShapePoint end);
    ShapePoint start() const { return m_start; }
    ShapePoint end() const { return m_end; }

private:
    ShapePoint m_start;
    ShapePoint m_end;
};

// The connector: a cubic curve from a source to a target with an arrow and
// a caption. An end attached to a connection point follows it; written as a
// "bezier" element followed by a "connect" element per attached end.
class ShapeObjectBezierCurve : public ShapeObject {
    Q_OBJECT
public:
    explicit ShapeObjectBezierCurve(ShapeCanvas* canvas);
    ~ShapeObjectBezierCurve() override;

    struct Connection {
        ShapeObject* shape = nullptr;
        int index = -1;
    };

    void writeXml(QDomDocument& doc, QDomNode& parent) override;
    // Near one of the curve's samples.
    bool contains(const QPoint& point) const override;
    void drawHandles(QPainter* painter, int kindMask) override;
    // Detaches that end; indexes outside 0 to 3 do nothing.
    void moveHandle(int index, ShapePoint position) override;
    void connectHandle(int index, ShapeObject* shape, int shapeHandle) override;
    void paint(QPainter* painter) override;
    int handleCount() const override;
    ShapeHandle handle(int index) const override;
    // Move the caption one sample along the curve.
    void keyLeft(QKeyEvent* event) override;
    void keyRight(QKeyEvent* event) override;
    void shapeRemoved(ShapeObject* shape) override;

    using ShapeObject::setX;
    using ShapeObject::setY;
    // The control offsets move along.
    void setX(double x);
    void setY(double y);

    void setSource(ShapeObject* shape, int index);
    void setTarget(ShapeObject* shape, int index);
    Connection source() const { return m_slots[0]; }
    Connection target() const { return m_slots[3]; }
    Connection slot(int index) const;

    ShapePoint start() const;
    ShapePoint startControl() const;
    ShapePoint endControl() const;
    ShapePoint end() const;
    void setStart(ShapePoint point);
    void setStartControl(ShapePoint point);
    void setEndControl(ShapePoint point);
    void setEnd(ShapePoint point);

    int captionPos() const { return m_captionPos; }
    // Clamped to 1 ... 50.
    void setCaptionPos(int position);

    // De Casteljau on whole points, each step truncated toward zero.
    static ShapePoint bezierPoint(double t, ShapePoint p0, ShapePoint p1, ShapePoint p2, ShapePoint p3);
    // The curve at i / 50 for i = 0 ... 50.
    QVector<QPoint> samples() const;

private:
    ShapePoint endPoint(int slotIndex, ShapePoint stored) const;

    ShapePoint m_startPoint;
    ShapePoint m_endPoint;
    ShapePoint m_startControlOffset;
    ShapePoint m_endControlOffset;
    Connection m_slots[4];
    int m_captionPos = 25;
    // Set while an end asks its attached shape: connectors attached to each
    // other in a ring fall back on their stored points.
    mutable bool m_resolving = false;
};

// The arrow head at tip for a line arriving at the angle.
QPolygon arrowHead(const QPoint& tip, double angle);
