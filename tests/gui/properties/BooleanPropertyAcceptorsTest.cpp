// The Boolean reading and writing of option values, the check-box acceptors
// and the check sliders bound to environment settings.

#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/properties/BooleanPropertyAcceptors.h"
#include "images/Pixmaps.h"
#include "project/options/PropertyValue.h"

#include <QSignalSpy>

#include <memory>

namespace {

// Name, category and help text are fixed; type, choices and default vary. The values made from the
// option get a bare pointer, so tests keep the returned owner in a local declared before them.
std::unique_ptr<PropertyClass> booleanOption(unsigned type, const QStringList& choices, const QString& defaultValue)
{
    return std::make_unique<PropertyClass>(QStringLiteral("bool_option"), type, choices, QStringLiteral("General"),
                                           QStringLiteral("Options"), QStringLiteral("Flag"),
                                           QStringLiteral("Turns it on."), defaultValue, 0);
}

} // namespace

TEST(BooleanValues, ReadingFollowsChoicesThenWords)
{
    auto plain = booleanOption(PropertyClass::Boolean, {}, QStringLiteral("No"));
    // The order of the choices carries the meaning: the first reads as false, the second as true.
    auto onOff =
        booleanOption(PropertyClass::Enumeration, {QStringLiteral("off"), QStringLiteral("on")}, QStringLiteral("off"));
    // Without choices "yes", "true" and "1" are true in any letter case, and other texts such as
    // "on" or "2" are false. With the choices off and on, "on" is true because it is the second
    // choice, and "true" still works as a word.
    const struct {
        PropertyClass* option;
        const char* text;
        bool expected;
    } cases[] = {
        {plain.get(), "", false},    {plain.get(), "TRUE", true}, {plain.get(), "Yes", true},
        {plain.get(), "1", true},    {plain.get(), "on", false},  {plain.get(), "2", false},
        {plain.get(), "No", false},  {plain.get(), "yEs", true},  {onOff.get(), "on", true},
        {onOff.get(), "off", false}, {onOff.get(), "true", true}, {onOff.get(), "", false},
    };
    for (const auto& c : cases) {
        SimplePropertyValue value(c.option, QString::fromLatin1(c.text));
        EXPECT_EQ(value.boolValue(), c.expected) << c.text;
    }
    auto defaultYes = booleanOption(PropertyClass::Boolean, {}, QStringLiteral("Yes"));
    // No text is given, so the option's default "Yes" is what gets read.
    EXPECT_TRUE(SimplePropertyValue(defaultYes.get()).boolValue());
}

TEST(BooleanValues, WritingStoresTheChoice)
{
    auto plain = booleanOption(PropertyClass::Boolean, {}, QStringLiteral("No"));
    SimplePropertyValue value(plain.get());
    value.setBoolValue(true);
    EXPECT_EQ(value.value(), QStringLiteral("Yes"));
    value.setBoolValue(false);
    EXPECT_EQ(value.value(), QStringLiteral("No"));

    // A non-Boolean option is written all the same, by number.
    auto number = booleanOption(PropertyClass::Integer, {}, QStringLiteral("0"));
    // An Integer option has no Yes or No to store, so true becomes "1".
    SimplePropertyValue integer(number.get());
    integer.setBoolValue(true);
    EXPECT_EQ(integer.value(), QStringLiteral("1"));
}

// One value passes through several acceptors: the box turns "Yes" into "No", the list item turns
// it back, and a child item then reads the new state.
TEST(BooleanAcceptors, CheckBoxAndListItemWriteOnAccept)
{
    auto option = booleanOption(PropertyClass::Boolean, {}, QStringLiteral("No"));
    SimplePropertyValue value(option.get(), QStringLiteral("Yes"));
    BooleanCheckBoxPropertyAcceptor box(nullptr, &value);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(box.whatsThis(), QStringLiteral("Turns it on."));
    // Changing the box leaves the value alone until acceptValue() is called.
    box.setChecked(false);
    EXPECT_EQ(value.value(), QStringLiteral("Yes"));
    // Called through the interface, the way code that knows nothing of check boxes reaches it.
    static_cast<PropertyAcceptorInterface&>(box).acceptValue();
    EXPECT_EQ(value.value(), QStringLiteral("No"));

    // An acceptor may have no value: it starts unchecked and accepting does nothing.
    BooleanCheckBoxPropertyAcceptor unbound(nullptr, nullptr);
    unbound.acceptValue();
    EXPECT_FALSE(unbound.isChecked());

    Q3ListView list;
    list.addColumn(QStringLiteral("Option"));
    // The list owns its items, so nothing is deleted here. The item starts off because the box has
    // just stored "No".
    auto* item = new BooleanCheckListItemPropertyAcceptor(&list, QStringLiteral("Flag"), &value);
    EXPECT_FALSE(item->isOn());
    item->setOn(true);
    item->acceptValue();
    EXPECT_EQ(value.value(), QStringLiteral("Yes"));
    auto* child = new BooleanCheckListItemPropertyAcceptor(item, QStringLiteral("Child"), &value);
    EXPECT_TRUE(child->isOn());
}

