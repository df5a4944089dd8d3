// The line edit with hint, progress and badge; the search, trace-filter and
// forward/back boxes; the title and separator rows of list boxes.

#include "gui/commands/RezovoToolButton.h"
#include "gui/core/GUIBuilder.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include "images/Pixmaps.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives the widgets with synthesized Qt events and judges them by signal spies, by their own
// accessors and by pixels of a rendered image. A test that needs the keyboard puts its fields into
// a window that collects the keys they ignore, and activates that window first, since focus only
// works in an active one. Badge tests render with grab() before they read badgeRect(), so the
// rectangle belongs to a paint with the text just set. The one piece of global state touched is
// currentGUIBuilder, which this guard swaps for the length of a scope.
struct EntryBuilderGuard {
    // The initializer runs before the body, so the old pointer is stored before it is overwritten.
    explicit EntryBuilderGuard(GUIBuilder* builder) : saved(currentGUIBuilder) { currentGUIBuilder = builder; }
    // Also runs when a failed ASSERT leaves the test early, so later tests do not inherit a
    // pointer to a local builder.
    ~EntryBuilderGuard() { currentGUIBuilder = saved; }
    // Not owned, just put back at the end.
    GUIBuilder* saved;
};

// Pixels of the rectangle that differ from the widget's base colour.
int entryInkPixels(QWidget* widget, const QRect& rect)
{
    // grab() paints at once into an image, with no need to wait for a paint event. Widget and
    // image coordinates agree only at a device pixel ratio of 1.
    const QImage image = widget->grab().toImage();
    // The comparison is exact, so the blended edge pixels of glyphs count as ink too.
    const QRgb base = widget->palette().color(QPalette::Base).rgb();
    // bottom() and right() of a QRect are inclusive, hence <= in both loops. Points outside the
    // image are skipped rather than counted.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y) && image.pixel(x, y) != base)
                ++count;
    return count;
}

// A window that records the keys its children leave to it.
class EntryKeySink : public QWidget {
public:
    // In order of arrival, one entry for each press.
    QList<int> keys;

protected:
    // Qt offers a key press to the parent when the child ignores it, so a key lands here only if
    // the field gave it up. The base class is not called, so the event stays accepted and goes no
    // further.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// Counts paint events of one widget.
class EntryPaintCounter : public QObject {
public:
    // Reset by the test once pending paints have been delivered.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, which still paints normally.
        return false;
    }
};

