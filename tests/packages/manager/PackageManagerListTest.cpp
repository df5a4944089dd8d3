// The package manager's list over a package list with vendors, kinds,
// installed packages, an update and a legacy package: cells, colours,
// badges, vendor rows and the filters.

#include "packages/manager/PackageManagerListView.h"
#include "packages/system/PackageSystem.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/lists/ListViewItems.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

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
const char installed[] =
    "<packages>"
    "<package name=\"generic_lib\" title=\"Math Library\" version=\"1.0\" type=\"library\" ovl_versions=\"8\"/>"
    "<package name=\"zarqin_core\" title=\"Core Files\" version=\"3.0\" type=\"core\" "
    "company_name=\"Zarqin Orvelle\" ovl_versions=\"8\"/>"
    "</packages>";

class PackageManagerList : public ::testing::Test {
protected:
    void SetUp() override
    {
        setEnvironmentSettings(&settings);
        settings.initialize();
        settings.environmentPackageShowLogos->setValue(QStringLiteral("Yes"));
        setPackageSystem(&system);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QByteArray(installed)));
        system.packageList().read(document, true, true, false);
        ASSERT_TRUE(document.setContent(QByteArray(available)));
        system.packageList().read(document, false, true, false);
        ASSERT_EQ(system.packageList().count(), 5);
    }
    void TearDown() override
    {
        setPackageSystem(nullptr);
        setEnvironmentSettings(nullptr);
    }
    QStringList visibleNames(const PackageManagerListView& list) const
    {
        QStringList names;
        for (PackageManagerListViewItem* row : list.visibleItems())
            names << row->package->name;
        names.sort();
        return names;
    }

    EnvironmentSettings settings{false};
    PackageSystem system;
};

TEST_F(PackageManagerList, CellsColoursBadgesAndVendorRows)
{
    PackageManagerListView list;
    list.setSorting(0, true);
    list.refresh(true);
    QStringList vendors;
    for (Q3ListViewItem* top = list.firstChild(); top; top = top->nextSibling())
        vendors << static_cast<CompanyLogoListViewItem*>(top)->company();
    EXPECT_EQ(vendors, QStringList({"Generic", "Zarqin Orvelle", "Acme"}));

    PackageManagerListViewItem* cpu = list.findItem(system.findPackage(QStringLiteral("acme_stm32")));
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->text(0), QStringLiteral("STM32 CPU Support Package"));
    EXPECT_EQ(cpu->text(2), QStringLiteral("CPU Support"));
    EXPECT_EQ(cpu->text(3), QStringLiteral("Not Installed"));
    EXPECT_EQ(cpu->text(4), QStringLiteral("No Action"));
    PackageManagerListViewItem* update = list.findItem(system.findPackage(QStringLiteral("generic_lib")));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(0), QStringLiteral("Math Library"));
    EXPECT_EQ(update->text(1), QStringLiteral("1.00"));
    EXPECT_EQ(update->text(3), QStringLiteral("Update Available"));
    EXPECT_EQ(update->columnBrush(3), QColor(244, 151, 88));
    PackageManagerListViewItem* core = list.findItem(system.findPackage(QStringLiteral("zarqin_core")));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->columnBrush(3), QColor(134, 210, 126));
    EXPECT_EQ(list.findItem(system.findPackage(QStringLiteral("acme_board")))->badgeText(0, 0),
              QStringLiteral(" new "));
    list.setShowLegacyPackages(true);
    EXPECT_EQ(list.findItem(system.findPackage(QStringLiteral("old_lib")))->badgeText(0, 0),
              QStringLiteral(" Legacy "));
    EXPECT_EQ(packageActionText(Update), QStringLiteral("Update"));
    EXPECT_EQ(packageActionText(9), QStringLiteral("Unknown"));

    // A vendor whose rows are all hidden is hidden; the first visible one is drawn first.
    list.filterStringChanged(QStringLiteral("type:cpu"));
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
        EXPECT_EQ(visibleNames(list), c.names) << c.search;
    }
    list.filterStringChanged(QString());
    list.setStatusFilter(PackageSystemPackageInfo::Installed);
    EXPECT_EQ(visibleNames(list), QStringList({"generic_lib", "zarqin_core"}));
    list.setStatusFilter(PackageSystemPackageInfo::UpdateAvailable);
    EXPECT_EQ(visibleNames(list), QStringList({"generic_lib"}));
    list.clearStatusFilter();
    list.setShowLegacyPackages(true);
    EXPECT_EQ(visibleNames(list).size(), 5);
    EXPECT_TRUE(list.hasNoActions());
    list.items().first()->setAction(Install);
    EXPECT_FALSE(list.hasNoActions());
}

} // namespace
