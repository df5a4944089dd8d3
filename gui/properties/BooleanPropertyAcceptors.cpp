/*
 * Connects boolean property values to on/off controls. The check box and the list item read the
 * value once when built and write it back when acceptValue is called, so edits stay in the control
 * until then. The slider for environment properties instead writes each click to its value at
 * once.
 */
#include "BooleanPropertyAcceptors.h"

#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyValue.h"

#include <QPainter>

BooleanCheckBoxPropertyAcceptor::BooleanCheckBoxPropertyAcceptor(QWidget* parent, PropertyValue* value)
    : QCheckBox(parent), PropertyAcceptorInterface(value)
{
    // Without a value the box stays unchecked and acceptValue does nothing.
    if (!value)
        return;
    setChecked(value->boolValue());
    if (value->propertyClass())
        setWhatsThis(value->propertyClass()->description());
}

void BooleanCheckBoxPropertyAcceptor::acceptValue()
{
    if (m_value)
        m_value->setBoolValue(isChecked());
}

BooleanCheckListItemPropertyAcceptor::BooleanCheckListItemPropertyAcceptor(Q3ListView* parent, const QString& text,
                                                                           PropertyValue* value)
    : Q3CheckListItem(parent, text, Q3CheckListItem::CheckBox), PropertyAcceptorInterface(value)
{
    if (value)
        setOn(value->boolValue());
}

BooleanCheckListItemPropertyAcceptor::BooleanCheckListItemPropertyAcceptor(Q3ListViewItem* parent, const QString& text,
                                                                           PropertyValue* value)
    : Q3CheckListItem(parent, text, Q3CheckListItem::CheckBox), PropertyAcceptorInterface(value)
{
    if (value)
        setOn(value->boolValue());
}

void BooleanCheckListItemPropertyAcceptor::acceptValue()
{
    if (m_value)
        m_value->setBoolValue(isOn());
}

namespace {

QPixmap* checkSliderImage(int state)
{
    if (state == CheckSlider::ThirdState)
        return checkSliderThirdStateIcon();
    if (state == CheckSlider::On)
        return checkSliderOnIcon();
    // Any state other than ThirdState and On is drawn as off.
    return checkSliderOffIcon();
}

} // namespace

CheckSlider::CheckSlider(QWidget* parent, const char* name) : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setAutoRaise(true);
}

CheckSlider::CheckSlider(const QString& text, QWidget* parent, const char* name) : CheckSlider(parent, name)
{
    setText(text);
}

void CheckSlider::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

QRect CheckSlider::switchRect() const
{
    const QPixmap* image = checkSliderImage(m_state);
    // A missing image still gets a 26 by 16 area. In a widget 200 wide and 24 high it starts at x
    // = 200 - 26 - 16 = 158 and y = (24 - 16) / 2 = 4.
    const QSize size = image->isNull() ? QSize(26, 16) : image->size();
    return QRect(QPoint(width() - size.width() - 16, (height() - size.height()) / 2), size);
}

void CheckSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect place = switchRect();
    painter.drawPixmap(place.topLeft(), *checkSliderImage(m_state));
    painter.setPen(palette().color(QPalette::Text));
    // The width is held at 0 when the widget is narrower than the 14 pixel indent.
    painter.drawText(QRect(14, 0, qMax(0, width() - 14), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QSize CheckSlider::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QPixmap* on = checkSliderOnIcon();
    // Uses the same fallback width as switchRect; with 26 the hint is the text width plus 2 * 26 +
    // 30 = 82.
    const int imageWidth = on->isNull() ? 26 : on->width();
    return QSize(metrics.horizontalAdvance(text()) + 2 * imageWidth + 30, metrics.lineSpacing() + 8);
}

EnvironmentPropertyCheckSlider::EnvironmentPropertyCheckSlider(EnvironmentPropertyValue* value, QWidget* parent,
                                                               const char* name)
    : CheckSlider(value && value->propertyClass() ? value->propertyClass()->title() : QString(), parent, name),
      m_value(value)
{
    connect(this, &QToolButton::clicked, this, &EnvironmentPropertyCheckSlider::toggle);
    setState(value && value->boolValue() ? On : Off);
}

void EnvironmentPropertyCheckSlider::setState(int on)
{
    CheckSlider::setState(on);
    // Set even if the state did not change and the base call returned early, so a slider that
    // starts off still gets its tip. Any nonzero state reads as enabled.
    setToolTip(text() + (on ? QStringLiteral(" Enabled") : QStringLiteral(" Disabled")));
}

void EnvironmentPropertyCheckSlider::toggle()
{
    if (!m_value)
        return;
    // Inverts the stored value, not the state shown: if the value became true elsewhere while the
    // slider still shows off, a click sets it to false.
    const bool flag = !m_value->boolValue();
    setState(flag ? On : Off);
    m_value->setBoolValue(flag);
}
