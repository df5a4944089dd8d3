/*
 * Wraps a base style and takes over a few elements: branch marks, list-view headers, menu items
 * with a badge, plain box frames, tool buttons and disabled icons. Most overrides test the element
 * and the widget's class first, then either draw the whole element and return or fall through to
 * QProxyStyle. The treatment of disabled icons is held in file-level variables shared by all
 * instances, so a change applies to pixmaps generated afterwards and not to those already made.
 */
#include "RezovoStyle.h"

#include "RezovoLinearGradient.h"
#include "images/Pixmaps.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

// 0 leaves disabled icons to the base style, 1 recolours them with the tint, 2 fades them by the
// opacity. The tint is read only in mode 1, the opacity only in mode 2.
int styleIconMode = 0;
QRgb styleIconTint = 0;
double styleIconOpacity = 1.0;

// The menu-item text's separator of the badge at the item's right end.
const QChar styleBadgeMark(0x21E5);

// False for a null widget, since styles may be asked to draw without one. The class is matched by
// its meta-object name, subclasses included, so the class itself need not be known here.
bool styleInherits(const QWidget* widget, const char* className)
{
    return widget && widget->inherits(className);
}

// The Qt 3 list views' headers: the header views of the list-view shim.
bool isListViewHeader(const QWidget* widget)
{
    return styleInherits(widget, "QHeaderView") && styleInherits(widget->parentWidget(), "Q3ListView");
}

// The mark is the end of the object name; it makes pixelMetric report a frame width of 0.
bool isFlatLineEdit(const QWidget* widget)
{
    return styleInherits(widget, "RezovoLineEdit") && widget->objectName().toLatin1().endsWith(":flat");
}

} // namespace

RezovoStyle::RezovoStyle(QStyle* base) : QProxyStyle(base) {}

RezovoStyle::~RezovoStyle() = default;

void RezovoStyle::setDisabledIconTint(const QColor& color)
{
    styleIconMode = 1;
    styleIconTint = color.rgb();
}

void RezovoStyle::setDisabledIconOpacity(double factor)
{
    styleIconMode = 2;
    // The bound keeps the scaled alpha in generatedIconPixmap within 0 to 255.
    styleIconOpacity = qBound(0.0, factor, 1.0);
}

int RezovoStyle::disabledIconMode()
{
    return styleIconMode;
}

void RezovoStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    // The framework list views show a triangle per parent row and no lines.
    if (element == PE_IndicatorBranch && styleInherits(widget, "RezovoListView")) {
        drawBranchMark(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void RezovoStyle::drawBranchMark(const QStyleOption* option, QPainter* painter) const
{
    if (option->state & State_Children) {
        const int lineHeight = qMax(option->rect.height(), QApplication::globalStrut().height());
        const int x = option->rect.x() + option->rect.width() / 2 - 2;
        // Odd heights are rounded up to even before halving, so rows of 17 and 18 pixels both put
        // the mark 5 pixels below the top.
        const int y = option->rect.y() + ((lineHeight & 1) ? lineHeight + 1 : lineHeight) / 2 - 4;
        const QPixmap* mark = (option->state & State_Open) ? branchExpandedIcon() : branchCollapsedIcon();
        if (mark)
            painter->drawPixmap(x, y, *mark);
    }
    // Set for rows without children too, and left set on the painter after the return.
    painter->setPen(option->palette.color(QPalette::Text));
}

void RezovoStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    switch (element) {
    case CE_HeaderLabel:
        if (isListViewHeader(widget)) {
            drawHeaderLabel(option, painter, widget);
            return;
        }
        break;
    case CE_HeaderSection:
        if (isListViewHeader(widget)) {
            // The section is a one-pixel shaded panel filled with the widget's own Button brush,
            // drawn sunken while the section is pressed.
            qDrawShadePanel(painter, option->rect, option->palette, option->state & State_Sunken, 1,
                            &widget->palette().brush(QPalette::Button));
            return;
        }
        break;
    case CE_MenuItem:
        if (styleInherits(widget, "QMenu")) {
            drawMenuItem(option, painter, widget);
            return;
        }
        break;
    // Returning without a call to the base style leaves focus frames undrawn.
    case CE_FocusFrame:
        return;
    case CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            // The version is tested before frameShape is read, as older versions of the option
            // lack that field. Box frames that are sunken or on, and every other shape, go to the
            // base style.
            if (frame->version >= 3 && frame->frameShape == QFrame::Box &&
                !(frame->state & (State_Sunken | State_On))) {
                qDrawPlainRect(painter, frame->rect, frame->palette.color(QPalette::Mid), frame->lineWidth, nullptr);
                return;
            }
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void RezovoStyle::drawHeaderLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!header)
        return;
    QRect textRect = header->rect;
    if (!header->icon.isNull()) {
        const int size = baseStyle()->pixelMetric(PM_SmallIconSize, nullptr, widget);
        const QPixmap icon = header->icon.pixmap(
            QSize(size, size), (header->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        const QRect placed = alignedRect(header->direction, header->iconAlignment, icon.size(), header->rect);
        // An icon larger than the section is cropped, not scaled. A 16-pixel icon centred in a
        // section 12 pixels high starts 2 pixels above it, so the source rectangle starts at row 2
        // and takes 12 rows.
        const QRect shown = placed.intersected(header->rect);
        painter->drawPixmap(shown.topLeft(), icon, shown.translated(-placed.topLeft()));
        // The text gives up the icon's width and a 2-pixel gap on its leading side, which is the
        // right one in right-to-left layouts. This does not depend on the icon's alignment.
        if (header->direction == Qt::RightToLeft)
            textRect.setRight(textRect.right() - icon.width() - 2);
        else
            textRect.setLeft(textRect.left() + icon.width() + 2);
    }
    if (!textRect.isValid())
        return;
    QString text = header->text;
    int alignment = int(header->textAlignment);
    // A leading "<", ">" or "=" picks the alignment and is not shown.
    if (!text.isEmpty()) {
        const QChar first = text.at(0);
        const int chosen = first == QLatin1Char('<')   ? int(Qt::AlignLeft)
                           : first == QLatin1Char('>') ? int(Qt::AlignRight)
                           : first == QLatin1Char('=') ? int(Qt::AlignHCenter)
                                                       : 0;
        if (chosen) {
            // The mark replaces the header's whole alignment, so vertical centring has to be added
            // again: ">Size" is drawn as "Size", right-aligned and centred vertically.
            alignment = chosen | Qt::AlignVCenter;
            text.remove(0, 1);
        }
    }
    painter->save();
    if (header->state & State_On) {
        QFont bold = painter->font();
        bold.setWeight(75);
        painter->setFont(bold);
    }
    baseStyle()->drawItemText(painter, textRect, alignment, header->palette, header->state & State_Enabled, text,
                              QPalette::ButtonText);
    painter->restore();
}

void RezovoStyle::drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // A failed cast gives -1 like a text without the mark, and the base style then draws the item
    // unchanged.
    const int mark = item ? item->text.indexOf(styleBadgeMark) : -1;
    if (mark < 0) {
        QProxyStyle::drawControl(CE_MenuItem, option, painter, widget);
        return;
    }
    // The badge runs from the mark to the shortcut's tab, if any.
    const int tab = item->text.indexOf(QLatin1Char('\t'), mark);
    // For "Pull", the mark, "3", a tab and "Ctrl+T", the badge is "3" and the text left for the
    // base style is "Pull", the tab and "Ctrl+T". Without a tab the length of -1 takes everything
    // after the mark.
    const QString badge = item->text.mid(mark + 1, tab < 0 ? -1 : tab - mark - 1);
    QStyleOptionMenuItem shortened = *item;
    shortened.text = item->text.left(mark) + (tab < 0 ? QString() : item->text.mid(tab));
    // The base style must draw first, because it paints the item's background and would cover the
    // badge.
    QProxyStyle::drawControl(CE_MenuItem, &shortened, painter, widget);

    const QRect& rect = item->rect;
    // These two texts choose a slider image in place of a badge. Like the badge, the image ends 10
    // pixels short of the item's last column.
    if (badge == QLatin1String("+++") || badge == QLatin1String("---")) {
        const QPixmap* image = badge == QLatin1String("+++") ? checkSliderOnIcon() : checkSliderOffIcon();
        if (image)
            painter->drawPixmap(rect.right() - 9 - image->width(), rect.top() + (rect.height() - image->height()) / 2,
                                *image);
        return;
    }
    QFont font = painter->font();
    // A font sized in pixels reports a point size of -1, so whichever unit is set gets scaled. The
    // result is cut to a whole number: 9 points become 8.
    if (font.pointSizeF() > 0)
        font.setPointSize(int(font.pointSizeF() * 0.9));
    else if (font.pixelSize() > 0)
        font.setPixelSize(int(font.pixelSize() * 0.9));
    // Both codes set all four edge bits (0xF00). The low byte picks style row 33 for an enabled
    // item and row 31 for a disabled one.
    const RezovoLinearGradient fill((item->state & State_Enabled) ? 0xF21 : 0xF1F);
    // The fraction of -1 lies outside 0 to 1, so the badge is drawn whole.
    paintRoundedBadge(fill, painter, badge, font, rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, -1, 5,
                      0, 7, 0);
}

void RezovoStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (control == CC_ToolButton) {
        drawToolButton(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void RezovoStyle::drawToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!button || button->version == 0)
        return;
    // The state the panel and label are drawn with. Sunken is taken out here and put back only
    // when the button part itself is pressed; a press on the menu part shows as hovering instead.
    State flags = button->state & ~State_Sunken;
    const bool autoRaise = flags & State_AutoRaise;
    // An auto-raise button looks raised only while it is enabled and under the mouse.
    if (autoRaise && !((button->state & State_MouseOver) && (button->state & State_Enabled)))
        flags &= ~State_Raised;
    if (button->state & State_Sunken) {
        if (button->activeSubControls & SC_ToolButton)
            flags |= State_Sunken;
        else if (button->activeSubControls & SC_ToolButtonMenu)
            flags |= State_MouseOver;
    }
    // This tests the original state, while the inner branch tests the adjusted one. An auto-raise
    // button that is raised but not hovered therefore gets in here and still draws no panel.
    if ((button->subControls & SC_ToolButton) &&
        ((button->state & (State_Raised | State_Sunken | State_On)) || !autoRaise)) {
        QStyleOption panel = *button;
        panel.state = flags;
        if (!autoRaise)
            proxy()->drawPrimitive(PE_PanelButtonBevel, &panel, painter, widget);
        else if (flags & (State_Raised | State_Sunken | State_On))
            proxy()->drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);
    }
    if (button->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The base-class assignment copies just the common fields, such as rectangle, state and
        // palette, and leaves the focus option's own type in place.
        focus.QStyleOption::operator=(*button);
        focus.rect.adjust(3, 3, -3, -3);
        // Keeps the focus rectangle off the menu part. For a QToolButton pixelMetric gives that
        // part a width of 0, so nothing is cut off.
        if (button->features & QStyleOptionToolButton::MenuButtonPopup)
            focus.rect.adjust(0, 0, -proxy()->pixelMetric(PM_MenuButtonIndicator, button, widget), 0);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
    QStyleOptionToolButton label = *button;
    label.state = flags;
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
}

int RezovoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuButtonIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        // With both shifts at 0 the label does not move when the button is pressed, and no width
        // is set aside for the menu indicator.
        if (styleInherits(widget, "QToolButton"))
            return 0;
        break;
    case PM_DefaultFrameWidth:
        if (isFlatLineEdit(widget))
            return 0;
        break;
    case PM_HeaderMargin:
        if (isListViewHeader(widget))
            return 4;
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int RezovoStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    if (hint == SH_MainWindow_SpaceBelowMenuBar && styleInherits(widget, "QMainWindow"))
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QPixmap RezovoStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    if (mode != QIcon::Disabled || styleIconMode == 0)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    // ARGB32 holds colours not multiplied by alpha, so the loop can change a pixel's alpha without
    // rescaling its red, green and blue.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const int tintRed = qRed(styleIconTint);
    const int tintGreen = qGreen(styleIconTint);
    const int tintBlue = qBlue(styleIconTint);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (styleIconMode == 1) {
                // The weights add up to 32 and the shift divides by 32, so grey stays within 0 to
                // 255. It then becomes the opacity of the tint: opaque white keeps alpha 255,
                // while dark pixels count as at least 30 so that they do not vanish. Fully
                // transparent pixels stay transparent.
                const int grey = (qRed(pixel) * 11 + qGreen(pixel) * 16 + qBlue(pixel) * 5) >> 5;
                line[x] = qRgba(tintRed, tintGreen, tintBlue, int(qMax(grey, 30) / 255.0 * alpha));
            } else {
                // The colours stay and only the alpha shrinks: at 0.5 an opaque pixel gets 127.
                line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), int(alpha * styleIconOpacity));
            }
        }
    }
    return QPixmap::fromImage(image);
}
