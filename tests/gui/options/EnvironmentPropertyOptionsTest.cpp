/*
 * Tests the settings behind an options page and the widget that shows them. The fixture publishes
 * a settings store, and values made through define() enter it by themselves; page() then gives the
 * list that the widget is built from. From there the tests follow writes into the store, filter
 * the grid, reset a value through the context menu and build the widget as a form. Popup menus
 * block while they are open, so the helper that answers one has to be called before the menu is
 * requested.
 */
#include "GuiTestSupport.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/options/EnvironmentPropertyOptionsWidget.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/properties/PropertySheet.h"
#include "gui/style/RezovoFrame.h"
#include "project/options/PropertyValueList.h"
#include "qtx/Settings.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Settings on the page "Test Page" and their values; the store is made
// last so that it goes first.
class OptionsPageTest : public SettingsTest {
protected:
    // The base fixture has to be ready before the store is published on top of it.
    void SetUp() override
    {
        SettingsTest::SetUp();
        store = publishedSettingsStore();
    }
    // The reverse order of SetUp(): the store goes first, while the base fixture and all the
    // values are still there.
    void TearDown() override
    {
        store.reset();
        SettingsTest::TearDown();
    }

    // Making the value is all it takes to enter it in the store; nothing is registered by hand.
    // The fixture owns both objects, and the returned pointer stays good until the test ends.
    // Classes are kept in the order of the calls, so classes[1] is the second one defined.
    EnvironmentPropertyValue* define(const QString& name, const QString& page, const QString& group,
                                     const QString& title, const QString& description, const QString& defaultValue)
    {
        classes.emplace_back(
            new PropertyClass(name, PropertyClass::String, page, group, title, description, defaultValue, 0));
        values.emplace_back(new EnvironmentPropertyValue(classes.back().get(), 1));
        return values.back().get();
    }
    // The stand-by text tells a missing key from one that is stored as an empty string.
    QString stored(const QString& name) const { return store->store(1)->value(name, QStringLiteral("<absent>")); }
    // Null until a setting has been defined on the page.
    PropertyValueList* page() const { return store->pages().value(QStringLiteral("Test Page"), nullptr); }

    // Members are destroyed from the bottom up, so the values go before the classes they point to.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;
    std::unique_ptr<EnvironmentSettings> store;
};

// Flattens the grid into text: each heading by its name, followed by its rows with two blanks in
// front. A heading thus counts as a row in the sizes checked below.
QStringList gridRows(PropertyListView* grid)
{
    QStringList rows;
    for (Q3ListViewItem* heading = grid->firstChild(); heading; heading = heading->nextSibling()) {
        rows << heading->text(0);
        for (Q3ListViewItem* row = heading->firstChild(); row; row = row->nextSibling())
            rows << QStringLiteral("  ") + row->text(0);
    }
    return rows;
}

// Chooses the entry of the popup menu that opens next; records its entries.
void chooseInNextPopup(const QString& entry, QStringList* seen)
{
    // The timer fires in the event loop of the open menu. It keeps a pointer to the caller's list,
    // which must still exist at that time.
    QTimer::singleShot(0, [entry, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no menu open the list stays empty, and that is how the tests recognise a request
        // that was turned down.
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            *seen << action->text();
            if (action->text() == entry)
                menu->setActiveAction(action);
        }
        // An empty entry dismisses the menu; otherwise Return triggers the entry made active
        // above.
        QTest::keyClick(menu, entry.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
    });
}

} // namespace

