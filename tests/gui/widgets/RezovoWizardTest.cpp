// The wizard base: page moves that skip pages that are not appropriate, the
// buttons each page's flags give, the arrow keys, and pages that go away.

#include "gui/widgets/RezovoWizard.h"
#include "qtx/q3/Q3Accel.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// These tests fill a wizard with plain labels and then drive it by calls, clicks and keys,
// checking the visible page, the buttons and the selected signal. WizardPages creates the labels,
// hands them to the wizard in index order and keeps the pointers, so a test can compare
// visibleWidget() with pages.at(n) by address. Flags such as appropriate, back, next and finish
// are set per page, and the tests expect the buttons and the Alt+arrow items to follow at once.
// Some tests set flags before show(), which puts up the first page, and others change them on the
// page in view.
struct WizardPages {
    explicit WizardPages(RezovoWizard& wizard, int count)
    {
        // The index goes into both strings, so index 1 gives the label "page 1" under "Title 1".
        // The tests rely on these exact titles.
        for (int index = 0; index < count; ++index) {
            auto* page = new QLabel(QStringLiteral("page %1").arg(index));
            pages << page;
            wizard.addPage(page, QStringLiteral("Title %1").arg(index));
        }
    }
    // Plain pointers in the order of creation. Nothing updates this list when the wizard drops or
    // gains a page, so its indexes match the wizard's only until a test inserts or removes one.
    QList<QWidget*> pages;
};

} // namespace

TEST(RezovoWizard, WidgetsAndOnePage)
{
    RezovoWizard wizard(nullptr, "wizard", true);
    EXPECT_NE(wizard.findChild<QWidget*>(QStringLiteral("wizard-widget-stack")), nullptr);
    EXPECT_EQ(wizard.titleLabel()->objectName(), QStringLiteral("wizard-title-label"));
    EXPECT_EQ(wizard.headerBackButton()->objectName(), QStringLiteral("wizard-back-no-background"));
    EXPECT_TRUE(wizard.headerBackButton()->autoRaise());
    EXPECT_EQ(wizard.backButton()->text(), QStringLiteral("Back"));
    EXPECT_EQ(wizard.nextButton()->objectName(), QStringLiteral("wizard-next"));
    EXPECT_TRUE(wizard.nextButton()->isDefault());
    EXPECT_EQ(wizard.finishButton()->objectName(), QStringLiteral("wizard-finish"));
    EXPECT_EQ(wizard.cancelButton()->objectName(), QStringLiteral("wizard-cancel"));
    EXPECT_EQ(wizard.arrowAccel()->objectName(), QStringLiteral("arrow-key accel"));
    // The items are looked up by the ids the wizard hands out, so the test does not depend on the
    // order in which they were added.
    EXPECT_EQ(wizard.arrowAccel()->key(wizard.backAccelId()), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(wizard.arrowAccel()->key(wizard.nextAccelId()), QKeySequence(Qt::ALT | Qt::Key_Right));

    WizardPages pages(wizard, 1);
    // The spy must exist before show(), because showing the wizard is what emits selected for page
    // 0.
    QSignalSpy selected(&wizard, &RezovoWizard::selected);
    wizard.show();
    // An assertion that ends the test, since at(0) on the next line needs an entry.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("Title 0"));
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(0));
    EXPECT_EQ(wizard.titleLabel()->text(), QStringLiteral("Title 0"));
    // The Back button, the header arrow and the Alt+Left item are three ways to one move, so on
    // the first page all three must be off.
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    EXPECT_FALSE(wizard.headerBackButton()->isEnabled());
    EXPECT_FALSE(wizard.arrowAccel()->isItemEnabled(wizard.backAccelId()));
    // The only page is the last: Finish instead of Next.
    EXPECT_FALSE(wizard.nextButton()->isVisibleTo(&wizard));
    // isVisibleTo(&wizard) asks whether the button is hidden within the wizard and does not depend
    // on the window being on screen.
    EXPECT_TRUE(wizard.finishButton()->isVisibleTo(&wizard));
    // On a lone page both calls stay put. show() gave one signal and next() gives the second by
    // showing the page again, while back() finds nothing before it and emits none, hence the count
    // of 2 below.
    wizard.next();
    wizard.back();
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(0));
    EXPECT_EQ(selected.count(), 2);
    // A widget that is not a page: an empty title, nothing else changes.
    QLabel stranger;
    wizard.showPage(&stranger);
    EXPECT_EQ(selected.last().at(0).toString(), QString());
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(0));
    // A widget the wizard does not know counts as appropriate, so true is the answer without a
    // flag.
    EXPECT_TRUE(wizard.appropriate(&stranger));
    // With one page the only valid index is 0. The indexes on either side give null instead of
    // reading outside the list.
    EXPECT_EQ(wizard.page(-1), nullptr);
    EXPECT_EQ(wizard.page(1), nullptr);
}