// A pointer move without buttons, whatever the cursor did before.
void hoverEntryAt(QWidget* widget, const QPoint& pos)
{
    // Built by hand and sent directly, so the result does not depend on where the real cursor is
    // or whether the system reports a move.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The ASSERT below returns from this helper only. The calling test carries on after a failure here
// and then fails at its first focus check.
void activateEntryWindow(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Both sides are converted to one format because QImage comparison depends on it. The pixmap must
// be 16 x 16 itself, as images of different sizes are never equal.
bool iconShowsPixmap(const QIcon& icon, const QPixmap* pixmap)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) ==
           pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Compares the amount of ink in the field across focus states, for both constructors: the one
// without text starts with alwaysShowDescription on, the one with text starts with it off.
TEST(RezovoLineEdit, HintFollowsFocusAndConstructor)
{
    EntryKeySink window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new RezovoLineEdit(&window);
    auto* withText = new RezovoLineEdit(QStringLiteral("abc"), &window, "named");
    layout->addWidget(plain);
    layout->addWidget(withText);
    window.resize(240, 80);
    activateEntryWindow(&window);
    EXPECT_TRUE(plain->alwaysShowDescription());
    EXPECT_FALSE(withText->alwaysShowDescription());
    EXPECT_EQ(withText->objectName(), QStringLiteral("named"));
    EXPECT_FALSE(plain->dragEnabled());

    // The inset keeps the frame out of the count, so an empty field without a hint gives exactly
    // 0.
    const QRect area = plain->rect().adjusted(4, 2, -4, -2);
    EXPECT_EQ(entryInkPixels(plain, area), 0);
    plain->setDescription(QStringLiteral("Search Registers"));
    // Serves as the reference for the checks below. With 400 pixels of hint, fewer than 100 may
    // remain once it is hidden, which leaves room for a text cursor.
    const int shown = entryInkPixels(plain, area);
    EXPECT_GT(shown, 20);

    // Focused: the hint stays only with alwaysShowDescription.
    plain->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(plain->hasFocus());
    EXPECT_GT(entryInkPixels(plain, area), 20);
    plain->setAlwaysShowDescription(false);
    EXPECT_LT(entryInkPixels(plain, area), shown / 4);
    // Typed text would take the place of the hint, so the field is emptied first. It does not have
    // the focus yet, so the hint shows despite the setting being off.
    withText->clear();
    withText->setDescription(QStringLiteral("Search Registers"));
    EXPECT_GT(entryInkPixels(withText, withText->rect().adjusted(4, 2, -4, -2)), 20);
    withText->setFocus(Qt::TabFocusReason);
    EXPECT_LT(entryInkPixels(withText, withText->rect().adjusted(4, 2, -4, -2)), shown / 4);

    // The same hint again does not repaint.
    EntryPaintCounter counter;
    withText->installEventFilter(&counter);
    // Delivers the paints still pending from the focus change, so that the count starts clean.
    QApplication::processEvents();
    counter.paints = 0;
    withText->setDescription(QStringLiteral("Search Registers"));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    // The counter was 0 before, so the changed hint accounts for exactly one paint.
    withText->setDescription(QStringLiteral("Other"));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
}

TEST(RezovoLineEdit, ProgressFillsHalfTheHintAreaOnlyWhileEmpty)
{
    RezovoLineEdit edit;
    edit.resize(206, 24);
    // A single letter keeps the hint's own pixels near the left edge, away from both sample
    // points.
    edit.setDescription(QStringLiteral("x"));
    const QColor progressTop = RezovoLinearGradient(35).colorStops().first();
    edit.setProgress(0.5);
    QImage image = edit.grab().toImage();
    // The hint area is 200 pixels wide (3 in from each side of 206).
    const int y = edit.height() / 2;
    // Half of 200 ends at 3 + 100 = 103, so x = 90 lies inside the fill and x = 110 beyond it.
    EXPECT_NE(image.pixel(90, y), edit.palette().color(QPalette::Base).rgb());
    EXPECT_EQ(image.pixel(110, y), edit.palette().color(QPalette::Base).rgb());
    EXPECT_TRUE(progressTop.isValid());

    // The progress is still 0.5, yet x = 90 must show the plain base colour. The word is short
    // enough to end left of that point.
    edit.setText(QStringLiteral("typed"));
    image = edit.grab().toImage();
    EXPECT_EQ(image.pixel(90, y), edit.palette().color(QPalette::Base).rgb());
}

// Takes one field through three badges: one that can be clicked, one without a hover style and one
// with no room. The click count must stay at 1 after the first.
TEST(RezovoLineEdit, BadgeClicksNeedAHoverStyleAndRoom)
{
    EntryKeySink window;
    auto* edit = new RezovoLineEdit(&window);
    edit->setGeometry(0, 0, 200, 24);
    activateEntryWindow(&window);
    QSignalSpy clicks(edit, &RezovoLineEdit::badgeClicked);

    // The default style has a hover fill: clickable.
    edit->setBadgeText(QStringLiteral("Browse"));
    EXPECT_EQ(edit->badgeFill().code(), 33);
    // Paints the new badge, so that badgeRect() is up to date for the clicks that follow.
    edit->grab();
    ASSERT_FALSE(edit->badgeRect().isNull());
    EXPECT_EQ(edit->badgeRect().right(), edit->contentsRect().right());
    // The hover flag follows mouse moves, so a move comes before each check of pointerOverBadge().
    hoverEntryAt(edit, edit->badgeRect().center());
    EXPECT_TRUE(edit->pointerOverBadge());
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->badgeRect().center());
    EXPECT_EQ(clicks.count(), 1);
    hoverEntryAt(edit, QPoint(5, 5));
    EXPECT_FALSE(edit->pointerOverBadge());

    // Without a hover fill the badge is painted but the press goes to the text.
    edit->setBadge(QStringLiteral("3"), RezovoLinearGradient(33), RezovoLinearGradient());
    edit->setText(QStringLiteral("abc"));
    edit->grab();
    ASSERT_FALSE(edit->badgeRect().isNull());
    // Starts the cursor away from the end, so that position 3 below has to come from the clicks.
    edit->setCursorPosition(0);
    edit->clearFocus();
    // This click only brings the focus back, and a press that does so is dropped. The second click
    // is an ordinary one and lands right of "abc", which puts the cursor at 3.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->badgeRect().center());
    hoverEntryAt(edit, edit->badgeRect().center());
    EXPECT_FALSE(edit->pointerOverBadge());
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->badgeRect().center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(edit->cursorPosition(), 3);

    // Too narrow for text and badge: no badge, the click goes to the text.
    edit->setBadge(QStringLiteral("Browse"), RezovoLinearGradient(33), RezovoLinearGradient(35));
    // Thirty wide letters fill the 200 pixel field, so nothing is left for the badge.
    edit->setText(QString(30, QLatin1Char('w')));
    edit->grab();
    EXPECT_TRUE(edit->badgeRect().isNull());
    // x = 190 is where the right-aligned badge would be.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(190, 12));
    EXPECT_EQ(clicks.count(), 1);

    // The same text in the default style changes nothing; a new one repaints.
    edit->setBadgeText(QStringLiteral("Working"));
    const RezovoLinearGradient before = edit->badgeFill();
    edit->setBadgeText(QStringLiteral("Working"));
    EXPECT_EQ(edit->badgeFill(), before);
}