TEST_F(OptionsPageTest, ValuesJoinTheTablesOncePerClassAndWriteOnlyChanges)
{
    EnvironmentPropertyValue* shown = define("T/Shown", "Test Page", "G", "Shown", "", "d");
    EnvironmentPropertyValue* internal = define("T/Internal", "(Internal)", "G", "I", "", "");
    EnvironmentPropertyValue* pageless = define("T/Pageless", "", "G", "P", "", "");
    (void)internal;
    (void)pageless;
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->size(), 1);
    EXPECT_EQ(store->setting(QStringLiteral("T/Shown")), shown);
    EXPECT_EQ(store->setting(QStringLiteral("T/Internal")), nullptr);
    EXPECT_EQ(store->setting(QStringLiteral("T/Pageless")), nullptr);
    EXPECT_FALSE(store->pages().contains(QStringLiteral("(Internal)")));
    EXPECT_FALSE(store->pages().contains(QString()));

    // A second value of the class: listed once, named by the later value.
    auto later = std::make_unique<EnvironmentPropertyValue>(classes.front().get(), 1);
    EXPECT_EQ(page()->size(), 1);
    EXPECT_EQ(page()->front(), shown);
    // The two tables differ: the page keeps the first value, while the lookup by name gives the
    // latest.
    EXPECT_EQ(store->setting(QStringLiteral("T/Shown")), later.get());

    // A value without class is refused with an error and makes no page.
    EnvironmentPropertyValue classless(nullptr, 1);
    // The page list is not created before the value is found good, so a refused value leaves no
    // empty page behind.
    const std::string traced = tracedOutput(1, [&] { store->registerSetting(QStringLiteral("Empty"), &classless); });
    EXPECT_NE(traced.find("Bad property value in PropertyValueList::appendUnique"), std::string::npos);
    EXPECT_FALSE(store->pages().contains(QStringLiteral("Empty")));
    tracedOutput(1, [&] { store->registerSetting(QStringLiteral("Empty"), nullptr); });
    EXPECT_FALSE(store->pages().contains(QStringLiteral("Empty")));

    // Writes: one announcement per changed text; the default removes the key.
    QSignalSpy storeChanged(store.get(), &EnvironmentSettings::settingChanged);
    QSignalSpy valueChanged(shown, &EnvironmentPropertyValue::changed);
    EXPECT_TRUE(shown->isDefault());
    shown->setValue(QStringLiteral("x"));
    shown->setValue(QStringLiteral("x"));
    // The second write of "x" changes nothing and is not announced.
    EXPECT_EQ(storeChanged.count(), 1);
    EXPECT_EQ(valueChanged.count(), 1);
    EXPECT_EQ(stored(QStringLiteral("T/Shown")), QStringLiteral("x"));
    EXPECT_FALSE(shown->isDefault());
    shown->resetToDefault();
    // A reset is announced like any other change, and it removes the key instead of storing "d".
    EXPECT_EQ(storeChanged.count(), 2);
    EXPECT_EQ(stored(QStringLiteral("T/Shown")), QStringLiteral("<absent>"));
    shown->markUnread();
    // With the key gone from the store, an unread value comes back as the default.
    EXPECT_EQ(shown->value(), QStringLiteral("d"));
    EXPECT_TRUE(shown->isDefault());
}

