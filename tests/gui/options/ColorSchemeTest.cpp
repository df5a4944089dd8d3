/*
 * Follows colour schemes from their stored text up to the options page that edits them. A scheme
 * becomes a list of strings, is joined into one escaped text and is parsed back, with absent
 * entries filled from the first built-in scheme. The colour button turns menu picks into
 * colorChanged signals. The page joins the two: it loads a working scheme from the setting when
 * constructed, builds its controls in initializeWidget(), and writes the scheme back in
 * acceptValue(). Page tests therefore need the fixture's settings store published before they
 * create a page.
 */
#include "GuiTestSupport.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/core/ColorScheme.h"
#include "gui/options/ColorToolButton.h"
#include "gui/options/EditorColorSchemeOptions.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "project/options/EscapedList.h"
#include "tests/project/TableStringProvider.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Gives the text as the setting holds it. The way back is splitEscapedList() with true, followed
// by parseColorScheme().
QString storedText(const ColorScheme& scheme)
{
    return joinEscapedList(colorSchemeToList(scheme));
}

// Picks a colour from the button's menu as the user would; "Automatic" or a
// palette colour name.
void pickFromMenu(ColorToolButton* button, const QString& text)
{
    for (QAction* action : button->menu()->actions())
        if (action->text() == text) {
            // The connected slots run before trigger() returns, so callers can check the result at
            // once. For "Other Color..." the call blocks until the dialog closes.
            action->trigger();
            return;
        }
    // Does not stop the test, so the caller's own expectations will fail after it as well.
    ADD_FAILURE() << "no menu item " << text.toStdString();
}

TEST(ColorScheme, BuiltinSchemesAreTheTenInOrderAndReadBackTheSame)
{
    const QList<ColorScheme>& schemes = defineColorSchemes();
    QStringList names;
    for (const ColorScheme& scheme : schemes)
        names.append(scheme.name);
    // The order matters as well as the names: position 0 is the standard scheme that fills gaps,
    // and the page's combo box uses the same positions.
    EXPECT_EQ(names,
              QStringList({"Halvenstok Standard", "Halvenstok Dark", "Halvenstok High Contrast", "Microsoft Visual C++",
                           "Borland C++Builder", "Borland C++ 3.x", "Project Builder", "SlickEdit", "Dark", "Green"}));
    // The form in which entries are written: style flags as one digit from 0 to 7, then foreground
    // and background, each as lowercase hex or as Automatic. Parsing accepts looser input than
    // this.
    const QRegularExpression item(QStringLiteral("^[0-7],(#[0-9a-f]{6}|Automatic),(#[0-9a-f]{6}|Automatic)$"));
    for (const ColorScheme& scheme : schemes) {
        const QStringList list = colorSchemeToList(scheme);
        // The name followed by 29 entries, so entry i sits at list position 1 + i.
        ASSERT_EQ(list.size(), 30);
        EXPECT_EQ(list.first(), scheme.name);
        for (int i = 1; i < list.size(); ++i)
            EXPECT_TRUE(item.match(list.at(i)).hasMatch()) << list.at(i).toStdString();
        EXPECT_EQ(parseColorScheme(list), scheme);
        // Takes the longer way through the joined text, so escaping and splitting are covered too.
        EXPECT_EQ(parseColorScheme(splitEscapedList(storedText(scheme), true)), scheme);
    }
    // A few cells of the tables: unset colours stay automatic.
    const ColorScheme& standard = schemes.at(0);
    // An invalid QColor stands for an automatic colour.
    EXPECT_FALSE(standard.entries[ColorScheme::Text].foreground.isValid());
    EXPECT_EQ(standard.entries[ColorScheme::Keyword], (ColorSchemeEntry{1, QColor(0, 0, 0x80), QColor()}));
    EXPECT_EQ(standard.entries[ColorScheme::Function], (ColorSchemeEntry{1, QColor(), QColor()}));
    EXPECT_EQ(standard.entries[ColorScheme::XmlAttribute], (ColorSchemeEntry{2, QColor(0, 0x80, 0), QColor()}));
    // Entries from index 17 on describe editor elements and keep their one colour in the
    // foreground field.
    EXPECT_EQ(schemes.at(1).entries[ColorScheme::Background].foreground, QColor(0x1a, 0x1a, 0x1a));
    EXPECT_EQ(schemes.at(9).entries[ColorScheme::Fixme], (ColorSchemeEntry{0, QColor(), QColor(0, 0, 0)}));
    EXPECT_EQ(schemes.at(5).entries[ColorScheme::Guide].foreground, QColor(0, 0, 0x66));
    EXPECT_EQ(ColorScheme::label(0), QStringLiteral("Text"));
    EXPECT_EQ(ColorScheme::label(15), QStringLiteral("DocGen Code/Verbatim"));
    EXPECT_EQ(ColorScheme::label(17), QStringLiteral("Background"));
    EXPECT_EQ(ColorScheme::label(24), QStringLiteral("Brace-Match Misaligned Connector"));
    EXPECT_EQ(ColorScheme::label(28), QStringLiteral("Guide"));
    // Index 28 is the last entry; one past it gives an empty label.
    EXPECT_EQ(ColorScheme::label(29), QString());
}

