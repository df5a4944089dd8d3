// Windows whose texts are cut to their cells, on a real X screen: a HUD of
// several groups of tall windows, a narrow build log with long banner lines
// and a failed step. Their screenshots go to scripts/screens.sh.

#include "tests/gui/docking/WindowGroupTestSupport.h"

#include "GuiTestSupport.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/style/RezovoLinearGradient.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The highest contrast any pixel of a row of the image has with the colour
// most of that row is painted in.
double strongestContrast(const QImage& image, const QRect& rect)
{
    double strongest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
        QRgb background = 0;
        int most = 0;
        for (auto i = counts.cbegin(); i != counts.cend(); ++i)
            if (i.value() > most) {
                most = i.value();
                background = i.key();
            }
        for (auto i = counts.cbegin(); i != counts.cend(); ++i)
            strongest = qMax(strongest, contrastRatio(QColor(i.key()), QColor(background)));
    }
    return strongest;
}

TEST_F(WindowGroupTest, HUDOfTallWindowsStaysOnTheScreen)
{
    TestFrame frame;
    frame.show();
    HUD* hud = frame.createHUD();
    std::vector<std::unique_ptr<FakeToolWindow>> windows;
    for (WindowGroup* group : hud->groups())
        for (const char* title : {"Alpha content", "Beta content", "Gamma content"}) {
            windows.push_back(std::make_unique<FakeToolWindow>(QLatin1String(title), QString()));
            windows.back()->setMinimumSize(300, 1200);
            group->addWindow(windows.back().get(), WindowGroup::ShowCurrent);
        }
    // A stored geometry larger than the screen and partly beside it.
    const QRect available = hud->screen()->availableGeometry();
    hud->hide();
    hud->setGeometry(available.right() - 100, available.bottom() - 100, 2000, 1500);
    hud->setPerspective(QStringLiteral("Standard"));
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(hud->frameGeometry()))
        << hud->frameGeometry().width() << "x" << hud->frameGeometry().height();
    EXPECT_GT(hud->scrollArea()->verticalScrollBar()->maximum(), 0);
    for (RezovoToolButton* button : hud->findChildren<RezovoToolButton*>()) {
        if (button->isVisible() && button->text() == QLatin1String("Gamma content")) {
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
    }
    gui::saveScreenshot(hud);
    windows.clear();
    delete hud;
}

TEST(BuildLogOnScreen, NarrowLogCutsLongLinesAndFailedStepsStayReadable)
{
    BuildLog log(nullptr, "fitting-build-log");
    log.resize(360, 260);
    BuildLogItem* banner = log.beginGroup(QStringLiteral("Build Debug of a project whose name is longer than any cell"),
                                          BuildLogItem::Timed, -1);
    log.addWarning(QStringLiteral("a long diagnostic text that wraps onto more than one line when the message "
                                  "column is narrow enough to need it"));
    BuildLogItem* failed = log.addMessage(0, banner, QStringLiteral("Failed step"), BuildLogItem::FailureStyle);
    log.endGroup(QStringLiteral("Failed"), QString());
    log.show();
    log.listView()->expandAll();
    log.listView()->clearSelection();
    QApplication::processEvents();
    QWidget* viewport = log.listView()->viewport();
    const QImage shown = viewport->grab().toImage();
    const QRect row = log.listView()->itemRect(failed) & QRect(QPoint(), shown.size() / shown.devicePixelRatio());
    ASSERT_FALSE(row.isEmpty());
    EXPECT_GE(strongestContrast(shown, row), 4.5);
    gui::saveScreenshot(&log);
}

} // namespace