TEST(CheckSlider, StateSizeAndSwitchPlace)
{
    CheckSlider slider(QStringLiteral("Short"), nullptr, "slider");
    EXPECT_EQ(slider.objectName(), QStringLiteral("slider"));
    EXPECT_TRUE(slider.autoRaise());
    EXPECT_EQ(slider.state(), CheckSlider::Off);
    EXPECT_FALSE(slider.isOn());
    // The third state counts as on: isOn() is false for Off alone among the states tried here.
    slider.setState(CheckSlider::ThirdState);
    EXPECT_TRUE(slider.isOn());

    const QSize shortHint = slider.sizeHint();
    const QFontMetrics metrics(slider.font());
    // The width is that of the text plus 2 * 26 + 30 = 82 pixels, so a longer label widens the
    // hint by its own growth.
    EXPECT_EQ(shortHint.width(), metrics.horizontalAdvance(QStringLiteral("Short")) + 2 * 26 + 30);
    EXPECT_EQ(shortHint.height(), metrics.lineSpacing() + 8);
    slider.setText(QStringLiteral("A much longer label"));
    EXPECT_GT(slider.sizeHint().width(), shortHint.width());

    slider.resize(200, 30);
    const QRect place = slider.switchRect();
    // QRect::right() is the last column inside, hence the + 1. At a width of 200 the switch ends
    // at 184, and at a height of 30 it starts at (30 - 16) / 2 = 7.
    EXPECT_EQ(place.right() + 1, 200 - 16);
    EXPECT_EQ(place.top(), (30 - 16) / 2);

    // The switch image is drawn there.
    slider.setState(CheckSlider::On);
    const QImage picture = slider.grab().toImage();
    // Both images need the same format, or equal colours could differ as pixel values.
    const QImage on = checkSliderOnIcon()->toImage().convertToFormat(picture.format());
    // One pixel inside the switch is compared, at the same offset (20, 8) in the slider's picture
    // and in the icon.
    EXPECT_EQ(picture.pixel(place.topLeft() + QPoint(20, 8)), on.pixel(20, 8));
}

TEST_F(SettingsTest, EnvironmentCheckSliderTogglesTheSetting)
{
    EnvironmentSettings settings(false);
    setEnvironmentSettings(&settings);
    const QString key = QStringLiteral("Environment/Build/Show Command Lines");
    // Internal: the value does not enter the store's tables, which outlive it here.
    PropertyClass option(key, QStringLiteral("(Internal)"), QStringLiteral("Build Options"),
                         QStringLiteral("Show Command Lines"), QString(), false, 0);
    EnvironmentPropertyValue setting(&option, 1);
    EnvironmentPropertyValue* value = &setting;
    const bool initial = value->boolValue();
    EXPECT_FALSE(initial);
    // The spy starts after the value was first read, so it counts the two clicks and nothing
    // before them.
    QSignalSpy changes(&settings, &EnvironmentSettings::settingChanged);

    EnvironmentPropertyCheckSlider slider(value, nullptr, "show-command-lines");
    EXPECT_EQ(slider.text(), value->propertyClass()->title());
    EXPECT_EQ(slider.isOn(), initial);
    // The tool tip ends with the state, so it has to be rewritten on each click, as checked below.
    EXPECT_TRUE(slider.toolTip().endsWith(initial ? QStringLiteral(" Enabled") : QStringLiteral(" Disabled")));

    // A click writes the setting at once; unlike the check box above, no acceptValue() is needed.
    slider.click();
    EXPECT_EQ(value->boolValue(), !initial);
    EXPECT_EQ(slider.isOn(), !initial);
    EXPECT_EQ(slider.toolTip(), slider.text() + (initial ? QStringLiteral(" Disabled") : QStringLiteral(" Enabled")));
    slider.click();
    EXPECT_EQ(value->boolValue(), initial);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), key);
}
