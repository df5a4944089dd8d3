/*
 * Drives a GUIBuilder against a small settings store and checks that popup menu items and stored
 * values stay in step in both directions. A test has the builder add a property value to a
 * RezovoPopupMenu, then either works the item and reads the value, or sets the value and looks at
 * the item. Store changes reach the builder through the settingChanged connection that the fixture
 * makes, so that connection has to be in place before a value changes. The menus belong to the
 * test bodies and are gone before the fixture drops the builder and then the store.
 */
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/commands/MenuTitle.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/GUIBuilder.h"
#include "gui/widgets/RezovoSlider.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QSlider>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>

namespace {

// Installs itself as the global environment settings for its lifetime and clears the global on
// destruction. Two of these must not overlap, because the first one destroyed would clear the
// pointer while the other is still in use.
class MenuSettingsStore : public EnvironmentSettings {
public:
    MenuSettingsStore() : EnvironmentSettings(false) { setEnvironmentSettings(this); }
    ~MenuSettingsStore() override { setEnvironmentSettings(nullptr); }
    EnvironmentPropertyValue* define(PropertyClass* propertyClass) { return defineValue(propertyClass); }
};

// The tests count on the starting values set here: flag is false, choice is Left, threads is 4 and
// size is 10.
class GUIBuilderSettingsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        store = std::make_unique<MenuSettingsStore>();
        builder = std::make_unique<GUIBuilder>();
        // Signal and slot are matched by their text at run time. A misspelt signature still
        // compiles, and the items would then simply stop following the store.
        QObject::connect(store.get(), SIGNAL(settingChanged(QString)), builder.get(),
                         SLOT(environmentSettingChanged(QString)));
        flag = store->define(new PropertyClass(QStringLiteral("Test/Flag"), QStringLiteral("(Internal)"),
                                               QStringLiteral("(Internal)"), QStringLiteral("Show Flag"),
                                               QStringLiteral("Shows the flag"), false, 0));
        choice = store->define(new PropertyClass(QStringLiteral("Test/Choice"), PropertyClass::Enumeration,
                                                 QStringList{QStringLiteral("Left"), QStringLiteral("Right")},
                                                 QStringLiteral("(Internal)"), QStringLiteral("(Internal)"),
                                                 QStringLiteral("Side"), QStringLiteral("Which side"),
                                                 QStringLiteral("Left"), 0));
        // Same type as size below, so any difference between their sliders comes from something
        // other than the type. The maxima, 128 and 40, also let the slider test tell the two
        // apart.
        threads = store->define(new PropertyClass(
            QStringLiteral("Environment/Build/Building Threads"), PropertyClass::IntegerRange, 0, 128,
            QStringLiteral("(Internal)"), QStringLiteral("(Internal)"), QStringLiteral("Threads"), QString(), 4, 0));
        size = store->define(new PropertyClass(QStringLiteral("Test/Size"), PropertyClass::IntegerRange, 1, 40,
                                               QStringLiteral("(Internal)"), QStringLiteral("(Internal)"),
                                               QStringLiteral("Size"), QString(), 10, 0));
    }
    void TearDown() override
    {
        // Reverse order of SetUp, so that the builder does not outlive the store it is connected
        // to.
        builder.reset();
        store.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<MenuSettingsStore> store;
    std::unique_ptr<GUIBuilder> builder;
    // These four come from define() and are not deleted here. Treat them as unusable once the
    // store has been reset.
    EnvironmentPropertyValue* flag = nullptr;
    EnvironmentPropertyValue* choice = nullptr;
    EnvironmentPropertyValue* threads = nullptr;
    EnvironmentPropertyValue* size = nullptr;
};

// The builder returns the ids for a value across menus, so some may belong to another menu;
// findItem() yields null for those and the loop moves on. With flag in two menus, this picks the
// item that sits in the given one. Returns null when no id matches.
QAction* checkItem(Q3PopupMenu* menu, GUIBuilder* builder, PropertyValue* value)
{
    for (int id : builder->checkItemIds(value)) {
        if (QAction* action = menu->findItem(id))
            return action;
    }
    return nullptr;
}

} // namespace

