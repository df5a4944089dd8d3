// The dashboard's panes over real history stores, its link button, and the
// web dashboard's link rule.

#include "help/dashboard/Dashboard.h"
#include "help/dashboard/PackageUpdateButton.h"

#include "app/services/HistoryManager.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/properties/BooleanPropertyAcceptors.h"
#include "gui/widgets/LinkButton.h"
#include "project/environment/PunctuationProvider.h"
#include "project/environment/UserDirectory.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own settings, history stores and user folder. The tests reach the stores
// through global pointers, so nothing that uses those may outlive the test body.
class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, so that settings and stores created below find the temporary folder and not
        // the user's.
        cachedRootUserDir() = root.path();
        settings = std::make_unique<EnvironmentSettings>(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        // Switched off once the settings are initialized, so values changed by a test are not
        // written out.
        settings->setSavingEnabled(false);
        stores = createHistoryStores();
    }
    void TearDown() override
    {
        // Undone in reverse order: the stores go while the settings still exist, and the global
        // pointer is cleared before the object it points to is destroyed.
        stores.clear();
        setEnvironmentSettings(nullptr);
        settings.reset();
        cachedRootUserDir().clear();
    }
    static void store(HistoryManager* history, const QString& path, const QString& title, int daysAgo,
                      bool pinned = false)
    {
        Bookmark record(path, -1, -1, title, 0, 0, 0, QString(), 0);
        // The last visit decides the date group: 0 days puts a record under Today, 20 days in an
        // older group.
        record.lastVisited = QDateTime::currentDateTime().addDays(-daysAgo);
        record.pinned = pinned;
        history->storeItem(record);
    }
    // The panels of a pane that are not hidden, as "title text" with the
    // marker "+" when revealed.
    static QStringList panels(DashboardPane* pane)
    {
        QStringList shown;
        // Direct children only, so panels nested deeper are not counted. The test is isHidden and
        // not isVisible because these dashboards are never shown, and children of an unshown
        // window all count as not visible.
        for (DisclosurePanel* panel :
             pane->body()->findChildren<DisclosurePanel*>(QString(), Qt::FindDirectChildrenOnly))
            if (!panel->isHidden())
                shown << panel->header()->text() + (panel->isConcealed() ? QString() : QStringLiteral(" +"));
        return shown;
    }
    // Unlike panels(), this searches the whole tree below the parent. Button has to offer
    // linkText().
    template <class Button> static QStringList texts(QWidget* parent)
    {
        QStringList result;
        for (Button* button : parent->findChildren<Button*>())
            result << button->linkText();
        return result;
    }

    QTemporaryDir root;
    std::unique_ptr<EnvironmentSettings> settings;
    std::vector<std::unique_ptr<HistoryManager>> stores;
};

} // namespace

TEST_F(DashboardTest, EmptyHistoryOffersTheOpenButtonAndTheListCommands)
{
    // Set before the dashboard is built, because the update text is chosen when the pane is filled
    // and does not follow the setting afterwards.
    settings->environmentInternetCheckUpdates->setValue(0);
    Dashboard dashboard(QStringLiteral("Dashboard"), QIcon(), QStringLiteral("Dashboard"));
    DashboardPane* projects = dashboard.projectsPane();
    // With no projects the Today panel is still there and open, but its title has no count.
    EXPECT_EQ(panels(projects), QStringList{QStringLiteral("Today +")});
    const QList<PackageUpdateButton*> open = projects->body()->findChildren<PackageUpdateButton*>();
    // Fatal, because element 0 is used next.
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->shownText(),
              QStringLiteral("No history ") + g_punctuationProvider.dash() + QStringLiteral(" Click to open project"));
    const QStringList links = texts<PlainLinkButton>(projects->body());
    EXPECT_EQ(links, (QStringList{QStringLiteral("Open an existing project"), QStringLiteral("Create a new project"),
                                  QStringLiteral("Manage projects")}));
    bool clearList = false;
    for (RezovoToolButton* button : projects->body()->findChildren<RezovoToolButton*>())
        clearList |= button->text() == QStringLiteral("Clear List");
    EXPECT_TRUE(clearList);

    const QList<QLabel*> labels = dashboard.softwareUpdatesPane()->body()->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Update check disabled"));
    EXPECT_EQ(dashboard.defaultDockSite(QStringLiteral("Properties")), QStringLiteral("DockEditLeft"));
    EXPECT_EQ(dashboard.defaultDockSite(QStringLiteral("Debug")), QStringLiteral("^DockEditLeft"));
}

