/*
 * Ties actions, check boxes and combo boxes to settings and checks both directions: a change in
 * the widget is written to the setting, and a change of the setting shows in the widget. The
 * fixture publishes a settings store of its own, defines four settings in it and takes it down
 * again after each test. The widgets are locals of the test bodies, so they are gone before the
 * store is. The last test needs no setting: it swaps the global GUI builder for a local one and
 * puts the old one back.
 */
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/core/GUIBuilder.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "qtx/Settings.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// A published store with settings of the test's own.
class BoundSettingsStore : public EnvironmentSettings {
public:
    // Publishes itself while it is being built, so code that asks for the global settings finds
    // this store from then on.
    BoundSettingsStore() : EnvironmentSettings(false) { setEnvironmentSettings(this); }
    // Withdraws the global pointer before the base class is torn down, so nobody can reach a
    // half-destroyed store.
    ~BoundSettingsStore() override { setEnvironmentSettings(nullptr); }
    EnvironmentPropertyValue* define(PropertyClass* propertyClass) { return defineValue(propertyClass); }
    // Reads the entry from the store itself and not through the value object, which shows that a
    // change was really written. A key without an entry gives an empty string.
    QString stored(const QString& key) const { return store(1)->allEntries().value(key).value; }
};

class PropertyBindingTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        store = std::make_unique<BoundSettingsStore>();
        // The bool near the end is the default: true for this flag, false for the next one. The
        // tests rely on the two starting out different.
        flag = store->define(new PropertyClass(QStringLiteral("Test/Flag"), QStringLiteral("(Internal)"),
                                               QStringLiteral("(Internal)"), QStringLiteral("Show Flag"),
                                               QStringLiteral("Shows the flag"), true, 0));
        other = store->define(new PropertyClass(QStringLiteral("Test/Other"), QStringLiteral("(Internal)"),
                                                QStringLiteral("(Internal)"), QStringLiteral("Other"),
                                                QStringLiteral("Another flag"), false, 0));
        // An enumeration takes its allowed words as a list; the default, "Left", is one of them.
        choice = store->define(
            new PropertyClass(QStringLiteral("Test/Choice"), PropertyClass::Enumeration,
                              QStringList{QStringLiteral("Left"), QStringLiteral("Middle"), QStringLiteral("Right")},
                              QStringLiteral("(Internal)"), QStringLiteral("(Internal)"), QStringLiteral("Side"),
                              QStringLiteral("Which side"), QStringLiteral("Left"), 0));
        history = store->define(new PropertyClass(
            QStringLiteral("Test/History"), PropertyClass::StringList, QStringLiteral("(Internal)"),
            QStringLiteral("(Internal)"), QStringLiteral("History"), QStringLiteral("Recent texts"), QString(), 0));
    }
    void TearDown() override
    {
        // The store goes before the base teardown, so its destructor still runs in the
        // surroundings the base SetUp prepared.
        store.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<BoundSettingsStore> store;
    // Plain pointers obtained from the store. The fixture deletes none of them itself, and they
    // are not to be used once the store is reset.
    EnvironmentPropertyValue* flag = nullptr;
    EnvironmentPropertyValue* other = nullptr;
    EnvironmentPropertyValue* choice = nullptr;
    EnvironmentPropertyValue* history = nullptr;
};

} // namespace

