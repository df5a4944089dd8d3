/*
 * Checks how colour and font options pass between stored text and QColor or QFont. A class
 * supplies type and default text, and a value bound to it by pointer converts on each typed read
 * or write, so each class is declared before its values.
 */
#include "project/options/PropertyValue.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

namespace {

TEST(PropertyClass, ColourConstructor)
{
    // The colour becomes lower-case hex text, with 16 written as 10. The expected page and group
    // are shortened: "Debugging" to "Debug", "Colour Settings" to "Colour".
    const PropertyClass colour(QStringLiteral("c"), QStringLiteral("Debugging"), QStringLiteral("Colour Settings"),
                               QStringLiteral("C"), QStringLiteral("d"), QColor(255, 0, 16), 5);
    EXPECT_EQ(colour.type(), PropertyClass::Color);
    EXPECT_EQ(colour.defaultValue(), QStringLiteral("#ff0010"));
    EXPECT_EQ(colour.page(), QStringLiteral("Debug"));
    EXPECT_EQ(colour.group(), QStringLiteral("Colour"));
    EXPECT_EQ(colour.order(), 5);
}

TEST(PropertyValue, ColourValues)
{
    // "Automatic" is not a colour name, so reading this default yields an invalid QColor.
    PropertyClass automatic(QStringLiteral("c"), PropertyClass::Color, QString(), QString(), QString(), QString(),
                            QStringLiteral("Automatic"), 0);
    SimplePropertyValue value(&automatic);
    EXPECT_FALSE(value.colorValue().isValid());
    value.setColorValue(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(value.value(), QStringLiteral("#123456"));
    EXPECT_EQ(value.colorValue(), QColor(0x12, 0x34, 0x56));
    // An invalid colour is stored as "Automatic", not as an empty text.
    value.setColorValue(QColor());
    EXPECT_EQ(value.value(), QStringLiteral("Automatic"));
    value.setValue(QStringLiteral("red"));
    EXPECT_EQ(value.colorValue(), QColor(Qt::red));
    value.setValue(QStringLiteral("not a colour"));
    EXPECT_FALSE(value.colorValue().isValid());

    PropertyClass blue(QStringLiteral("c"), PropertyClass::Color, QString(), QString(), QString(), QString(),
                       QStringLiteral("#0000ff"), 0);
    EXPECT_EQ(SimplePropertyValue(&blue).colorValue(), QColor(Qt::blue));
}

TEST(PropertyValue, FontValues)
{
    PropertyClass noDefault(QStringLiteral("f"), PropertyClass::Font, QString(), QString(), QString(), QString(),
                            QString(), 0);
    SimplePropertyValue value(&noDefault);
    const QFont fallback(QStringLiteral("Fallback Sans"), 11);
    // With neither text nor default, the caller's font comes back.
    EXPECT_EQ(value.fontValue(fallback), fallback);

    QFont chosen(QStringLiteral("DejaVu Sans Mono"), 13);
    chosen.setBold(true);
    value.setFontValue(chosen);
    EXPECT_EQ(value.value(), chosen.toString());
    EXPECT_EQ(value.fontValue(fallback).toString(), chosen.toString());

    PropertyClass withDefault(QStringLiteral("f"), PropertyClass::FixedPitchFont, QString(), QString(), QString(),
                              QString(), chosen.toString(), 0);
    // The value has no text, yet its class default takes precedence over the fallback.
    EXPECT_EQ(SimplePropertyValue(&withDefault).fontValue(fallback).toString(), chosen.toString());
}

} // namespace
