// Painting a state diagram of 500 shapes (rectangles, diamonds, ovals,
// stars, crosses) and 500 connectors through the shape view, next to
// ImageMagick's convert -draw of the same primitives (the outlines, the
// ellipses, each connector's 50-segment polyline, arrow head and caption
// box) on a canvas of the same size, its start-up taken off with an empty
// drawing. Target: the view at most as slow as convert (ratio <= 1.0).
#include "BenchSupport.h"

#include "windows/shapes/ShapeView.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// The view, the MVG viewbox and the ranges of the random positions all use this width and the
// height below, so both sides paint the same area.
const int kWidth = 2000;
const int kHeight = 1600;

// Reports no handles of its own, and handle() gives a default ShapeHandle whatever the index.
// Connectors in buildDiagram are attached to stars as well as to the other shapes.
class Star : public ShapeStar {
public:
    using ShapeStar::ShapeStar;
    int handleCount() const override { return 0; }
    ShapeHandle handle(int) const override { return ShapeHandle(); }
};

class Cross : public ShapeCross {
public:
    using ShapeCross::ShapeCross;
    int handleCount() const override { return 0; }
    ShapeHandle handle(int) const override { return ShapeHandle(); }
};

// Two points (1,2) and (3,4) become "1,2 3,4". The first point is not repeated at the end, since
// the MVG polygon command closes the outline itself.
QString points(const QPolygon& polygon)
{
    QStringList list;
    for (const QPoint& p : polygon)
        list << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return list.join(QLatin1Char(' '));
}

// The diagram on the canvas, and the same primitives as ImageMagick's
// drawing commands.
QString buildDiagram(ShapeCanvas& canvas, int shapes)
{
    // The seed is fixed and the standard defines this generator's sequence, so each run draws from
    // the same numbers.
    std::mt19937 random(500);
    // Gives 0 to bound - 1; the bound must be positive.
    const auto in = [&](int bound) { return int(random() % unsigned(bound)); };
    QString mvg;
    QTextStream draw(&mvg);
    // Fills every region with a nonzero winding number, so an outline that crosses itself gets no
    // even-odd holes.
    draw << "fill-rule nonzero\n";
    QList<ShapeObject*> placed;
    for (int i = 0; i < shapes; ++i) {
        // The ranges keep each shape on the canvas: x is at most 1879 and w at most 119, together
        // 1998 of 2000; y is at most 1509 and h at most 89, together 1598 of 1600.
        const int x = in(kWidth - 120);
        const int y = in(kHeight - 90);
        const int w = 40 + in(80);
        const int h = 30 + in(60);
        // The largest sum is 0x7f9fbe, so the colour always has six hex digits. The same string
        // goes into the MVG text and the shape's brush.
        const QString fill = QStringLiteral("#%1").arg(0x406080 + in(0x3f3f3f), 6, 16, QLatin1Char('0'));
        draw << "fill " << fill << " stroke black stroke-width 1\n";
        ShapeObject* shape = nullptr;
        // The kinds take turns, so 500 shapes give 100 of each and 20 give 4 of each.
        switch (i % 5) {
        case 0: {
            shape = new ShapeRectangle(x, y, w, h, &canvas);
            // The far corners are inclusive, hence the - 1: x = 10 with w = 40 spans columns 10 to
            // 49.
            draw << "polygon "
                 << points(QPolygon(
                        {QPoint(x, y), QPoint(x + w - 1, y), QPoint(x + w - 1, y + h - 1), QPoint(x, y + h - 1)}))
                 << '\n';
            break;
        }
        case 1:
            shape = new ShapeDiamond(x, y, w, h, &canvas);
            // The corners are the midpoints of the sides in integer division: x = 10, y = 20, w =
            // 40, h = 30 gives (30,20), (50,35), (30,50) and (10,35).
            draw << "polygon "
                 << points(QPolygon({QPoint(x + w / 2, y), QPoint(x + w, y + h / 2), QPoint(x + w / 2, y + h),
                                     QPoint(x, y + h / 2)}))
                 << '\n';
            break;
        case 2:
            shape = new ShapeOval(x, y, w, h, &canvas);
            // Width 0 is Qt's cosmetic pen, one pixel wide at any scale, beside the stroke-width
            // of 1 in the MVG text.
            shape->setPen(QPen(Qt::black, 0));
            // The divisions are floating-point, so an odd width keeps its half pixel: w = 41 gives
            // a radius of 20.5.
            draw << "ellipse " << x + w / 2.0 << ',' << y + h / 2.0 << ' ' << w / 2.0 << ',' << h / 2.0 << " 0,360\n";
            break;
        case 3: {
            auto* star = new Star(x, y, w, h, 5, &canvas);
            shape = star;
            // The outline comes from the shape itself instead of being worked out again, so
            // convert gets the shape's own points.
            draw << "polygon " << points(star->outline()) << '\n';
            break;
        }
        default: {
            auto* cross = new Cross(x, y, w, h, &canvas);
            shape = cross;
            draw << "polygon " << points(cross->outline()) << '\n';
            break;
        }
        }
        shape->setBrush(QBrush(QColor(fill)));
        placed << shape;
    }
    for (int i = 0; i < shapes; ++i) {
        auto* connector = new ShapeObjectBezierCurve(&canvas);
        connector->connectHandle(0, placed[i], 0);
        // Spreads the far ends over the list: connector 0 goes to shape 3, connector 100 to 703 %
        // 500 = 203. With an even number of shapes no connector returns to its own start, because
        // 6i + 3 is odd and cannot be a multiple of that number.
        connector->connectHandle(3, placed[(i * 7 + 3) % placed.size()], 3);
        connector->setStartControl(ShapePoint(in(kWidth), in(kHeight)));
        connector->setEndControl(ShapePoint(in(kWidth), in(kHeight)));
        // Taken after both ends and both control points are set, since any of them changes the
        // curve.
        const QVector<QPoint> samples = connector->samples();
        draw << "fill none stroke black polyline " << points(QPolygon(samples)) << '\n';
        const ShapePoint tip = connector->end();
        const ShapePoint control = connector->endControl();
        // A Bezier curve arrives at its end along the line from the last control point, so that
        // direction turns the arrow head. A control point straight left of the tip gives angle 0.
        const QPolygon head =
            arrowHead(tip.toPoint(), std::atan2(double(tip.y - control.y), double(tip.x - control.x)));
        draw << "fill black polygon " << points(head) << '\n';
        // Sample 25 is the middle of the curve's 50 segments; the caption box reaches 4 pixels to
        // each side of it and 7 up and down.
        const QPoint anchor = samples[25];
        draw << "fill #ffffdc stroke gray rectangle " << anchor.x() - 4 << ',' << anchor.y() - 7 << ' '
             << anchor.x() + 4 << ',' << anchor.y() + 7 << '\n';
    }
    // The stream buffers its output, so mvg is complete only after this flush.
    draw.flush();
    return mvg;
}

