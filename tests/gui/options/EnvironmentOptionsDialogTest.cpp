// The paged dialog base and the options dialog: page buttons and selection,
// pages that build late or refuse to be left, the search filter, the
// remembered geometry and which acceptors write on OK.

#include "tests/gui/core/SettingsTestSupport.h"

#include "GuiTestSupport.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/options/EditorColorSchemeOptions.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/options/EnvironmentPropertyOptionsWidget.h"
#include "gui/options/KeyboardShortcutsWidget.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "qtx/Settings.h"
#include "qtx/q3/Q3ListView.h"
#include "qtx/q3/Q3WidgetStack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// A page that builds late, may refuse to be left and filters by search text.
class OptionsTestPage : public QWidget, public WidgetInitializer, public EnvironmentOptionsPageFilterInterface {
public:
    // The page starts unbuilt and leavable. It records what the dialog asks of it and does nothing
    // else, so the tests read its fields instead of looking at any drawing.
    explicit OptionsTestPage(QWidget* parent = nullptr) : QWidget(parent) {}
    void initializeWidget() override { ++initializeCount; }
    bool canLeavePage() override { return leavable; }
    // Empty texts are kept too, so the list shows how often the dialog filtered the page as well
    // as what it passed.
    void setFilter(const QString& text) override { filters << text; }

    int initializeCount = 0;
    bool leavable = true;
    QStringList filters;
};

// Acceptors that note the order in which they were asked to write.
class OptionsTestAcceptor : public QWidget, public PropertyAcceptorInterface {
public:
    // The log is shared between acceptors and not owned here; it has to outlive every acceptor
    // that writes to it.
    OptionsTestAcceptor(const QString& acceptorName, QStringList* callLog, QWidget* parent)
        : QWidget(parent), name(acceptorName), log(callLog)
    {
    }
    // The name is logged before the victim goes, so the log proves that this acceptor ran even
    // when it removes another one. Deleting a null victim does nothing.
    void acceptValue() override
    {
        log->append(name);
        delete victim;
    }

    QString name;
    QStringList* log;
    // A QPointer becomes null once its object is destroyed, so a second acceptValue() call would
    // not delete the victim twice.
    QPointer<QObject> victim;
};

// A list row that is also an acceptor, so the dialog is tested on acceptors inside a list view and
// not just on child widgets. The first constructor makes a top-level row, the second one a row
// nested under another.
class OptionsTestItem : public Q3ListViewItem, public PropertyAcceptorInterface {
public:
    OptionsTestItem(Q3ListView* listView, const QString& itemName, QStringList* callLog)
        : Q3ListViewItem(listView, itemName), name(itemName), log(callLog)
    {
    }
    OptionsTestItem(Q3ListViewItem* parent, const QString& itemName, QStringList* callLog)
        : Q3ListViewItem(parent, itemName), name(itemName), log(callLog)
    {
    }
    void acceptValue() override { log->append(name); }

    QString name;
    QStringList* log;
};

// Builds a dialog with the pages One, Two and Three, in that order, and leaves all of them
// unselected. The caller owns the dialog; the pointers appended to pages belong to its widget
// stack and die with it, so pages[0] is One only as long as the dialog lives.
PageDialog* makePageDialog(int orientation, QList<OptionsTestPage*>& pages)
{
    auto* dialog = new PageDialog(nullptr, "test", orientation, false, false, nullptr, QSize(400, 300));
    for (const char* name : {"One", "Two", "Three"}) {
        auto* page = new OptionsTestPage(dialog->widgetStack());
        pages.append(page);
        dialog->addPage(QString::fromLatin1(name), page);
    }
    return dialog;
}

} // namespace

