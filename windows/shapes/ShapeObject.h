#pragma once

// The model of the state-diagram drawing library: the canvas that holds the
// shapes and knows the views showing them, and the abstract shape with its
// box, style, identity, children, handles and repaint requests.

#include <QBrush>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QVector>

#include <cstdint>

class QDomDocument;
class QDomNode;
class QKeyEvent;
class QPainter;
class ShapeObject;
class ShapeView;

// The library's own point: whole pixels in the view's coordinates.
struct ShapePoint {
    int32_t x = 0;
    int32_t y = 0;
    ShapePoint() = default;
    ShapePoint(int32_t px, int32_t py) : x(px), y(py) {}
    explicit ShapePoint(const QPoint& p) : x(p.x()), y(p.y()) {}
    QPoint toPoint() const { return QPoint(x, y); }
    bool operator==(const ShapePoint& other) const { return x == other.x && y == other.y; }
};

// What a handle is; masks select kinds by bit number.
enum ShapeHandleKind {
    HandleTop = 0,
    HandleBottom = 1,
    HandleLeft = 2,
    HandleRight = 3,
    HandleTopLeft = 4,
    HandleTopRight = 5,
    HandleBottomLeft = 6,
    HandleBottomRight = 7,
    // Moves a shape parameter.
    HandleParameter = 8,
    // An end of a connector, attachable to a connection point.
    HandleEndPoint = 9,
    HandleControlPoint = 10,
    // Dragging it draws a connector; connector ends attach to it.
    HandleConnectionPoint = 11,
    HandleNone = 12
};

// A point of a shape the view can grab or connect to.
struct ShapeHandle {
    int32_t x = 0;
    int32_t y = 0;
    int32_t kind = HandleNone;
};

// True when the mask selects the kind.
bool handleKindInMask(int kind, int mask);

class ShapeCanvas : public QObject {
    Q_OBJECT
public:
    explicit ShapeCanvas(QObject* parent = nullptr);
    // Deletes neither shapes nor views: both are left without a canvas.
    ~ShapeCanvas() override;

    // Bottom first.
    const QList<ShapeObject*>& shapes() const { return m_shapes; }
    const QList<ShapeView*>& views() const { return m_views; }

    void addShape(ShapeObject* shape);
    // Every shape hears of the removal first, so that none keeps the shape.
    void removeShape(ShapeObject* shape);
    void addView(ShapeView* view);
    void removeView(ShapeView* view);
    // Asks every view to repaint.
    void update();
    // Deletes every shape and resets every view.
    void clear();

private:
    QList<ShapeObject*> m_shapes;
    QList<ShapeView*> m_views;
};

class ShapeObject : public QObject {
    Q_OBJECT
public:
    // Registers with the canvas, when given, on top of its shapes.
    explicit ShapeObject(ShapeCanvas* canvas);
    // Unregisters, then deletes the children.
    ~ShapeObject() override;

    // Children keep their geometry.
    virtual void setSize(int width, int height);
    virtual void setMovable(bool movable);
    virtual void setFlag(bool flag);
    // Appends the shape's elements to parent; nothing here.
    virtual void writeXml(QDomDocument& doc, QDomNode& parent);
    // The children move by the same amount.
    virtual void setX(int x);
    virtual void setY(int y);
    virtual void setPen(const QPen& pen);
    virtual void setBrush(const QBrush& brush);
    virtual ShapePoint pos() const;
    virtual void setShadowColor(const QColor& color);
    virtual void setFillColor(const QColor& color);
    virtual void setValue(double value);
    virtual void setPenColor(const QColor& color);
    virtual void setPenCapStyle(Qt::PenCapStyle style);
    virtual void setPenJoinStyle(Qt::PenJoinStyle style);
    virtual void setPenWidth(int width);
    virtual void setPenStyle(Qt::PenStyle style);
    virtual int type() const;
    // In the box, borders included.
    virtual bool contains(const QPoint& point) const;
    virtual void drawHandle(QPainter* painter, const ShapeHandle& handle);
    // The handles whose kind the mask selects.
    virtual void drawHandles(QPainter* painter, int kindMask);
    virtual void moveHandle(int index, ShapePoint position);
    virtual void connectHandle(int index, ShapeObject* shape, int shapeHandle);
    virtual void paint(QPainter* painter);
    // Takes the child from a former parent; a shape never becomes its own
    // child or the child of one of its children.
    virtual void addChild(ShapeObject* child);
    virtual int handleCount() const = 0;
    // (0, 0) of kind HandleNone for an index out of range.
    virtual ShapeHandle handle(int index) const = 0;
    virtual void keyLeft(QKeyEvent* event);
    virtual void keyRight(QKeyEvent* event);
    // The shape is leaving the canvas.
    virtual void shapeRemoved(ShapeObject* shape);

    ShapeCanvas* canvas() const { return m_canvas; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QString text() const { return m_text; }
    QUuid id() const { return m_id; }
    QPen pen() const { return m_pen; }
    QBrush brush() const { return m_brush; }
    QColor shadowColor() const { return m_shadowColor; }
    QColor fillColor() const { return m_fillColor; }
    double value() const { return m_value; }
    bool isMovable() const { return m_movable; }
    bool flag() const { return m_flag; }
    int tag() const { return m_tag; }
    ShapeObject* parentShape() const { return m_parentShape; }
    const QList<ShapeObject*>& children() const { return m_children; }

    void setWidth(int width);
    void setHeight(int height);
    void setText(const QString& text);
    void setTag(int tag) { m_tag = tag; }
    void setParentShape(ShapeObject* parent) { m_parentShape = parent; }
    // Asks the canvas's views to repaint.
    void update();

    // (x + width / 2, y + height / 2).
    ShapePoint center() const;

    static void translatePoints(QVector<QPoint>& points, const QPoint& offset);
    // The connection-point cross at every point.
    static void drawMarkers(QPainter* painter, const QVector<QPoint>& points);
    // The 7 x 7 square centred on the point.
    static QRect markerRect(const QPoint& point);

private:
    friend class ShapeCanvas;

    ShapeCanvas* m_canvas;
    QUuid m_id;
    QList<ShapeObject*> m_children;
    bool m_movable = true;
    bool m_flag = true;
    double m_value = 0;
    QColor m_shadowColor;
    QColor m_fillColor;
    QPen m_pen;
    QBrush m_brush;
    int m_width = 0;
    int m_height = 0;
    QString m_text;
    int m_x = 0;
    int m_y = 0;
    ShapeObject* m_parentShape = nullptr;
    int m_tag = 0;
};