// ImageMagick's policy forbids reading -draw from a file; the drawing is
// read as an MVG picture instead.
double convertSeconds(const std::string& mvgFile)
{
    // +antialias switches smoothing off, and null: discards the picture so that no time goes into
    // encoding a file. The caller treats a negative result as failure.
    return childCpuSeconds({"convert", "+antialias", "mvg:" + mvgFile, "null:"});
}

QByteArray mvgPicture(const QString& primitives)
{
    // Both %1 and both %2 are filled by the two arg calls. With no primitives only the white
    // background remains, so subtracting the empty picture's time removes the background fill
    // along with the start-up.
    return QStringLiteral("viewbox 0 0 %1 %2\nfill white rectangle 0,0 %1,%2\n").arg(kWidth).arg(kHeight).toLatin1() +
           primitives.toLatin1();
}

void BM_PaintDiagram(benchmark::State& state)
{
    const int shapes = fullOrSmoke(500, 20);
    ShapeCanvas canvas;
    ShapeView view(&canvas);
    view.resize(kWidth, kHeight);
    const QString mvg = buildDiagram(canvas, shapes);
    // Connection points are markers of the view alone.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the view has handled it ahead of the first
    // timed paint.
    QApplication::sendEvent(&view, &tab);
    QImage image(view.size(), QImage::Format_RGB32);
    double own = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        // Painting goes to an image in memory, and the painter is ended inside the timed span so
        // that finishing the drawing is counted.
        QPainter painter(&image);
        view.render(&painter);
        painter.end();
        const double seconds = threadCpuSeconds() - start;
        own += seconds;
        state.SetIterationTime(seconds);
    }
    BenchTempDir dir("bench-shapes");
    const std::string diagram = dir.path + "/diagram.mvg";
    const std::string empty = dir.path + "/empty.mvg";
    {
        // The enclosing block closes both files, and so writes out their buffers, before convert
        // reads them.
        QFile out(QString::fromStdString(diagram));
        out.open(QIODevice::WriteOnly);
        out.write(mvgPicture(mvg));
        QFile none(QString::fromStdString(empty));
        none.open(QIODevice::WriteOnly);
        none.write(mvgPicture(QString()));
    }
    double anchor = -1;
    double startUp = -1;
    for (int i = 0; i < fullOrSmoke(3); ++i) {
        const double whole = convertSeconds(diagram);
        const double bare = convertSeconds(empty);
        if (whole < 0 || bare < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        // The two minimums are kept separately and may come from different rounds.
        anchor = anchor < 0 ? whole : std::min(anchor, whole);
        startUp = startUp < 0 ? bare : std::min(startUp, bare);
    }
    // A best of 120 ms with a start-up of 20 ms leaves 100 ms of drawing. If the start-up is not
    // the smaller one, this becomes 0 and so does the ratio, which then means that nothing could
    // be compared.
    const double anchorWork = anchor > startUp ? anchor - startUp : 0;
    // The view's figure is the mean over all iterations, while convert's is a best time.
    const double perPaint = own / double(state.iterations());
    state.counters["shapes"] = shapes;
    state.counters["ratio"] = anchorWork > 0 ? perPaint / anchorWork : 0;
    state.SetLabel("anchor: ImageMagick convert -draw of the same primitives, start-up taken off (ratio = view / "
                   "convert, target <= 1.0)");
}
BENCHMARK(BM_PaintDiagram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10));

} // namespace