TEST(PageDialog, ButtonsFollowTheOrientation)
{
    // Orientation 1 stacks the buttons in a column left of the pages, 2 lines them up in a row
    // above the pages. Everything outside the if holds for both.
    for (int orientation : {1, 2}) {
        QList<OptionsTestPage*> pages;
        std::unique_ptr<PageDialog> dialog(makePageDialog(orientation, pages));
        // The geometry checks below compare laid-out positions, which the widgets get only once
        // the dialog is shown.
        dialog->show();
        RezovoFrame* frame = dialog->pageButtonFrame();
        EXPECT_EQ(frame->objectName(), QStringLiteral("environment-options-button-frame"));
        QAbstractButton* one = dialog->pageButton(QStringLiteral("One"));
        QAbstractButton* two = dialog->pageButton(QStringLiteral("Two"));
        ASSERT_TRUE(one && two);
        // The button shows the name with two blanks on either side, while pageButton() and
        // pageNames() use the bare name.
        EXPECT_EQ(one->text(), QStringLiteral("  One  "));
        EXPECT_TRUE(one->isCheckable());
        EXPECT_EQ(dialog->pageNames(), QStringList({"One", "Two", "Three"}));
        if (orientation == 1) {
            EXPECT_LT(frame->geometry().right(), dialog->widgetStack()->geometry().left());
            EXPECT_LT(one->geometry().bottom(), two->geometry().top());
        } else {
            EXPECT_LT(frame->geometry().bottom(), dialog->widgetStack()->geometry().top());
            EXPECT_LT(one->geometry().right(), two->geometry().left());
            // The height is checked for the row only; a column button has no such minimum here.
            EXPECT_GE(one->height(), 50);
        }
        QPushButton* ok = dialog->button(1);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        // findChildren() searches the whole tree, so a count of one means two things: the dialog
        // has OK as its sole push button, and the three page buttons are of another button class.
        EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), 1);

        // Nothing is current until a page is selected.
        EXPECT_EQ(dialog->currentButton(), nullptr);
        EXPECT_TRUE(dialog->currentPageName().isEmpty());
        // Hiding the buttons hides the whole frame around them, so no empty strip is left beside
        // the pages.
        dialog->hideButtons();
        EXPECT_FALSE(frame->isVisible());
    }
}

// Goes through the two ways to change the page, a click on a button and selectPage() with a name,
// and checks that the button state, the current name and the visible widget agree after each.
TEST(PageDialog, SelectingPages)
{
    QList<OptionsTestPage*> pages;
    std::unique_ptr<PageDialog> dialog(makePageDialog(1, pages));
    dialog->show();
    QAbstractButton* one = dialog->pageButton(QStringLiteral("One"));
    QAbstractButton* two = dialog->pageButton(QStringLiteral("Two"));

    // A button's own text, spaces and all, selects its page.
    QTest::mouseClick(two, Qt::LeftButton);
    EXPECT_EQ(dialog->currentPageName(), QStringLiteral("Two"));
    EXPECT_EQ(dialog->widgetStack()->visibleWidget(), pages[1]);
    EXPECT_TRUE(two->isChecked());
    // Blanks and tabs around a name are ignored, so "  One \t" finds the page One. That is what
    // lets a padded button text serve as a page name.
    dialog->selectPage(QStringLiteral("  One \t"));
    EXPECT_EQ(dialog->currentButton(), one);
    EXPECT_TRUE(one->isChecked());
    EXPECT_FALSE(two->isChecked());

    // Clicking the current page's button leaves it checked.
    QTest::mouseClick(one, Qt::LeftButton);
    // A click on a checkable button would normally toggle it off, which would leave the visible
    // page without a checked button.
    EXPECT_TRUE(one->isChecked());
    EXPECT_EQ(dialog->currentPageName(), QStringLiteral("One"));

    // Each page builds once, on its first showing.
    dialog->selectPage(QStringLiteral("Two"));
    dialog->selectPage(QStringLiteral("One"));
    // One has been selected by name, clicked and selected again by now, yet it was built once.
    // Three has never been shown and so must not have been built at all.
    EXPECT_EQ(pages[0]->initializeCount, 1);
    EXPECT_EQ(pages[1]->initializeCount, 1);
    EXPECT_EQ(pages[2]->initializeCount, 0);
    // The page's own initializeWidget() only counts, so this flag has to be set by the code that
    // calls it.
    EXPECT_TRUE(pages[0]->initialized);

    // An unknown name unchecks the current button and shows nothing new.
    dialog->selectPage(QStringLiteral("Nine"));
    // The button state and the page part ways here: One loses its check mark but stays the current
    // page and stays visible. Code that needs the current page should therefore not look for a
    // checked button.
    EXPECT_FALSE(one->isChecked());
    EXPECT_EQ(dialog->currentPageName(), QStringLiteral("One"));
    EXPECT_EQ(dialog->widgetStack()->visibleWidget(), pages[0]);
    // Inner blanks are not the same name.
    dialog->selectPage(QStringLiteral("T wo"));
    EXPECT_EQ(dialog->currentPageName(), QStringLiteral("One"));
}

