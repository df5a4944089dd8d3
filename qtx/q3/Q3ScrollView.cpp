/*
 * Keeps a content size and shows part of it in a viewport; the values of the two scroll bars are
 * the only record of the position. A new content or viewport size refits the bars' ranges, and a
 * scroll repaints the whole viewport instead of moving pixels. A paint event is shifted into
 * content coordinates and handed to drawContents, which a subclass overrides, as the base draws
 * nothing.
 */
#include "Q3ScrollView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

Q3ScrollView::Q3ScrollView(QWidget* parent, const char* name, Qt::WindowFlags f) : QAbstractScrollArea(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (f)
        setWindowFlags(f);
    updateScrollBars();
}

Q3ScrollView::~Q3ScrollView() = default;

int Q3ScrollView::contentsX() const
{
    return horizontalScrollBar()->value();
}

int Q3ScrollView::contentsY() const
{
    return verticalScrollBar()->value();
}

int Q3ScrollView::visibleWidth() const
{
    return viewport()->width();
}

int Q3ScrollView::visibleHeight() const
{
    return viewport()->height();
}

void Q3ScrollView::resizeContents(int w, int h)
{
    contentsW = qMax(0, w);
    contentsH = qMax(0, h);
    updateScrollBars();
    viewport()->update();
}

void Q3ScrollView::setContentsPos(int x, int y)
{
    // A bar clamps the value to its range, so a position past the end becomes the last one; the
    // ranges must fit the content before this is called.
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

namespace {

Qt::ScrollBarPolicy policyOf(Q3ScrollView::ScrollBarMode mode)
{
    switch (mode) {
    case Q3ScrollView::AlwaysOff:
        return Qt::ScrollBarAlwaysOff;
    case Q3ScrollView::AlwaysOn:
        return Qt::ScrollBarAlwaysOn;
    default:
        return Qt::ScrollBarAsNeeded;
    }
}

} // namespace

void Q3ScrollView::setVScrollBarMode(ScrollBarMode mode)
{
    setVerticalScrollBarPolicy(policyOf(mode));
}

void Q3ScrollView::setHScrollBarMode(ScrollBarMode mode)
{
    setHorizontalScrollBarPolicy(policyOf(mode));
}

void Q3ScrollView::updateScrollBars()
{
    const QSize area = viewport()->size();
    // Content 500 wide in a viewport of 300 gives the range 0 to 200; content that fits gives 0 to
    // 0, on which an as-needed bar hides.
    horizontalScrollBar()->setRange(0, qMax(0, contentsW - area.width()));
    horizontalScrollBar()->setPageStep(qMax(1, area.width()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, contentsH - area.height()));
    verticalScrollBar()->setPageStep(qMax(1, area.height()));
    verticalScrollBar()->setSingleStep(20);
}

void Q3ScrollView::updateContents(const QRect& rect)
{
    if (rect.isNull())
        viewport()->update();
    else
        viewport()->update(rect.translated(-contentsX(), -contentsY()));
}

QPoint Q3ScrollView::contentsToViewport(const QPoint& p) const
{
    return p - QPoint(contentsX(), contentsY());
}

QPoint Q3ScrollView::viewportToContents(const QPoint& p) const
{
    return p + QPoint(contentsX(), contentsY());
}

void Q3ScrollView::drawContents(QPainter* p, int cx, int cy, int cw, int ch)
{
    (void)p;
    (void)cx;
    (void)cy;
    (void)cw;
    (void)ch;
}

void Q3ScrollView::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    // With the bars at 50 and 100, the exposed rectangle (0, 0, 30, 20) becomes (50, 100, 30, 20)
    // in the content.
    const QRect exposed = e->rect().translated(contentsX(), contentsY());
    painter.translate(-contentsX(), -contentsY());
    // The clip comes after the translation because it is given in content coordinates.
    painter.setClipRect(exposed);
    drawContents(&painter, exposed.x(), exposed.y(), exposed.width(), exposed.height());
}

void Q3ScrollView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The ranges depend on the viewport's size, so they are refitted after each resize.
    updateScrollBars();
}

// The bars already hold their new values here, so the repaint needs no deltas.
void Q3ScrollView::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    viewport()->update();
}