TEST(RezovoWizard, NotAppropriatePagesAreSkipped)
{
    RezovoWizard wizard;
    WizardPages pages(wizard, 3);
    // The flag is set before show(), so the first move already has to step over page 1.
    wizard.setAppropriate(pages.pages.at(1), false);
    wizard.show();
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(0));
    // Page 0 still has an appropriate page after it, page 2, so it offers Next although its direct
    // neighbour is skipped.
    EXPECT_TRUE(wizard.nextButton()->isVisibleTo(&wizard));
    EXPECT_FALSE(wizard.finishButton()->isVisibleTo(&wizard));
    wizard.next();
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(2));
    EXPECT_TRUE(wizard.backButton()->isEnabled());
    wizard.resize(480, 300);
    gui::saveScreenshot(&wizard);
    // Next on the last page shows it again.
    QSignalSpy selected(&wizard, &RezovoWizard::selected);
    wizard.next();
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(2));
    // The spy was made after the first move, so this single entry is the repeated last page.
    EXPECT_EQ(selected.count(), 1);
    // Skipping works backwards as well: from index 2 past 1 to 0.
    wizard.back();
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(0));
    // The titles list the skipped page too. Being not appropriate hides a page from the moves but
    // does not take it out of the wizard.
    EXPECT_EQ(wizard.pageTitles(),
              QStringList({QStringLiteral("Title 0"), QStringLiteral("Title 1"), QStringLiteral("Title 2")}));
}

TEST(RezovoWizard, FinishBeforeANotAppropriateLastPage)
{
    RezovoWizard wizard;
    WizardPages pages(wizard, 3);
    // With page 2 out of reach, page 1 is the last one a user can get to and has to offer Finish.
    wizard.setAppropriate(pages.pages.at(2), false);
    wizard.show();
    wizard.next();
    ASSERT_EQ(wizard.visibleWidget(), pages.pages.at(1));
    EXPECT_FALSE(wizard.nextButton()->isVisibleTo(&wizard));
    EXPECT_TRUE(wizard.finishButton()->isVisibleTo(&wizard));
    // Made appropriate, the page offers Next again.
    wizard.setAppropriate(pages.pages.at(2), true);
    // The flag changed on page 2 while page 1 is in view, so the buttons must be worked out again
    // without a page move.
    EXPECT_TRUE(wizard.nextButton()->isVisibleTo(&wizard));
    EXPECT_FALSE(wizard.finishButton()->isVisibleTo(&wizard));
    // A finish flag shows Finish, enabled.
    wizard.setFinishEnabled(pages.pages.at(1), true);
    EXPECT_TRUE(wizard.finishButton()->isVisibleTo(&wizard));
    EXPECT_TRUE(wizard.finishButton()->isEnabled());
    // Disabling Next has to switch off the Alt+Right item as well, or the key would still leave
    // the page.
    wizard.setNextEnabled(pages.pages.at(1), false);
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    EXPECT_FALSE(wizard.arrowAccel()->isItemEnabled(wizard.nextAccelId()));
}

TEST(RezovoWizard, ArrowKeysFollowBackAndNext)
{
    RezovoWizard wizard;
    WizardPages pages(wizard, 3);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    // The key clicks below are meant for the active window, so the test ends here if the wizard
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    QTest::keyClick(&wizard, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(1));
    QTest::keyClick(&wizard, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(2));
    QTest::keyClick(&wizard, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(1));
    // Back disabled on the page: Alt+Left with it.
    wizard.setBackEnabled(pages.pages.at(1), false);
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    EXPECT_FALSE(wizard.arrowAccel()->isItemEnabled(wizard.backAccelId()));
    // The disabled item must swallow the move: page 1 stays, although page 0 would be a valid
    // target.
    QTest::keyClick(&wizard, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(1));
    wizard.setBackEnabled(pages.pages.at(1), true);
    EXPECT_TRUE(wizard.arrowAccel()->isItemEnabled(wizard.backAccelId()));
    // The header arrow goes back too.
    wizard.headerBackButton()->click();
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(0));
}

TEST(RezovoWizard, PagesAreInsertedAndRemoved)
{
    RezovoWizard wizard;
    WizardPages pages(wizard, 2);
    auto* inserted = new QLabel(QStringLiteral("inserted"));
    // Index 1 puts the page between Title 0 and Title 1 and moves the latter to index 2.
    wizard.insertPage(inserted, QStringLiteral("Inserted"), 1);
    auto* appended = new QLabel(QStringLiteral("appended"));
    // An index past the end appends. Three pages are present by now, so 99 lands at index 3.
    wizard.insertPage(appended, QStringLiteral("Appended"), 99);
    EXPECT_EQ(wizard.pageTitles(), QStringList({QStringLiteral("Title 0"), QStringLiteral("Inserted"),
                                                QStringLiteral("Title 1"), QStringLiteral("Appended")}));
    // A page added twice stays once.
    wizard.addPage(inserted, QStringLiteral("Again"));
    // Two pages from the helper and two inserted make 4. The repeated addPage adds no entry.
    EXPECT_EQ(wizard.pageCount(), 4);

    wizard.show();
    wizard.showPage(pages.pages.at(1));
    // Removing the page in view, at index 2, falls back to the one before it, Inserted at index 1.
    wizard.removePage(pages.pages.at(1));
    EXPECT_EQ(wizard.visibleWidget(), inserted);
    EXPECT_EQ(wizard.currentPage()->title, QStringLiteral("Inserted"));
    // A deleted page widget leaves the page list.
    delete appended;
    // Four pages less the removed one and the deleted one leave 2.
    EXPECT_EQ(wizard.pageCount(), 2);
    // This time the deleted widget is the page in view, so the wizard must let go of the pointer
    // and show page 0 instead.
    delete inserted;
    EXPECT_EQ(wizard.pageCount(), 1);
    EXPECT_EQ(wizard.visibleWidget(), pages.pages.at(0));
    EXPECT_EQ(wizard.currentPage()->title, QStringLiteral("Title 0"));
}