// Focus by mouse selects everything and sets a flag that drops one press. Without it, the press
// that gave the focus would go on to place the cursor and clear the selection.
TEST(RezovoLineEdit, MouseFocusSelectsAllAndTheFirstPressAfterFocusIsDropped)
{
    EntryKeySink window;
    auto* first = new RezovoLineEdit(&window);
    auto* edit = new RezovoLineEdit(QStringLiteral("hello world"), &window);
    first->setGeometry(0, 0, 200, 24);
    edit->setGeometry(0, 30, 200, 24);
    activateEntryWindow(&window);
    // Gives the focus to the other field, so the click below really changes it.
    first->setFocus();

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("hello world"));
    // The same click that set the flag has already used it up.
    EXPECT_FALSE(edit->swallowNextPress());
    // The field has the focus now, so this press works normally and removes the selection.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(edit->selectedText().isEmpty());

    // Tabbing in also drops the next press.
    first->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    // Tab brings no press with it, so the flag waits for the next one.
    EXPECT_TRUE(edit->swallowNextPress());
    // Remembered to show that the dropped press at x = 150 leaves the selection as it was.
    const QString selectedAfterTab = edit->selectedText();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(150, 12));
    EXPECT_EQ(edit->selectedText(), selectedAfterTab);
    EXPECT_FALSE(edit->swallowNextPress());

    // Up and Down reach the parent; other keys stay in the field.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Left);
    // Left is missing from the list because the field handles it itself.
    EXPECT_EQ(window.keys, QList<int>({Qt::Key_Down, Qt::Key_Up}));
}

