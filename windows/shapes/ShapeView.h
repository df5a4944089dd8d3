#pragma once

// ShapeView: the widget that shows a shape canvas and edits it with the
// mouse and the keys: selecting and dragging shapes, dragging handles,
// drawing connectors out of connection points and attaching their ends,
// moving a connector's caption and showing or hiding connection points.

#include "ShapeKinds.h"

#include "qtx/q3/Q3Frame.h"

#include <QPoint>
#include <QPointer>

class ShapeView : public Q3Frame {
    Q_OBJECT
public:
    // Registers with the canvas.
    ShapeView(ShapeCanvas* canvas, QWidget* parent = nullptr);
    ~ShapeView() override;

    ShapeCanvas* canvas() const { return m_canvas; }
    ShapeObject* selectedShape() const { return m_selected; }
    // A change repaints and emits shapeSelected, null included.
    void setSelectedShape(ShapeObject* shape);
    // Forgets the selection, the pressed shape, the connector being drawn,
    // its source and the connection target, quietly.
    void reset();
    bool showsConnectionPoints() const { return m_showConnectionPoints; }
    ShapeObject* pressedShape() const { return m_pressed; }
    int pressedHandle() const { return m_pressedHandle; }
    bool isDragging() const { return m_dragging; }
    ShapeObjectBezierCurve* newConnector() const { return m_newConnector; }

    // The topmost handle of a kind in the mask within 5 pixels of pos,
    // pages left out; shape null and index -1 when there is none.
    void handleAt(ShapeObject*& shape, int& index, const QPoint& pos, int kindMask) const;
    // One step of the current drag.
    void dragTo(const QPoint& pos);
    // The direction a connector leaves a connection point of the index in:
    // up, right, down or left for 0 to 3 modulo 4.
    static double sideAngle(int index);

    // The canvas is going: the view shows nothing from now on.
    void canvasDestroyed();

signals:
    void shapeSelected(ShapeObject* shape);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab toggles the connection points instead of moving the focus.
    bool focusNextPrevChild(bool next) override;
    void drawContents(QPainter* painter) override;

private:
    // The control point beside an end, leaving it at the angle.
    static ShapePoint controlPoint(ShapePoint end, double angle, int length);
    static int controlLength(ShapePoint p0, ShapePoint p3);

    // Shapes deleted outside clear() leave these null.
    QPointer<ShapeObject> m_selected;
    QPointer<ShapeObject> m_pressed;
    int m_pressedHandle = -1;
    bool m_dragging = false;
    bool m_showConnectionPoints = true;
    QPoint m_lastPos;
    QPoint m_anchor;
    QPoint m_pressPos;
    QPointer<ShapeObjectBezierCurve> m_newConnector;
    QPointer<ShapeObject> m_newConnectorSource;
    QPointer<ShapeObject> m_target;
    int m_targetHandle = -1;
    ShapeCanvas* m_canvas;
};