// A page can veto three things: a switch to another page, OK and cancel. Each is tried while the
// page refuses, then OK is tried again once it agrees.
TEST(PageDialog, APageThatRefusesKeepsTheDialog)
{
    QList<OptionsTestPage*> pages;
    std::unique_ptr<PageDialog> dialog(makePageDialog(1, pages));
    dialog->show();
    dialog->selectPage(QStringLiteral("One"));
    pages[0]->leavable = false;
    EXPECT_FALSE(dialog->canLeaveCurrentPage());

    QAbstractButton* two = dialog->pageButton(QStringLiteral("Two"));
    QTest::mouseClick(two, Qt::LeftButton);
    // A click normally checks a checkable button, so a refused switch must also leave the clicked
    // button unchecked.
    EXPECT_FALSE(two->isChecked());
    EXPECT_EQ(dialog->currentPageName(), QStringLiteral("One"));
    // The veto comes before the target page is touched: Two is not even built.
    EXPECT_EQ(pages[1]->initializeCount, 0);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    // Cancelling asks the page as well, so a refusing page keeps the dialog open whichever way the
    // user tries to close it.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());

    pages[0]->leavable = true;
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    // The refused reject() before must not have left its own result behind.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // A plain page can always be left.
    PageDialog plain(nullptr, "test", 1, false, false, nullptr, QSize(200, 200));
    // With no page selected there is nothing to ask, and the answer is yes.
    EXPECT_TRUE(plain.canLeaveCurrentPage());
    // A QLabel does not implement WidgetInitializer, so the dialog has to cope with pages that
    // offer no canLeavePage().
    plain.addPage(QStringLiteral("Plain"), new QLabel(plain.widgetStack()));
    plain.selectPage(QStringLiteral("Plain"));
    EXPECT_TRUE(plain.canLeaveCurrentPage());
}

// The first dialog starts at its default place, is moved and accepted; the second must open where
// the first one was left.
TEST_F(SettingsTest, OptionsDialogFrameAndGeometry)
{
    // Only a pointer to the settings is published, so they are declared before the dialogs and
    // outlive them.
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    const QString key = QStringLiteral("Environment/Environment Options Dialog/Geometry");
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // The false keeps the dialog from adding its standard pages, which is why pageNames() is
        // empty further down.
        EnvironmentOptionsDialog dialog(nullptr, false);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("$ide_environment_options_dialog"));
        EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral(" - Options")));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.orientation(), 1);
        EXPECT_EQ(dialog.geometry().size(), QSize(600, 500));
        // With nothing stored, the dialog is centred on the available desktop. One pixel of
        // difference is allowed because halving an odd width or height rounds.
        EXPECT_LE(qAbs(dialog.geometry().center().x() - desktop.center().x()), 1);
        EXPECT_LE(qAbs(dialog.geometry().center().y() - desktop.center().y()), 1);
        EXPECT_TRUE(dialog.pageNames().isEmpty());

        QFrame* header = dialog.headerFrame();
        ASSERT_NE(header->findChild<QLabel*>(), nullptr);
        EXPECT_EQ(header->findChild<QLabel*>()->text(), QStringLiteral("Environment Options"));
        EXPECT_EQ(dialog.searchBox()->parentWidget(), header);
        EXPECT_EQ(dialog.searchBox()->width(), 150);
        EXPECT_EQ(dialog.searchBox()->lineEdit()->badgeText(), QStringLiteral("Search"));

        dialog.show();
        // The move comes after show(), so the stored geometry can only be the one the dialog had
        // when it was closed.
        dialog.setGeometry(30, 40, 640, 520);
        dialog.accept();
    }
    // The geometry is stored as text in the order left, top, width, height.
    EXPECT_EQ(settings.store(1)->value(key, QString()), QStringLiteral("30,40,640,520"));
    EnvironmentOptionsDialog again(nullptr, false);
    EXPECT_EQ(again.geometry(), QRect(30, 40, 640, 520));
}