TEST(SearchBox, ButtonModesVisibilityAndConnections)
{
    // One row for each button mode: whether the button shows with an empty field and with text,
    // and what a click does. Mode 0 has no button, 1 closes, 2 clears and shows only while there
    // is text, 3 cancels.
    const struct {
        int mode;
        bool shownEmpty;
        bool shownWithText;
        // Names the expected effect. "clear" stands for the field being emptied, and null for no
        // effect at all.
        const char* signal;
    } cases[] = {
        {0, false, false, nullptr},
        {1, true, true, "closeClicked"},
        {2, false, true, "clear"},
        {3, true, true, "cancelClicked"},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* box = new SearchBox(&window, "box", c.mode);
        window.resize(200, 30);
        // isVisible() is true only when the parents are shown too, so the window has to be up
        // before the checks.
        window.show();
        EXPECT_EQ(box->button()->objectName(), QStringLiteral("clear-toolbutton-no-background")) << c.mode;
        EXPECT_EQ(box->button()->isVisible(), c.shownEmpty) << c.mode;
        box->lineEdit()->setText(QStringLiteral("x"));
        EXPECT_EQ(box->button()->isVisible(), c.shownWithText) << c.mode;
        QSignalSpy closes(box, &SearchBox::closeClicked);
        QSignalSpy cancels(box, &SearchBox::cancelClicked);
        // click() works on a hidden button as well, so the row for mode 0 also shows that nothing
        // is connected.
        box->button()->click();
        // The null check comes first because strcmp must not be given a null pointer.
        EXPECT_EQ(closes.count(), c.signal && !strcmp(c.signal, "closeClicked") ? 1 : 0) << c.mode;
        EXPECT_EQ(cancels.count(), c.signal && !strcmp(c.signal, "cancelClicked") ? 1 : 0) << c.mode;
        // The text "x" has to survive in all modes but 2.
        EXPECT_EQ(box->text().isEmpty(), c.signal && !strcmp(c.signal, "clear")) << c.mode;
        // Clearing the text takes away the reason to show the button, so it hides itself again.
        if (c.mode == 2) {
            EXPECT_FALSE(box->button()->isVisible());
        }
    }

    // A new mode reconnects the button.
    SearchBox box(nullptr, nullptr, 1);
    QSignalSpy closes(&box, &SearchBox::closeClicked);
    QSignalSpy cancels(&box, &SearchBox::cancelClicked);
    // A connection left over from mode 1 would show up as a closeClicked here.
    box.setClearButtonMode(3);
    box.button()->click();
    EXPECT_EQ(closes.count(), 0);
    EXPECT_EQ(cancels.count(), 1);
}

TEST(SearchBox, EscapeModesAndCompanionKeys)
{
    // Escape does nothing in mode 0, clears in 1 and closes in 2 with the text kept. Mode 3 clears
    // if there is text and closes otherwise. The last row shows that blanks alone count as no
    // text: the field keeps them and the box closes.
    const struct {
        int mode;
        const char* text;
        const char* after;
        int closes;
    } cases[] = {
        {0, "abc", "abc", 0}, {1, "abc", "", 0}, {2, "abc", "abc", 1}, {3, "abc", "", 0}, {3, "  ", "  ", 1},
    };
    for (const auto& c : cases) {
        SearchBox box;
        box.setEscapeMode(c.mode);
        box.lineEdit()->setText(QString::fromLatin1(c.text));
        QSignalSpy closes(&box, &SearchBox::closeClicked);
        QTest::keyClick(box.lineEdit(), Qt::Key_Escape);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.after)) << c.mode << c.text;
        EXPECT_EQ(closes.count(), c.closes) << c.mode << c.text;
    }

    QWidget window;
    auto* box = new SearchBox(&window);
    auto* list = new QListWidget(&window);
    for (int i = 0; i < 30; ++i)
        list->addItem(QString::number(i));
    list->setCurrentRow(0);
    // With false, Return is not passed on to the list. Navigation keys are passed on either way.
    box->setCompanionView(list, false);
    window.resize(200, 200);
    // A layout created with a parent installs itself there, so the pointer need not be kept.
    new QVBoxLayout(&window);
    window.layout()->addWidget(box);
    window.layout()->addWidget(list);
    window.show();
    int activated = 0;
    QObject::connect(list, &QListWidget::itemActivated, [&activated] { ++activated; });
    // Typed into the field, but the list moves: from row 0, two presses lead to row 2.
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 2);
    // Home and End go to the list only with Ctrl, here to the last of 30 rows, 29.
    QTest::keyClick(box->lineEdit(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(list->currentRow(), 29);
    QTest::keyClick(box->lineEdit(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(list->currentRow(), 0);
    box->lineEdit()->setText(QStringLiteral("abc"));
    // Without Ctrl the key belongs to the text: the cursor goes from 3 to 0.
    QTest::keyClick(box->lineEdit(), Qt::Key_Home);
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(activated, 0);
    // The same list again, now with Return passed on, so the next press activates the current row.
    box->setCompanionView(list, true);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(activated, 1);
}

TEST(SearchBox, HintBadgeAndClearAndFocus)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gui.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<gui><messagescheme><item name=\"FindBox\"><description>Find Symbols</description></item>"
               "</messagescheme></gui>");
    // Closing writes out the buffered text before the builder opens the file by its path.
    file.close();
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(path));
    // Has to be in place before the boxes are created, as nothing sets their hints afterwards.
    // Declared after the builder, it is destroyed first, so the global never points to a dead
    // object.
    EntryBuilderGuard guard(&builder);

    EntryKeySink window;
    // The part before the colon matches the item in the scheme, so both boxes get the same hint.
    // With ":flat" the line edit comes without a frame.
    auto* box = new SearchBox(&window, "FindBox:flat", 2);
    auto* forwardBack = new ForwardBackBox(&window, "FindBox");
    auto* other = new QLineEdit(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(box);
    window.layout()->addWidget(forwardBack);
    window.layout()->addWidget(other);
    activateEntryWindow(&window);
    EXPECT_EQ(box->lineEdit()->description(), QStringLiteral("Find Symbols"));
    EXPECT_EQ(forwardBack->lineEdit()->description(), QStringLiteral("Find Symbols"));
    // Focus given to the box ends up in its line edit.
    EXPECT_EQ(box->focusProxy(), box->lineEdit());
    EXPECT_FALSE(box->lineEdit()->hasFrame());

    QSignalSpy badge(box, &SearchBox::badgeClicked);
    box->setBadgeText(QStringLiteral("12"));
    box->grab();
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->badgeRect().center());
    EXPECT_EQ(badge.count(), 1);

    // The one-style badge: both fields take the style; the same again is no change.
    const RezovoLinearGradient warning(3841);
    box->setBadge(QStringLiteral("No match"), warning);
    EXPECT_EQ(box->lineEdit()->badgeFill(), warning);
    EXPECT_EQ(box->lineEdit()->badgeHoverFill(), warning);

    // Moves the focus away first, so that clearAndFocus() has to bring it back.
    other->setFocus();
    box->lineEdit()->setText(QStringLiteral("abc"));
    box->clearAndFocus();
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(box->lineEdit()->hasFocus());
}

