// Frames, labels, disclosure sections and the widget stack.

#include "gui/style/RezovoFrame.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/RezovoDialog.h"
#include "gui/widgets/RezovoWidgetStack.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Exercises the toolkit's basic widgets without a running application around them, reading state
// back through palettes, geometry, signals and grabbed pixels. Visibility checks need the
// top-level widget shown first, because isVisible() is false for a child of a hidden window.
// Signal spies count how often a state change is announced, which shows that repeated requests
// stay silent. Several tests build on the state left by earlier steps, so their statements cannot
// be reordered freely.
TEST(ToolkitFrames, FrameAndLabels)
{
    RezovoFrame frame(nullptr, "frame");
    EXPECT_EQ(frame.objectName(), QStringLiteral("frame"));
    EXPECT_EQ(frame.frameShape(), QFrame::Box);
    EXPECT_EQ(frame.frameShadow(), QFrame::Plain);
    EXPECT_EQ(frame.lineWidth(), 1);

    RezovoLabel label(QStringLiteral("text"), &frame, "label");
    EXPECT_EQ(label.text(), QStringLiteral("text"));
    label.setTextColor(QColor(1, 2, 3));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_EQ(label.palette().color(QPalette::Text), QColor(1, 2, 3));
    // An invalid colour removes the override, and the label shows its parent frame's text colour
    // again.
    label.setTextColor(QColor());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), frame.palette().color(QPalette::WindowText));

    label.setGradient(RezovoLinearGradient(0xF10));
    EXPECT_EQ(label.gradient(), RezovoLinearGradient(0xF10));
    // The explicit colour was reset above, so the white text comes from setting the gradient.
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::white));

    TitleLabel title(QStringLiteral("Title"), nullptr, 1.3);
    EXPECT_NEAR(title.font().pointSizeF(), QApplication::font().pointSizeF() * 1.3, 0.01);
    title.setFieldColor(QColor(0, 128, 0));
    EXPECT_TRUE(title.autoFillBackground());
    // The grab below paints at the widget's current size, so the size is fixed first. Pixel (1, 1)
    // lies in the corner, where the field colour is expected and not the text.
    title.resize(60, 20);
    EXPECT_EQ(title.grab().toImage().pixelColor(1, 1), QColor(0, 128, 0));
}

