/*
 * Lets a test inspect the coordinates and pens that a QPainter sends out, without looking at
 * pixels. The painter gets its engine from the device and reports pen changes through updateState,
 * and the line and polygon calls then append to public lists in drawing order. Nothing here clears
 * the lists, so a test that needs a fresh record builds a new device.
 */
#pragma once

// A paint device that records what is drawn on it instead of drawing: each
// line with the pen of the moment, and each polygon's points.

#include <QLine>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygon>
#include <QVector>

struct RecordedLine {
    QLine line;
    QPen pen;
};

class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& changed) override
    {
        // Other state changes leave the pen alone; the last pen seen is copied into the lines that
        // follow.
        if (changed.state() & QPaintEngine::DirtyPen)
            pen = changed.pen();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawLines(const QLine* list, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append({list[i], pen});
    }
    void drawLines(const QLineF* list, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append({list[i].toLine(), pen});
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override
    {
        // The points are copied, because the painter's array need not outlive the call.
        polygons.append(QPolygon(QVector<QPoint>(points, points + count)));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygon polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i].toPoint();
        polygons.append(polygon);
    }
    // Qt's own versions of some of these break a shape down into other drawing calls; the empty
    // bodies keep such pieces out of the lists.
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

    QPen pen;
    QVector<RecordedLine> lines;
    QVector<QPolygon> polygons;
};

class RecordingPaintDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 500;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return 1 * int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 32;
        }
    }

    // Mutable because paintEngine() is const yet hands out a pointer through which the painter
    // changes the engine.
    mutable RecordingPaintEngine engine;
};
