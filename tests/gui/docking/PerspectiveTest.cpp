// Perspectives: switching places every tool window by its settings and writes
// none of them, resetting writes the defaults, unused HUDs go, and damaged
// settings put windows at their default sites.

#include "WindowGroupTestSupport.h"

#include "TextRecorder.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoToolButton.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUuid>

#include <random>

namespace {

// Where a window is: its group's name and whether it is open there.
QString placeOf(QWidget* window)
{
    // The answer is spelled like a default site: "^DockBottom" is the current window there,
    // "*DockBottom" one that is open behind it, and plain "DockBottom" one that is held but
    // closed. The current window is tested first, because it would otherwise be reported as merely
    // open if the open list contains it.
    WindowGroup* group = WindowGroup::groupOf(window);
    if (!group)
        return QStringLiteral("none");
    const QString name = group->objectName();
    if (group->currentWindow() == window)
        return QStringLiteral("^") + name;
    return group->openWindows().contains(window) ? QStringLiteral("*") + name : name;
}

int perspectiveWrites(const QSignalSpy& spy)
{
    // Counts by the setting name in the signal's first argument, so other settings that change
    // during a switch do not disturb the result.
    int count = 0;
    for (const QList<QVariant>& arguments : spy)
        if (arguments.at(0).toString().contains(QLatin1String("/Perspectives/")))
            count++;
    return count;
}

} // namespace

TEST_F(WindowGroupTest, SwitchingToDebugAndBackRestoresEveryWindow)
{
    TestFrame frame;
    frame.show();
    FakeToolWindow a(QStringLiteral("Alpha"), QStringLiteral("^DockBottom"), &frame);
    FakeToolWindow b(QStringLiteral("Beta"), QStringLiteral("*DockBottom"), &frame);
    FakeToolWindow c(QStringLiteral("Gamma"), QStringLiteral("DockLeftTop"), &frame);
    // Each Debug site differs from the Standard one in place or in state, so a window that the
    // switch skipped would show. Gamma stays in the same group and only opens.
    a.sites.insert(QStringLiteral("Debug"), QStringLiteral("*DockRightTop"));
    b.sites.insert(QStringLiteral("Debug"), QStringLiteral("DockLeftTop"));
    c.sites.insert(QStringLiteral("Debug"), QStringLiteral("^DockLeftTop"));
    WindowGroup::resetLayout(QStringLiteral("Standard"));
    EXPECT_EQ(placeOf(&a), QStringLiteral("^DockBottom"));
    EXPECT_EQ(placeOf(&b), QStringLiteral("*DockBottom"));
    EXPECT_EQ(placeOf(&c), QStringLiteral("DockLeftTop"));

    // The user's own arrangement of the standard perspective.
    frame.site("DockLeftMiddle")->addWindow(&a, WindowGroup::ShowCurrent);
    // Alpha has left this group, so showing Beta makes it the current window, "^" where its
    // default says "*".
    frame.site("DockBottom")->showWidget(&b);

    // The spy starts after the moves above, because moving a window by hand does write its
    // settings and only the switches are to be counted.
    QSignalSpy spy(settings.get(), &EnvironmentSettings::settingChanged);
    QSignalSpy toggled(b.toggleAction(), &QAction::toggled);
    frame.setPerspective(QStringLiteral("Debug"));
    EXPECT_EQ(perspectiveWrites(spy), 0);
    // The setting asks for open, not current, but as the only open window of its group Alpha
    // becomes the current one.
    EXPECT_EQ(placeOf(&a), QStringLiteral("^DockRightTop"));
    EXPECT_EQ(placeOf(&b), QStringLiteral("DockLeftTop"));
    EXPECT_EQ(placeOf(&c), QStringLiteral("^DockLeftTop"));
    EXPECT_FALSE(b.toggleAction()->isChecked());
    // The action's check mark follows the switch without the toggled signal, so whatever listens
    // to that signal is not run by a change of perspective.
    EXPECT_EQ(toggled.count(), 0);
    // No window is placed here in Debug, and a site with nothing to show hides.
    EXPECT_FALSE(frame.site("DockBottom")->isVisible());

    frame.setPerspective(QStringLiteral("Standard"));
    EXPECT_EQ(perspectiveWrites(spy), 0);
    // What comes back is the user's arrangement, not the defaults: Alpha's default is DockBottom.
    EXPECT_EQ(placeOf(&a), QStringLiteral("^DockLeftMiddle"));
    EXPECT_EQ(placeOf(&b), QStringLiteral("^DockBottom"));
    EXPECT_EQ(placeOf(&c), QStringLiteral("DockLeftTop"));

    // Resetting puts the defaults back into the active perspective's settings.
    WindowGroup::resetLayout(QStringLiteral("Standard"));
    EXPECT_EQ(WindowGroup::dockSiteHostSetting(QStringLiteral("Standard"), &a)->value(), QStringLiteral("DockBottom"));
    // The setting still answers DockBottom, but as its default; after the reset no text is stored
    // under the key.
    EXPECT_TRUE(stored(hostKey("Alpha", "Standard")).isEmpty());
    EXPECT_EQ(placeOf(&a), QStringLiteral("^DockBottom"));
    // A default site without "^" or "*" stands for the state Hide.
    EXPECT_EQ(WindowGroup::perspectiveStateSetting(QStringLiteral("Standard"), &c)->value(), QStringLiteral("Hide"));
}