// One is both pinned and visited today, so it is listed twice: under Pinned Projects and as one of
// the two under Today. Pinned projects are not taken out of their date group.
TEST_F(DashboardTest, ProjectsAreGroupedByDateWithPinnedAndExampleProjects)
{
    store(g_projectHistory, QStringLiteral("/p/one.qvProject"), QStringLiteral("One"), 0, true);
    store(g_projectHistory, QStringLiteral("/p/two.qvProject"), QStringLiteral("Two"), 0);
    store(g_projectHistory, QStringLiteral("/p/old.qvProject"), QStringLiteral("Old"), 20);
    // The extension is in capitals and still counts as a project. The .c file added next does not,
    // so the examples panel shows (1) for two files.
    g_packageFiles->addDocumentedFile(QStringLiteral("Blinky Examples"), QStringLiteral("/pk/blinky.QVPROJECT"),
                                      QStringLiteral("Board"), 0, false, QString());
    g_packageFiles->addDocumentedFile(QStringLiteral("Blinky Examples"), QStringLiteral("/pk/blinky.c"),
                                      QStringLiteral("Board"), 0, false, QString());
    Dashboard dashboard(QStringLiteral("Dashboard"), QIcon(), QStringLiteral("Dashboard"));
    const QStringList shown = panels(dashboard.projectsPane());
    ASSERT_EQ(shown.size(), 4) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("Pinned Projects +"));
    EXPECT_EQ(shown[1], QStringLiteral("Today (2) +"));
    // The title of this group depends on the day the test runs, since 20 days ago may fall in this
    // month or the one before. Only the count is checked.
    EXPECT_TRUE(shown[2].endsWith(QStringLiteral("(1)"))) << shown[2].toStdString();
    // No plus sign: the examples start folded, while the other three groups start open.
    EXPECT_EQ(shown[3], QStringLiteral("Example Projects (1)"));

    // Following a project sends its path.
    QSignalSpy followed(&dashboard, SIGNAL(linkClicked(QString)));
    QStringList paths;
    for (LinkButton* button : dashboard.projectsPane()->body()->findChildren<LinkButton*>())
        if (button->linkText() == QStringLiteral("One"))
            button->click();
    // Two signals from one project, as the loop clicked its button in both panels.
    ASSERT_EQ(followed.count(), 2);
    EXPECT_EQ(followed[0][0].toString(), QStringLiteral("/p/one.qvProject"));

    // The list follows the store.
    g_projectHistory->clear();
    // No wait is needed: the projects pane is refilled by the time clear() returns. The examples
    // come from another store and stay.
    EXPECT_EQ(panels(dashboard.projectsPane()),
              (QStringList{QStringLiteral("Today +"), QStringLiteral("Example Projects (1)")}));
}

TEST_F(DashboardTest, UpdateEntryAndFavouritesFollowTheirSources)
{
    Dashboard dashboard(QStringLiteral("Dashboard"), QIcon(), QStringLiteral("Dashboard"));
    dashboard.setUpdate(QStringLiteral("4.42"), QStringLiteral("https://example.com/4.42"));
    // Fatal, because the button is used through this pointer next.
    ASSERT_TRUE(dashboard.updateButton());
    EXPECT_EQ(dashboard.updateButton()->shownText(),
              QStringLiteral("New Zarqin Orvelle for ARM version 4.42 available"));
    QSignalSpy followed(&dashboard, SIGNAL(linkClicked(QString)));
    dashboard.updateButton()->click();
    ASSERT_EQ(followed.count(), 1);
    EXPECT_EQ(followed[0][0].toString(), QStringLiteral("https://example.com/4.42"));

    // Favourites fill the Links pane a second after a change.
    for (int i = 0; i < 3; ++i)
        store(g_browserFavorites, QStringLiteral("https://example.com/%1").arg(i), QStringLiteral("Site %1").arg(i), 0,
              true);
    EXPECT_TRUE(texts<LinkButton>(dashboard.linksPane()->body()).isEmpty());
    // Half a second after the change the pane must still be empty, which shows that the refill is
    // delayed and not merely queued for the next event.
    QTest::qWait(500);
    EXPECT_TRUE(texts<LinkButton>(dashboard.linksPane()->body()).isEmpty());
    // Polls while running the event loop, so the delayed refill can happen, and stops as soon as
    // the three links are there.
    QTRY_COMPARE_WITH_TIMEOUT(texts<LinkButton>(dashboard.linksPane()->body()).size(), 3, 3000);
}

