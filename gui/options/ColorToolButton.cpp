/*
 * Shows the current colour as a swatch icon and offers a menu with an automatic entry, a fixed
 * palette and the colour dialog. User choices end in pick(), which ignores an unchanged colour,
 * stores a new one through setColor() and then emits colorChanged(). An owner that calls
 * setColor() itself gets no signal, so it can load values without running its own handler.
 */
#include "ColorToolButton.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

const QSize colorSwatchSize(36, 12);

// The swatch of a colour; automatic is a framed white box with a diagonal.
QPixmap colorSwatch(const QColor& color, const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(color.isValid() ? color : QColor(Qt::white));
    QPainter painter(&pixmap);
    painter.setPen(QColor(Qt::darkGray));
    // The outline is drawn one pixel wide beyond the given width and height, hence the minus one:
    // for a 36 by 12 swatch, 35 and 11 keep the right and bottom edges inside the pixmap.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    // The diagonal tells automatic apart from a real white, which has the same fill.
    if (!color.isValid())
        painter.drawLine(0, size.height() - 1, size.width() - 1, 0);
    return pixmap;
}

const char* const colorToolButtonPalette[] = {"#000000", "#808080", "#c0c0c0", "#ffffff", "#800000", "#ff0000",
                                              "#808000", "#ffff00", "#008000", "#00ff00", "#008080", "#00ffff",
                                              "#000080", "#0000ff", "#800080", "#ff00ff"};

} // namespace

ColorToolButton::ColorToolButton(const QColor& color, QWidget* parent) : RezovoToolButton(parent), m_color(color)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(colorSwatchSize);

    m_menu = new QMenu(this);
    QAction* automatic = m_menu->addAction(QIcon(colorSwatch(QColor(), QSize(16, 16))), tr("Automatic"));
    connect(automatic, &QAction::triggered, this, &ColorToolButton::chooseAutomatic);
    m_menu->addSeparator();
    for (const char* name : colorToolButtonPalette) {
        const QColor paletteColor{QLatin1String(name)};
        QAction* action = m_menu->addAction(QIcon(colorSwatch(paletteColor, QSize(16, 16))), paletteColor.name());
        // The colour is captured by value because the loop variable is gone by the time the entry
        // is clicked.
        connect(action, &QAction::triggered, this, [this, paletteColor] { pick(paletteColor); });
    }
    m_menu->addSeparator();
    QAction* other = m_menu->addAction(tr("Other Color..."));
    connect(other, &QAction::triggered, this, &ColorToolButton::chooseColor);
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);

    updateSwatch();
}

ColorToolButton::~ColorToolButton() = default;

void ColorToolButton::setColor(const QColor& color)
{
    m_color = color;
    updateSwatch();
}

void ColorToolButton::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color.isValid() ? m_color : QColor(Qt::white), this);
    // A cancelled dialog returns an invalid colour. Without this test, cancelling would switch the
    // button to automatic.
    if (chosen.isValid())
        pick(chosen);
}

void ColorToolButton::chooseAutomatic()
{
    pick(QColor());
}

void ColorToolButton::pick(const QColor& color)
{
    if (color == m_color)
        return;
    setColor(color);
    // Emitted after the colour is stored, so a slot that reads color() already gets the new value.
    emit colorChanged(m_color);
}

void ColorToolButton::updateSwatch()
{
    // Drawn at the button's icon size, which is why the constructor sets that size before its
    // first call here.
    setIcon(QIcon(colorSwatch(m_color, iconSize())));
    setToolTip(m_color.isValid() ? m_color.name() : tr("Automatic"));
}