TEST(EnvironmentOptionsDialog, FilterReachesTheVisiblePage)
{
    EnvironmentOptionsDialog dialog(nullptr, false);
    auto* first = new OptionsTestPage(dialog.widgetStack());
    auto* second = new OptionsTestPage(dialog.widgetStack());
    dialog.addPage(QStringLiteral("First"), first);
    dialog.addPage(QStringLiteral("Second"), second);
    dialog.selectPage(QStringLiteral("First"));
    // Selecting a page hands it the current search text at once, even when the box is still empty.
    EXPECT_EQ(first->filters, QStringList({QString()}));

    QTest::keyClicks(dialog.searchBox()->lineEdit(), QStringLiteral("ab"));
    // Each key stroke filters again with the whole text so far: first "a", then "ab".
    EXPECT_EQ(first->filters, QStringList({QString(), "a", "ab"}));
    EXPECT_TRUE(second->filters.isEmpty());
    // A page is filtered again whenever it is selected.
    dialog.selectPage(QStringLiteral("Second"));
    // The second page gets just the text as it stands now. It saw neither the empty text nor "a",
    // because it was not the visible page at the time.
    EXPECT_EQ(second->filters, QStringList({"ab"}));
}

// Runs one dialog through three closings: a cancel, an OK that the page refuses and an OK that
// goes through. Only the last may reach the acceptors, and only those below this dialog.
TEST(EnvironmentOptionsDialog, OnlyItsOwnAcceptorsWriteOnOk)
{
    QStringList log;
    // Another dialog's pending edits are not this dialog's to write.
    QWidget elsewhere;
    OptionsTestAcceptor foreign(QStringLiteral("foreign"), &log, &elsewhere);

    EnvironmentOptionsDialog dialog(nullptr, false);
    auto* page = new OptionsTestPage(dialog.widgetStack());
    dialog.addPage(QStringLiteral("Page"), page);
    auto* view = new Q3ListView(page);
    view->addColumn(QStringLiteral("Name"));
    auto* parent = new OptionsTestItem(view, QStringLiteral("parent"), &log);
    // The nested row makes the search for acceptors go below the top level of the list view, and
    // gives the order check a parent and a child.
    new OptionsTestItem(parent, QStringLiteral("child"), &log);
    new OptionsTestItem(view, QStringLiteral("sibling"), &log);
    new OptionsTestAcceptor(QStringLiteral("widget"), &log, page);

    dialog.show();
    dialog.selectPage(QStringLiteral("Page"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(log.isEmpty());
    // The page is remembered on a cancel too; only the values are dropped.
    EXPECT_EQ(lastEnvironmentOptionsPage, QStringLiteral("Page"));

    dialog.show();
    page->leavable = false;
    // The page is asked before any acceptor writes, so a refused OK leaves no half-written
    // settings.
    dialog.button(1)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(log.isEmpty());

    page->leavable = true;
    dialog.button(1)->click();
    EXPECT_FALSE(dialog.isVisible());
    const int parentAt = log.indexOf(QStringLiteral("parent"));
    // A child row writes before its parent. indexOf() returns -1 for a name that is not there,
    // which would also be less than parentAt, so the count of four on the next line belongs to
    // this check.
    EXPECT_LT(log.indexOf(QStringLiteral("child")), parentAt);
    EXPECT_EQ(log.count(), 4) << log.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("foreign")));
    // The four are the rows parent, child and sibling plus the widget on the page. The page itself
    // is no acceptor.
    EXPECT_EQ(dialog.acceptors().size(), 4);
}

