// Colour and font forms of option definitions and values; these need QtGui.

#include "PropertyClass.h"
#include "PropertyValue.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

// The default colour is kept as text in the "#rrggbb" form of QColor::name(), such as "#ff0000"
// for red, which colorValue can parse back.
PropertyClass::PropertyClass(const QString& name, const QString& page, const QString& group, const QString& title,
                             const QString& description, const QColor& defaultColor, int order)
    : m_name(name), m_group(group), m_title(title), m_description(description), m_defaultValue(defaultColor.name()),
      m_page(page), m_type(Color), m_order(order)
{
    normalizeGroup();
}

QFont PropertyValue::fontValue(const QFont& defaultFont) const
{
    const QString text = valueOrClassDefault();
    if (text.isEmpty())
        return defaultFont;
    QFont font(defaultFont);
    // Parsing works on a copy, so a text that fromString rejects gives the caller's font back
    // unchanged.
    return font.fromString(text) ? font : defaultFont;
}

void PropertyValue::setFontValue(const QFont& font)
{
    setValue(font.toString());
}

void PropertyValue::setColorValue(const QColor& color)
{
    // name() of an invalid colour would be "#000000", plain black, so that case has its own word,
    // which colorValue turns back into an invalid QColor.
    setValue(color.isValid() ? color.name() : QStringLiteral("Automatic"));
}

QColor PropertyValue::colorValue() const
{
    const QString text = valueOrClassDefault();
    if (text == QLatin1String("Automatic"))
        return QColor();
    return QColor(text);
}