TEST(ColorScheme, StoredFormKeepsNamesAutomaticColoursAndFlags)
{
    ColorScheme scheme = defineColorSchemes().last();
    // Holds the separator between items, the one within an item and a backslash, so the name
    // survives only if it is escaped properly.
    scheme.name = QStringLiteral("Mine; a\\b, c");
    scheme.entries[ColorScheme::Keyword] = {ColorSchemeEntry::Bold | ColorSchemeEntry::Underline,
                                            QColor(0x12, 0xab, 0xef), QColor()};
    scheme.entries[ColorScheme::Guide] = {0, QColor(), QColor()};
    const QStringList list = colorSchemeToList(scheme);
    // Bold is 1 and Underline is 4, which together make 5.
    EXPECT_EQ(list.at(1 + ColorScheme::Keyword), QStringLiteral("5,#12abef,Automatic"));
    EXPECT_EQ(list.at(1 + ColorScheme::Guide), QStringLiteral("0,Automatic,Automatic"));
    const ColorScheme back = parseColorScheme(splitEscapedList(storedText(scheme), true));
    EXPECT_EQ(back, scheme);
    // Automatic reads back as an unset colour, not as black or some other default.
    EXPECT_FALSE(back.entries[ColorScheme::Guide].foreground.isValid());
    EXPECT_EQ(colourToText(QColor()), QStringLiteral("Automatic"));
    EXPECT_EQ(colourToText(QColor(1, 2, 3)), QStringLiteral("#010203"));
}

