// The package manager's list over a package list with vendors, kinds,
// installed packages, an update and a legacy package: cells, colours,
// badges, vendor rows and the filters.

#include "packages/manager/PackageManagerListView.h"
#include "packages/system/PackageSystem.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/lists/ListViewItems.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// What the server side offers. The generic_lib entry is newer than the installed one, 2.0 against
// 1.0, which makes it the update case, and its replaces attribute turns old_lib into the legacy
// package. The dependency of acme_board on acme_stm32 drives the install marking and the Depends
// search.
const char available[] =
    "<packages>"
    "<package name=\"acme_stm32\" title=\"Acme STM32 CPU Support Package\" version=\"1.0\" type=\"cpu\" "
    "company_name=\"Acme\" ovl_versions=\"8\"/>"
    "<package name=\"acme_board\" title=\"Acme Blue Board Support Package\" version=\"1.1\" type=\"board\" "
    "board_manufacturer=\"Acme\" board_name=\"Blue\" dependencies=\"acme_stm32\" badge=\"new\" ovl_versions=\"8\"/>"
    "<package name=\"generic_lib\" title=\"Math Library\" version=\"2.0\" type=\"library\" replaces=\"old_lib\" "
    "ovl_versions=\"8\"/>"
    "<package name=\"old_lib\" title=\"Old Math Library\" version=\"0.9\" type=\"library\" ovl_versions=\"8\"/>"
    "</packages>";
// Two packages count as installed: generic_lib, which also stands in the available list, and
// zarqin_core, which stands only here and so has no update.
const char installed[] =
    "<packages>"
    "<package name=\"generic_lib\" title=\"Math Library\" version=\"1.0\" type=\"library\" ovl_versions=\"8\"/>"
    "<package name=\"zarqin_core\" title=\"Core Files\" version=\"3.0\" type=\"core\" "
    "company_name=\"Zarqin Orvelle\" ovl_versions=\"8\"/>"
    "</packages>";

// GoogleTest builds a new fixture for each test, so actions, filters and packages added by one
// test never reach the next.
class PackageManagerList : public ::testing::Test {
protected:
    void SetUp() override
    {
        setEnvironmentSettings(&settings);
        settings.initialize();
        settings.environmentPackageShowLogos->setValue(QStringLiteral("Yes"));
        setPackageSystem(&system);
        QDomDocument document;
        // A failed assertion here ends SetUp; GoogleTest then skips the test body but still runs
        // TearDown, so the global pointers are cleared either way.
        ASSERT_TRUE(document.setContent(QByteArray(installed)));
        // The first flag separates the two reads: true for the installed list, false for the
        // available one. The same document object is reused, since setContent replaces its former
        // content.
        system.packageList().read(document, true, true, false);
        ASSERT_TRUE(document.setContent(QByteArray(available)));
        system.packageList().read(document, false, true, false);
        // Two installed plus four available entries give five, not six, because generic_lib
        // appears in both lists and becomes a single package.
        ASSERT_EQ(system.packageList().count(), 5);
    }
    void TearDown() override
    {
        // Both globals point at members of this fixture, so they are reset before those members
        // are destroyed.
        setPackageSystem(nullptr);
        setEnvironmentSettings(nullptr);
    }
    // Sorts the names so that expectations depend on which rows are visible and not on the order
    // of the view.
    QStringList visibleNames(const PackageManagerListView& list) const
    {
        QStringList names;
        for (PackageManagerListViewItem* row : list.visibleItems())
            names << row->package->name;
        names.sort();
        return names;
    }

    // Declared before the package system, so it is constructed first and destroyed last.
    EnvironmentSettings settings{false};
    PackageSystem system;
};

