/*
 * Implements two flat buttons that paint themselves as links and can be dragged as bookmarks. Size
 * hints, text rectangle and painting share the same margins and font, so a change to one of them
 * has to be carried into the others. A press records its position; later moves go to
 * startLinkDrag(), which either starts the drag or leaves the event to the tool button. The
 * helpers in the unnamed namespace keep font scaling, height and dragging the same for both
 * classes.
 */
#include "LinkButton.h"

#include "gui/core/GuiUtilities.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>

QColor linkTextColour()
{
    return QColor(0, 51, 128);
}

// The caller owns the returned object; in a drag it passes to the QDrag. The URI list is left out
// when the path is empty.
QMimeData* bookmarkMimeData(const Bookmark& bookmark)
{
    QByteArray record;
    {
        // The inner block ends the stream before the record is used.
        QDataStream stream(&record, QIODevice::WriteOnly);
        bookmark.writeTo(stream);
    }
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("x-dravon/dravon-bookmark-item"), record);
    if (!bookmark.path.isEmpty()) {
        const QUrl url(bookmark.path);
        // A drive path such as "C:/work" parses as a URL with the one-letter scheme "c", so only
        // schemes of two or more letters count as URLs; the rest become local file URLs.
        mime->setUrls({url.scheme().size() > 1 ? url : QUrl::fromLocalFile(bookmark.path)});
    }
    return mime;
}

namespace {

// A factor of 1 returns early, so the button goes on inheriting its font. Otherwise the size is
// cut to a whole number: 9 points at 1.25 give 11, and never less than 1. Fonts set in pixels
// report -1 and are not scaled.
void scaleLinkFont(QWidget* button, double fontScale)
{
    if (fontScale == 1.0)
        return;
    QFont font = button->font();
    if (font.pointSize() > 0)
        font.setPointSize(std::max(1, int(font.pointSize() * fontScale)));
    button->setFont(font);
}

// A line spacing of 14 gives 16, raised to 18; a spacing of 20 gives 22.
int linkButtonHeight(const QFontMetrics& metrics)
{
    return std::max(metrics.lineSpacing() + 2, 18);
}

// A move far enough from the press starts a copy drag of the bookmark.
bool startLinkDrag(QWidget* source, QMouseEvent* event, const QPoint& pressed, const Bookmark& bookmark)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 5
    // down counts as 11 and starts the drag.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->pos() - pressed).manhattanLength() < QApplication::startDragDistance())
        return false;
    event->accept();
    // The drag takes over the mouse, so the button may not see the release; without this it could
    // stay drawn as pressed.
    if (auto* button = qobject_cast<QAbstractButton*>(source))
        button->setDown(false);
    auto* drag = new QDrag(source);
    drag->setMimeData(bookmarkMimeData(bookmark));
    // Blocks until the drop or cancel. The QDrag owns the mime data, and Qt disposes of the QDrag
    // itself.
    drag->exec(Qt::CopyAction);
    return true;
}

} // namespace

LinkButton::LinkButton(QWidget* parent, const QString& text, const QObject* receiver, const char* slot,
                       const QPixmap& pixmap, double fontScale)
    : QToolButton(parent), label(text), leading(pixmap)
{
    // Without both receiver and slot the button is left unconnected.
    if (receiver && slot)
        connect(this, SIGNAL(clicked()), receiver, slot);
    setUp(fontScale, false);
}

LinkButton::LinkButton(QWidget* parent, const QString& text, const QString& extraText, const QPixmap& pixmap,
                       double fontScale)
    : QToolButton(parent), label(text), extra(extraText), leading(pixmap)
{
    setToolTip(QString());
    setUp(fontScale, false);
}

LinkButton::LinkButton(QWidget* parent, const QString& text, const Bookmark& bookmark, double fontScale)
    : QToolButton(parent), label(text), mark(bookmark)
{
    // The bookmark's link icon comes with the bookmark fields; until then
    // the button shows none.
    setToolTip(bookmark.path);
    setUp(fontScale, true);
}

LinkButton::~LinkButton() = default;

void LinkButton::setUp(double fontScale, bool bookmarkForm)
{
    setCursor(Qt::PointingHandCursor);
    // Auto-raise makes the tool button repaint when the mouse enters or leaves, which the hover
    // underline relies on.
    setAutoRaise(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The bookmark form keeps the tool button's own size policy; the other forms stretch across
    // the available width.
    if (!bookmarkForm)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    scaleLinkFont(this, fontScale);
}

void LinkButton::setNoUnderline(bool value)
{
    plainText = value;
    update();
}

void LinkButton::setTrailingPixmap(const QPixmap& pixmap)
{
    trailing = pixmap;
    update();
}

// The 15 pixels match the margins of textRect(). An 80 pixel label with a 16 pixel icon asks for
// 111; the text then runs from 26 to 105, exactly 80 pixels.
QSize LinkButton::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(label) + leading.width() + 15, linkButtonHeight(metrics));
}

