/*
 * Paints a row of clickable ancestor links above a title elided to fit, and reports hovering and
 * clicks through signals. setPath turns a flat list of title and URL pairs into link rectangles
 * through layoutLinks; paintEvent and hoverAt both work from those rectangles, so what is drawn
 * and what reacts stay in step. Mouse moves and presses go through hoverAt, which keeps m_hovered
 * as the index of the active link, or -1.
 */
#include "HelpHeader.h"

#include "gui/core/GuiUtilities.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QString separator = QStringLiteral(" > ");

} // namespace

HelpHeader::HelpHeader(QWidget* parent, const char* name)
    : QFrame(parent), m_titleFont(QStringLiteral("Verdana"), 16, 50, false),
      m_linkFont(QStringLiteral("Verdana"), 8, 50, false), m_titleMetrics(m_titleFont), m_linkMetrics(m_linkFont)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Without tracking, move events would arrive only while a button is held and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFixedHeight(m_titleMetrics.lineSpacing() + m_linkMetrics.lineSpacing() + 20);
}

HelpHeader::~HelpHeader() = default;

void HelpHeader::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void HelpHeader::setPath(const QStringList& given)
{
    QStringList path = given;
    // A path shorter than two pairs is padded by repeating its first pair: {A, a} becomes {A, a,
    // A, a}. layoutLinks leaves out the last pair, so a top-level page still gets one link, to
    // itself; an empty path becomes four empty strings.
    while (path.size() < 4) {
        const QString first = path.value(0);
        const QString second = path.value(1);
        path.append(first);
        path.append(second);
    }
    if (path == m_path)
        return;
    m_path = path;
    layoutLinks();
    unsetCursor();
    update();
}

void HelpHeader::layoutLinks()
{
    m_linkRects.clear();
    m_hovered = -1;
    if (m_path.size() <= 3)
        return;
    const int top = contentsRect().top();
    int x = 10;
    // The last pair is the page itself and gets no link: six entries give i = 0 and 1. QRect
    // corners are inclusive, hence the -1; with a 40 pixel title and a 12 pixel separator the
    // first link covers x 10 to 49 and the next starts at 62.
    for (int i = 0; i <= m_path.size() / 2 - 2; ++i) {
        const int width = m_linkMetrics.horizontalAdvance(m_path.at(2 * i));
        m_linkRects.append(QRect(QPoint(x, top + 5), QPoint(x + width - 1, top + m_linkMetrics.lineSpacing() + 4)));
        x += width + m_linkMetrics.horizontalAdvance(separator);
    }
}

void HelpHeader::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    for (int i = 0; i < m_linkRects.size(); ++i) {
        const QRect& rect = m_linkRects.at(i);
        QFont font = m_linkFont;
        QColor colour = palette().color(QPalette::Shadow);
        if (i == m_hovered) {
            font.setUnderline(true);
            colour = QColor(19, 100, 196);
        }
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(rect, Qt::AlignTop | Qt::AlignLeft, m_path.at(2 * i));
        if (i != m_linkRects.size() - 1) {
            painter.setFont(m_linkFont);
            painter.drawText(QPoint(rect.right() + 1, rect.top() + m_linkMetrics.ascent()), separator);
        }
    }
    const QRect content = contentsRect();
    const int top = content.top() + m_linkMetrics.lineSpacing() + 10;
    painter.setFont(m_titleFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(10, top), QPoint(content.width() - 1, top + m_titleMetrics.lineSpacing() + 4)),
                     Qt::AlignTop | Qt::AlignLeft, elideText(m_title, m_titleMetrics, content.width() - 10));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void HelpHeader::hoverAt(const QPoint& position)
{
    int candidate = -1;
    // A link with an empty URL never becomes the candidate, so it neither highlights nor clicks.
    for (int i = 0; i < m_linkRects.size(); ++i)
        if (m_linkRects.at(i).contains(position) && !m_path.value(2 * i + 1).isEmpty())
            candidate = i;
    if (candidate != m_hovered) {
        if (m_hovered >= 0)
            update(m_linkRects.at(m_hovered));
        m_hovered = candidate;
        if (m_hovered < 0) {
            emit linkHighlighted(QString());
        } else {
            update(m_linkRects.at(m_hovered));
            emit linkHighlighted(m_path.at(2 * m_hovered + 1));
        }
    }
    if (m_hovered >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void HelpHeader::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->pos());
}

void HelpHeader::mousePressEvent(QMouseEvent* event)
{
    // Brings m_hovered up to date with the press position, which matters when no move event came
    // before it.
    hoverAt(event->pos());
    if (event->button() == Qt::LeftButton && m_hovered >= 0)
        emit linkClicked(m_path.at(2 * m_hovered + 1));
}

void HelpHeader::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    if (m_hovered >= 0) {
        m_hovered = -1;
        update();
    }
    unsetCursor();
}