TEST_F(PackageManagerList, CellsColoursBadgesAndVendorRows)
{
    PackageManagerListView list;
    list.setSorting(0, true);
    list.refresh(true);
    QStringList vendors;
    // The cast is unchecked and relies on each top-level item being a vendor row; the package rows
    // are found through findItem instead.
    for (Q3ListViewItem* top = list.firstChild(); top; top = top->nextSibling())
        vendors << static_cast<CompanyLogoListViewItem*>(top)->company();
    EXPECT_EQ(vendors, QStringList({"Generic", "Zarqin Orvelle", "Acme"}));

    PackageManagerListViewItem* cpu = list.findItem(system.findPackage(QStringLiteral("acme_stm32")));
    ASSERT_NE(cpu, nullptr);
    // The package title starts with "Acme", but the cell leaves the vendor name out.
    EXPECT_EQ(cpu->text(0), QStringLiteral("STM32 CPU Support Package"));
    EXPECT_EQ(cpu->text(2), QStringLiteral("CPU Support"));
    EXPECT_EQ(cpu->text(3), QStringLiteral("Not Installed"));
    EXPECT_EQ(cpu->text(4), QStringLiteral("No Action"));
    PackageManagerListViewItem* update = list.findItem(system.findPackage(QStringLiteral("generic_lib")));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(0), QStringLiteral("Math Library"));
    // The cell shows the installed version, 1.0 written with two decimals, and not the 2.0 on
    // offer.
    EXPECT_EQ(update->text(1), QStringLiteral("1.00"));
    EXPECT_EQ(update->text(3), QStringLiteral("Update Available"));
    EXPECT_EQ(update->columnBrush(3), QColor(244, 151, 88));
    PackageManagerListViewItem* core = list.findItem(system.findPackage(QStringLiteral("zarqin_core")));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->columnBrush(3), QColor(134, 210, 126));
    // The badge text is padded with a space on both sides. This one comes from the badge
    // attribute, while the legacy badge below goes to a package that another one replaces.
    EXPECT_EQ(list.findItem(system.findPackage(QStringLiteral("acme_board")))->badgeText(0, 0),
              QStringLiteral(" new "));
    list.setShowLegacyPackages(true);
    EXPECT_EQ(list.findItem(system.findPackage(QStringLiteral("old_lib")))->badgeText(0, 0),
              QStringLiteral(" Legacy "));
    EXPECT_EQ(packageActionText(Update), QStringLiteral("Update"));
    // 9 is no known action and checks the fallback text.
    EXPECT_EQ(packageActionText(9), QStringLiteral("Unknown"));

    // A vendor whose rows are all hidden is hidden; the first visible one is drawn first.
    list.filterStringChanged(QStringLiteral("type:cpu"));
    // firstChild and nextSibling also return hidden rows, so the vendor order checked above still
    // holds: Generic first, Acme two siblings later.
    auto* generic = static_cast<CompanyLogoListViewItem*>(list.firstChild());
    EXPECT_FALSE(generic->isVisible());
    Q3ListViewItem* acme = generic->nextSibling()->nextSibling();
    EXPECT_TRUE(acme->isVisible());
    EXPECT_TRUE(static_cast<CompanyLogoListViewItem*>(acme)->first());
    EXPECT_FALSE(generic->first());
    // The selection moved to the first visible row.
    EXPECT_EQ(list.selectedItem(), cpu);
}

TEST_F(PackageManagerList, SearchPrefixesStatusFilterAndLegacySwitch)
{
    PackageManagerListView list;
    list.refresh(true);
    // The cases run in turn on one list, so each must fully replace the filter before it. A prefix
    // with no value matches everything, yet a space after the colon makes "Status: update" match
    // nothing. "title:math" accepts part of a title in any case, whereas "Depends:acme" finds
    // nothing and needs the fuller "Acme STM32". Runs of spaces between words do not matter. The
    // legacy old_lib stays out throughout.
    const struct {
        const char* search;
        QStringList names;
    } cases[] = {
        {"", {"acme_board", "acme_stm32", "generic_lib", "zarqin_core"}},
        {"status:update", {"generic_lib"}},
        {"Status: update", {}},
        {"Status:", {"acme_board", "acme_stm32", "generic_lib", "zarqin_core"}},
        {"type:cpu", {"acme_stm32"}},
        {"Depends:Acme STM32", {"acme_board"}},
        {"Depends:acme", {}},
        {"title:math", {"generic_lib"}},
        {"action:no", {"acme_board", "acme_stm32", "generic_lib", "zarqin_core"}},
        {"acme   blue", {"acme_board"}},
        {"   ", {"acme_board", "acme_stm32", "generic_lib", "zarqin_core"}},
    };
    for (const auto& c : cases) {
        list.filterStringChanged(QString::fromLatin1(c.search));
        // Streams the search text so that a failure names its case.
        EXPECT_EQ(visibleNames(list), c.names) << c.search;
    }
    list.filterStringChanged(QString());
    list.setStatusFilter(PackageSystemPackageInfo::Installed);
    // generic_lib passes the Installed filter although its status cell reads "Update Available";
    // the next filter is the narrower one.
    EXPECT_EQ(visibleNames(list), QStringList({"generic_lib", "zarqin_core"}));
    list.setStatusFilter(PackageSystemPackageInfo::UpdateAvailable);
    EXPECT_EQ(visibleNames(list), QStringList({"generic_lib"}));
    list.clearStatusFilter();
    list.setShowLegacyPackages(true);
    EXPECT_EQ(visibleNames(list).size(), 5);
    EXPECT_TRUE(list.hasNoActions());
    // One marked row, whichever comes first, is enough to end the state without actions.
    list.items().first()->setAction(Install);
    EXPECT_FALSE(list.hasNoActions());
}

