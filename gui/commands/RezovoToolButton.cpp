/*
 * Implements a tool button with two looks and a separate click for Shift or Control. The fill code
 * of the checked style selects the look: at 0 the widget style draws and sizes the button,
 * otherwise paintEvent() and sizeHint() do it from the gradients and the text. Gradient setters
 * share one helper that stores and repaints only on a difference. A modified left press is kept
 * from QToolButton and remembered until the release, which decides on shiftClicked(). Buttons
 * created in a strip also take its icon size and follow later changes through a small child
 * object.
 */
#include "RezovoToolButton.h"

#include "RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/MainWindowInterface.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// Control counts the same as Shift; either one is enough.
bool toolButtonShiftHeld(const QMouseEvent* event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

// Looks at the parent at the time of the call, so the button must already be in its strip; moving
// it there later has no effect until this is called again.
void adoptStripIconSize(QToolButton* button)
{
    MainWindowInterface* window = mainWindowInterface();
    if (!button || !window || !button->parentWidget() || !button->parentWidget()->inherits("WidgetStrip"))
        return;
    const int side = window->usesBigPixmaps() ? 32 : 22;
    button->setIconSize(QSize(side, side));
    QWidget* main = window->mainWidget();
    // The main widget is known here only as a QWidget, so its signal is looked up by name before
    // connecting. An existing follower ends the call, so repeated calls refresh the size without
    // connecting twice.
    if (!main || main->metaObject()->indexOfSignal("pixmapSizeChanged(bool)") < 0 ||
        button->findChild<StripIconSizeFollower*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // As a child of the button the follower is deleted with it, which also ends the connection, so
    // its button pointer does not outlive the button.
    QObject::connect(main, SIGNAL(pixmapSizeChanged(bool)), new StripIconSizeFollower(button),
                     SLOT(setUsesBigPixmap(bool)));
}

RezovoToolButton::RezovoToolButton(QWidget* parent, const char* name) : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    adoptStripIconSize(this);
}

RezovoToolButton::RezovoToolButton(const QIcon& icon, const QString& textLabel, const QString& groupText,
                                   QObject* receiver, const char* slot, QWidget* parent, const char* name)
    : RezovoToolButton(parent, name)
{
    setIcon(icon);
    QToolButton::setText(textLabel);
    setToolTip(textLabel);
    setStatusTip(groupText);
    // A string-based connection, because the slot arrives as text; callers must build it with
    // SLOT().
    if (receiver && slot)
        connect(this, SIGNAL(clicked()), receiver, slot);
}

RezovoToolButton::RezovoToolButton(Qt::ArrowType arrow, QWidget* parent, const char* name)
    : RezovoToolButton(parent, name)
{
    setArrowType(arrow);
}

RezovoToolButton::RezovoToolButton(const RezovoLinearGradient& normalStyle, const RezovoLinearGradient& other,
                                   const QString& text, QWidget* parent)
    : QToolButton(parent), normal(normalStyle), hover(other), alternate(other), checked(other)
{
    setObjectName(QStringLiteral("tool-no-background"));
    QToolButton::setText(text);
    setToolTip(QString());
    setAutoRaise(true);
    adoptStripIconSize(this);
}

RezovoToolButton::RezovoToolButton(const RezovoLinearGradient& normalStyle, const RezovoLinearGradient& other,
                                   const QString& text, QWidget* parent, const QFont& font)
    : QToolButton(parent), normal(normalStyle), hover(other), alternate(other), checked(other)
{
    setObjectName(QStringLiteral("tool-no-background"));
    setFont(font);
    QToolButton::setText(text);
    setToolTip(QString());
    setAutoRaise(true);
    adoptStripIconSize(this);
}

RezovoToolButton::~RezovoToolButton() = default;

void RezovoToolButton::setStyleIfChanged(RezovoLinearGradient& field, const RezovoLinearGradient& gradient)
{
    // The code is compared besides operator==, so a difference in the code alone is enough to
    // store the gradient and repaint.
    if (field == gradient && field.code() == gradient.code())
        return;
    field = gradient;
    update();
}

void RezovoToolButton::setNormalGradient(const RezovoLinearGradient& gradient)
{
    setStyleIfChanged(normal, gradient);
}

void RezovoToolButton::setHoverGradient(const RezovoLinearGradient& gradient)
{
    setStyleIfChanged(hover, gradient);
}

StripIconSizeFollower::StripIconSizeFollower(QToolButton* button) : QObject(button), m_button(button) {}

StripIconSizeFollower::~StripIconSizeFollower() = default;

void StripIconSizeFollower::setUsesBigPixmap(bool big)
{
    // These sizes must match those in adoptStripIconSize(), which sets the first one.
    const int side = big ? 32 : 22;
    m_button->setIconSize(QSize(side, side));
}

void RezovoToolButton::setText(const QString& newText, bool withToolTip)
{
    const QString previous = text();
    QToolButton::setText(newText);
    if (withToolTip)
        setToolTip(newText);
    // Only the low byte of the hover code counts: 0x100 leaves the tool tip as set above, 0x101
    // clears it when the text has changed.
    if (newText != previous && (hover.code() & 0xff) != 0) {
        update();
        setToolTip(QString());
    }
    // The size hint of a self-painted button comes from its text, so the layout has to ask again.
    updateGeometry();
}

void RezovoToolButton::setAlternateGradient(const RezovoLinearGradient& gradient)
{
    setStyleIfChanged(alternate, gradient);
}

void RezovoToolButton::setGradientsAndText(const RezovoLinearGradient& normalStyle, const RezovoLinearGradient& other,
                                           const QString& newText)
{
    setGradients(normalStyle, other);
    setText(newText, false);
    setToolTip(QString());
}

void RezovoToolButton::setAllGradientsAndText(const RezovoLinearGradient& normalStyle,
                                              const RezovoLinearGradient& alternateStyle,
                                              const RezovoLinearGradient& hoverStyle,
                                              const RezovoLinearGradient& checkedStyle, const QString& newText)
{
    setStyleIfChanged(normal, normalStyle);
    setStyleIfChanged(alternate, alternateStyle);
    setStyleIfChanged(hover, hoverStyle);
    // Goes through the setter rather than the helper because the checked style also decides the
    // size hint, and the setter tells the layout.
    setCheckedGradient(checkedStyle);
    setText(newText, false);
    setToolTip(QString());
}

void RezovoToolButton::setCheckedGradient(const RezovoLinearGradient& gradient)
{
    setStyleIfChanged(checked, gradient);
    updateGeometry();
}

void RezovoToolButton::setGradients(const RezovoLinearGradient& normalStyle, const RezovoLinearGradient& other)
{
    setStyleIfChanged(normal, normalStyle);
    setStyleIfChanged(alternate, other);
    setStyleIfChanged(hover, other);
    setCheckedGradient(other);
}

QSize RezovoToolButton::sizeHint() const
{
    if (checked.code() == 0)
        return QToolButton::sizeHint();
    // The margins are fixed around the text's bounding box: text measuring 40 x 13 asks for 59 x
    // 24. The icon plays no part in this size.
    const QRect bounds = fontMetrics().boundingRect(text());
    return QSize(bounds.width() + 19, bounds.height() + 11);
}

void RezovoToolButton::openPopup()
{
    // Done before showMenu(), which does not return until the menu is closed.
    if (auto* ownMenu = qobject_cast<RezovoPopupMenu*>(menu()))
        clearMenuShortcuts(ownMenu);
    showMenu();
}

void RezovoToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && isCheckable()) {
        // Sets rather than toggles, so a second right click leaves the button checked.
        setChecked(true);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && toolButtonShiftHeld(event)) {
        // The base class never sees this press, so the button does not go down and no clicked()
        // follows. Only whether the press hit the button is kept for the release.
        shiftPressHit = hitButton(event->pos());
        event->accept();
        return;
    }
    // An ordinary press drops a mark left by a modified press whose release never arrived.
    shiftPressHit = false;
    QToolButton::mousePressEvent(event);
}

void RezovoToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && toolButtonShiftHeld(event)) {
        // Both press and release must hit the button with a modifier held. If the modifier is let
        // go first, the release takes the ordinary path below, which clears the mark and, with no
        // press known to the base class, gives no click.
        const bool hit = shiftPressHit && hitButton(event->pos());
        // Cleared before the signal, so a slot that runs its own event loop finds no stale mark;
        // no member is touched after the emit.
        shiftPressHit = false;
        event->accept();
        if (hit)
            emit shiftClicked();
        return;
    }
    shiftPressHit = false;
    QToolButton::mouseReleaseEvent(event);
}

void RezovoToolButton::paintEvent(QPaintEvent* event)
{
    if (checked.code() == 0) {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Without this flag the style draws no menu arrow, although the button may have a menu.
        option.features &= ~QStyleOptionToolButton::HasMenu;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        return;
    }
    (void)event;
    QPainter painter(this);
    // Checked wins over hover, so a checked button looks the same under the pointer. The alternate
    // style is not used in this painting.
    const RezovoLinearGradient& style = isChecked() ? checked : underMouse() ? hover : normal;
    paintRoundedBadge(style, &painter, text(), font(), rect(), Qt::AlignHCenter | Qt::AlignVCenter, -1, 6, 2, 8, 0);
}

void RezovoToolButton::contextMenuEvent(QContextMenuEvent* event)
{
    // This is the menu attached with setPopup(), not the button's own menu(), which openPopup()
    // shows.
    if (!popupMenu) {
        QToolButton::contextMenuEvent(event);
        return;
    }
    event->accept();
    // Returns at once, unlike exec(), so the menu must stay alive after this handler ends.
    popupMenu->popup(event->globalPos());
}