TEST(ColorScheme, ListsKeepTheirNameAndTakeMissingEntriesFromTheStandardScheme)
{
    const ColorScheme& standard = defineColorSchemes().first();
    const ColorScheme& other = defineColorSchemes().at(3);
    // An empty list yields the whole standard scheme, including its name.
    EXPECT_EQ(parseColorScheme({}), standard);

    ColorScheme nameOnly = parseColorScheme({QStringLiteral("Mine")});
    EXPECT_EQ(nameOnly.name, QStringLiteral("Mine"));
    // With the name made equal, one comparison covers all the entries.
    nameOnly.name = standard.name;
    EXPECT_EQ(nameOnly, standard);

    // A list of 10 items: the name and entries 0 to 8 of its own.
    const ColorScheme ten = parseColorScheme(colorSchemeToList(other).mid(0, 10));
    EXPECT_EQ(ten.name, other.name);
    for (int i = 0; i < ColorScheme::entryCount; ++i)
        EXPECT_EQ(ten.entries[i], i < 9 ? other.entries[i] : standard.entries[i]) << i;

    // Items past the 29th entry are ignored, however many.
    QStringList many = colorSchemeToList(other);
    while (many.size() < 10000)
        many.append(QStringLiteral("7,#ffffff,#ffffff"));
    EXPECT_EQ(parseColorScheme(many), other);

    // Each item replaces the Comment entry. Fields are trimmed and empty ones skipped, so
    // ",,4,,#000001,," reads as 4 and #000001 with no background. Flags keep their low three bits:
    // 9 becomes 1 and -1 becomes 7, while text that is no number gives 0. Colour names are
    // accepted, the alpha part of #80ff0000 is dropped, and an unreadable or absent colour becomes
    // automatic. A fourth field is ignored.
    const struct {
        const char* item;
        ColorSchemeEntry entry;
    } cases[] = {
        {"0,Automatic,#ff0000", {0, QColor(), QColor(0xff, 0, 0)}},
        {" 3 , #ABCDEF ,Automatic", {3, QColor(0xab, 0xcd, 0xef), QColor()}},
        {"1,#102030", {1, QColor(0x10, 0x20, 0x30), QColor()}},
        {"2", {2, QColor(), QColor()}},
        {",,4,,#000001,,", {4, QColor(0, 0, 1), QColor()}},
        {"bold,red,Automatic", {0, QColor(0xff, 0, 0), QColor()}},
        {"9,#000000,#ffffff", {1, QColor(0, 0, 0), QColor(0xff, 0xff, 0xff)}},
        {"-1,#000000,#ffffff", {7, QColor(0, 0, 0), QColor(0xff, 0xff, 0xff)}},
        {"0,automatic,nocolour", {0, QColor(), QColor()}},
        {"0,#80ff0000,#00000g", {0, QColor(0xff, 0, 0), QColor()}},
        {"0,#000000,#ffffff,#123456", {0, QColor(0, 0, 0), QColor(0xff, 0xff, 0xff)}},
    };
    for (const auto& test : cases) {
        QStringList list = colorSchemeToList(other);
        list[1 + ColorScheme::Comment] = QString::fromUtf8(test.item);
        const ColorScheme read = parseColorScheme(list);
        EXPECT_EQ(read.entries[ColorScheme::Comment], test.entry) << test.item;
        // A damaged item must not shift or alter its neighbours.
        EXPECT_EQ(read.entries[ColorScheme::Keyword], other.entries[ColorScheme::Keyword]) << test.item;
    }
    // An empty item or one of commas only takes the standard entry.
    for (const char* item : {"", ",,,"}) {
        // Here nothing is left once empty fields are skipped, so the entry counts as missing. That
        // differs from "2" above, which sets the flags and leaves both colours automatic.
        QStringList list = colorSchemeToList(other);
        list[1 + ColorScheme::Comment] = QString::fromUtf8(item);
        EXPECT_EQ(parseColorScheme(list).entries[ColorScheme::Comment], standard.entries[ColorScheme::Comment]);
    }
}

TEST(ColorToolButton, ShowsItsColourAndReportsOnlyTheUsersPicks)
{
    ColorToolButton button(QColor(Qt::red), nullptr);
    EXPECT_EQ(button.color(), QColor(Qt::red));
    QSignalSpy changes(&button, &ColorToolButton::colorChanged);
    // Setting the colour from code changes the button and its tooltip but emits nothing, so a
    // caller can fill it without the change passing for a user's pick.
    button.setColor(QColor(Qt::blue));
    EXPECT_EQ(button.color(), QColor(Qt::blue));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(button.toolTip(), QStringLiteral("#0000ff"));

    pickFromMenu(&button, QStringLiteral("Automatic"));
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the new colour, and an invalid one means Automatic.
    EXPECT_FALSE(changes.at(0).at(0).value<QColor>().isValid());
    EXPECT_FALSE(button.color().isValid());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Automatic"));
    pickFromMenu(&button, QStringLiteral("Automatic"));
    EXPECT_EQ(changes.count(), 1) << "the same colour again is no change";

    pickFromMenu(&button, QStringLiteral("#008000"));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).value<QColor>(), QColor(0, 0x80, 0));
    EXPECT_EQ(button.color(), QColor(0, 0x80, 0));
    // The swatch shows the colour.
    const QImage swatch = button.icon().pixmap(button.iconSize()).toImage();
    // Sampled at the centre, clear of any edge the swatch may have.
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(0, 0x80, 0));
}