TEST_F(GUIBuilderSettingsTest, CheckItemTogglesAndFollowsTheStore)
{
    RezovoPopupMenu menu;
    RezovoPopupMenu other;
    // With an empty label a Boolean becomes a single check item that carries the property's own
    // text. A label would turn it into a title with two choices.
    builder->addPropertyMenuItem(&menu, flag, QString());
    builder->addPropertyMenuItem(&other, flag, QString());
    QAction* item = checkItem(&menu, builder.get(), flag);
    QAction* otherItem = checkItem(&other, builder.get(), flag);
    ASSERT_TRUE(item && otherItem);
    EXPECT_EQ(item->text(), QStringLiteral("Show Flag"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(flag->boolValue());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(otherItem->isChecked());
    // Returns the flag to false, which also makes the later write of "Yes" a real change.
    item->trigger();
    EXPECT_FALSE(flag->boolValue());
    EXPECT_FALSE(otherItem->isChecked());

    // A change made elsewhere reaches every bound item.
    flag->setValue(QStringLiteral("Yes"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(otherItem->isChecked());
}

TEST_F(GUIBuilderSettingsTest, DestroyedMenuIsNoLongerTouched)
{
    // On the heap, so that it can be destroyed while the builder lives on.
    auto* menu = new RezovoPopupMenu;
    builder->addPropertyMenuItem(menu, flag, QString());
    builder->addPropertyMenuItem(menu, size, QStringLiteral("Size"));
    // The flag adds a check item and no slider, so the one registered slider belongs to size.
    ASSERT_EQ(builder->registeredSliders().size(), 1);
    delete menu;
    EXPECT_TRUE(builder->registeredSliders().isEmpty());
    // Under ASan a stale slider or menu would be reached here.
    flag->setValue(QStringLiteral("Yes"));
    // Differs from the default of 10, so the value really changes after its slider is gone.
    size->setValue(7);
    EXPECT_EQ(size->intValue(), 7);
}

TEST_F(GUIBuilderSettingsTest, LabelledBooleanBecomesExclusiveChoicesUnderATitle)
{
    RezovoPopupMenu menu;
    builder->addPropertyMenuItem(&menu, flag, QStringLiteral("Flag"));
    // Insertion order: the title, then No, then Yes.
    const QList<QAction*> actions = menu.QWidget::actions();
    ASSERT_EQ(actions.size(), 3);
    auto* title = qobject_cast<QWidgetAction*>(actions.at(0));
    ASSERT_TRUE(title);
    ASSERT_TRUE(qobject_cast<MenuTitle*>(title->defaultWidget()));
    // The cast relies on MenuTitle deriving from QLabel; the assertion before it has already
    // settled the widget's type.
    EXPECT_EQ(static_cast<QLabel*>(title->defaultWidget())->text(), QStringLiteral("Flag"));
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("No"));
    EXPECT_EQ(actions.at(2)->text(), QStringLiteral("Yes"));
    EXPECT_TRUE(actions.at(1)->isChecked());

    actions.at(2)->trigger();
    EXPECT_TRUE(flag->boolValue());
    EXPECT_FALSE(actions.at(1)->isChecked());
    flag->setValue(QStringLiteral("No"));
    EXPECT_TRUE(actions.at(1)->isChecked());

    // An enumeration gets its choices; the group is made once per value.
    RezovoPopupMenu choices;
    // The group is made when the value is first added to a menu, not when the value is defined.
    EXPECT_EQ(choice->actionGroup(), nullptr);
    builder->addPropertyMenuItem(&choices, choice, QString());
    QObject* group = choice->actionGroup();
    EXPECT_NE(group, nullptr);
    builder->addPropertyMenuItem(&choices, choice, QString());
    EXPECT_EQ(choice->actionGroup(), group);
    // Two additions still leave one action per choice, and there is no title because the label is
    // empty. Index 1 is therefore Right.
    ASSERT_EQ(choices.QWidget::actions().size(), 2);
    choices.QWidget::actions().at(1)->trigger();
    EXPECT_EQ(choice->value(), QStringLiteral("Right"));
}

TEST_F(GUIBuilderSettingsTest, SliderWritesItsSettingAndOnlyThreadsGetThreadTips)
{
    RezovoPopupMenu menu;
    builder->addPropertyMenuItem(&menu, threads, QStringLiteral("Threads"));
    builder->addPropertyMenuItem(&menu, size, QString());
    const QList<RezovoSlider*> sliders = menu.findChildren<RezovoSlider*>();
    ASSERT_EQ(sliders.size(), 2);
    // Told apart by maximum, so the test does not depend on the order of findChildren().
    RezovoSlider* threadSlider = sliders.at(0)->slider()->maximum() == 128 ? sliders.at(0) : sliders.at(1);
    RezovoSlider* sizeSlider = threadSlider == sliders.at(0) ? sliders.at(1) : sliders.at(0);
    EXPECT_EQ(threadSlider->increaseButton()->toolTip(), QStringLiteral("More threads (better performance)"));
    EXPECT_EQ(threadSlider->decreaseButton()->toolTip(), QStringLiteral("Fewer threads (better response)"));
    EXPECT_TRUE(sizeSlider->increaseButton()->toolTip().isEmpty());
    EXPECT_TRUE(sizeSlider->decreaseButton()->toolTip().isEmpty());
    EXPECT_EQ(threadSlider->slider()->value(), 4);
    EXPECT_EQ(sizeSlider->slider()->pageStep(), 5);

    threadSlider->slider()->setValue(9);
    EXPECT_EQ(threads->intValue(), 9);
    auto* title = menu.findChild<MenuTitle*>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->secondText(), QStringLiteral("9"));

    // A store change sets every slider without its own signal.
    int signalled = 0;
    // Counts signals of the inner QSlider. If following the store did emit valueChanged, the
    // slider would write the setting again from within that setting's own change.
    QObject::connect(sizeSlider->slider(), &QSlider::valueChanged, [&] { ++signalled; });
    size->setValue(20);
    EXPECT_EQ(sizeSlider->slider()->value(), 20);
    EXPECT_EQ(signalled, 0);
}

TEST_F(GUIBuilderSettingsTest, NonBooleanToggleWarnsAndWritesTheIndex)
{
    // Registered as a check item through a Boolean, then retyped.
    PropertyClass* retyped =
        new PropertyClass(QStringLiteral("Test/Odd"), PropertyClass::Enumeration,
                          QStringList{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("(Internal)"),
                          QStringLiteral("(Internal)"), QStringLiteral("Odd"), QString(), QStringLiteral("A"), 0);
    // A Boolean class gives the value a single check item, which stays bound to it when the class
    // is swapped below.
    EnvironmentPropertyValue* odd =
        store->define(new PropertyClass(QStringLiteral("Test/Odd"), QStringLiteral("(Internal)"),
                                        QStringLiteral("(Internal)"), QStringLiteral("Odd"), QString(), false, 0));
    RezovoPopupMenu menu;
    builder->addPropertyMenuItem(&menu, odd, QString());
    QAction* item = checkItem(&menu, builder.get(), odd);
    ASSERT_TRUE(item);
    PropertyClass* original = odd->propertyClass();
    odd->setPropertyClass(retyped);
    // Triggering checks the item, which writes 1. On the enumeration that is taken as an index
    // into A and B, so the value becomes B, along with the warning.
    const std::string output = tracedOutput(2, [&] { item->trigger(); });
    EXPECT_NE(output.find("PropertyValue::setValue(int): Setting a non-Boolean property"), std::string::npos);
    EXPECT_EQ(odd->value(), QStringLiteral("B"));
    // The value must point back to its first class before retyped is deleted, or it would be left
    // with a dangling pointer. The test deletes retyped itself because that class was not passed
    // to define().
    odd->setPropertyClass(original);
    delete retyped;
}