TEST(ToolkitFrames, RawWindowFlagWordsGoThroughTheMapping)
{
    // 0x80000 and 0x200000 would make a Qt 5 window ignore input or refuse
    // the focus; 0x100000 is delete-on-close and 0x800000 modality.
    QWidget widget;
    applyToolkitWindowFlags(&widget, 0x1 | 0x80000 | 0x200000 | 0x100000 | 0x800000);
    // The widget is a local variable, so it must not be closed while this attribute is set:
    // closing would delete an object that is not on the heap.
    EXPECT_TRUE(widget.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(widget.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(widget.windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_FALSE(widget.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(widget.isWindow());
    // A dialog keeps the word's modality and its dialog type.
    RezovoDialog dialog(nullptr, nullptr, false, nullptr, QSize(), 0x80000 | 0x800000);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowTransparentForInput);
    // A zero word changes nothing.
    QWidget child(&widget);
    // A window flag would turn the child into a top-level window; the zero word has to leave it
    // embedded in its parent.
    applyToolkitWindowFlags(&child, 0);
    EXPECT_FALSE(child.isWindow());
}

TEST(ToolkitFrames, DisclosureWidgetShowsItsWidgetsWhileRevealed)
{
    QWidget window;
    DisclosureWidget disclosure(QStringLiteral("&Options"), &window, "disclosure");
    QLabel body(&window);
    disclosure.addWidget(&body);
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt matches mnemonics only in the active window, so the Alt+O press further down would do
    // nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(disclosure.isConcealed());
    // The body is a child of the shown window, so it would be visible by now if the concealed
    // section did not hide it.
    EXPECT_FALSE(body.isVisible());
    // The arrow shows under the pointer only, unless always visible.
    EXPECT_FALSE(disclosure.arrowButton()->isVisible());
    disclosure.setArrowAlwaysVisible(true);
    EXPECT_TRUE(disclosure.arrowButton()->isVisible());

    QSignalSpy revealed(&disclosure, &DisclosureWidget::revealed);
    QSignalSpy concealed(&disclosure, &DisclosureWidget::concealed);
    disclosure.reveal();
    disclosure.reveal();
    // The second reveal() finds the section already open and emits nothing.
    EXPECT_EQ(revealed.count(), 1);
    EXPECT_TRUE(body.isVisible());
    // The letter after "&" toggles it.
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(disclosure.isConcealed());
    EXPECT_EQ(concealed.count(), 1);
    // The key press above concealed the section, so this click opens it again. The tooltip check
    // below relies on that state.
    disclosure.arrowButton()->click();
    EXPECT_FALSE(disclosure.isConcealed());
    disclosure.setRevealTooltip(QStringLiteral("show"));
    disclosure.setConcealTooltip(QStringLiteral("hide"));
    // The section is open, so the arrow offers the conceal text. It appears although it was set
    // after the last toggle, so the setter itself has to refresh the tooltip.
    EXPECT_EQ(disclosure.arrowButton()->toolTip(), QStringLiteral("hide"));
    disclosure.setHeaderIndent(0);
    EXPECT_EQ(disclosure.headerLabel()->indent(), 0);
}

TEST(ToolkitFrames, DisclosurePanelTitleAndContent)
{
    DisclosurePanel panel(3, QStringLiteral("Results"), nullptr, "panel", 1.5);
    panel.show();
    // The panel is shown, yet the strip stays hidden until it gets a gradient.
    EXPECT_FALSE(panel.gradientStrip()->isVisible());
    panel.setStripGradient(RezovoLinearGradient(0xF10));
    EXPECT_TRUE(panel.gradientStrip()->isVisible());
    EXPECT_EQ(panel.gradientStrip()->height(), 25);
    // Near its top the strip has the style's first stop.
    const QImage strip = panel.gradientStrip()->grab().toImage();
    // Sampled in the middle of the width and one pixel below the top, with a tolerance of 6
    // because a gradient has already moved a little from its first stop there.
    EXPECT_NEAR(strip.pixelColor(strip.width() / 2, 1).red(), 214, 6);
    EXPECT_FALSE(panel.content()->isVisible());
    panel.setCount(4);
    EXPECT_EQ(panel.header()->text(), QStringLiteral("Results (4)"));
    // Text and count are kept apart: a new text keeps the suffix, so "Found" shows as "Found (4)".
    panel.setText(QStringLiteral("Found"));
    EXPECT_EQ(panel.header()->text(), QStringLiteral("Found (4)"));
    // A negative count removes the suffix altogether.
    panel.setCount(-1);
    EXPECT_EQ(panel.header()->text(), QStringLiteral("Found"));
    QSignalSpy revealed(&panel, &DisclosurePanel::revealed);
    panel.reveal();
    EXPECT_EQ(revealed.count(), 1);
    EXPECT_TRUE(panel.content()->isVisible());
    panel.setTextColor(QColor(200, 0, 0));
    EXPECT_EQ(panel.header()->headerLabel()->palette().color(QPalette::WindowText), QColor(200, 0, 0));
}

TEST(ToolkitFrames, WidgetStackRaisesOnlyANewPage)
{
    RezovoWidgetStack stack(nullptr, "stack");
    stack.resize(200, 100);
    stack.setEmptyText(QStringLiteral("Nothing here"));
    stack.show();
    // The empty text is painted while there is no page.
    const QImage empty = stack.grab().toImage();
    bool inked = false;
    // Walks along the middle row until a pixel differs from the top left corner, which stands for
    // the background. One such pixel is enough to show that text was painted.
    for (int x = 0; x < empty.width() && !inked; ++x)
        inked = empty.pixelColor(x, empty.height() / 2) != empty.pixelColor(0, 0);
    EXPECT_TRUE(inked);

    QLabel first(QStringLiteral("first"));
    QLabel second(QStringLiteral("second"));
    stack.addWidget(&first, 1);
    stack.addWidget(&second, 2);
    // aboutToShow is overloaded, so qOverload picks the form that passes the widget.
    QSignalSpy shown(&stack, qOverload<QWidget*>(&Q3WidgetStack::aboutToShow));
    stack.raiseWidget(&second);
    EXPECT_EQ(stack.visibleWidget(), &second);
    // Raising a page also fits it to the stack's contents rectangle.
    EXPECT_EQ(second.size(), stack.contentsRect().size());
    stack.raiseWidget(&second);
    QLabel stranger;
    stack.raiseWidget(&stranger);
    stack.raiseWidget(nullptr);
    // One signal for four calls: raising the visible page again, a widget that was never added and
    // null leave the stack as it is and emit nothing.
    EXPECT_EQ(shown.count(), 1);
    stack.raiseWidget(1);
    EXPECT_EQ(stack.visibleWidget(), &first);
    EXPECT_EQ(shown.count(), 2);
    // The pages are local variables, so the stack gives them up before they go out of scope.
    stack.removeWidget(&first);
    stack.removeWidget(&second);
}
