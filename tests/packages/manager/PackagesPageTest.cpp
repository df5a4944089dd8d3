// The "Select Packages" page: one render per selection, totals, the
// display options and the once-a-day list prompt.

#include "packages/manager/PackageManagerPackagesWidget.h"
#include "packages/system/PackageSystem.h"

#include "base/BuildIdentity.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/macros/MacroTable.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PackagesPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        setEnvironmentSettings(&settings);
        settings.initialize();
        settings.environmentInternetCheckPackages->setBoolValue(false);
        settings.environmentPackageShowCheckForPackagesDialog->setBoolValue(true);
        setPackageSystem(&system);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(
            QByteArray("<packages><package name=\"lib\" title=\"Math Library\" version=\"1.0\" type=\"library\" "
                       "author=\"Me\" ovl_versions=\"8\"/><package name=\"core\" title=\"Core\" version=\"1.0\" "
                       "type=\"core\" ovl_versions=\"8\"/></packages>")));
        // The installed records are read first and the available ones are merged into the same
        // list by the second read; lib appears in both and still counts as one package.
        system.packageList().read(document, true, true, false);
        ASSERT_TRUE(document.setContent(
            QByteArray("<packages><package name=\"lib\" title=\"Math Library\" version=\"2.0\" type=\"library\" "
                       "author=\"Me\" ovl_versions=\"8\"/><package name=\"board\" title=\"Board\" version=\"1.5\" "
                       "type=\"board\" dependencies=\"core\" ovl_versions=\"8\"/></packages>")));
        system.packageList().read(document, false, true, false);
        // The time of the last prompt outlives a page, so it is reset here; without this an
        // earlier test's prompt could keep the page from asking again.
        PackageManagerPackagesWidget::resetCheckForPackagesTime();
    }
    void TearDown() override
    {
        // The hook and both globals are cleared before the fixture's members are destroyed, so no
        // global is left pointing at them or calling into a finished test.
        setMessageBoxTestHook({});
        setPackageSystem(nullptr);
        setEnvironmentSettings(nullptr);
    }
    // Selects exactly the named packages and deselects every other row, then calls
    // selectionChanged() by hand so that the details are rendered for the whole selection before
    // the test reads them.
    void select(PackageManagerPackagesWidget& page, const QStringList& names)
    {
        PackageManagerListView* list = page.listView();
        for (PackageManagerListViewItem* row : list->items())
            list->setSelected(row, names.contains(row->package->name));
        page.selectionChanged();
    }

    EnvironmentSettings settings{false};
    PackageSystem system;
};

TEST_F(PackagesPage, DetailsAndTotals)
{
    PackageManagerPackagesWidget page;
    select(page, {"board"});
    const int renders = page.detailsRenderCount();
    // The version 1.5 from the list is shown as 1.05: the page prints the minor number with two
    // digits.
    EXPECT_TRUE(page.detailsHtml().contains(QStringLiteral("<b>Latest Version</b></p></td><td>1.05")))
        << page.detailsHtml().toStdString();
    EXPECT_FALSE(page.detailsHtml().contains(QStringLiteral("Installed Version")));
    EXPECT_TRUE(
        page.detailsHtml().contains(QStringLiteral("<b>Required Additional Packages</b></p></td><td>Core</td>")));
    // An unchanged selection must not render again, so the counter stays where the first selection
    // left it.
    page.selectionChanged();
    EXPECT_EQ(page.detailsRenderCount(), renders);
    select(page, {"core"});
    EXPECT_TRUE(page.detailsHtml().contains(QStringLiteral("Installed Version")));
    EXPECT_FALSE(page.detailsHtml().contains(QStringLiteral("Latest Version")));

    // Selecting more than one package switches from details to totals. Of lib, core and board, two
    // are installed and only lib has an update (1.0 to 2.0), so 3, 2 and 1 are expected, then 2
    // selected with 1 update among them.
    select(page, {"lib", "core"});
    const QString totals = page.detailsHtml();
    EXPECT_TRUE(totals.contains(QStringLiteral("<b>Total Packages</b></p></td><td>3</td>")));
    EXPECT_TRUE(totals.contains(QStringLiteral("<b>Total Packages Installed</b></p></td><td>2</td>")));
    EXPECT_TRUE(totals.contains(QStringLiteral("<b>Total Packages With Updates Available</b></p></td><td>1</td>")));
    EXPECT_TRUE(totals.contains(QStringLiteral("<b>Total Selected Packages</b></p></td><td>2</td>")));
    EXPECT_TRUE(
        totals.contains(QStringLiteral("<b>Total Selected Packages With Updates Available</b></p></td><td>1</td>")));
    select(page, {});
    EXPECT_FALSE(page.detailsHtml().contains(QStringLiteral("Total Selected")));

    // Display options: one status entry ticked; the legacy switch toggles back.
    page.optionMenuSelected(2);
    // Choosing entry 1 after entry 2 must untick 2, since the status entries exclude each other.
    // Entry 11 is an independent switch, so choosing it twice brings it back to off.
    page.optionMenuSelected(1);
    EXPECT_TRUE(page.optionsMenu()->isItemChecked(1));
    EXPECT_FALSE(page.optionsMenu()->isItemChecked(2));
    EXPECT_FALSE(page.optionsMenu()->isItemChecked(10));
    page.optionMenuSelected(11);
    page.optionMenuSelected(11);
    EXPECT_FALSE(page.optionsMenu()->isItemChecked(11));
    EXPECT_FALSE(page.listView()->showLegacyPackages());
}

