// Windows dragged between window groups with pointer input through the X
// server: the floating group, the drop into a group or a new HUD, Escape, and
// the grabs ending at the drop.

#include "GuiTestSupport.h"
#include "tests/gui/docking/WindowGroupTestSupport.h"

#include "gui/commands/RezovoToolButton.h"
#include "gui/docking/WindowDrag.h"
#include "gui/style/FlowLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace {

class WindowDragTest : public WindowGroupTest {
protected:
    void SetUp() override
    {
        WindowGroupTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        WindowDrag::install();
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowGroupTest::TearDown();
    }

    static QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    // Near the top of a group: showing the empty groups during a drag
    // shrinks the groups that share a splitter.
    static QPoint topOf(QWidget* widget) { return widget->mapToGlobal(QPoint(widget->width() / 2, 15)); }
    static QPoint buttonOf(WindowGroup* group, QWidget* window) { return centreOf(group->buttons().value(window)); }
    // The drop that the X server would deliver, sent to the grabbing group.
    static void releaseOn(QWidget* grabber, const QPoint& global, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, grabber->mapFromGlobal(global), global, Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(grabber, &release);
    }
    // The whole X screen: the floating group and HUDs are windows of their own.
    static void saveScreen(const QString& name)
    {
        QTest::qWait(100);
        gui::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), name);
    }
    static void label(FakeToolWindow& window)
    {
        window.boxLayout()->addWidget(new QLabel(window.windowName() + QStringLiteral(" contents"), &window));
    }
    static void showFrame(TestFrame& frame)
    {
        frame.move(0, 0);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
};

TEST_F(WindowDragTest, AWindowFloatsAndDropsIntoTheGroupUnderThePointer)
{
    TestFrame frame;
    FakeToolWindow alpha(QStringLiteral("Alpha"), QStringLiteral("DockBottom"));
    FakeToolWindow beta(QStringLiteral("Beta"), QStringLiteral("DockRightTop"));
    WindowGroup* bottom = frame.site("DockBottom");
    WindowGroup* right = frame.site("DockRightTop");
    FakeToolWindow gamma(QStringLiteral("Gamma"), QStringLiteral("DockRightTop"));
    label(alpha);
    label(beta);
    bottom->addWindow(&alpha, WindowGroup::ShowCurrent);
    right->addWindow(&gamma, WindowGroup::ShowCurrent);
    right->addWindow(&beta, WindowGroup::ShowCurrent);
    showFrame(frame);
    QTest::qWait(100);
    gui::saveScreenshot(&frame, QStringLiteral("docked"));
    WindowDrag* drag = WindowDrag::instance();

    // A click moves nothing.
    const QPoint from = centreOf(&alpha);
    gui::Xdotool click;
    click.moveTo(from).sleep(100).press(1).sleep(100).release(1).sleep(100);
    ASSERT_TRUE(click.run());
    EXPECT_EQ(bottom->currentWindow(), &alpha);
    EXPECT_EQ(drag->floatingGroup(), nullptr);
    EXPECT_EQ(drag->pressedGroup(), nullptr);

    // A move below the start-drag distance lifts nothing; beyond it the
    // window floats at 0.8 opacity over the group under the pointer.
    const QPoint to = topOf(right);
    gui::Xdotool lift;
    lift.moveTo(from).sleep(100).press(1).sleep(100).glide(from, from + QPoint(4, 0), 2, 40).sleep(100);
    ASSERT_TRUE(lift.run());
    EXPECT_EQ(drag->floatingGroup(), nullptr);
    EXPECT_TRUE(bottom->holds(&alpha));
    gui::Xdotool move;
    move.glide(from + QPoint(4, 0), to, 12, 40).sleep(200);
    ASSERT_TRUE(move.run());
    QPointer<WindowGroup> floating = drag->floatingGroup();
    ASSERT_TRUE(floating);
    saveScreen(QStringLiteral("floating"));
    EXPECT_EQ(floating->objectName(), QStringLiteral("Floating"));
    EXPECT_DOUBLE_EQ(floating->windowOpacity(), 0.8);
    EXPECT_EQ(floating->currentWindow(), &alpha);
    EXPECT_EQ(drag->dropTarget(), right);
    ASSERT_TRUE(drag->dropIndicator());
    EXPECT_EQ(drag->dropIndicator()->parentWidget(), right);
    EXPECT_TRUE(bottom->isVisible()) << "an emptied group stays a drop target during the drag";
    EXPECT_EQ(QWidget::mouseGrabber(), floating.data());
    EXPECT_EQ(QWidget::keyboardGrabber(), floating.data());

    // A window closed during the drag keeps its hidden tab button until the drop.
    QPointer<RezovoToolButton> betaButton = right->buttons().value(&beta);
    ASSERT_TRUE(betaButton);
    right->hideWidget(&beta);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(betaButton);
    EXPECT_FALSE(betaButton->isVisible());

    // The drop: the grabs end at once, before the floating group goes.
    releaseOn(floating, to, Qt::NoModifier);
    ASSERT_TRUE(floating) << "the floating group is deleted through the event loop";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_TRUE(right->holds(&alpha));
    EXPECT_EQ(right->currentWindow(), &alpha);
    EXPECT_FALSE(bottom->isVisible());
    EXPECT_EQ(drag->floatingGroup(), nullptr);
    EXPECT_EQ(drag->dropTarget(), nullptr);
    gui::Xdotool up;
    up.release(1).sleep(100);
    ASSERT_TRUE(up.run());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(floating);
    EXPECT_FALSE(betaButton);
    EXPECT_EQ(stored(hostKey(QStringLiteral("Alpha"), QStringLiteral("Standard"))), QStringLiteral("DockRightTop"));
}