TEST(TraceFilterBox, StartsIncludingAndFlips)
{
    TraceFilterBox box;
    EXPECT_TRUE(box.isIncluding());
    // The icon tells the state: the include icon while including, the clear icon after the flip.
    EXPECT_TRUE(iconShowsPixmap(box.flipButton()->icon(), includeFilterIcon()));
    EXPECT_EQ(box.flipButton()->toolTip(), QStringLiteral("Include/Exclude Symbols"));
    EXPECT_EQ(box.flipButton()->size(), QSize(16, 16));
    EXPECT_EQ(box.frameShape(), QFrame::Box);
    EXPECT_EQ(box.focusProxy(), box.lineEdit());
    QSignalSpy flipped(&box, &TraceFilterBox::filterFlipped);
    QSignalSpy badge(&box, &TraceFilterBox::badgeClicked);
    box.flipButton()->click();
    EXPECT_FALSE(box.isIncluding());
    EXPECT_TRUE(iconShowsPixmap(box.flipButton()->icon(), clearIcon()));
    EXPECT_EQ(flipped.count(), 1);
    // Emitted straight from the inner field, which tests the forwarding without painting a badge
    // to click on.
    emit box.lineEdit()->badgeClicked();
    EXPECT_EQ(badge.count(), 1);

    // The plain box frame is drawn in the mid colour.
    box.resize(120, 26);
    const QImage image = box.grab().toImage();
    // In a box of 120 x 26 the corners are (0, 0) and (119, 25).
    EXPECT_EQ(image.pixel(0, 0), box.palette().color(QPalette::Mid).rgb());
    EXPECT_EQ(image.pixel(119, 25), box.palette().color(QPalette::Mid).rgb());
}