// An empty list explains itself, by whether the list is fetched on its own.
TEST_F(PackagesPage, EmptyListWarnings)
{
    system.packageList().clear();
    // The ampersand in the address checks the escaping: the page is HTML, so the expected text
    // below has the escaped form in its place.
    settings.environmentPackageSourceURL->setValue(QStringLiteral("http://mirror.test/arm?a=1&b=2"));
    const QString head =
        QStringLiteral("<table width=\"100%\"><thead><tr><td><h3>Warning</h3></td></tr></thead><tr><td>");
    const struct {
        bool checking;
        QString body;
    } cases[] = {
        {true, QStringLiteral("<p>") + QString::fromUtf8(ideName()) +
                   QStringLiteral(
                       " has been unable to download a list of available packages.</p><p>If you use a proxy server "
                       "for HTTP communication, please make sure that the <b>Environment > Internet Options > HTTP "
                       "Proxy Host</b> and <b>Environment > Internet Options > HTTP Proxy Port</b> environment "
                       "settings are correctly configured.<p>If this computer has no Internet access then you can "
                       "still install the packages by downloading them from <b>http://mirror.test/arm?a=1&amp;b=2</b> "
                       "on a machine that does have Internet access, copying them over to this machine and manually "
                       "installing them using <b>Tools > Packages > Manually Install Packages...</b>.</p>")},
        {false, QStringLiteral("<p>No packages are visible because the <b>Internet Options > Automatically Check For "
                               "Packages</b> environment option is set to <b>No</b></p><p>Click the refresh button "
                               "to download the latest list of packages or set the <b>Internet Option > "
                               "Automatically Check For Packages</b> environment option to <b>Yes</b> in order to "
                               "automatically update the package list.</p>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checking);
        settings.environmentInternetCheckPackages->setBoolValue(c.checking);
        // The text is rendered as the page is constructed, so the setting is changed first and
        // each case gets a new page.
        PackageManagerPackagesWidget page;
        EXPECT_EQ(page.detailsHtml(), head + c.body + QStringLiteral("</td></tr></table>"));
    }
    // A list with packages shows no warning.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray("<packages><package name=\"lib\" title=\"Lib\" version=\"1.0\" "
                                               "type=\"library\" ovl_versions=\"8\"/></packages>")));
    system.packageList().read(document, false, true, false);
    PackageManagerPackagesWidget filled;
    EXPECT_FALSE(filled.detailsHtml().contains(QStringLiteral("Warning")));
}

TEST_F(PackagesPage, ListPromptOncePerDay)
{
    QStringList prompts;
    setMessageBoxTestHook([&](const QString& heading, const QString&) {
        prompts << heading;
        return 4;
    });
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    QTemporaryDir packages;
    system.setPackagesDirectory(packages.path());
    system.waitForList();
    // The list is read before a page exists, which shows that the prompt comes from the page and
    // not from the package system.
    ASSERT_TRUE(prompts.isEmpty());
    {
        PackageManagerPackagesWidget page;
        page.show();
        // The prompt comes with a delay after the page is shown: none within the first 50 ms, one
        // by about 300 ms.
        QTest::qWait(50);
        EXPECT_TRUE(prompts.isEmpty());
        QTest::qWait(250);
        EXPECT_EQ(prompts, QStringList({"Check For Packages"}));
    }
    // A new page, shown for as long as the first one, must not ask again: the check time is kept
    // outside the page object.
    PackageManagerPackagesWidget second;
    second.show();
    QTest::qWait(300);
    EXPECT_EQ(prompts.size(), 1);
}

} // namespace