// Answers the colour dialog that the next call opens: picks the colour and
// accepts, or cancels when the colour is invalid.
void answerColorDialog(const QColor& color, int triesLeft = 500)
{
    // Must be called before the blocking pick, since the timer fires inside the dialog's own event
    // loop. While no colour dialog is active it arms itself again with one try fewer: 500 further
    // tries at 10 ms come to about five seconds, after which it stops.
    QTimer::singleShot(10, [color, triesLeft] {
        // Null when no modal widget is up, and also when the active one is not a colour dialog.
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                answerColorDialog(color, triesLeft - 1);
            return;
        }
        if (color.isValid()) {
            // Comes before accept(), because accepting takes whatever colour is current at that
            // moment.
            dialog->setCurrentColor(color);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

TEST(ColorToolButton, OtherColourComesFromTheColourDialog)
{
    ColorToolButton button(QColor(), nullptr);
    QSignalSpy changes(&button, &ColorToolButton::colorChanged);
    answerColorDialog(QColor(0x12, 0x34, 0x56));
    pickFromMenu(&button, QStringLiteral("Other Color..."));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(button.color(), QColor(0x12, 0x34, 0x56));
    // An invalid colour makes the helper cancel the dialog. The button then keeps its colour and
    // sends no signal, so the count stays at 1.
    answerColorDialog(QColor());
    pickFromMenu(&button, QStringLiteral("Other Color..."));
    EXPECT_EQ(changes.count(), 1) << "cancelled";
    EXPECT_EQ(button.color(), QColor(0x12, 0x34, 0x56));
}

// Publishes a settings store for the length of each test. The pages read and write the scheme
// setting in it, so a page must be created after SetUp and be gone before TearDown; the tests keep
// theirs as locals for that reason.
class ColorSchemeOptionsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        settings = publishedSettingsStore();
    }
    void TearDown() override
    {
        settings.reset();
        SettingsTest::TearDown();
    }
    EnvironmentPropertyValue* setting() const { return settings->textEditorColorSchemeV4; }
    // Works back from the foreground button: its parent widget's layout holds one child layout per
    // row, and the one that contains the button is the row sought. Gives an empty string when no
    // layout matches or when the first item is not a label.
    static QString labelOf(const EditorColorSchemeOptions::Row& row)
    {
        // The label is the first widget of the row's layout.
        QLayout* rowLayout = nullptr;
        QWidget* rows = row.foreground->parentWidget();
        for (int i = 0; i < rows->layout()->count(); ++i) {
            QLayout* candidate = rows->layout()->itemAt(i)->layout();
            // layout() is null for an item that is not itself a layout, and indexOf() gives -1
            // when the button is not in it.
            if (candidate && candidate->indexOf(row.foreground) >= 0)
                rowLayout = candidate;
        }
        auto* label = rowLayout ? qobject_cast<QLabel*>(rowLayout->itemAt(0)->widget()) : nullptr;
        return label ? label->text() : QString();
    }

    ScopedStringProvider none{nullptr};
    std::unique_ptr<EnvironmentSettings> settings;
};

TEST_F(ColorSchemeOptionsTest, PageBuildsItsRowsOnFirstShowFromTheStoredScheme)
{
    EditorColorSchemeOptions page(nullptr);
    EXPECT_FALSE(page.initialized);
    EXPECT_EQ(page.workingScheme(), defineColorSchemes().first()) << "nothing stored";
    EXPECT_TRUE(page.rows().isEmpty());
    EXPECT_EQ(page.propertyValue(), setting());

    // Up to here the page has a working scheme but no rows. This call creates the combo box and
    // the rows.
    page.initializeWidget();
    EXPECT_TRUE(page.initialized);
    ASSERT_EQ(page.rows().size(), 29);
    RezovoComboBoxQt4* combo = page.schemeCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->objectName(), QStringLiteral("color-scheme-combo:flat"));
    ASSERT_EQ(combo->count(), defineColorSchemes().size());
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_EQ(combo->itemText(i), defineColorSchemes().at(i).name);
    EXPECT_EQ(combo->currentIndex(), 0);
    QWidget* rows = page.findChild<QWidget*>(QStringLiteral("environment-options-button-frame"));
    ASSERT_NE(rows, nullptr);
    // QScrollArea places its widget inside a viewport, so the scroll area is the frame's
    // grandparent.
    EXPECT_NE(qobject_cast<QScrollArea*>(rows->parentWidget()->parentWidget()), nullptr);

    // Element rows come first and hold one colour; syntax rows hold two and the styles.
    QLayout* rowsLayout = rows->layout();
    ASSERT_EQ(rowsLayout->count(), 29);
    for (int position = 0; position < 29; ++position) {
        // Maps a position on screen to an entry index. Positions 0 to 11 show entries 17 to 28,
        // and positions 12 to 28 show entries 0 to 16. Position 0 is thus Background (17) and
        // position 12 is Text (0).
        const int index = position < 12 ? 17 + position : position - 12;
        const EditorColorSchemeOptions::Row& row = page.rows()[index];
        EXPECT_GE(rowsLayout->itemAt(position)->layout()->indexOf(row.foreground), 0) << position;
        EXPECT_EQ(labelOf(row), ColorScheme::label(index));
        EXPECT_EQ(row.foreground->color(), defineColorSchemes().first().entries[index].foreground);
        EXPECT_GE(row.foreground->minimumWidth(), 60);
        EXPECT_TRUE(row.foreground->autoRaise());
        // Element rows have null background and style buttons, so code that walks the rows must
        // check the pointers before using them.
        EXPECT_EQ(row.background == nullptr, index >= 17) << index;
        EXPECT_EQ(row.bold == nullptr, index >= 17) << index;
        if (row.bold) {
            EXPECT_TRUE(row.bold->isCheckable());
            // Bit 1 of the flags is bold.
            EXPECT_EQ(row.bold->isChecked(), bool(defineColorSchemes().first().entries[index].flags & 1));
        }
    }
    page.resize(420, 500);
    gui::saveScreenshot(&page);
}