TEST(EnvironmentOptionsDialog, AnAcceptorDeletedByAnotherIsSkipped)
{
    QStringList log;
    EnvironmentOptionsDialog dialog(nullptr, false);
    auto* page = new QWidget(dialog.widgetStack());
    dialog.addPage(QStringLiteral("Page"), page);
    auto* first = new OptionsTestAcceptor(QStringLiteral("first"), &log, page);
    // The first acceptor deletes the second in the middle of the writing pass, after the pass has
    // already begun with both present.
    first->victim = new OptionsTestAcceptor(QStringLiteral("second"), &log, page);
    // Here update() runs the writing pass by itself, without closing the dialog.
    dialog.update();
    EXPECT_EQ(log, QStringList({"first"}));
    // The deleted acceptor still counts in the list, so the list may hold dead entries and each
    // entry has to be checked just before it is called.
    EXPECT_EQ(dialog.acceptors().size(), 2);
}

TEST(EnvironmentOptionsDialog, LastPageIsShownNextTime)
{
    // The remembered page is a global that outlives a dialog, so it is cleared here and again at
    // the end to keep the tests independent of their order.
    lastEnvironmentOptionsPage.clear();
    const QString appearance = QStringLiteral("Environment/Appearance");
    {
        EnvironmentOptionsDialog dialog(nullptr, false);
        dialog.addPage(QStringLiteral("Other"), new QWidget(dialog.widgetStack()));
        dialog.addPage(appearance, new QWidget(dialog.widgetStack()));
        // Nothing recorded yet: no page is selected.
        showLastEnvironmentOptionsPage(&dialog);
        EXPECT_EQ(dialog.currentButton(), nullptr);
        // This selects the page named "Environment/Appearance" whether or not a last page is
        // recorded.
        showAppearancePage(&dialog);
        EXPECT_EQ(dialog.currentPageName(), appearance);
        dialog.selectPage(QStringLiteral("Other"));
        dialog.reject();
    }
    EXPECT_EQ(lastEnvironmentOptionsPage, QStringLiteral("Other"));
    // The derived dialog reads the same record that the base dialog wrote.
    QuandrelEnvironmentOptionsDialog dialog(nullptr, false);
    dialog.addPage(QStringLiteral("Other"), new QWidget(dialog.widgetStack()));
    showLastEnvironmentOptionsPage(&dialog);
    EXPECT_EQ(dialog.currentPageName(), QStringLiteral("Other"));
    lastEnvironmentOptionsPage.clear();
}