TEST_F(OptionsPageTest, GridFiltersByEveryWordAndDescribesTheCurrentSetting)
{
    define("T/Font", "Test Page", "Editor", "Font Size", "The size of the editor font", "10");
    define("T/Tabs", "Test Page", "Editor", "Tab Width", "Columns between tab stops", "4");
    define("T/Loose", "Test Page", "", "Loose Setting", "Belongs to no group", "Courier New");
    define("T/Other", "Other Page", "Editor", "Elsewhere", "On another page", "");

    // The true asks for the grid; the form test below passes false and gets a sheet instead.
    EnvironmentPropertyOptionsWidget widget(nullptr, "TestGrid", page(), QStringLiteral("Test Page"), true, 5);
    PropertyListView* grid = widget.grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(widget.sheet(), nullptr);
    EXPECT_EQ(widget.objectName(), QStringLiteral("TestGrid"));
    EXPECT_EQ(grid->objectName(), QStringLiteral("TestGrid"));
    EXPECT_EQ(widget.descriptionLabel()->objectName(), QStringLiteral("DescriptionLabel"));
    EXPECT_EQ(widget.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    // Two headings and three settings: Editor with Font Size and Tab Width, (Miscellaneous) with
    // Loose Setting. The setting without a group gets the second heading.
    EXPECT_EQ(gridRows(grid).size(), 5);
    EXPECT_TRUE(gridRows(grid).contains(QStringLiteral("(Miscellaneous)")));
    EXPECT_FALSE(gridRows(grid).contains(QStringLiteral("  Elsewhere")));

    struct Case {
        const char* filter;
        QStringList rows;
    };
    // All words must be found in one setting, in any order, case and spacing. "EDITOR size" fails
    // on Tab Width for lack of "size". "font tab" finds one word in each of two settings and so
    // matches neither, and the emptied heading disappears too.
    const Case cases[] = {
        {"EDITOR size", {"Editor", "  Font Size"}},
        {"  tab   stops ", {"Editor", "  Tab Width"}},
        {"courier group", {"(Miscellaneous)", "  Loose Setting"}}, // value and description
        {"font tab", {}},
    };
    for (const Case& c : cases) {
        widget.setPropertyFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(gridRows(grid), c.rows) << c.filter;
    }
    widget.setPropertyFilter(QString());
    EXPECT_EQ(gridRows(grid).size(), 5);

    // Rows are looked up by property class; classes[1] is "T/Tabs".
    grid->setCurrentItem(grid->row(classes[1].get()));
    EXPECT_EQ(widget.descriptionLabel()->text(), QStringLiteral("<b>Tab Width</b><p>Columns between tab stops</p>"));
    widget.resize(420, 260);
    QCoreApplication::processEvents();
    EXPECT_FALSE(gui::saveScreenshot(&widget).isEmpty());
    // A heading has no setting to describe, so the label returns to its initial text.
    grid->setCurrentItem(grid->firstChild());
    EXPECT_EQ(widget.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
}

TEST_F(OptionsPageTest, ContextMenuResetsOnlyChangedUnlockedSettings)
{
    EnvironmentPropertyValue* changed = define("T/Changed", "Test Page", "G", "Changed", "", "default");
    EnvironmentPropertyValue* untouched = define("T/Untouched", "Test Page", "G", "Untouched", "", "default");
    classes.emplace_back(
        new PropertyClass("T/Locked", PropertyClass::String, "Test Page", "G", "Locked", "", "default", 0));
    // Locked before its value is made, which define() has no way to do; hence the class and value
    // are built by hand here.
    classes.back()->setLocked(true);
    values.emplace_back(new EnvironmentPropertyValue(classes.back().get(), 1));
    EnvironmentPropertyValue* locked = values.back().get();
    changed->setValue(QStringLiteral("mine"));
    locked->setValue(QStringLiteral("mine"));
    (void)untouched;

    EnvironmentPropertyOptionsWidget widget(nullptr, "Grid", page(), QStringLiteral("Test Page"), true, 5);
    PropertyListView* grid = widget.grid();
    // Makes the value's row current, queues the answer and then asks for the menu. Returns the
    // entries the menu offered, or an empty list if none opened.
    auto request = [&](EnvironmentPropertyValue* value, const QString& entry) {
        // The queued timer writes to this local list, so it must have run before the lambda
        // returns.
        QStringList seen;
        grid->setCurrentItem(grid->row(value->propertyClass()));
        chooseInNextPopup(entry, &seen);
        emit static_cast<Q3ListView*>(grid)->contextMenuRequested(grid->currentItem(), QPoint(200, 200), 0);
        // A menu that did not open leaves the timer to run here.
        QCoreApplication::processEvents();
        return seen;
    };

    // A value that already equals its default has nothing to reset, so no menu opens.
    EXPECT_TRUE(request(untouched, QString()).isEmpty());
    // The locked setting differs from its default and still gets no menu.
    EXPECT_TRUE(request(locked, QString()).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("T/Locked")), QStringLiteral("mine"));
    // Dismissed: nothing changes.
    EXPECT_EQ(request(changed, QString()), QStringList{QStringLiteral("Set to default value")});
    EXPECT_EQ(changed->value(), QStringLiteral("mine"));
    EXPECT_EQ(request(changed, QStringLiteral("Set to default value")),
              QStringList{QStringLiteral("Set to default value")});
    EXPECT_EQ(changed->value(), QStringLiteral("default"));
    // The reset from the menu also takes the key out of the store.
    EXPECT_EQ(stored(QStringLiteral("T/Changed")), QStringLiteral("<absent>"));
}

TEST_F(OptionsPageTest, FormModeShowsAcceptorsAndIgnoresTheFilter)
{
    define("T/A", "Test Page", "G", "Alpha", "", "");
    EnvironmentPropertyOptionsWidget widget(nullptr, "Form", page(), QStringLiteral("Test Page"), false, 5);
    EXPECT_EQ(widget.grid(), nullptr);
    ASSERT_NE(widget.sheet(), nullptr);
    EXPECT_GE(widget.descriptionLabel()->minimumHeight(), 20);
    // A form has no grid to narrow, so a filter that matches nothing must leave the sheet in view.
    widget.setPropertyFilter(QStringLiteral("nothing"));
    widget.resize(400, 300);
    // isVisible() is true only when the parents are shown as well.
    widget.show();
    EXPECT_TRUE(widget.sheet()->isVisible());
}
