// The dialog base: button rows from button words, exec results, remembered
// geometry in the settings store, captions, frames and the codec names.

#include "tests/gui/core/SettingsTestSupport.h"

#include "GuiTestSupport.h"

#include "gui/core/GUIBuilder.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoDialog.h"
#include "gui/widgets/TextCodecDialog.h"
#include "qtx/Settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QTemporaryFile>
#include <QTest>

#include <functional>

namespace {

// Looks the buttons up by object name from "button1" to "button3" and skips the missing ones, so
// the length of the list also tells how many buttons were made.
QStringList dialogButtonTexts(const RezovoDialog& dialog)
{
    QStringList texts;
    for (int index = 1; index <= 3; ++index) {
        if (auto* push = dialog.findChild<QPushButton*>(QStringLiteral("button%1").arg(index)))
            texts << push->text();
    }
    return texts;
}

// The available area leaves out panels and docks; the dialogs are expected to be centred in it and
// kept inside it.
QRect dialogDesktop()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(RezovoDialog, ButtonWordsAreNormalised)
{
    // A first word of 0 or with the unknown code 30 becomes OK, and in the first row the 2 after
    // it is dropped. In the second row the 3 is dropped because the second word is 0. With both
    // words in front present, an unknown third code is shown as OK.
    const struct {
        int w1, w2, w3;
        QStringList texts;
    } cases[] = {
        {0, 2, 0, {QStringLiteral("OK")}},
        {1, 0, 3, {QStringLiteral("OK")}},
        {30, 0, 0, {QStringLiteral("OK")}},
        {1, 2, 30, {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("OK")}},
        {0x2001, 0x4002, 0, {QStringLiteral("OK"), QStringLiteral("Cancel")}},
        {3, 4, 5, {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Abort")}},
        {1, 0, 0, {QStringLiteral("OK")}},
        // A third word without a second button needs a code above 27.
        {0x15, 0x16, 0, {QStringLiteral("< &Prev"), QStringLiteral("&Next >")}},
    };
    for (const auto& c : cases) {
        // A fresh dialog for each row, so no buttons are left over from the row before.
        RezovoDialog dialog;
        dialog.addButtons(c.w1, c.w2, c.w3);
        EXPECT_EQ(dialogButtonTexts(dialog), c.texts) << c.w1 << "," << c.w2 << "," << c.w3;
    }
}

TEST(RezovoDialog, ButtonTextsAndFlags)
{
    const char* const texts[] = {"OK",         "Cancel",   "&Yes",        "&No",        "&Abort",
                                 "&Retry",     "&Ignore",  "Yes to &All", "N&o to All", "Save &All",
                                 "Save &None", "&Install", "&Overwrite",  "As &Binary", "As &Text",
                                 "Save &As",   "&Save",    "C&lose",      "&Back",      "&Forward",
                                 "< &Prev",    "&Next >",  "Go To",       "&Recover",   "&Discard"};
    // Codes start at 1 and the table at 0, so code 21 is texts[20], "< &Prev". Codes outside the
    // table, 0 and 26, give an empty text.
    for (int code = 1; code <= 25; ++code)
        EXPECT_EQ(RezovoDialog::buttonText(code), QLatin1String(texts[code - 1])) << code;
    EXPECT_TRUE(RezovoDialog::buttonText(26).isEmpty());
    EXPECT_TRUE(RezovoDialog::buttonText(0).isEmpty());

    RezovoDialog dialog;
    // Only the low byte is the code: 0x2101 is OK (1), 0x4202 is Cancel (2) and 0x405 is Abort
    // (5). The higher bits change how a button behaves, not its text.
    dialog.addButtons(0x2101, 0x4202, 0x405, 20);
    QPushButton* ok = dialog.button(1);
    QPushButton* cancel = dialog.button(2);
    // button() takes the code, not the position: Abort is the third button but is found under 5. A
    // code that is not in the row gives null.
    QPushButton* abort = dialog.button(5);
    ASSERT_TRUE(ok && cancel && abort);
    EXPECT_EQ(ok->objectName(), QStringLiteral("button1"));
    EXPECT_EQ(cancel->objectName(), QStringLiteral("button2"));
    EXPECT_EQ(abort->objectName(), QStringLiteral("button3"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_TRUE(ok->autoDefault());
    // OK answers to Return when it has the focus; Abort, whose word carries 0x400, does not.
    EXPECT_FALSE(abort->autoDefault());
    EXPECT_EQ(dialog.button(7), nullptr);
    EXPECT_EQ(dialog.buttonFrame()->objectName(), QStringLiteral("rezovo-dialog-button-frame"));

    // Escape presses the Escape button, which rejects.
    dialog.show();
    bool rejected = false;
    QObject::connect(&dialog, &QDialog::rejected, [&rejected] { rejected = true; });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(rejected);
}

TEST(RezovoDialog, ExecResultFollowsTheButtonWord)
{
    // Without 0x2000 or 0x4000 a button ends exec with its own code: 3 gives 3, and 0x18 gives 24.
    // With 0x2000 the result is 1 whatever the code, so 0x2103 gives 1 and not 3. With 0x4000 it
    // is 0, so 0x4004 gives 0 and not 4.
    const struct {
        int word;
        int result;
    } cases[] = {{0x2001, 1}, {0x4002, 0}, {0x0003, 3}, {0x2103, 1}, {0x4004, 0}, {0x0018, 24}};
    for (const auto& c : cases) {
        RezovoDialog dialog(nullptr, nullptr, true);
        dialog.addButtons(c.word);
        // Arranged before exec, because exec does not return until a button has been pressed.
        gui::answerModal(QStringLiteral("button1"));
        EXPECT_EQ(dialog.exec(), c.result) << std::hex << c.word;
    }
    // A 0x8000 button does not end the dialog by itself.
    RezovoDialog dialog(nullptr, nullptr, true);
    // The low byte of 0x8015 is 21, so this is the "< &Prev" button. It still sends clicked, and
    // the dialog stays open for whoever handles that.
    dialog.addButtons(0x8015, 0x4002);
    bool clicked = false;
    QObject::connect(dialog.button(21), &QPushButton::clicked, [&clicked] { clicked = true; });
    dialog.show();
    dialog.button(21)->click();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(RezovoDialog, CaptionFollowsTheProductAndTheMessageScheme)
{
    // No GUI definition yet: the caption is the product alone, no crash.
    GUIBuilder* saved = currentGUIBuilder;
    currentGUIBuilder = nullptr;
    {
        RezovoDialog dialog(nullptr, "find-dialog:flat");
        EXPECT_EQ(dialog.windowTitle(), productCaptionPrefix());
        dialog.setCaption(QStringLiteral("X"));
        EXPECT_EQ(dialog.windowTitle(), productCaptionPrefix() + QStringLiteral(" - X"));
        // An empty caption takes the separator away with it, so no " - " is left behind the
        // product.
        dialog.setCaption(QString());
        EXPECT_FALSE(dialog.windowTitle().contains(QStringLiteral(" - ")));
        // The name keeps its ":flat" ending, while the caption below is found under "find-dialog",
        // the part before the colon.
        EXPECT_EQ(dialog.objectName(), QStringLiteral("find-dialog:flat"));
    }
    QTemporaryFile definition;
    ASSERT_TRUE(definition.open());
    definition.write("<gui><messagescheme><item name=\"find-dialog\"><caption>Find</caption></item>"
                     "</messagescheme></gui>");
    // Closing flushes the text to disk so that the builder can read it. The file itself stays
    // until the object is destroyed.
    definition.close();
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(definition.fileName()));
    currentGUIBuilder = &builder;
    {
        RezovoDialog dialog(nullptr, "find-dialog:flat");
        EXPECT_EQ(dialog.windowTitle(), productCaptionPrefix() + QStringLiteral(" - Find"));
    }
    // builder is a local, so the global pointer must not keep its address after the test.
    currentGUIBuilder = saved;
}

TEST_F(SettingsTest, DialogGeometryIsRememberedInTheStore)
{
    EnvironmentSettings settings(false);
    settings.initialize();
    setEnvironmentSettings(&settings);
    // The last argument but one of the dialogs below, "Test Dialog", is the middle part of this
    // key.
    const QString key = QStringLiteral("Environment/Test Dialog/Geometry");
    const QRect desktop = dialogDesktop();
    {
        // Nothing stored: the default size, centred on the desktop.
        RezovoDialog dialog(nullptr, "test", false, "Test Dialog", QSize(300, 200));
        EXPECT_EQ(dialog.geometry().size(), QSize(300, 200));
        // The centre of an even width is rounded to a whole pixel, hence the tolerance of 1.
        EXPECT_LE(qAbs(dialog.geometry().center().x() - desktop.center().x()), 1);
        EXPECT_LE(qAbs(dialog.geometry().center().y() - desktop.center().y()), 1);
        ASSERT_NE(dialog.geometrySetting(), nullptr);
        dialog.show();
        dialog.accept();
    }
    // A QRect of 300 x 200 has its centre 149 right of and 99 below its top left corner, so these
    // offsets lead back from the desktop's centre to the stored position. The entry reads x, y,
    // width, height.
    EXPECT_EQ(
        settings.store(1)->value(key, QString()),
        QStringLiteral("%1,%2,%3,%4").arg(desktop.center().x() - 149).arg(desktop.center().y() - 99).arg(300).arg(200));

    // A cancel writes the geometry only when the dialog was moved or resized.
    settings.store(1)->remove(key);
    // The change runs after show, so it is measured against the geometry the dialog was shown
    // with.
    const struct {
        const char* what;
        std::function<void(RezovoDialog&)> change;
        bool written;
    } cancels[] = {{"left alone", [](RezovoDialog&) {}, false},
                   {"moved", [](RezovoDialog& d) { d.move(30, 40); }, true},
                   {"resized", [](RezovoDialog& d) { d.resize(320, 240); }, true}};
    for (const auto& c : cancels) {
        RezovoDialog dialog(nullptr, "test", false, "Test Dialog", QSize(300, 200));
        dialog.show();
        c.change(dialog);
        dialog.reject();
        // "none" is the fallback for a missing entry, so it proves that nothing was written.
        // Otherwise the entry must match the geometry the dialog ended with.
        EXPECT_EQ(settings.store(1)->value(key, QStringLiteral("none")),
                  c.written ? rectToString(dialog.geometry()) : QStringLiteral("none"))
            << c.what;
        // Removed after each row, or the next dialog would start from the stored geometry and not
        // from the default.
        settings.store(1)->remove(key);
    }

    settings.setStoredValue(key, QStringLiteral("10,20,300,200"));
    {
        RezovoDialog dialog(nullptr, "test", false, "Test Dialog", QSize(50, 50));
        // The stored geometry wins over the default size of 50 x 50.
        EXPECT_EQ(dialog.geometry(), QRect(10, 20, 300, 200));
        dialog.show();
        dialog.setGeometry(40, 50, 300, 200);
        dialog.accept();
    }
    EXPECT_EQ(settings.store(1)->value(key, QString()), QStringLiteral("40,50,300,200"));

    // Off the desktop, or larger than it: moved and shrunk into it.
    const struct {
        // Beyond the lower right, beyond the upper left, and larger than a desktop. The first two
        // only need moving; the last must be shrunk as well.
        QString stored;
    } offDesktop[] = {{QStringLiteral("5000,6000,300,200")},
                      {QStringLiteral("-900,-900,300,200")},
                      {QStringLiteral("0,0,90000,90000")}};
    for (const auto& c : offDesktop) {
        settings.setStoredValue(key, c.stored);
        RezovoDialog dialog(nullptr, "test", false, "Test Dialog", QSize(50, 50));
        EXPECT_TRUE(desktop.contains(dialog.geometry())) << c.stored.toStdString();
    }
    // Garbage is ignored: the default size.
    for (const char* garbage : {"", "1,2,3", "a,b,c,d", "1,2,0,5", "1,2,-3,4", "1,2,3,4,5"}) {
        // Besides an empty text, letters and a wrong count of numbers, a width of 0 or below also
        // makes the whole entry invalid.
        settings.setStoredValue(key, QString::fromLatin1(garbage));
        RezovoDialog dialog(nullptr, "test", false, "Test Dialog", QSize(120, 80));
        EXPECT_EQ(dialog.geometry().size(), QSize(120, 80)) << garbage;
    }
    // Without a geometry name nothing is written.
    const QStringList before = settings.store(1)->allEntries().keys();
    {
        // A null geometry name turns the memory off: there is no setting object, and accepting
        // leaves the keys of the store unchanged.
        RezovoDialog dialog(nullptr, "test", false, nullptr, QSize(100, 100));
        EXPECT_EQ(dialog.geometrySetting(), nullptr);
        dialog.show();
        dialog.accept();
    }
    EXPECT_EQ(settings.store(1)->allEntries().keys(), before);
}

TEST(RezovoDialog, FramesAndTheDisclosurePanel)
{
    RezovoDialog dialog;
    // The frames are made on first request, here in an order that differs from their order on
    // screen. Asking again returns the same frame, as checked below for two of them.
    QFrame* main = dialog.mainFrame();
    QFrame* header = dialog.headerFrame();
    QFrame* buttons = dialog.buttonFrame(true);
    QFrame* footer = dialog.footerFrame();
    EXPECT_EQ(main->objectName(), QStringLiteral("rezovo-dialog-main-frame"));
    EXPECT_EQ(header->objectName(), QStringLiteral("rezovo-dialog-header-frame"));
    // The footer has the same object name as the button frame, so a search by name cannot tell the
    // two apart.
    EXPECT_EQ(footer->objectName(), QStringLiteral("rezovo-dialog-button-frame"));
    EXPECT_EQ(dialog.mainFrame(), main);
    EXPECT_EQ(dialog.headerFrame(), header);
    EXPECT_TRUE(header->autoFillBackground());
    EXPECT_EQ(header->backgroundRole(), QPalette::Base);
    // Header above the main frame above the buttons above the footer, made in
    // any order.
    auto* box = qobject_cast<QBoxLayout*>(dialog.layout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(box->spacing(), 0);
    EXPECT_LT(box->indexOf(header), box->indexOf(main));
    EXPECT_LT(box->indexOf(main), box->indexOf(buttons));
    EXPECT_LT(box->indexOf(buttons), box->indexOf(footer));
    // The size grip comes from the true passed to buttonFrame above.
    EXPECT_NE(buttons->findChild<QSizeGrip*>(), nullptr);

    DisclosurePanel* panel = dialog.disclosurePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dialog.extensionPanel(), panel);
    // The panel lives inside the main frame, not beside it in the dialog's own layout, and starts
    // concealed.
    EXPECT_EQ(panel->parentWidget(), main);
    EXPECT_TRUE(panel->isConcealed());
    // The first size applies when the panel is revealed, the second when it is concealed.
    dialog.setDisclosureSizes(QSize(400, 300), QSize(-1, 200));
    panel->reveal();
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    // Equal limits mean that the dialog is held at the given size and cannot be resized by hand.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // A negative dimension leaves the size alone.
    panel->conceal();
    // The second size was (-1, 200). Its one negative part makes the dialog ignore the valid 200
    // too.
    EXPECT_EQ(dialog.size(), QSize(400, 300));
}

TEST(TextCodecDialog, CodecNames)
{
    // The first argument adds the "Default" entry, hence 44 names against 43. The second appends
    // "~~" and a group to each name and leaves the count alone.
    const QStringList all = TextCodecDialog::codecNames(true, true);
    const QStringList plain = TextCodecDialog::codecNames(false, false);
    EXPECT_EQ(all.size(), 44);
    EXPECT_EQ(TextCodecDialog::codecNames(false, true).size(), 43);
    EXPECT_EQ(plain.size(), 43);
    EXPECT_EQ(all.first(), QStringLiteral("Default~~Common"));
    EXPECT_EQ(all.at(1), QStringLiteral("UTF-8~~Common"));
    EXPECT_EQ(plain.first(), QStringLiteral("UTF-8"));
    EXPECT_EQ(plain.last(), QStringLiteral("HP-Roman8"));
    for (const QString& name : plain)
        EXPECT_FALSE(name.contains(QStringLiteral("~~"))) << name.toStdString();
}

TEST(RezovoDialog, HeaderTitleLabel)
{
    RezovoDialog dialog;
    // No label exists until a title is set; the first title makes it inside the header frame.
    EXPECT_EQ(dialog.headerLabel(), nullptr);
    dialog.setHeaderTitle(QStringLiteral("Set Property"));
    MessageBoxTitleLabel* label = dialog.headerLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(dialog.headerTitleLabel(), label);
    EXPECT_EQ(label->parentWidget(), dialog.headerFrame());
    EXPECT_EQ(label->text(), QStringLiteral("Set Property"));
    // Without a second argument the title takes gradient 46 and that gradient's own text colour.
    EXPECT_EQ(label->gradient(), RezovoLinearGradient(46));
    EXPECT_EQ(label->textColor(), RezovoLinearGradient(46).textColor());
    auto* row = qobject_cast<QBoxLayout*>(dialog.headerFrame()->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(row->stretch(row->indexOf(label)), 100);
    // A second title reuses the label.
    dialog.setHeaderTitle(QStringLiteral("Other"), 0xF10);
    EXPECT_EQ(dialog.headerLabel(), label);
    EXPECT_EQ(label->text(), QStringLiteral("Other"));
    // The second argument restyles the existing label: with 0xF10 its text turns white.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    dialog.addButtons(0x2101, 0x4202);
    dialog.resize(420, 200);
    dialog.show();
    gui::saveScreenshot(&dialog);
}

TEST(RezovoDialog, TakesTheMainWindowIconAndRestoresTheOverrideCursor)
{
    // Hands out an icon as the main window, so the test can tell where a dialog gets its own from.
    struct IconWindow : MainWindowInterface {
        QIcon windowIcon() const override { return icon; }
        QIcon icon;
    } window;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    window.icon = QIcon(pixmap);
    setMainWindowInterface(&window);
    {
        RezovoDialog dialog;
        // A plain blue pixmap makes one pixel from the middle enough to recognise the icon.
        EXPECT_EQ(dialog.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
        // Set while the dialog is alive and never taken back here: a null cursor after the scope
        // shows that the dialog's destructor removed it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // window is a local, so it must be withdrawn before the test returns.
    setMainWindowInterface(nullptr);
}