namespace {

// Counts the settings a page shows at the moment. The iterator visits every item on every level,
// hidden ones included; group headings drop out because they are not PropertyListViewItem objects.
// isHidden() tells only about the item itself, not about a hidden parent.
int shownPropertyRows(EnvironmentPropertyOptionsWidget* page)
{
    int rows = 0;
    for (QTreeWidgetItemIterator it(page->grid()); *it; ++it) {
        if (dynamic_cast<PropertyListViewItem*>(*it) && !(*it)->isHidden())
            ++rows;
    }
    return rows;
}

// Defines one setting on alpha, two on Zeta, one on Beta and one on the internal page. "Tab"
// occurs in the titles of alpha, of one Zeta row and of the internal one, and nowhere on Beta,
// which the searches below rely on.
void defineOptionsTestSettings(EnvironmentSettings& settings)
{
    QDomDocument document;
    // ASSERT_TRUE returns from this helper only; the calling test goes on without the definitions.
    ASSERT_TRUE(document.setContent(QStringLiteral(R"xml(<config>
  <environment-setting name="Lower/Tab Width" type="integer" page="alpha" title="Tab width"/>
  <environment-setting name="Upper/Tab Mode" type="boolean" page="Zeta" title="Tab mode"/>
  <environment-setting name="Upper/Font" type="string" page="Zeta" title="Font"/>
  <environment-setting name="Middle/Colour" type="string" page="Beta" title="Colour" default-value="red"/>
  <environment-setting name="Hidden/Thing" type="string" page="(Internal)" title="Tab hidden"/>
</config>)xml")));
    settings.readSettingDefinitions(document);
}

} // namespace

TEST_F(SettingsTest, OptionsDialogPagesAndSearch)
{
    {
        // No shown settings: only the keyboard and colour-scheme pages.
        EnvironmentSettings empty(false);
        setEnvironmentSettings(&empty);
        EnvironmentOptionsDialog dialog;
        EXPECT_EQ(dialog.pageNames(), QStringList({"Keyboard", "Color Schemes"}));
        // The published pointer is taken back before the settings it points to go out of scope.
        setEnvironmentSettings(nullptr);
    }
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    defineOptionsTestSettings(settings);

    QStringList expected = settings.pages().keys();
    // QString compares by character code, so upper case sorts before lower case: Beta, Zeta,
    // alpha. The two fixed pages are appended after the sort and stay last whatever the others are
    // called.
    std::sort(expected.begin(), expected.end());
    expected << QStringLiteral("Keyboard") << QStringLiteral("Color Schemes");
    // The derived dialog must offer the same pages as the base dialog above.
    QuandrelEnvironmentOptionsDialog dialog;
    EXPECT_EQ(dialog.pageNames(), expected);
    // Case-sensitive order; internal pages are not shown.
    EXPECT_LT(dialog.pageNames().indexOf(QStringLiteral("Zeta")), dialog.pageNames().indexOf(QStringLiteral("alpha")));
    EXPECT_FALSE(dialog.pageNames().contains(QStringLiteral("(Internal)")));
    EXPECT_FALSE(dialog.pageNames().contains(QString()));
    EXPECT_TRUE(dynamic_cast<KeyboardShortcutsWidget*>(dialog.page(QStringLiteral("Keyboard"))));
    EXPECT_TRUE(dynamic_cast<EditorColorSchemeOptions*>(dialog.page(QStringLiteral("Color Schemes"))));

    auto* zeta = qobject_cast<EnvironmentPropertyOptionsWidget*>(dialog.page(QStringLiteral("Zeta")));
    auto* alpha = qobject_cast<EnvironmentPropertyOptionsWidget*>(dialog.page(QStringLiteral("alpha")));
    auto* beta = qobject_cast<EnvironmentPropertyOptionsWidget*>(dialog.page(QStringLiteral("Beta")));
    // The row counts below dereference all three pointers, so the test has to stop here if one is
    // null.
    ASSERT_TRUE(zeta && alpha && beta);
    EXPECT_EQ(shownPropertyRows(zeta), 2);

    // Every settings page narrows at once, the visible one or not.
    dialog.show();
    // Beta is the visible page, which makes Zeta and alpha the hidden ones that must narrow as
    // well.
    dialog.selectPage(QStringLiteral("Beta"));
    // The grid fits its columns in a deferred layout pass.
    QTest::qWait(100);
    gui::saveScreenshot(&dialog);
    // The search ignores case. "TAB" keeps "Tab mode" on Zeta but not "Font", keeps "Tab width" on
    // alpha, and empties Beta, whose only row is "Colour" with the value "red".
    QTest::keyClicks(dialog.searchBox()->lineEdit(), QStringLiteral("TAB"));
    EXPECT_EQ(shownPropertyRows(zeta), 1);
    EXPECT_EQ(shownPropertyRows(alpha), 1);
    EXPECT_EQ(shownPropertyRows(beta), 0);
    // Clearing the box brings the rows back on visible and hidden pages alike.
    dialog.searchBox()->lineEdit()->clear();
    EXPECT_EQ(shownPropertyRows(zeta), 2);
    EXPECT_EQ(shownPropertyRows(beta), 1);
}

// By keyboard: the search box has the focus; Return there goes to the first
// match (on the next page that has one when the page in view has none), not
// to OK; Return on the row opens its editor. A cancel of the unmoved dialog
// stores no geometry.
TEST_F(SettingsTest, OptionsDialogSearchReturnGoesToTheFirstMatchAndItsEditor)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    defineOptionsTestSettings(settings);
    // Taken before the dialog exists, so that any key the dialog adds shows up in the comparison
    // at the end.
    const QStringList keysBefore = settings.store(1)->allEntries().keys();
    EnvironmentOptionsDialog dialog;
    // Beta has no match for "tab", so Return has to move on to another page.
    dialog.selectPage(QStringLiteral("Beta"));
    dialog.show();
    // QApplication::focusWidget() is null as long as no window of the program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.searchBox()->lineEdit());

    QTest::keyClicks(dialog.searchBox()->lineEdit(), QStringLiteral("tab"));
    QTest::keyClick(dialog.searchBox()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // In page order Zeta comes after Beta and before alpha, so it is the next page with a match.
    EXPECT_EQ(dialog.currentPageName(), QStringLiteral("Zeta"));
    auto* zeta = qobject_cast<EnvironmentPropertyOptionsWidget*>(dialog.page(QStringLiteral("Zeta")));
    ASSERT_NE(zeta->grid()->currentPropertyItem(), nullptr);
    EXPECT_EQ(zeta->grid()->currentPropertyItem()->text(0), QStringLiteral("Tab mode"));
    EXPECT_EQ(QApplication::focusWidget(), zeta->grid());

    QString editor;
    // The editor is modal and runs its own event loop, so the key press that opens it returns only
    // after it has closed. The keys for the editor must therefore be queued beforehand; the timer
    // fires inside that loop.
    QTimer::singleShot(0, [&editor] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        editor = QString::fromLatin1(modal->metaObject()->className());
        // Down moves to the other choice and Return accepts it. The keys go to the focused widget,
        // as they would from a real keyboard.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Down);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(zeta->grid(), Qt::Key_Return);
    // A boolean setting is edited as a list of choices and stored as the word "Yes". The name
    // stays empty if no modal editor was open, so this check fails then.
    EXPECT_EQ(editor, QStringLiteral("EnumerationEditor"));
    EXPECT_EQ(settings.setting(QStringLiteral("Upper/Tab Mode"))->value(), QStringLiteral("Yes"));

    QTest::keyClick(zeta->grid(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // The accepted editor wrote its value and its geometry, the options
    // dialog nothing.
    QStringList keysAfter = settings.store(1)->allEntries().keys();
    // Drops the setting's own key and the editor's geometry key, both of which contain "Tab Mode".
    // What remains must equal the keys from before.
    keysAfter.erase(std::remove_if(keysAfter.begin(), keysAfter.end(),
                                   [](const QString& key) { return key.contains(QLatin1String("Tab Mode")); }),
                    keysAfter.end());
    EXPECT_EQ(keysAfter, keysBefore);
}

// Makes the same edit in two dialogs, cancels the first and accepts the second, and looks for the
// colour scheme key in the store after each.
TEST_F(SettingsTest, OptionsDialogPagesWriteOnOkOnly)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    const QString key = QStringLiteral("Text Editor/Color Scheme V4");

    // Shows the colour page and toggles the bold box of the first row that has one. Rows without
    // such a box hold a null pointer. One change is enough to make the page differ, hence the
    // break.
    const auto editColours = [](EnvironmentOptionsDialog& dialog) {
        dialog.show();
        dialog.selectPage(QStringLiteral("Color Schemes"));
        auto* colours = static_cast<EditorColorSchemeOptions*>(dialog.page(QStringLiteral("Color Schemes")));
        for (const EditorColorSchemeOptions::Row& row : colours->rows()) {
            if (row.bold) {
                row.bold->toggle();
                break;
            }
        }
    };
    {
        EnvironmentOptionsDialog dialog;
        editColours(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    // The toggled box was never written, although the page itself was built and edited.
    EXPECT_FALSE(settings.store(1)->allEntries().contains(key));
    EXPECT_EQ(lastEnvironmentOptionsPage, QStringLiteral("Color Schemes"));
    {
        EnvironmentOptionsDialog dialog;
        editColours(dialog);
        // OK writes the edited page but leaves alone a page on which nothing was changed.
        dialog.button(1)->click();
        EXPECT_FALSE(dialog.isVisible());
        // The untouched keyboard page writes no key map.
        EXPECT_FALSE(QFile::exists(KeyboardShortcutsWidget::userKeyboardFile()));
    }
    EXPECT_TRUE(settings.store(1)->allEntries().contains(key));
    lastEnvironmentOptionsPage.clear();
}