QSize LinkButton::sizeHint() const
{
    return minimumSizeHint();
}

// Both corners are inclusive. A trailing pixmap 16 pixels wide takes another 21 from the right,
// its width plus a gap of 5.
QRect LinkButton::textRect() const
{
    QRect rect(QPoint(leading.width() + 10, 0), QPoint(width() - 6, height() - 1));
    if (!trailing.isNull())
        rect.setRight(rect.right() - (trailing.width() + 5));
    return rect;
}

// Measures with the same font, underline included, that paintEvent() draws with, so the shortened
// text fits what is painted.
QString LinkButton::shownText() const
{
    QFont font = this->font();
    font.setUnderline(underMouse() && !plainText);
    return elideText(label, QFontMetrics(font), textRect().width());
}

// Follows the shortened text, not the full label, with a gap of 20. For a height of 22 and a
// pixmap 16 high, y is 3.
QRect LinkButton::trailingPixmapRect() const
{
    if (trailing.isNull())
        return QRect();
    QFont font = this->font();
    font.setUnderline(underMouse() && !plainText);
    const int x = textRect().left() + QFontMetrics(font).horizontalAdvance(shownText()) + 20;
    return QRect(QPoint(x, (height() + 1 - trailing.height()) / 2), trailing.size());
}

// The base class is not called, so no tool button frame or icon appears. The background is filled
// first, as it would cover anything drawn earlier.
void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(linkTextColour());
    if (!leading.isNull())
        painter.drawPixmap(5, (height() - leading.height()) / 2, leading);
    QFont font = this->font();
    font.setUnderline(underMouse() && !plainText);
    painter.setFont(font);
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    if (!trailing.isNull())
        painter.drawPixmap(trailingPixmapRect().topLeft(), trailing);
}

void LinkButton::mousePressEvent(QMouseEvent* event)
{
    pressPosition = event->pos();
    QToolButton::mousePressEvent(event);
}

// Once a drag has run, the move is used up and must not reach the tool button.
void LinkButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!startLinkDrag(this, event, pressPosition, mark))
        QToolButton::mouseMoveEvent(event);
}

PlainLinkButton::PlainLinkButton(QWidget* parent, const QString& text, const QObject* receiver, const char* slot,
                                 double fontScale)
    : QToolButton(parent), label(text)
{
    if (receiver && slot)
        connect(this, SIGNAL(clicked()), receiver, slot);
    setUp(fontScale, false);
}

PlainLinkButton::PlainLinkButton(QWidget* parent, const QString& text, const QString& extraText, double fontScale)
    : QToolButton(parent), label(text), extra(extraText)
{
    setToolTip(QString());
    setUp(fontScale, false);
}

PlainLinkButton::PlainLinkButton(QWidget* parent, const QString& text, const Bookmark& bookmark, double fontScale)
    : QToolButton(parent), label(text), mark(bookmark)
{
    setToolTip(QString());
    setUp(fontScale, true);
}

PlainLinkButton::~PlainLinkButton() = default;

// Unlike LinkButton, no background role is set; paintEvent() fills the base colour itself.
void PlainLinkButton::setUp(double fontScale, bool bookmarkForm)
{
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    if (!bookmarkForm)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    scaleLinkFont(this, fontScale);
}

// Without icons or margins the label's width is enough, since paintEvent() uses the full width for
// the text.
QSize PlainLinkButton::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(label), linkButtonHeight(metrics));
}

QSize PlainLinkButton::sizeHint() const
{
    return minimumSizeHint();
}

void PlainLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(linkTextColour());
    QFont font = this->font();
    font.setUnderline(underMouse());
    painter.setFont(font);
    // The painter's metrics are read after setFont(), so they belong to the font being drawn.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, elideText(label, painter.fontMetrics(), width()));
}

void PlainLinkButton::mousePressEvent(QMouseEvent* event)
{
    pressPosition = event->pos();
    QToolButton::mousePressEvent(event);
}

void PlainLinkButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!startLinkDrag(this, event, pressPosition, mark))
        QToolButton::mouseMoveEvent(event);
}