TEST_F(ColorSchemeOptionsTest, ChosenSchemeIsStoredOnAcceptAndNothingOnCancel)
{
    QSignalSpy changes(settings.get(), &EnvironmentSettings::settingChanged);
    const ColorScheme& chosen = defineColorSchemes().at(1);
    {
        // Cancel: the page goes with the dialog, unaccepted.
        EditorColorSchemeOptions page(nullptr);
        page.initializeWidget();
        // Sends the signal that a combo box gives when a user picks an item. Changing the index
        // from code would not send it.
        emit page.schemeCombo()->activated(1);
        EXPECT_EQ(page.workingScheme(), chosen);
        // The rows take on the chosen colours at once, although nothing has been stored.
        EXPECT_EQ(page.rows()[ColorScheme::Background].foreground->color(),
                  chosen.entries[ColorScheme::Background].foreground);
    }
    // Destroying a page without acceptValue() leaves the setting empty and sends no change.
    EXPECT_EQ(setting()->value(), QString());
    EXPECT_EQ(changes.count(), 0);

    EditorColorSchemeOptions page(nullptr);
    page.initializeWidget();
    emit page.schemeCombo()->activated(1);
    EXPECT_EQ(setting()->value(), QString()) << "choosing writes nothing";
    page.acceptValue();
    const QString text = setting()->value();
    EXPECT_EQ(text, storedText(chosen));
    const QStringList items = splitEscapedList(text, true);
    ASSERT_EQ(items.size(), 30);
    EXPECT_EQ(items.first(), chosen.name);
    for (int i = 1; i < items.size(); ++i)
        EXPECT_EQ(items.at(i).split(QLatin1Char(',')).size(), 3) << items.at(i).toStdString();
    EXPECT_EQ(changes.count(), 1);
    page.acceptValue();
    // The second accept produces the same text, so no further change is reported.
    EXPECT_EQ(changes.count(), 1) << "an unchanged text is not written again";

    // The next page starts from the stored scheme and shows its name.
    EditorColorSchemeOptions again(nullptr);
    EXPECT_EQ(again.workingScheme(), chosen);
    again.initializeWidget();
    // The combo box finds its position from the name in the stored scheme.
    EXPECT_EQ(again.schemeCombo()->currentIndex(), 1);
}

