// The splitter: sizes kept in environment settings, the owner's name in the
// key, default proportions, and hiding when no pane is visible.

#include "gui/style/RezovoSplitter.h"

#include "tests/gui/core/SettingsTestSupport.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>

namespace {

// A shown dialog holding a plain horizontal splitter of two panes.
struct SplitterDialog {
    // The length is the room for both panes together. The handle's width is added on top, so
    // stored sizes that add up to the length fit exactly and Qt has no need to scale them.
    explicit SplitterDialog(int length = 500, const char* splitterName = "Panes")
    {
        // The object name becomes the owner part of the settings key, so it is set before the
        // splitter is created.
        dialog.setObjectName(QStringLiteral("Test Dialog"));
        splitter = new RezovoSplitter(Qt::Horizontal, &dialog, splitterName);
        new QWidget(splitter);
        new QWidget(splitter);
        splitter->setGeometry(0, 0, length + splitter->handleWidth(), 100);
    }
    QDialog dialog;
    // Belongs to the dialog and is deleted with it, which is the moment a shown splitter writes
    // its sizes back.
    RezovoSplitter* splitter;
};

} // namespace

TEST_F(SettingsTest, SplitterRestoresAndSavesItsSizes)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    const QString key = QStringLiteral("Environment/Test Dialog/Splitters/Panes");
    // An empty field is skipped, so "200,,300" gives two sizes, while a field that is no number
    // counts as 0, so "x,300" gives 0 and 300.
    const struct {
        const char* stored;
        QList<int> sizes;
    } cases[] = {{"200,,300", {200, 300}}, {"x,300", {0, 300}}, {"150,350", {150, 350}}};
    for (const auto& c : cases) {
        // The stored text has to be in place before the dialog is shown, because the sizes are
        // read from it by then.
        settings.setStoredValue(key, QString::fromLatin1(c.stored));
        SplitterDialog window(c.sizes[0] + c.sizes[1]);
        // This splitter is not perspective specific, so the name passed in leaves no trace in the
        // key.
        EXPECT_EQ(window.splitter->settingsKey(QStringLiteral("ignored")), key);
        window.dialog.show();
        EXPECT_EQ(window.splitter->sizes(), c.sizes) << c.stored;
    }
    // Destroyed after its restore: the sizes it had are stored.
    EXPECT_EQ(settings.store(1)->value(key, QString()), QStringLiteral("150,350"));

    // Garbage, or another number of panes, leaves Qt's sizes alone.
    for (const char* garbage : {"x,y", "0,0", "-5,-7", "100", "1,2,3"}) {
        // Written anew in each pass, since the splitter of the pass before may have stored its own
        // sizes under the same key when it was destroyed.
        settings.setStoredValue(key, QString::fromLatin1(garbage));
        SplitterDialog window;
        window.dialog.show();
        const QList<int> sizes = window.splitter->sizes();
        ASSERT_EQ(sizes.size(), 2) << garbage;
        EXPECT_GT(sizes[0], 0) << garbage;
        EXPECT_GT(sizes[1], 0) << garbage;
    }

    // A splitter never shown keeps its hands off the stored sizes.
    settings.setStoredValue(key, QStringLiteral("123,456"));
    {
        // The block ends the splitter's life before the check, because a save would happen in its
        // destructor.
        SplitterDialog never;
    }
    EXPECT_EQ(settings.store(1)->value(key, QString()), QStringLiteral("123,456"));
}

// The key is made from the owner's name and the splitter's name. Nesting depth and orientation
// play no part, so a value written through one splitter is read through the other.
TEST_F(SettingsTest, SplittersOfOneNameShareASetting)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("Options"));
    auto* first = new RezovoSplitter(Qt::Vertical, &dialog, "Shared");
    // Declared after the dialog, so it is destroyed first and takes itself off the dialog's child
    // list before the dialog deletes its children.
    QWidget inner(&dialog);
    auto* second = new RezovoSplitter(Qt::Horizontal, &inner, "Shared");
    EXPECT_EQ(first->settingsKey(QString()), second->settingsKey(QString()));
    first->sizesSetting(QString())->setValue(QStringLiteral("1,2"));
    EXPECT_EQ(second->sizesSetting(QStringLiteral("other"))->value(), QStringLiteral("1,2"));

    // Without a dialog the top-most ancestor names the owner.
    QWidget top;
    top.setObjectName(QStringLiteral("Main Window"));
    QWidget middle(&top);
    middle.setObjectName(QStringLiteral("Middle"));
    // The direct parent is called Middle, yet the key holds Main Window: the search goes up to the
    // last ancestor.
    RezovoSplitter plain(Qt::Horizontal, &middle, "Sp");
    EXPECT_EQ(plain.settingsKey(QString()), QStringLiteral("Environment/Main Window/Splitters/Sp"));
    plain.setParent(nullptr);
}

TEST_F(SettingsTest, PerspectiveSplitterProportionsAndStoredSizes)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    QWidget main;
    main.setObjectName(QStringLiteral("Main"));
    // The two fractions are shares of the room left for the panes, used while nothing is stored
    // for a perspective.
    RezovoSplitter* splitter = new RezovoSplitter({0.25f, 0.75f}, Qt::Horizontal, &main, "MainSplitter");
    EXPECT_TRUE(splitter->isPerspectiveSpecific());
    new QWidget(splitter);
    new QWidget(splitter);
    splitter->setGeometry(0, 0, 405, 50);
    main.show();
    const int handle = splitter->handleWidth();
    // No sizes are stored for Debug yet, so this applies the default shares. With a handle 5 wide,
    // 400 is left, which splits into 100 and 300.
    splitter->restoreSizes(QStringLiteral("Debug"));
    const QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 0.25, 0.01);
    EXPECT_EQ(sizes[0] + sizes[1], 405 - handle);

    const QString key = QStringLiteral("Environment/Main/Splitters/MainSplitter/Debug");
    EXPECT_EQ(splitter->settingsKey(QStringLiteral("Debug")), key);
    splitter->setSizes({300, 405 - handle - 300});
    splitter->saveSizes(QStringLiteral("Debug"));
    EXPECT_EQ(settings.store(1)->value(key, QString()), QStringLiteral("300,%1").arg(405 - handle - 300));
    // Moves the panes to equal halves first, so that getting 300 back can only come from the
    // stored value.
    splitter->setSizes({100, 100});
    splitter->restoreSizes(QStringLiteral("Debug"));
    EXPECT_EQ(splitter->sizes().at(0), 300);
    // Never saved by itself.
    settings.setStoredValue(key, QStringLiteral("1,1"));
    // Unlike the plain splitter, this one was shown and still must not write on destruction. A
    // save here would replace the marker "1,1".
    delete splitter;
    EXPECT_EQ(settings.store(1)->value(key, QString()), QStringLiteral("1,1"));
}

TEST_F(SettingsTest, SplitterHidesWhenNoPaneIsVisible)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    QWidget window;
    auto* splitter = new RezovoSplitter(Qt::Horizontal, &window, "Lonely");
    auto* pane = new QWidget(splitter);
    window.show();
    QSignalSpy hidden(splitter, &RezovoSplitter::allWidgetsHidden);
    // The splitter's only pane goes away, which leaves it with nothing to show.
    pane->hide();
    // Runs whatever the hide has left in the event queue before the result is checked.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(splitter->isVisible());
    // Showing the pane again does not bring the splitter back or repeat the signal. It stays
    // hidden until something shows the splitter itself.
    pane->show();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_FALSE(splitter->isVisible());
    EXPECT_EQ(hidden.count(), 1);
}