TEST_F(WindowGroupTest, UnusedHUDsAreRemoved)
{
    TestFrame frame;
    frame.show();
    FakeToolWindow a(QStringLiteral("Alpha"), QStringLiteral("^DockBottom"), &frame);
    // A QPointer turns null when its object is deleted, which is how the test sees whether the HUD
    // survived.
    QPointer<HUD> hud = frame.createHUD();
    ASSERT_FALSE(hud.isNull());
    EXPECT_TRUE(hud->objectName().startsWith(QStringLiteral("HUD {")));
    EXPECT_EQ(hud->middleGroup()->objectName(), hud->objectName() + QStringLiteral(" Middle"));
    // Creating a HUD enters its id in the list setting at once, without a separate save.
    EXPECT_EQ(settings->environmentHUDList->valueOrDefault(false), QStringList{hud->id().toString()});

    hud->middleGroup()->addWindow(&a, WindowGroup::ShowCurrent);
    hud->show();
    // Adding the window wrote this setting, and a setting that names one of its groups is what
    // makes a HUD count as used.
    EXPECT_EQ(stored(hostKey("Alpha", "Standard")), hud->objectName() + QStringLiteral(" Middle"));
    HUD::removeUnusedHUDs();
    // No event loop is running, so deletions that were put off are carried out here. Without this
    // a HUD due to be deleted would still look alive.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(hud.isNull());

    // Moving Alpha back rewrites its host setting, so nothing names the HUD any more.
    frame.site("DockBottom")->addWindow(&a, WindowGroup::ShowCurrent);
    HUD::removeUnusedHUDs();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hud.isNull());
    EXPECT_TRUE(settings->environmentHUDList->valueOrDefault(false).isEmpty());

    // A tool window still held by a HUD that no setting names survives the
    // HUD's removal, hidden at its default site.
    QPointer<HUD> other = frame.createHUD();
    other->leftGroup()->addWindow(&a, WindowGroup::ShowCurrent);
    other->leftGroup()->hideWidget(&a);
    // Only the setting changes; the window itself stays in the HUD's group. That makes the HUD
    // unused while it still holds a window.
    WindowGroup::dockSiteHostSetting(QStringLiteral("Standard"), &a)->setValue(QStringLiteral("DockRightTop"));
    HUD::removeUnusedHUDs();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.isNull());
    // The window goes to its default site, not to DockRightTop, which the setting names, and the
    // missing mark shows that it is closed.
    EXPECT_EQ(placeOf(&a), QStringLiteral("DockBottom"));
}