// The slider writes the setting at once; the text follows only when the pane
// is filled again.
TEST_F(DashboardTest, CheckUpdatesSliderChangesTheTextOnlyOnTheNextFill)
{
    settings->environmentInternetCheckUpdates->setBoolValue(false);
    Dashboard dashboard(QStringLiteral("Dashboard"), QIcon(), QStringLiteral("Dashboard"));
    // Searches the pane again at each call, because a refill may replace the label widgets and
    // kept pointers would then dangle.
    auto labels = [&] {
        QStringList shown;
        for (QLabel* label : dashboard.softwareUpdatesPane()->body()->findChildren<QLabel*>())
            shown << label->text();
        return shown;
    };
    EXPECT_TRUE(labels().contains(QStringLiteral("Update check disabled"))) << labels().join('|').toStdString();
    auto* slider = dashboard.softwareUpdatesPane()->body()->findChild<EnvironmentPropertyCheckSlider*>();
    ASSERT_NE(slider, nullptr);
    // Called by name, which fails with false if the slider has no such invokable method.
    ASSERT_TRUE(QMetaObject::invokeMethod(slider, "toggle"));
    EXPECT_TRUE(settings->environmentInternetCheckUpdates->boolValue());
    // Runs the event loop, so that a refresh queued by the toggle would have happened before the
    // text is compared.
    QTest::qWait(50);
    EXPECT_TRUE(labels().contains(QStringLiteral("Update check disabled"))) << labels().join('|').toStdString();
    EXPECT_FALSE(labels().contains(QStringLiteral("No updates available")));
    // The explicit refill picks up the new value. The old text must be gone at once: a label only
    // waiting for deletion under the pane would still be found and fail the last check.
    dashboard.populateSoftwareUpdates();
    EXPECT_TRUE(labels().contains(QStringLiteral("No updates available"))) << labels().join('|').toStdString();
    EXPECT_FALSE(labels().contains(QStringLiteral("Update check disabled")));
}

// Underlined while the pointer is over it, unless that is switched off.
TEST(PackageUpdateButton, UnderlinesWhileHovered)
{
    // Paints a button into an image without showing it and returns the image with the number of
    // rows that contain text colour.
    auto render = [](bool underline, bool hovered) {
        PackageUpdateButton button(QPixmap(), nullptr, QStringLiteral("Update"), QStringLiteral("sw://x"));
        button.setUnderlineOnHover(underline);
        button.resize(button.sizeHint());
        // Stands in for a real pointer: this attribute is what underMouse() reports.
        button.setAttribute(Qt::WA_UnderMouse, hovered);
        QImage image(button.size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, and the images are compared as a whole below.
        image.fill(Qt::white);
        button.render(&image);
        // Rows holding the text's colour.
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qBlue(image.pixel(x, y)) > 90 && qRed(image.pixel(x, y)) < 90) {
                    // One matching pixel is enough to count the row, so the rest of it is skipped.
                    // White does not match, as its red is far above 90.
                    ++rows;
                    break;
                }
        return std::make_pair(image, rows);
    };
    const auto plain = render(true, false);
    const auto hovered = render(true, true);
    EXPECT_GT(plain.second, 0);
    EXPECT_NE(plain.first, hovered.first);
    // The underline is a line the text has not: below it, or through a gap.
    int plainBottom = -1, hoveredBottom = -1;
    // Both images have the same size, because text and font are the same, so one pair of bounds
    // serves for both.
    for (int y = 0; y < plain.first.height(); ++y)
        for (int x = 0; x < plain.first.width(); ++x) {
            if (qBlue(plain.first.pixel(x, y)) > 90 && qRed(plain.first.pixel(x, y)) < 90)
                plainBottom = y;
            if (qBlue(hovered.first.pixel(x, y)) > 90 && qRed(hovered.first.pixel(x, y)) < 90)
                hoveredBottom = y;
        }
    // Equal is allowed, because the line may run level with the descender of the p in Update and
    // add neither a lower row nor a new one. That something changed at all is shown by the
    // comparison of the images above.
    EXPECT_GE(hoveredBottom, plainBottom);
    EXPECT_GE(hovered.second, plain.second);
    // With underlining off, hovering must not change a single pixel.
    EXPECT_EQ(render(false, true).first, plain.first);
}

