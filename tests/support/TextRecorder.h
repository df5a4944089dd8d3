#pragma once

// A paint device that keeps every text a painter draws on it, with the
// horizontal extent it takes in device coordinates, its pen's colour and the
// colours of the last fill drawn before it, and draws nothing else:
// tests of painters read which text went where (cut with an ellipsis, inside
// a cell) without reading pixels.

#include <QBrush>
#include <QColor>
#include <QFontMetricsF>
#include <QGradient>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QString>
#include <QTransform>
#include <QVector>

struct RecordedText {
    QString text;
    qreal left;
    qreal right;
    qreal baseline;
    QColor colour;
    // The solid colour or the gradient's stops; empty when nothing was filled.
    QVector<QColor> background;
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : metricsSource(size, QImage::Format_ARGB32), engine(this) {}

    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine); }
    const QVector<RecordedText>& texts() const { return recorded; }
    void clear() { recorded.clear(); }
    // The recorded text that contains part, or null.
    const RecordedText* find(const QString& part) const
    {
        for (const RecordedText& entry : recorded)
            if (entry.text.contains(part))
                return &entry;
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return metricsSource.width();
        case PdmHeight:
            return metricsSource.height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return metricsSource.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return metricsSource.logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return metricsSource.metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device) : QPaintEngine(AllFeatures), owner(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& changed) override
        {
            if (changed.state() & DirtyTransform)
                transform = changed.transform();
            if (changed.state() & DirtyPen)
                pen = changed.pen().color();
            if (changed.state() & DirtyBrush)
                brush = changed.brush();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { filled(); }
        void drawPath(const QPainterPath&) override { filled(); }
        void drawRects(const QRectF*, int) override { filled(); }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QPointF at = transform.map(p);
            const qreal width = QFontMetricsF(item.font(), owner).horizontalAdvance(item.text());
            owner->recorded.append({item.text(), at.x(), at.x() + width, at.y(), pen, fill});
        }

    private:
        void filled()
        {
            if (brush.style() == Qt::NoBrush)
                return;
            fill.clear();
            if (const QGradient* gradient = brush.gradient()) {
                for (const QGradientStop& stop : gradient->stops())
                    fill.append(stop.second);
            } else {
                fill.append(brush.color());
            }
        }

        TextRecorder* owner;
        QTransform transform;
        QColor pen;
        QBrush brush;
        QVector<QColor> fill;
    };

    class MetricsImage : public QImage {
    public:
        using QImage::metric;
        using QImage::QImage;
    };

    MetricsImage metricsSource;
    Engine engine;
    QVector<RecordedText> recorded;
};