TEST_F(WindowGroupTest, DamagedPerspectiveSettingsPutWindowsAtTheirDefaults)
{
    TestFrame frame;
    frame.show();
    // Declared after the frame, so the windows are destroyed first, while the groups that hold
    // them still exist.
    std::vector<std::unique_ptr<FakeToolWindow>> windows;
    const char* defaults[] = {"^DockBottom",    "*DockRightTop", "DockLeftTop",
                              "*DockEditRight", "^DockLeftTop",  "DockRightBottom"};
    for (int i = 0; i < 6; i++)
        windows.push_back(std::make_unique<FakeToolWindow>(QStringLiteral("Tool %1").arg(i),
                                                           QString::fromLatin1(defaults[i]), &frame));
    WindowGroup::resetLayout(QStringLiteral("Standard"));

    // The same id appears in the host texts and in the HUD list, so in some rounds a window's host
    // names a HUD that was really restored.
    const QString validHud = QUuid::createUuid().toString();
    // Good names are mixed with an empty text, a broken id, an overlong name and two names in one.
    // QStringLiteral takes its length from the literal, so the NUL inside one of them stays part
    // of the text.
    const QStringList hostSeeds = {
        QStringLiteral("DockBottom"),
        QStringLiteral("DockEditLeft"),
        QStringLiteral("Floating"),
        QString(),
        QStringLiteral("HUD ") + validHud + QStringLiteral(" Middle"),
        QStringLiteral("HUD {not-a-uuid} Left"),
        QStringLiteral("Dock\u00e9\u0000Left"),
        QString(300, QLatin1Char('x')),
        QStringLiteral("DockRightTop;DockBottom"),
    };
    const QStringList stateSeeds = {QStringLiteral("Hide"),   QStringLiteral("Show"), QStringLiteral("Active"),
                                    QStringLiteral("active"), QStringLiteral("7"),    QString(),
                                    QStringLiteral("\u0001")};
    // Besides one good id, the list gets a null id, a repeated one, a long run of empty entries
    // and an id that no window refers to.
    const QStringList hudSeeds = {validHud,
                                  QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
                                  QStringLiteral("garbage"),
                                  validHud + QStringLiteral(";") + validHud,
                                  QString(2000, QLatin1Char(';')),
                                  QStringLiteral("{12345678-1234-1234-1234-1234567890ab}")};

    // A fixed seed repeats the same draws on each run. Plain remainders are used because the
    // library's distributions may differ between platforms.
    std::mt19937 random(20261217);
    auto mutate = [&](const QString& seed) {
        QString text = seed;
        // One case in four leaves the text alone, so undamaged settings are tried as well. The
        // others replace, insert or cut.
        switch (random() % 4) {
        case 0:
            break;
        case 1:
            // The check for an empty text guards the remainder, which would divide by zero.
            if (!text.isEmpty())
                text[int(random() % unsigned(text.size()))] = QChar(ushort(random() % 0x250));
            break;
        case 2:
            // The + 1 lets the new character go after the last one too, and keeps the divisor
            // above zero for an empty text.
            text.insert(int(random() % unsigned(text.size() + 1)), QChar(ushort(random() % 0x80)));
            break;
        default:
            text.truncate(int(random() % unsigned(text.size() + 1)));
            break;
        }
        return text;
    };

    const QString debug = QStringLiteral("Debug");
    for (int round = 0; round < 100; round++) {
        settings->environmentHUDList->setValue(mutate(hudSeeds.at(int(random() % unsigned(hudSeeds.size())))));
        const QList<HUD*> huds = HUD::restoreHUDs(&frame);
        // However damaged the list is, no more than 64 HUDs may come back from it.
        ASSERT_LE(huds.size(), 64);
        for (auto& window : windows) {
            // Debug is not the active perspective here, so these values take effect only at the
            // switch below.
            WindowGroup::dockSiteHostSetting(debug, window.get())
                ->setValue(mutate(hostSeeds.at(int(random() % unsigned(hostSeeds.size())))));
            WindowGroup::perspectiveStateSetting(debug, window.get())
                ->setValue(mutate(stateSeeds.at(int(random() % unsigned(stateSeeds.size())))));
        }
        frame.setPerspective(debug);
        for (auto& window : windows) {
            const QString host = WindowGroup::dockSiteHostSetting(debug, window.get())->value();
            WindowGroup* group = WindowGroup::groupOf(window.get());
            ASSERT_NE(group, nullptr) << round;
            ASSERT_TRUE(group->holds(window.get()));
            // A host that names an existing group must be obeyed exactly; any other, such as "HUD
            // {not-a-uuid} Left", puts the window at its Debug default.
            if (!WindowGroup::group(host))
                EXPECT_EQ(group->objectName(), window->defaultDockSiteName(debug))
                    << round << " " << host.toStdString();
            else
                EXPECT_EQ(group->objectName(), host) << round;
        }
        // The Debug settings must not have spread to Standard. The switch also takes the windows
        // out of the HUDs before those are deleted.
        frame.setPerspective(QStringLiteral("Standard"));
        for (auto& window : windows)
            ASSERT_EQ(WindowGroup::groupOf(window.get())->objectName(),
                      window->defaultDockSiteName(QStringLiteral("Standard")));
        qDeleteAll(huds);
    }
}