TEST(ForwardBackBox, ButtonsSignalsAndBadgeForwarding)
{
    ForwardBackBox box;
    EXPECT_EQ(box.backButton()->objectName(), QStringLiteral("back-toolbutton-no-background"));
    EXPECT_EQ(box.forwardButton()->objectName(), QStringLiteral("forward-toolbutton-no-background"));
    EXPECT_EQ(box.backButton()->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(box.forwardButton()->toolTip(), QStringLiteral("Forward"));
    // The normal state uses the disabled picture, and the Active state, checked next, the coloured
    // one.
    EXPECT_TRUE(iconShowsPixmap(box.backButton()->icon(), previousDisabledIcon()));
    EXPECT_EQ(box.backButton()->icon().pixmap(16, 16, QIcon::Active).toImage().convertToFormat(QImage::Format_ARGB32),
              previousIcon()->toImage().convertToFormat(QImage::Format_ARGB32));
    QSignalSpy forward(&box, &ForwardBackBox::forwardClicked);
    QSignalSpy back(&box, &ForwardBackBox::backClicked);
    // One click back and two forward, so swapped connections would show in the counts.
    box.backButton()->click();
    box.forwardButton()->click();
    box.forwardButton()->click();
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(forward.count(), 2);

    box.setBadge(QStringLiteral("1 of 3"), RezovoLinearGradient(40));
    EXPECT_EQ(box.lineEdit()->badgeHoverFill().code(), 40);
    // Same text and low byte: the hover style stays.
    box.setBadge(QStringLiteral("1 of 3"), RezovoLinearGradient(40), RezovoLinearGradient(41));
    // The low byte of 0xF28 is 0x28 = 40, equal to the current fill, and the text is the same. The
    // call is taken as no change, so the code stays 40 instead of becoming 3880.
    box.setBadge(QStringLiteral("1 of 3"), RezovoLinearGradient(0xF28));
    EXPECT_EQ(box.lineEdit()->badgeFill().code(), 40);
    box.setBadgeText(QStringLiteral("Working"));
    EXPECT_EQ(box.lineEdit()->badgeText(), QStringLiteral("Working"));
    box.setDescription(QStringLiteral("Address"));
    EXPECT_EQ(box.lineEdit()->description(), QStringLiteral("Address"));
}

// The rows are alpha 0, title 1, separator 2 and beta 3. Clicks and arrow keys must both leave
// rows 1 and 2 unselected.
TEST(ListBoxTitle, TitleAndSeparatorRowsCannotBeSelected)
{
    QWidget window;
    auto* list = new Q3ListBox(&window);
    list->resize(200, 200);
    // An item created with a list appends itself and then belongs to that list.
    new Q3ListBoxText(list, QStringLiteral("alpha"));
    auto* title = new ListBoxTitle(list, QStringLiteral("Group"));
    auto* separator = new ListBoxSeparator(list);
    new Q3ListBoxText(list, QStringLiteral("beta"));
    window.show();

    // The title is 20 pixels wider than a plain row with the same text.
    EXPECT_EQ(title->width(list), Q3ListBoxText(QStringLiteral("Group")).width(list) + 20);
    EXPECT_TRUE(separator->text().isEmpty());
    EXPECT_FALSE(title->isSelectable());
    EXPECT_FALSE(separator->isSelectable());
    // itemRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(title).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(separator).center());
    EXPECT_FALSE(list->isSelected(title));
    EXPECT_FALSE(list->isSelected(separator));
    // From row 0, two Down presses have to deal with the title and the separator.
    list->setCurrentItem(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_FALSE(list->isSelected(title));
    EXPECT_FALSE(list->isSelected(separator));

    // The separator line sits at half the row's height in the mid colour.
    const QRect r = list->itemRect(separator);
    const QImage image = list->viewport()->grab().toImage();
    // For a row 10 pixels high the line is 5 below its top.
    EXPECT_EQ(image.pixel(r.center().x(), r.top() + r.height() / 2), list->palette().color(QPalette::Mid).rgb());

    ListBoxSeparator loose;
    EXPECT_EQ(loose.listBox(), nullptr);
    list->insertItem(&loose, 0);
    EXPECT_EQ(list->item(0), &loose);
    // The list deletes the items it holds, and this one lives on the stack, so it is taken out
    // again.
    list->takeItem(0);

    QListWidget widget;
    auto* qt4 = new ListBoxTitleQt4(&widget, QStringLiteral("Devices"));
    EXPECT_EQ(widget.count(), 1);
    // Without flags the item can be neither selected nor enabled.
    EXPECT_EQ(qt4->flags(), Qt::NoItemFlags);
    EXPECT_EQ(qt4->textAlignment(), int(Qt::AlignCenter));
    // 75 is the value of QFont::Bold on the weight scale of Qt 5.
    EXPECT_EQ(qt4->font().weight(), 75);
}
