// The least widget set that the toolkit needs: popup menus, tool buttons and
// their ribbon form.

#include "gui/commands/FluentToolButton.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/MessageBoxTitleLabel.h"

#include <QBoxLayout>
#include <QFontInfo>
#include <QStyle>

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// Builds menus, tool buttons, strips and heading labels directly, sends them synthetic input and
// inspects sizes, signals and grabbed pixels. Two global settings steer them: the current GUI
// builder, from which a menu takes its title, and the main window interface, which decides the
// icon size of buttons on a strip. The guard installs a builder for one scope and restores the
// previous pointer on exit, so it must be declared after the builder it points to and thus be
// destroyed first. A test that installs a local main window has to reset that interface to null
// before the window goes out of scope.
struct PopupBuilderGuard {
    explicit PopupBuilderGuard(GUIBuilder* builder) : saved(currentGUIBuilder) { currentGUIBuilder = builder; }
    ~PopupBuilderGuard() { currentGUIBuilder = saved; }
    GUIBuilder* saved;
};

// The answer comes from a plain field, so a test can switch between big and small pixmaps while
// the same object stays installed.
struct BigPixmapMainWindow : MainWindowInterface {
    bool usesBigPixmaps() const override { return big; }
    bool big = true;
};

} // namespace

TEST(RezovoPopupMenu, TitleFromTheMessageSchemeAndNoneWithoutBuilder)
{
    {
        PopupBuilderGuard guard(nullptr);
        RezovoPopupMenu menu(nullptr, "ViewMenu:flat");
        EXPECT_TRUE(menu.windowTitle().isEmpty());
        EXPECT_EQ(menu.objectName(), QStringLiteral("ViewMenu:flat"));
    }
    GUIBuilder builder;
    // The scheme is read from the build directory, so gui.xml must have been produced there before
    // this test runs. Without it the title checks below mean nothing, hence the assertion.
    ASSERT_TRUE(builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
    PopupBuilderGuard guard(&builder);
    RezovoPopupMenu named(nullptr, "ViewMenu:flat");
    // The title keeps its "&" marker; it is not reduced to plain text.
    EXPECT_EQ(named.windowTitle(), QStringLiteral("&View"));
    RezovoPopupMenu unknown(nullptr, "NoSuchMenu");
    // A name that the scheme does not know leaves the title empty.
    EXPECT_TRUE(unknown.windowTitle().isEmpty());
}

TEST(RezovoPopupMenu, ItemTipsTextsAndShortcutStripping)
{
    // Pairs of raw item text and expected plain text. A single "&" is dropped, a doubled one
    // leaves one, and trailing dots and outer spaces go. In "a&&&b" the first two make one "&" and
    // the third is dropped, which gives "a&b".
    const struct {
        const char* text;
        const char* plain;
    } texts[] = {
        {"&Open File...", "Open File"},
        {"Save && Close", "Save & Close"},
        {"  Trailing&  ", "Trailing"},
        {"a&&&b", "a&b"},
        {"", ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(RezovoPopupMenu::plainItemText(QString::fromUtf8(t.text)), QString::fromUtf8(t.plain)) << t.text;

    RezovoPopupMenu menu;
    const int id = menu.insertItem(QStringLiteral("&Build"));
    menu.setItemToolTip(id, QStringLiteral("Build the active project"));
    EXPECT_EQ(menu.findItem(id)->toolTip(), QStringLiteral("Build the active project"));
    // No item has this id. The call has no expectation of its own; it only has to return without
    // harm.
    menu.setItemToolTip(12345, QStringLiteral("nothing"));

    // Own items lose their shortcuts before the menu opens unless it keeps
    // them; an action shared with the window keeps its key.
    menu.setAccel(QKeySequence(QStringLiteral("Ctrl+B")), id);
    QAction shared(QStringLiteral("Shared"), nullptr);
    shared.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    menu.addAction(&shared);
    // Emitting the signal by hand runs what the menu does before opening, without putting it on
    // the screen. By default the shortcuts survive this.
    emit menu.aboutToShow();
    EXPECT_EQ(menu.accel(id), QKeySequence(QStringLiteral("Ctrl+B")));
    // The setting alone removes nothing. The shortcut goes at the next aboutToShow, which is why
    // the signal is emitted a second time.
    menu.setKeepAccels(false);
    emit menu.aboutToShow();
    EXPECT_TRUE(menu.accel(id).isEmpty());
    EXPECT_EQ(shared.shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST(RezovoPopupMenu, ControlHeldShowsShortcuts)
{
    RezovoPopupMenu menu;
    menu.insertItem(QStringLiteral("&Build"));
    menu.popup(QPoint(0, 0));
    QTest::keyPress(&menu, Qt::Key_Control, Qt::ControlModifier);
    // The display state is read through a static call and so is not tied to this menu. The release
    // below has to turn it off again, or it would carry over into later tests.
    EXPECT_TRUE(RezovoAction::shortcutDisplay());
    QTest::keyRelease(&menu, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(RezovoAction::shortcutDisplay());
    // A key other than Control leaves the display off.
    QTest::keyPress(&menu, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(RezovoAction::shortcutDisplay());
    menu.hide();
}

TEST(RezovoToolButton, ShiftClickRightClickAndContextMenu)
{
    RezovoToolButton button(nullptr, "build-button");
    // With this size the point (10, 10) used below is inside the button and (100, 100) outside.
    button.resize(40, 30);
    EXPECT_EQ(button.objectName(), QStringLiteral("build-button"));
    QSignalSpy clicked(&button, &QToolButton::clicked);
    QSignalSpy shift(&button, &RezovoToolButton::shiftClicked);

    QTest::mouseClick(&button, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_EQ(shift.count(), 1);
    // A shift click replaces the ordinary click; the two signals do not both fire.
    EXPECT_EQ(clicked.count(), 0);
    // Released outside: nothing.
    QTest::mousePress(&button, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    EXPECT_EQ(shift.count(), 1);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);

    // A right click checks (never unchecks) a checkable button.
    button.setCheckable(true);
    // Only a press is sent, with no release, so the button has to become checked on the press
    // itself.
    QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(button.isChecked());
    QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(button.isChecked());

    RezovoPopupMenu menu;
    button.setPopup(&menu);
    EXPECT_EQ(button.popup(), &menu);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    // sendEvent delivers directly and returns when the handler is done. The visibility check after
    // it works only because the menu opens without blocking; a menu run in its own loop would hang
    // the test here.
    QApplication::sendEvent(&button, &request);
    EXPECT_TRUE(request.isAccepted());
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

TEST(RezovoToolButton, ColourStyleButtonPaintsABadgeAndSizesByItsText)
{
    const RezovoLinearGradient normal(33), other(14);
    RezovoToolButton plainStyled(RezovoLinearGradient(33), RezovoLinearGradient(), QStringLiteral("x"), nullptr);
    // The reference is a bare Qt button with the same text and auto-raise, so its size hint is
    // what the platform style alone would give.
    QToolButton reference;
    reference.setText(QStringLiteral("x"));
    reference.setAutoRaise(true);
    // A checked style without fill code: the platform look and size.
    EXPECT_EQ(plainStyled.sizeHint(), reference.sizeHint());

    RezovoToolButton button(normal, other, QStringLiteral("Stats"), nullptr);
    EXPECT_EQ(button.objectName(), QStringLiteral("tool-no-background"));
    EXPECT_TRUE(button.autoRaise());
    EXPECT_TRUE(button.toolTip().isEmpty());
    // The second style passed to the constructor serves both for hovering and for the checked
    // state.
    EXPECT_TRUE(button.hoverGradient() == other && button.checkedGradient() == other);
    const QRect bounds = button.fontMetrics().boundingRect(QStringLiteral("Stats"));
    // The size is the text's bounding box plus a fixed 19 by 11: a text of 30 by 10 pixels would
    // give 49 by 21.
    EXPECT_EQ(button.sizeHint(), QSize(bounds.width() + 19, bounds.height() + 11));

    button.resize(button.sizeHint());
    QImage image = button.grab().toImage();
    // The middle of the left margin shows the normal style's fill, not the platform look.
    const QColor probe = image.pixelColor(4, image.height() / 2);
    EXPECT_NEAR(probe.red(), 236, 6);
    // Equal red and blue, together with the value above, point to a neutral grey.
    EXPECT_EQ(probe.red(), probe.blue());
    // Qt ignores setChecked() on a button that is not checkable, so this has to come first.
    button.setCheckable(true);
    button.setChecked(true);
    image = button.grab().toImage();
    EXPECT_LT(image.pixelColor(4, image.height() / 2).red(), 140); // the checked (mid grey) style
}

TEST(RezovoToolButton, StripIconSizeFollowsTheMainWindow)
{
    WidgetStrip strip;
    QFrame plainFrame;
    // Taken while no main window is installed, this is the size a button has when nothing steers
    // it.
    const QSize before = RezovoToolButton(&strip).iconSize();
    BigPixmapMainWindow window;
    setMainWindowInterface(&window);
    // Each check builds a new button, so the test covers the size chosen at construction, not
    // whether an existing button follows a later change.
    EXPECT_EQ(RezovoToolButton(&strip).iconSize(), QSize(32, 32));
    window.big = false;
    EXPECT_EQ(FluentToolButton(&strip).iconSize(), QSize(22, 22));
    // The parent is not a strip, so the button keeps the default size although a main window is
    // installed.
    EXPECT_EQ(RezovoToolButton(&plainFrame).iconSize(), before);
    setMainWindowInterface(nullptr);
    FluentToolButton fluent(nullptr, "fluent");
    EXPECT_TRUE(fluent.inherits("RezovoToolButton"));
    // The class name comes from the meta-object. Without its own Q_OBJECT the subclass would
    // report the name of its base.
    EXPECT_STREQ(fluent.metaObject()->className(), "FluentToolButton");
}

TEST(WidgetStrip, RowsSeparatorsAndWindowFlags)
{
    WidgetStrip strip(nullptr, "DockToolbar");
    EXPECT_EQ(strip.objectName(), QStringLiteral("DockToolbar"));
    EXPECT_EQ(strip.frameStyle(), 0);
    EXPECT_TRUE(strip.inherits("RezovoFrame"));
    QBoxLayout* first = strip.currentRow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->direction(), QBoxLayout::LeftToRight);
    EXPECT_EQ(strip.layout()->sizeConstraint(), QLayout::SetMinimumSize);

    // The strip is the button's parent and deletes it, so the test does not.
    auto* button = new RezovoToolButton(&strip);
    strip.addWidget(button);
    strip.addSeparator();
    strip.currentRow()->addStretch(100);
    // Button, separator and stretch: a stretch counts as a layout item too.
    EXPECT_EQ(first->count(), 3);
    auto* separator = qobject_cast<WidgetStripSeparator*>(first->itemAt(1)->widget());
    ASSERT_NE(separator, nullptr);
    EXPECT_FALSE(separator->isEnabled());
    const int extent = strip.style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, &strip);
    // Both sides of the separator's size hint equal the extent that the platform style gives for
    // toolbar separators.
    EXPECT_EQ(separator->sizeHint(), QSize(extent, extent));

    strip.createLayout();
    EXPECT_NE(strip.currentRow(), first);
    // The new row is added beside the old one, which stays in the strip's layout.
    EXPECT_EQ(strip.layout()->count(), 2);
    strip.setMargin(2);
    EXPECT_EQ(strip.currentRow()->contentsMargins(), QMargins(2, 2, 2, 2));
    // A QPointer turns null when its object is deleted. No event loop runs before the check below,
    // so clearRow() has to delete the widget at once; a deferred deletion would not be seen.
    QPointer<QWidget> second = new QWidget(&strip);
    strip.addWidget(second);
    strip.clearRow();
    EXPECT_EQ(strip.currentRow()->count(), 0);
    EXPECT_TRUE(second.isNull());
    // Clearing touches the current row only, so the first row still has its three items.
    EXPECT_EQ(first->count(), 3);

    // Raw Qt 3 flag words go through the mapping: 0x100000 deletes on close,
    // 0x80000 and 0x200000 (ignore input, refuse focus in Qt 5) are dropped.
    WidgetStrip popup(nullptr, "popup", 0x100C09 | 0x80000 | 0x200000);
    EXPECT_TRUE(popup.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(popup.windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_FALSE(popup.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // The strip is a local variable. With the attribute left on, a close would delete an object
    // that is not on the heap.
    popup.setAttribute(Qt::WA_DeleteOnClose, false);
}

TEST(MessageBoxTitleLabel, FontSizesBandAndPicture)
{
    QWidget parent;
    QFont base(QStringLiteral("DejaVu Sans"), 10);
    parent.setFont(base);
    MessageBoxTitleLabel label(QStringLiteral("Heading"), &parent, true);
    EXPECT_EQ(label.indent(), 20);
    // One and a half times the parent's size: 10 points become 15.
    EXPECT_EQ(label.font().pointSize(), 15);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    // The product is cut to a whole number: a 20 pixel font gives 50, a 21 pixel font 52.
    EXPECT_EQ(label.minimumHeight(), int(QFontInfo(label.font()).pixelSize() * 2.5));
    EXPECT_EQ(MessageBoxTitleLabel(QStringLiteral("x"), &parent, false).font().weight(), QFont::Normal);
    // The qualified call goes past the override and gives the plain label's size, to which the
    // heading adds 20 in width only.
    const QSize plain = label.QLabel::minimumSizeHint();
    EXPECT_EQ(label.minimumSizeHint(), QSize(plain.width() + 20, plain.height()));
    EXPECT_EQ(label.sizeHint(), label.minimumSizeHint());

    // Style 46: the band runs left to right and the text turns white.
    label.setGradient(RezovoLinearGradient(46));
    EXPECT_EQ(label.textColor(), QColor(Qt::white));
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    label.setTitlePixmap(picture);
    label.resize(300, 60);
    const QImage image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 30), QColor(8, 65, 115));
    // The picture is 8 pixels wide and starts at x = 10, so it covers columns 10 to 17. Columns 9
    // and 18 are checked below as the first ones outside.
    EXPECT_EQ(image.pixelColor(10, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(17, 30), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(9, 30), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(18, 30), QColor(Qt::red));
    const QColor right = image.pixelColor(299, 5);
    // Blue is 115 at the left edge and above 140 at the right, so the colour does change across
    // the width.
    EXPECT_GT(right.blue(), 140);
}