TEST_F(WindowGroupTest, HUDsComeBackFromTheirListWithTheirGeometry)
{
    TestFrame frame;
    frame.show();
    HUD* hud = frame.createHUD();
    const QUuid id = hud->id();
    hud->show();
    hud->setGeometry(100, 120, 400, 300);
    // Read back instead of assuming the numbers just set, as the window system may adjust them.
    const QRect geometry = hud->geometry();
    hud->hide();
    EXPECT_FALSE(stored(QStringLiteral("Environment/HUD ") + id.toString() + QStringLiteral("/Geometry")).isEmpty());
    // The id and the geometry were copied beforehand, since the restored HUD is a new object that
    // can only be compared by them.
    delete hud;

    // Garbage and repeated entries are dropped from the list.
    settings->environmentHUDList->setValueFromList(
        {QStringLiteral("not a uuid"), id.toString(), id.toString(), QString()});
    const QList<HUD*> huds = HUD::restoreHUDs(&frame);
    ASSERT_EQ(huds.size(), 1);
    EXPECT_EQ(huds.first()->id(), id);
    EXPECT_EQ(huds.first()->geometry(), geometry);
    // Restoring also writes the cleaned list back: four entries went in, one remains.
    EXPECT_EQ(settings->environmentHUDList->valueOrDefault(false), QStringList{id.toString()});
    // The groups can be found by name again, which is what a window's host setting needs to return
    // to its HUD.
    EXPECT_EQ(WindowGroup::group(QStringLiteral("HUD ") + id.toString() + QStringLiteral(" Right")),
              huds.first()->rightGroup());
    qDeleteAll(huds);
}

// A HUD holding several groups of tall windows stays inside the screen's
// available area, stored geometry or not: what does not fit scrolls, and no
// window button's text runs past the button.
TEST_F(WindowGroupTest, HUDStaysInsideTheScreen)
{
    TestFrame frame;
    frame.show();
    HUD* hud = frame.createHUD();
    std::vector<std::unique_ptr<FakeToolWindow>> windows;
    for (WindowGroup* group : hud->groups())
        for (const char* title : {"Alpha content", "Beta content", "Gamma content"}) {
            windows.push_back(std::make_unique<FakeToolWindow>(QLatin1String(title), QString()));
            // Each window asks for at least 700 pixels of height, so groups stacked in one HUD
            // need more than a usual screen offers.
            windows.back()->setMinimumSize(300, 700);
            group->addWindow(windows.back().get(), WindowGroup::ShowCurrent);
        }
    const QRect available = hud->screen()->availableGeometry();
    // The first pass has no geometry to apply. The second starts 100 pixels from the lower right
    // corner and is 2000 by 1500, so it would reach far outside the screen.
    for (const QRect& stored : {QRect(), QRect(available.right() - 100, available.bottom() - 100, 2000, 1500)}) {
        hud->hide();
        if (stored.isValid())
            hud->setGeometry(stored);
        hud->setPerspective(QStringLiteral("Standard"));
        // Lets pending layout and resize events run, so that the measurements below see the final
        // sizes.
        QApplication::processEvents();
        EXPECT_TRUE(available.contains(hud->frameGeometry()))
            << hud->frameGeometry().x() << "," << hud->frameGeometry().y() << " " << hud->frameGeometry().width() << "x"
            << hud->frameGeometry().height();
        // A maximum above 0 means the content is taller than the visible part and scrolls instead
        // of being squeezed.
        EXPECT_GT(hud->scrollArea()->verticalScrollBar()->maximum(), 0);
    }
    QList<RezovoToolButton*> buttons;
    for (RezovoToolButton* button : hud->findChildren<RezovoToolButton*>())
        if (button->isVisible() && button->text() == QLatin1String("Gamma content"))
            buttons.append(button);
    ASSERT_FALSE(buttons.isEmpty());
    // One squeezed below its size: its text is cut, with an ellipsis.
    buttons.first()->resize(buttons.first()->sizeHint().width() / 2, buttons.first()->height());
    for (RezovoToolButton* button : qAsConst(buttons)) {
        TextRecorder recorder(button->size());
        button->render(&recorder);
        for (const RecordedText& text : recorder.texts()) {
            // Half a pixel is allowed because text widths are fractions while the button's width
            // is whole.
            EXPECT_LE(text.right, button->width() + 0.5) << text.text.toStdString();
            if (button == buttons.first()) {
                EXPECT_TRUE(text.text.endsWith(QChar(0x2026))) << text.text.toStdString();
            } else {
                EXPECT_EQ(text.text, button->text());
            }
        }
        // Exactly one text per button. This also catches a button that drew nothing, for which the
        // loop above would check nothing.
        EXPECT_EQ(recorder.texts().size(), 1);
    }
    // The windows go before the HUD, while its groups still exist to let go of them.
    windows.clear();
    delete hud;
}