TEST_F(PropertyBindingTest, PropertyActionStartsFromTheDefaultAndStoresNo)
{
    QObject parent;
    PropertyAction action(flag, &parent, "ShowFlag");
    EXPECT_TRUE(action.isToggleAction());
    // Nothing has been stored yet, so the action is on because of the default, true.
    EXPECT_TRUE(action.isOn());
    EXPECT_EQ(action.text(), QStringLiteral("Show Flag"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("Shows the flag"));

    action.setOn(false);
    EXPECT_EQ(flag->value(), QStringLiteral("No"));
    // The value object and the stored entry must both read "No" as soon as the action is switched.
    EXPECT_EQ(store->stored(QStringLiteral("Test/Flag")), QStringLiteral("No"));

    // An unrelated change leaves the action and its value as they were.
    QSignalSpy changes(flag, &EnvironmentPropertyValue::changed);
    other->setPropertyValue(QStringLiteral("Yes"));
    EXPECT_FALSE(action.isOn());
    EXPECT_EQ(flag->value(), QStringLiteral("No"));
    // The spy watches flag only, so a count of 0 means that the change of the other setting did
    // not spill over.
    EXPECT_EQ(changes.count(), 0);

    // A change of the setting elsewhere reaches the action.
    flag->setPropertyValue(QStringLiteral("Yes"));
    EXPECT_TRUE(action.isOn());

    PropertyAction given(flag, QStringLiteral("Given"), QIcon(), QStringLiteral("&Given"), QKeySequence(), &parent,
                         "GivenFlag");
    // An explicit text wins over the setting's own title. The variant without one, below, shows
    // "Show Flag" although its menu text is "&Titled".
    EXPECT_EQ(given.text(), QStringLiteral("Given"));
    PropertyAction titled(flag, QIcon(), QStringLiteral("&Titled"), QKeySequence(), &parent, "TitledFlag");
    EXPECT_EQ(titled.text(), QStringLiteral("Show Flag"));
    EXPECT_TRUE(titled.isOn());
}

TEST_F(PropertyBindingTest, NonBooleanPropertyActionWarns)
{
    QObject parent;
    // The action is built, switched and destroyed inside the traced block, so the warning is
    // caught whichever of these steps writes it.
    const std::string traced = tracedOutput(2, [&] {
        PropertyAction action(history, &parent, "HistoryFlag");
        action.setOn(true);
    });
    EXPECT_NE(traced.find("Setting a non-Boolean property"), std::string::npos) << traced;
}

TEST_F(PropertyBindingTest, PropertyValueActionsPickOneValue)
{
    QObject parent;
    choice->setPropertyValue(QStringLiteral("Middle"));
    // Declared after parent, so it is destroyed first and leaves its parent's child list. In the
    // other order the parent would delete an object on the stack. The group is exclusive by
    // default: one entry going on turns the others off.
    QActionGroup group(&parent);
    QList<PropertyValueAction*> entries;
    for (const char* text : {"Left", "Middle", "Right"}) {
        // The entries belong to parent, which deletes them. Each one stands for a single word of
        // the enumeration.
        auto* entry =
            new PropertyValueAction(choice, QLatin1String(text), QLatin1String(text), QKeySequence(), &parent, text);
        entry->setToggleAction(true);
        group.addAction(entry);
        entries.append(entry);
    }
    // Off until the next change, even for the value the setting holds.
    EXPECT_FALSE(entries[1]->isOn());
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Side"));
    EXPECT_EQ(entries[1]->statusTip(), QStringLiteral("Which side"));

    // Switching an entry on writes its own word to the setting.
    entries[2]->setOn(true);
    EXPECT_EQ(choice->value(), QStringLiteral("Right"));
    // Switching off writes nothing.
    entries[2]->setOn(false);
    EXPECT_EQ(choice->value(), QStringLiteral("Right"));

    choice->setPropertyValue(QStringLiteral("Left"));
    // After the switch-off above no entry was on, so this state comes from the change of the
    // setting alone.
    EXPECT_TRUE(entries[0]->isOn());
    EXPECT_FALSE(entries[1]->isOn());
    EXPECT_FALSE(entries[2]->isOn());
}

TEST_F(PropertyBindingTest, CheckBoxFollowsTheValueAndStoresYesWhenPartial)
{
    PropertyCheckBox box(other, QStringLiteral("Other"), nullptr);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(box.whatsThis(), QStringLiteral("Another flag"));
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    // Any state but unchecked counts as "Yes", so a partial tick is stored like a full one.
    EXPECT_EQ(other->value(), QStringLiteral("Yes"));
    box.setCheckState(Qt::Unchecked);
    EXPECT_EQ(other->value(), QStringLiteral("No"));

    other->setPropertyValue(QStringLiteral("Yes"));
    EXPECT_TRUE(box.isChecked());
}

TEST_F(PropertyBindingTest, HistoryComboBoxListsTheStoredItems)
{
    // Semicolons separate the items, and a backslash before one makes it part of the text; the C++
    // literal doubles that backslash. The result is three items, with "with;semicolon" in the
    // middle.
    history->setPropertyValue(QStringLiteral("first;with\\;semicolon;last"));
    PropertyHistoryComboBox box(history, nullptr, false, "history:flat");
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(1), QStringLiteral("with;semicolon"));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.insertPolicy(), QComboBox::InsertAtTop);
    EXPECT_FALSE(box.duplicatesEnabled());
    EXPECT_EQ(box.sizeHint().width(), 150);
    EXPECT_NE(box.rezovoLineEdit(), nullptr);
    // The name is kept whole, with its ":flat" ending.
    EXPECT_EQ(box.objectName(), QStringLiteral("history:flat"));

    history->setPropertyValue(QStringLiteral("only"));
    // A new value replaces the list and does not add to it: three items become one.
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.currentText(), QStringLiteral("only"));
}

TEST_F(PropertyBindingTest, ComboBoxBadgeComesFromTheDescriptionMessage)
{
    // Kept so that the global pointer can be put back before the local builder goes out of scope.
    GUIBuilder* const savedBuilder = currentGUIBuilder;
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("gui.xml"));
    write(path, "<gui><messagescheme name=\"Main\"><item name=\"findText\">"
                "<description>Text to find</description></item></messagescheme></gui>");
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(path));
    currentGUIBuilder = &builder;
    // A named byte array keeps the characters alive for the three boxes that take a bare pointer
    // to them.
    const QByteArray name = "findText:flat";
    RezovoComboBoxQt4 named(true, nullptr, name.constData());
    ASSERT_NE(named.rezovoLineEdit(), nullptr);
    // The item in the scheme is called "findText", so the part of the name after the colon is left
    // out of the lookup.
    EXPECT_EQ(named.rezovoLineEdit()->badgeText(), QStringLiteral("Text to find"));
    EXPECT_TRUE(named.hasMouseTracking());

    RezovoComboBoxQt4 unnamed(true, nullptr);
    EXPECT_TRUE(unnamed.objectName().isEmpty());
    EXPECT_TRUE(unnamed.rezovoLineEdit()->badgeText().isEmpty());
    RezovoComboBoxQt4 fixed(false, nullptr, name.constData());
    // With false as the first argument the box is not editable. It has no line edit, and so
    // nothing that could carry a badge.
    EXPECT_EQ(fixed.rezovoLineEdit(), nullptr);
    currentGUIBuilder = savedBuilder;

    // Without a definition nothing is looked up.
    RezovoComboBoxQt4 early(true, nullptr, name.constData());
    EXPECT_TRUE(early.rezovoLineEdit()->badgeText().isEmpty());
}