TEST_F(ColorSchemeOptionsTest, EditedRowsChangeOnlyTheirFieldsAndKeepTheSchemeName)
{
    // A stored scheme whose element entry carries flags and a background.
    ColorScheme stored = defineColorSchemes().at(1);
    // The page offers a single colour for an element row, so these flags and this background
    // cannot be seen or edited there. They have to come through a save unharmed.
    stored.entries[ColorScheme::Selection] = {3, QColor(1, 2, 3), QColor(4, 5, 6)};
    setting()->setValue(storedText(stored));

    EditorColorSchemeOptions page(nullptr);
    page.initializeWidget();
    const EditorColorSchemeOptions::Row selection = page.rows()[ColorScheme::Selection];
    pickFromMenu(selection.foreground, QStringLiteral("#ff00ff"));

    const EditorColorSchemeOptions::Row keyword = page.rows()[ColorScheme::Keyword];
    keyword.bold->setChecked(true);
    keyword.italic->setChecked(false);
    // click() toggles, whereas setChecked() sets a state whatever it was before. The 5 expected
    // below, 1 for bold plus 4 for underline, therefore holds because this scheme starts with its
    // keywords not underlined.
    keyword.underline->click();
    pickFromMenu(keyword.background, QStringLiteral("Automatic"));
    pickFromMenu(page.rows()[ColorScheme::Comment].background, QStringLiteral("#ffff00"));
    page.acceptValue();

    const ColorScheme saved = parseColorScheme(splitEscapedList(setting()->value(), true));
    EXPECT_EQ(saved.name, stored.name);
    EXPECT_EQ(saved.entries[ColorScheme::Selection].foreground, QColor(Qt::magenta));
    // Picking a new foreground replaces that field alone; the hidden flags and background are
    // still the stored ones.
    EXPECT_EQ(saved.entries[ColorScheme::Selection].flags, 3);
    EXPECT_EQ(saved.entries[ColorScheme::Selection].background, QColor(4, 5, 6));
    EXPECT_EQ(saved.entries[ColorScheme::Keyword].flags, 5);
    EXPECT_FALSE(saved.entries[ColorScheme::Keyword].background.isValid());
    EXPECT_EQ(saved.entries[ColorScheme::Comment].background, QColor(Qt::yellow));
    // The first field of the keyword item is its flags, checked here as text and not through the
    // parser.
    EXPECT_EQ(splitEscapedList(setting()->value(), true).at(1 + ColorScheme::Keyword).section(QLatin1Char(','), 0, 0),
              QStringLiteral("5"));
    // Everything else is as stored.
    for (int index : {int(ColorScheme::Text), int(ColorScheme::Guide), int(ColorScheme::XmlAttribute)})
        EXPECT_EQ(saved.entries[index], stored.entries[index]) << index;

    // A later page shows the customised scheme under its origin's name.
    EditorColorSchemeOptions again(nullptr);
    again.initializeWidget();
    // The match goes by name and not by content, so an edited scheme still selects the built-in
    // one it started from.
    EXPECT_EQ(again.schemeCombo()->currentIndex(), 1);
    EXPECT_EQ(again.rows()[ColorScheme::Selection].foreground->color(), QColor(Qt::magenta));
    EXPECT_TRUE(again.rows()[ColorScheme::Keyword].underline->isChecked());
}

TEST_F(ColorSchemeOptionsTest, UnshownPageWritesItsSchemeAndShortTextsTakeStandardEntries)
{
    const ColorScheme& standard = defineColorSchemes().first();
    const ColorScheme& dark = defineColorSchemes().at(1);
    ColorScheme named = standard;
    named.name = QStringLiteral("not a scheme");
    ColorScheme shortened = dark;
    // The expected result for the shortened text below. Keeping sections 0 to 28 leaves the name
    // and 28 entries, so the last entry, Guide at index 28, is missing and comes from the standard
    // scheme.
    shortened.entries[ColorScheme::Guide] = standard.entries[ColorScheme::Guide];
    const struct {
        const char* what;
        QString text;
        // -1 means that the stored name is not among the built-in schemes, so nothing is selected.
        // An empty setting gives 0, because the working scheme is then the standard one, name
        // included.
        int comboIndex;
        ColorScheme scheme;
    } cases[] = {
        {"a name only", QStringLiteral("not a scheme"), -1, named},
        {"one entry short", storedText(dark).section(QLatin1Char(';'), 0, 28), 1, shortened},
        {"nothing stored", QString(), 0, standard},
    };
    for (const auto& test : cases) {
        // Set before the page is created, since the page loads its scheme on construction.
        setting()->setValue(test.text);
        EditorColorSchemeOptions page(nullptr);
        page.initializeWidget();
        EXPECT_EQ(page.schemeCombo()->currentIndex(), test.comboIndex) << test.what;
        EXPECT_EQ(page.workingScheme(), test.scheme) << test.what;
    }

    // OK on a dialog whose page was never shown stores the working scheme.
    setting()->setValue(QStringLiteral("not a scheme"));
    EditorColorSchemeOptions page(nullptr);
    // Works without initializeWidget(), so saving must not depend on the combo box or the rows
    // being there.
    page.acceptValue();
    // The bare name has grown into a full list: the same name followed by the 29 standard entries.
    EXPECT_EQ(setting()->value(), storedText(named));
}

} // namespace