TEST_F(WindowDragTest, EscapeDropsAtTheLastPositionAndControlMakesAHUD)
{
    TestFrame frame;
    FakeToolWindow alpha(QStringLiteral("Alpha"), QStringLiteral("DockBottom"));
    FakeToolWindow beta(QStringLiteral("Beta"), QStringLiteral("DockLeftTop"));
    WindowGroup* bottom = frame.site("DockBottom");
    WindowGroup* left = frame.site("DockLeftTop");
    FakeToolWindow gamma(QStringLiteral("Gamma"), QStringLiteral("DockRightTop"));
    WindowGroup* right = frame.site("DockRightTop");
    label(alpha);
    label(beta);
    bottom->addWindow(&alpha, WindowGroup::ShowCurrent);
    left->addWindow(&beta, WindowGroup::ShowCurrent);
    right->addWindow(&gamma, WindowGroup::ShowCurrent);
    showFrame(frame);
    QTest::qWait(100);
    WindowDrag* drag = WindowDrag::instance();

    // Escape drops where the pointer last moved.
    const QPoint from = centreOf(&alpha);
    const QPoint to = topOf(left);
    gui::Xdotool escape;
    escape.moveTo(from).sleep(100).press(1).sleep(100).glide(from, to, 12, 40).sleep(200).key(QStringLiteral("Escape"));
    escape.sleep(200).release(1).sleep(100);
    ASSERT_TRUE(escape.run());
    EXPECT_EQ(drag->floatingGroup(), nullptr);
    EXPECT_TRUE(left->holds(&alpha));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // With Control held at the drop the window goes into a new HUD at the
    // drop place, even over a group.
    const QPoint again = centreOf(&alpha);
    const QPoint drop = topOf(right);
    gui::Xdotool lift;
    lift.moveTo(again).sleep(100).press(1).sleep(100).glide(again, drop, 12, 40).sleep(200);
    ASSERT_TRUE(lift.run());
    QPointer<WindowGroup> floating = drag->floatingGroup();
    ASSERT_TRUE(floating);
    // Control drops the target; its release finds it again under the pointer.
    WindowGroup* under = drag->dropTarget();
    ASSERT_TRUE(under);
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(floating, &control);
    EXPECT_EQ(drag->dropTarget(), nullptr);
    EXPECT_EQ(drag->dropIndicator(), nullptr);
    QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(floating, &controlUp);
    EXPECT_EQ(drag->dropTarget(), under);
    EXPECT_NE(drag->dropIndicator(), nullptr);
    const int hudsBefore = HUD::huds().size();
    // The drop is where the pointer last moved, so the floating group stays.
    const QPoint floatingPlace = floating->geometry().topLeft();
    releaseOn(floating, drop, Qt::ControlModifier);
    ASSERT_EQ(HUD::huds().size(), hudsBefore + 1);
    HUD* hud = HUD::huds().last();
    EXPECT_TRUE(hud->middleGroup()->holds(&alpha));
    EXPECT_TRUE(hud->isVisible());
    saveScreen(QStringLiteral("hud"));
    // At the drop place, moved down into the screen's available area where
    // the place lies above it.
    const QRect available = hud->screen()->availableGeometry();
    EXPECT_EQ(hud->geometry().left(), floatingPlace.x());
    EXPECT_EQ(hud->geometry().top(), qMax(floatingPlace.y(), available.top()));
    EXPECT_TRUE(available.contains(hud->frameGeometry()));
    EXPECT_FALSE(right->holds(&alpha));
    gui::Xdotool up;
    up.release(1).sleep(100);
    ASSERT_TRUE(up.run());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A HUD group lying over a main-window group is the target there.
    QTest::qWait(100);
    const QPoint overBoth = centreOf(hud->middleGroup());
    ASSERT_TRUE(frame.rect().contains(frame.mapFromGlobal(overBoth)));
    EXPECT_EQ(drag->groupAt(overBoth), hud->middleGroup());
}

TEST_F(WindowDragTest, DraggingATabButtonAlongTheHeadingReordersDocuments)
{
    TestFrame frame;
    settings->setStoredValue(QStringLiteral("Environment/Dock Window Buttons"),
                             QStringLiteral("Multiple Document Buttons"));
    WindowGroup* edit = frame.site("DockEditLeft");
    QList<FakeDocument*> documents;
    for (const char* name : {"/w/one.c", "/w/two.c", "/w/three.c"}) {
        documents.append(new FakeDocument(QString::fromLatin1(name)));
        edit->addWindow(documents.last(), WindowGroup::ShowCurrent);
    }
    showFrame(frame);
    QTest::qWait(100);
    FlowLayout* flow = edit->documentButtonLayout();
    auto order = [&] {
        QStringList texts;
        for (int i = 0; QLayoutItem* item = flow->itemAt(i); ++i)
            if (auto* button = qobject_cast<QAbstractButton*>(item->widget()))
                texts << button->text();
        return texts;
    };
    ASSERT_EQ(order(), (QStringList{"one.c", "two.c", "three.c"}));

    const QPoint from = buttonOf(edit, documents[0]);
    const QPoint to = buttonOf(edit, documents[2]);
    gui::Xdotool slide;
    slide.moveTo(from).sleep(100).press(1).sleep(100).glide(from, to, 8, 40).sleep(100).release(1).sleep(100);
    ASSERT_TRUE(slide.run());
    QTest::qWait(50);
    EXPECT_EQ(order(), (QStringList{"two.c", "three.c", "one.c"}));
    EXPECT_EQ(WindowDrag::instance()->floatingGroup(), nullptr);
    EXPECT_EQ(edit->currentWindow(), documents[0]);
    EXPECT_TRUE(edit->holds(documents[0]));
}

} // namespace