TEST_F(PackageManagerList, ClickCyclesAndDependencyMarking)
{
    // core_user is installed and needs zarqin_core.
    QDomDocument document;
    // Read before the view is filled, so that core_user gets a row.
    ASSERT_TRUE(document.setContent(QByteArray("<packages><package name=\"core_user\" title=\"Core User\" "
                                               "version=\"1.0\" type=\"library\" dependencies=\"zarqin_core\" "
                                               "ovl_versions=\"8\"/></packages>")));
    system.packageList().read(document, true, true, false);
    PackageManagerListView list;
    list.refresh(true);
    auto row = [&](const char* name) { return list.findItem(system.findPackage(QString::fromLatin1(name))); };
    // Emits the signal instead of sending a mouse event, and reads the action straight afterwards,
    // so the handler must have run by the time emit returns.
    auto click = [&](PackageManagerListViewItem* item, int column) {
        emit static_cast<Q3ListView&>(list).mouseButtonClicked(1, item, QPoint(), column);
        return item->actionText();
    };
    QStringList questions;
    // The reply given to each question: 4 acts as No and 3 as Yes. The hook captures it by
    // reference, so assigning it later changes the next reply.
    int answer = 4;
    setMessageBoxTestHook([&](const QString& heading, const QString& text) {
        questions << heading + QLatin1Char('|') + text;
        return answer;
    });

    EXPECT_EQ(click(row("generic_lib"), 0), QStringLiteral("No Action"));
    EXPECT_EQ(click(row("generic_lib"), 4), QStringLiteral("No Action"));
    // Four clicks bring the row back to "No Action", which leaves it unmarked for the steps below.
    const QStringList updateCycle = {"Update", "Remove", "Reinstall", "No Action"};
    for (const QString& expected : updateCycle)
        EXPECT_EQ(click(row("generic_lib"), 3), expected);
    const QStringList notInstalledCycle = {"Install", "No Action"};
    for (const QString& expected : notInstalledCycle)
        EXPECT_EQ(click(row("acme_stm32"), 2), expected);

    // Removing a package an installed one needs asks; No keeps it.
    EXPECT_EQ(click(row("zarqin_core"), 3), QStringLiteral("No Action"));
    // Still one question in total, so none of the earlier clicks asked anything. The assertion
    // also guards the index below.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Removing required package|") +
                                escapeMessageText(QStringLiteral(
                                    "You are removing the package \"Core Files\".\nThis package is required by the "
                                    "following installed packages:\n\n  \"Core User\"\n\nDo you want to remove these "
                                    "packages as well?\n\nClick Yes to remove the dependent packages or click No to "
                                    "cancel removal of package.")));
    EXPECT_EQ(row("core_user")->actionText(), QStringLiteral("No Action"));
    answer = 3;
    EXPECT_EQ(click(row("zarqin_core"), 3), QStringLiteral("Remove"));
    EXPECT_EQ(row("core_user")->actionText(), QStringLiteral("Remove"));
    // Clears both marks, so the next step starts with nothing marked; the recorded questions are
    // dropped afterwards to restart the count.
    list.cancelItems(list.items());
    questions.clear();

    // Installing the board marks the CPU package it needs; cancelling that asks.
    list.installItems({row("acme_board")});
    EXPECT_EQ(row("acme_stm32")->actionText(), QStringLiteral("Install"));
    answer = 4;
    list.cancelItems({row("acme_stm32")});
    // The single question comes from the cancelling, since marking the board and its dependency
    // asked nothing.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(row("acme_stm32")->actionText(), QStringLiteral("Install"));
    list.cancelItems(list.items());

    // Cancelling the removal of a package whose marked dependency goes too
    // asks; No marks it again, Yes keeps both.
    answer = 3;
    list.removeItems({row("zarqin_core")});
    ASSERT_EQ(row("core_user")->actionText(), QStringLiteral("Remove"));
    questions.clear();
    // No must come first: it leaves both packages marked, so the second round starts from the same
    // state. After Yes there would be no removal left to cancel.
    for (const int given : {4, 3}) {
        answer = given;
        list.cancelItems({row("core_user")});
        EXPECT_EQ(row("core_user")->actionText(), given == 4 ? QStringLiteral("Remove") : QStringLiteral("No Action"));
        EXPECT_EQ(row("zarqin_core")->actionText(),
                  given == 4 ? QStringLiteral("Remove") : QStringLiteral("No Action"));
    }
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], QStringLiteral("Removing required package|") +
                                escapeMessageText(QStringLiteral(
                                    "You are cancelling the removal of the package \"Core User\".\nThis package is "
                                    "dependent on the following packages you have marked for removal:\n\n  \"Core "
                                    "Files\"\n\nDo you want cancel the removal these packages as well?\n\nClick Yes "
                                    "to cancel the removal of the dependent packages or click No to remove package.")));
    EXPECT_EQ(questions[1], questions[0]);
    list.cancelItems(list.items());

    // With the default action Remove a click toggles it on installed packages only.
    list.setDefaultAction(Remove);
    answer = 3;
    EXPECT_EQ(click(row("core_user"), 2), QStringLiteral("Remove"));
    EXPECT_EQ(click(row("core_user"), 2), QStringLiteral("No Action"));
    // acme_stm32 is not installed, so there is nothing to remove and the click leaves it alone.
    EXPECT_EQ(click(row("acme_stm32"), 2), QStringLiteral("No Action"));
    // The hook holds references to locals of this test and must not outlive them.
    setMessageBoxTestHook({});

    // The context menu over one installed package without an update.
    for (PackageManagerListViewItem* item : list.items())
        list.setSelected(item, item == row("core_user"));
    // The selected package is installed and has no update, so neither an install nor an update
    // entry is offered.
    EXPECT_EQ(list.contextMenuEntries(), QStringList({"&Remove Selected Packages", "Re&install Selected Packages", "",
                                                      "Select &All Packages", "Re&fresh Package List"}));
}

} // namespace
