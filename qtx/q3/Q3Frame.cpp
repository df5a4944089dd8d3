/*
 * Splits painting of a QFrame into a frame step and a contents step.
 */
#include "Q3Frame.h"

#include <QPainter>

Q3Frame::Q3Frame(QWidget* parent, const char* name, Qt::WindowFlags f) : QFrame(parent, f)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

Q3Frame::~Q3Frame() = default;

void Q3Frame::drawFrame(QPainter* p)
{
    QFrame::drawFrame(p);
}

void Q3Frame::drawContents(QPainter*) {}

void Q3Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawFrame(&p);
    // Narrowed after the frame is drawn, so drawContents cannot paint over it.
    p.setClipRect(contentsRect(), Qt::IntersectClip);
    drawContents(&p);
}