TEST(PackageUpdateButton, SizesFromTheFontAndElidesBeforeTheEdge)
{
    QWidget parent;
    PackageUpdateButton button(QPixmap(16, 16), &parent, QStringLiteral("A rather long text to show"),
                               QStringLiteral("sw://x"));
    EXPECT_TRUE(button.underlineOnHover());
    // One small and one large font, so that both sides of the height rule are reached.
    for (int pixels : {8, 20}) {
        QFont font = button.font();
        font.setPixelSize(pixels);
        button.setFont(font);
        const QFontMetrics metrics(font);
        // The icon is 16 pixels high and needs 18. A line spacing of 10 gives 12, so the icon
        // decides; one of 24 gives 26, so the text does.
        EXPECT_EQ(button.minimumSizeHint().height(), std::max(metrics.lineSpacing() + 2, 18)) << pixels;
        EXPECT_EQ(button.sizeHint(), button.minimumSizeHint());
        // The 31 pixels beside the text stay the same at both font sizes.
        EXPECT_EQ(button.minimumSizeHint().width(), metrics.horizontalAdvance(button.shownText()) + 31);
    }
    // Rendered narrow: the painted text ends 5 pixels before the edge.
    button.resize(90, 24);
    QImage image(button.size(), QImage::Format_ARGB32);
    button.render(&image);
    // Stays at -1 if no text pixel is found, which the first check below reports as a failure.
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qRed(image.pixel(x, y)) < 60 && qBlue(image.pixel(x, y)) > 90 && qGreen(image.pixel(x, y)) < 90)
                rightmost = std::max(rightmost, x);
    // Shows that text was painted to the right of the icon; otherwise the upper limit would hold
    // for a button without text.
    EXPECT_GT(rightmost, 26);
    EXPECT_LT(rightmost, 90 - 5);
}

// An empty dispatched value means the link is not followed. The page decides first: from a page
// that is not internal, even action and file links come to nothing. From the internal page, http
// and javascript are still turned down.
TEST(WebDashboard, OnlyLinksOfTheInternalPageWithInternalSchemesAreFollowed)
{
    struct Case {
        const char* url;
        bool internalPage;
        // What is passed on can differ from the link. The file link loses its scheme and the extra
        // slash and becomes a plain path, and QUrl turns the host part of an action link into
        // lower case.
        const char* dispatched;
    } cases[] = {
        {"file:////opt/project/blinky.qvProject", true, "/opt/project/blinky.qvProject"},
        {"action://FileOpenSolution", true, "action://fileopensolution"},
        {"sw://update-packages", true, "sw://update-packages"},
        {"dynamic://packages", true, "dynamic://packages"},
        {"http://example.com/", true, ""},
        {"javascript:alert(1)", true, ""},
        {"action://FileOpenSolution", false, ""},
        {"file:////etc/passwd", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebDashboard::dispatchedLink(QUrl(QString::fromLatin1(c.url)), c.internalPage),
                  QString::fromLatin1(c.dispatched))
            << c.url;
}
