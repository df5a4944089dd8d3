// The property editor dialogs: dispatch by option type, loading and storing
// of each editor, the colour and font dialogs, the common layout with scope
// rows and the macro list, and the grouped enumeration list's keys.

#include "GuiTestSupport.h"

#include "gui/core/MainWindowInterface.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/properties/FontDialog.h"
#include "gui/properties/PropertyEditors.h"
#include "gui/properties/QPathListEdit.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/TargetSelectionWidget.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroTable.h"
#include "project/options/ProjectPropertyValue.h"
#include "tests/project/TestProjectSystem.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Runs the action on the next modal dialog once it is shown.
void onNextModal(std::function<void(QWidget*)> action, int triesLeft = 500)
{
    // Call this before the dialog opens: a modal exec() blocks its caller, so the action can only
    // run from a timer inside the nested event loop. The first 50 tries (500 down to 451) wait 0
    // ms and the remaining 451 wait 10 ms, which gives roughly 4.5 seconds before the failure is
    // added. Each call serves one dialog, so a second dialog needs its own call.
    QTimer::singleShot(triesLeft > 450 ? 0 : 10, [action, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            action(modal);
        else if (triesLeft > 0)
            onNextModal(action, triesLeft - 1);
        else
            ADD_FAILURE() << "no modal dialog appeared";
    });
}

// Builds the option that most tests edit. An empty choices list selects the constructor without
// choices, so a type such as Enumeration has to be given its choices here. The fixed texts matter
// elsewhere: "test_option" ends up in a geometry setting's name, "Test Option" in labels and a
// dialog title, and "What it does." in the description label, so changing one breaks those checks.
std::unique_ptr<PropertyClass> editorOption(unsigned type, const QString& defaultValue = QString(),
                                            const QStringList& choices = QStringList())
{
    const QString page = QStringLiteral("General");
    if (!choices.isEmpty())
        return std::make_unique<PropertyClass>(QStringLiteral("test_option"), type, choices, page,
                                               QStringLiteral("Options"), QStringLiteral("Test Option"),
                                               QStringLiteral("What it does."), defaultValue, 0);
    return std::make_unique<PropertyClass>(QStringLiteral("test_option"), type, page, QStringLiteral("Options"),
                                           QStringLiteral("Test Option"), QStringLiteral("What it does."), defaultValue,
                                           0);
}

// A main window whose only service is a dedicated editor for one option.
class EditorTestWindow : public MainWindowInterface {
public:
    // Matches the full option name, and a null answer means that this window offers nothing for
    // the option. The editor is made without a value or a parent, so its value has to be loaded
    // afterwards; FloatingPointFormats checks that path through editPropertyValue().
    PropertyEditor* createPropertyEditor(PropertyClass* propertyClass) override
    {
        if (propertyClass->name() == QLatin1String("Environment/Debugger/Floating Point Format Display"))
            return new FloatingPointFormatEditor(nullptr, nullptr);
        return nullptr;
    }
};

} // namespace

// Pins the mapping from option type to dialog class. Choices matter as well as the type: a "~~" in
// them moves Boolean and Enumeration from the plain editor to the extended one. IntegerHex gets
// the text editor, which leaves notation such as 0x1F alone. Color and Font yield null here
// because editPropertyValue() answers them with the colour and font dialogs instead.
TEST(PropertyEditor, TypeChoosesTheEditor)
{
    const struct {
        unsigned type;
        QStringList choices;
        const char* editor; // null: no dialog of its own
    } cases[] = {
        {PropertyClass::Boolean, {}, "EnumerationEditor"},
        {PropertyClass::Boolean, {"No~~Off", "Yes~~On"}, "ExtendedEnumerationEditor"},
        {PropertyClass::Enumeration, {"A", "B"}, "EnumerationEditor"},
        {PropertyClass::Enumeration, {"A~~Group 1", "B~~Group 2"}, "ExtendedEnumerationEditor"},
        {PropertyClass::Integer, {}, "IntegerEditor"},
        {PropertyClass::IntegerRange, {}, "IntegerEditor"},
        {PropertyClass::IntegerHex, {}, "StringEditor"},
        {PropertyClass::String, {}, "StringEditor"},
        {PropertyClass::Command, {}, "StringEditor"},
        {PropertyClass::SerialPort, {}, "COMPortEditor"},
        {PropertyClass::StringList, {}, "StringListPropertyEditor"},
        {PropertyClass::JavaScript, {}, "JavaScriptPropertyEditor"},
        {PropertyClass::FileName, {}, "FileSystemLocationEditor"},
        {PropertyClass::ProjFileName, {}, "FileSystemLocationEditor"},
        {PropertyClass::DirPath, {}, "FileSystemLocationEditor"},
        {PropertyClass::OutputFileName, {}, "FileSystemLocationEditor"},
        {PropertyClass::DirPathList, {}, nullptr},
        {PropertyClass::Custom, {}, nullptr},
        {PropertyClass::Color, {}, nullptr},
        {PropertyClass::Font, {}, nullptr},
        {99, {}, nullptr},
    };
    for (const auto& c : cases) {
        auto option = editorOption(c.type, QString(), c.choices);
        SimplePropertyValue value(option.get());
        std::unique_ptr<PropertyEditor> editor(createPropertyEditorFor(&value, nullptr));
        SCOPED_TRACE(c.type);
        // Null is the expected answer for these rows, so the loop goes on to the next one instead
        // of reading the class name through a null pointer.
        if (!c.editor) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        // Compares the exact name from the meta object, so a subclass of the expected editor that
        // has its own Q_OBJECT would fail here.
        EXPECT_STREQ(editor->metaObject()->className(), c.editor);
    }
}

// Keyboard only: every editor opens with the focus in its value field and its
// text selected, Return (Ctrl+Return in the multi-line lists) accepts and
// Escape cancels.
TEST(PropertyEditor, EveryEditorTakesTheKeyboardInItsValueField)
{
    const struct {
        unsigned type;
        QStringList choices;
        const char* text;
        bool multiLine;
    } cases[] = {
        {PropertyClass::Boolean, {}, "Yes", false},
        {PropertyClass::Enumeration, {"Alpha", "Beta"}, "Beta", false},
        {PropertyClass::Enumeration, {"Alpha~~Group 1", "Beta~~Group 2"}, "Beta", false},
        {PropertyClass::IntegerRange, {}, "5", false},
        {PropertyClass::Integer, {}, "12", false},
        {PropertyClass::String, {}, "text", false},
        {PropertyClass::SerialPort, {}, "/dev/ttyS0", false},
        {PropertyClass::StringList, {}, "one;two", true},
        {PropertyClass::JavaScript, {}, "a();\nb();", true},
        {PropertyClass::FileName, {}, "/tmp/file.c", false},
    };
    for (const auto& c : cases) {
        // Accepting or cancelling closes the dialog, so each row builds a new option, value and
        // editor for either ending.
        for (const bool accept : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.text << (accept ? " accept" : " cancel"));
            auto option = editorOption(c.type, QString(), c.choices);
            // Limits need the constructor that takes a minimum and a maximum, so the helper's
            // option is overwritten in place with the range 1 to 10. This happens before the value
            // is built on it, and the pointer stays the same.
            if (c.type == PropertyClass::IntegerRange)
                *option = PropertyClass(QStringLiteral("test_option"), PropertyClass::IntegerRange, 1, 10,
                                        QStringLiteral("General"), QStringLiteral("Options"),
                                        QStringLiteral("Test Option"), QString(), 5, 0);
            SimplePropertyValue value(option.get(), QString::fromUtf8(c.text));
            std::unique_ptr<PropertyEditor> editor(createPropertyEditorFor(&value, nullptr));
            ASSERT_NE(editor, nullptr);
            editor->loadValue(&value);
            editor->show();
            // The application has a focus widget only while one of its windows is active, so the
            // focus can't be read until the window system has activated the dialog.
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->window(), editor.get());
            // A push button with the focus would take the key press itself, and typing would not
            // reach the value.
            EXPECT_EQ(qobject_cast<QPushButton*>(focus), nullptr) << focus->metaObject()->className();
            if (auto* line = qobject_cast<QLineEdit*>(focus)) {
                EXPECT_EQ(line->selectedText(), line->text());
            } else if (auto* spin = qobject_cast<QSpinBox*>(focus)) {
                // A spin box takes the focus on behalf of its inner line edit, so the selection
                // has to be read from that child. cleanText() leaves out any prefix and suffix,
                // which means that just the number may be selected.
                EXPECT_EQ(spin->findChild<QLineEdit*>()->selectedText(), spin->cleanText());
            } else if (auto* lines = qobject_cast<QPlainTextEdit*>(focus)) {
                // Only the lengths are compared, because selectedText() separates lines with
                // U+2029 where toPlainText() has a line feed. For the script "a();\nb();" both are
                // 9 characters long although the strings differ.
                EXPECT_EQ(lines->textCursor().selectedText().size(), lines->toPlainText().size());
            } else {
                // What remains are the enumeration editors, whose focus is on a combo box without
                // a text selection to check.
                EXPECT_NE(qobject_cast<QComboBox*>(focus), nullptr) << focus->metaObject()->className();
            }
            if (accept)
                QTest::keyClick(focus, Qt::Key_Return, c.multiLine ? Qt::ControlModifier : Qt::NoModifier);
            else
                QTest::keyClick(focus, Qt::Key_Escape);
            EXPECT_FALSE(editor->isVisible());
            // The dialog was opened with show() and not exec(), so the outcome is read from
            // result(). The key click is delivered synchronously, so it is already set.
            EXPECT_EQ(editor->result(), accept ? QDialog::Accepted : QDialog::Rejected);
        }
    }
}

// A type without a dialog must still leave defined outputs: an empty text and accepted set to
// false. A null value is allowed too and also counts as not accepted.
TEST(PropertyEditor, TypesWithoutDialogAreNotAccepted)
{
    for (unsigned type : {unsigned(PropertyClass::Custom), unsigned(PropertyClass::DirPathList), 42u}) {
        auto option = editorOption(type);
        SimplePropertyValue value(option.get(), QStringLiteral("x"));
        // Both outputs start with the opposite of what is expected, so the test fails if
        // editPropertyValue() returns without writing them.
        QString text = QStringLiteral("stale");
        bool accepted = true;
        editPropertyValue(&value, text, accepted);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_FALSE(accepted);
    }
    QString text;
    bool accepted = true;
    editPropertyValue(nullptr, text, accepted);
    EXPECT_FALSE(accepted);
}

// Each block builds a new editor because the constructor reads the value and the option's flags;
// an editor that is already open would not show the later changes.
TEST(PropertyEditor, EnumerationShowsTheChoiceOrTheEditableText)
{
    auto option = editorOption(PropertyClass::Enumeration, QStringLiteral("Beta"),
                               {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    SimplePropertyValue value(option.get(), QStringLiteral("Gamma"));
    {
        EnumerationEditor editor(&value, nullptr);
        EXPECT_EQ(editor.comboBox()->currentText(), QStringLiteral("Gamma"));
        EXPECT_EQ(editor.comboBox()->objectName(), QStringLiteral("enumeration-combo"));
        EXPECT_EQ(editor.focusWidget(), editor.comboBox());
        editor.comboBox()->setCurrentItem(0);
        EXPECT_EQ(editor.storeValue(), QStringLiteral("Alpha"));
    }
    // "Delta" is not among the choices. The list then shows its first entry, not the option's
    // default "Beta", so storing without touching anything gives "Alpha".
    value.setValue(QStringLiteral("Delta"));
    {
        EnumerationEditor editor(&value, nullptr);
        EXPECT_EQ(editor.comboBox()->currentItem(), 0);
        EXPECT_EQ(editor.storeValue(), QStringLiteral("Alpha"));
    }
    // With the connection flag set the combo box becomes editable, so the same unlisted "Delta" is
    // kept as text instead of being replaced by the first choice.
    option->setConnection(true);
    {
        EnumerationEditor editor(&value, nullptr);
        EXPECT_TRUE(editor.comboBox()->isEditable());
        EXPECT_EQ(editor.storeValue(), QStringLiteral("Delta"));
    }
}

// The number goes through a spin box, so what is stored is always a decimal number within the
// limits, whatever the loaded text was. With limits 1 to 10 the text "20" shows as 10 and is
// stored as "10", even if the user changes nothing.
TEST(PropertyEditor, IntegerEditorClampsToTheRange)
{
    auto range = editorOption(PropertyClass::IntegerRange);
    *range = PropertyClass(QStringLiteral("test_range"), PropertyClass::IntegerRange, 1, 10, QStringLiteral("General"),
                           QStringLiteral("Options"), QStringLiteral("Range"), QString(), 5, 0);
    range->setSuffix(QStringLiteral("bits"));
    range->setSpecialValueText(QStringLiteral("Auto"));
    SimplePropertyValue high(range.get(), QStringLiteral("20"));
    IntegerEditor clamped(&high, nullptr);
    EXPECT_EQ(clamped.spinBox()->value(), 10);
    // The option holds the bare word "bits"; the editor puts a space before it so that the number
    // and the unit don't run together.
    EXPECT_EQ(clamped.spinBox()->suffix(), QStringLiteral(" bits"));
    EXPECT_EQ(clamped.spinBox()->specialValueText(), QStringLiteral("Auto"));
    EXPECT_EQ(clamped.storeValue(), QStringLiteral("10"));

    auto plain = editorOption(PropertyClass::Integer);
    // An option without limits covers the whole int range. INT_MIN is the edge worth testing,
    // because its magnitude does not fit in an int and parsing the digits before applying the sign
    // would overflow.
    SimplePropertyValue low(plain.get(), QStringLiteral("-2147483648"));
    IntegerEditor full(&low, nullptr);
    EXPECT_EQ(full.spinBox()->minimum(), INT_MIN);
    EXPECT_EQ(full.spinBox()->maximum(), INT_MAX);
    EXPECT_EQ(full.storeValue(), QStringLiteral("-2147483648"));
    // The 0x prefix is understood on loading, but the notation is not kept: 0x20 is stored as the
    // decimal "32". Options that must keep their notation use IntegerHex and the text editor.
    SimplePropertyValue hex(plain.get(), QStringLiteral("0x20"));
    EXPECT_EQ(IntegerEditor(&hex, nullptr).storeValue(), QStringLiteral("32"));
    // A text that is no number loads as 0 for this option, which has neither limits nor a default.
    SimplePropertyValue junk(plain.get(), QStringLiteral("twelve"));
    EXPECT_EQ(IntegerEditor(&junk, nullptr).storeValue(), QStringLiteral("0"));
}

// The text editors neither parse nor trim. The samples cover a hexadecimal number, a trailing
// backslash, a character outside Latin-1 and a text of 100000 characters, which is longer than the
// 32767 that a QLineEdit holds by default, so the editors have to raise that limit.
TEST(PropertyEditor, StringEditorsKeepTheTextAsIs)
{
    auto option = editorOption(PropertyClass::IntegerHex);
    const QString texts[] = {QStringLiteral("0x1F"), QStringLiteral("a\\"), QString(QChar(0x263A)),
                             QString(100000, QLatin1Char('x'))};
    for (const QString& text : texts) {
        SimplePropertyValue value(option.get(), text);
        StringEditor editor(&value, nullptr);
        EXPECT_EQ(editor.lineEdit()->objectName(), QStringLiteral("property-edit"));
        EXPECT_EQ(editor.storeValue(), text);
        COMPortEditor port(&value, nullptr);
        EXPECT_EQ(port.storeValue(), text);
    }
    SimplePropertyValue value(option.get(), QStringLiteral("abc"));
    StringEditor editor(&value, nullptr);
    // The text is selected as soon as the editor is constructed, before it is shown, so the first
    // key typed replaces it.
    EXPECT_EQ(editor.lineEdit()->selectedText(), QStringLiteral("abc"));
    // The string editor uses one geometry setting whatever the option is, whereas the enumeration
    // editor below builds the setting's name from the option, here "test_option". Renaming such an
    // option therefore also changes which setting holds the geometry.
    EXPECT_EQ(editor.geometrySetting()->propertyClass()->name(),
              QStringLiteral("Environment/String Property Editor/Geometry"));
    EnumerationEditor other(&value, nullptr);
    EXPECT_EQ(other.geometrySetting()->propertyClass()->name(),
              QStringLiteral("Environment/test_option_property_editor_dialog/Geometry"));
}

// Covers both directions between the escaped list and the lines of the text edit. Reading
// a;b\;c;;d gives the items "a", "b;c", an empty one and "d"; the escaped semicolon becomes a
// plain one and the empty item gets no line.
TEST(PropertyEditor, ListsShowOneItemPerLine)
{
    auto list = editorOption(PropertyClass::StringList);
    SimplePropertyValue value(list.get(), QStringLiteral("a;b\\;c;;d"));
    StringListPropertyEditor editor(&value, nullptr);
    EXPECT_EQ(editor.listEdit()->textEdit()->toPlainText(), QStringLiteral("a\nb;c\nd"));
    // On the way back the blank line is dropped and the semicolon inside the second item is
    // escaped again, so the three lines are stored as two items, a;b\;c.
    editor.listEdit()->textEdit()->setPlainText(QStringLiteral("a\n\nb;c"));
    EXPECT_EQ(editor.storeValue(), QStringLiteral("a;b\\;c"));
    EXPECT_EQ(editor.geometrySetting()->propertyClass()->name(),
              QStringLiteral("Environment/String List Property Editor/Geometry"));
    // An empty value shows the default.
    auto withDefault = editorOption(PropertyClass::StringList, QStringLiteral("x;y"));
    SimplePropertyValue empty(withDefault.get());
    EXPECT_EQ(StringListPropertyEditor(&empty, nullptr).storeValue(), QStringLiteral("x;y"));

    auto script = editorOption(PropertyClass::JavaScript);
    // A script uses the same line widget, but its semicolons separate nothing and are not escaped,
    // so the text comes back as it was.
    SimplePropertyValue code(script.get(), QStringLiteral("var a = 1; var b = 2;\nrun(a, b);"));
    JavaScriptPropertyEditor scriptEditor(&code, nullptr);
    EXPECT_EQ(scriptEditor.storeValue(), code.value());
    // Blank lines and the final line break are dropped when a script is stored, just as empty
    // items are for lists: five lines' worth of typing such as "a", a gap and "b" shrinks to two
    // lines.
    scriptEditor.listEdit()->textEdit()->setPlainText(QStringLiteral("a\n\nb\n"));
    EXPECT_EQ(scriptEditor.storeValue(), QStringLiteral("a\nb"));
}

// The type decides whether the selector opens a file, saves one or picks a directory. The path
// must stay exactly as stored: the macro is not expanded, and neither ".." nor the double slash is
// tidied away, since either would change the text merely by opening the editor.
TEST(PropertyEditor, LocationEditorShowsTheStoredText)
{
    const struct {
        unsigned type;
        int mode;
    } cases[] = {{PropertyClass::FileName, FileSelectorComboBox::OpenFile},
                 {PropertyClass::ProjFileName, FileSelectorComboBox::OpenFile},
                 {PropertyClass::DirPath, FileSelectorComboBox::Directory},
                 {PropertyClass::OutputFileName, FileSelectorComboBox::SaveFile}};
    for (const auto& c : cases) {
        auto option = editorOption(c.type);
        SimplePropertyValue value(option.get(), QStringLiteral("$(ProjectDir)/../src//main.c"));
        FileSystemLocationEditor editor(&value, nullptr);
        EXPECT_EQ(editor.selector()->mode(), c.mode);
        EXPECT_EQ(editor.selector()->lineEdit()->text(), value.value());
        EXPECT_EQ(editor.selector()->lineEdit()->selectedText(), value.value());
        EXPECT_EQ(editor.storeValue(), value.value());
        EXPECT_EQ(editor.geometrySetting()->propertyClass()->name(),
                  QStringLiteral("Environment/File System Location Property Editor/Geometry"));
    }
    // A chosen location accepts the dialog.
    auto option = editorOption(PropertyClass::FileName);
    SimplePropertyValue value(option.get(), QStringLiteral("/tmp/a.c"));
    FileSystemLocationEditor editor(&value, nullptr);
    // exec() blocks, so the signal is queued first and fires in the dialog's own event loop.
    // Capturing the editor by reference works because it lives until the test ends.
    QTimer::singleShot(0, [&editor] { emit editor.selector()->fileSelected(); });
    EXPECT_EQ(editor.exec(), QDialog::Accepted);
}

// Color goes to Qt's colour dialog, titled with the option's display name. Cancelling hands back
// the current text, here the default "Automatic", with accepted false; accepting hands back the
// colour as #rrggbb in lower case.
TEST(PropertyEditor, ColourDialogAnswers)
{
    auto option = editorOption(PropertyClass::Color, QStringLiteral("Automatic"));
    SimplePropertyValue value(option.get());
    QString text;
    bool accepted = true;
    QString title;
    onNextModal([&title](QWidget* modal) {
        title = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    editPropertyValue(&value, text, accepted);
    EXPECT_EQ(title, QStringLiteral("Test Option"));
    EXPECT_EQ(text, QStringLiteral("Automatic"));
    EXPECT_FALSE(accepted);

    onNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    });
    editPropertyValue(&value, text, accepted);
    EXPECT_EQ(text, QStringLiteral("#ff0000"));
    EXPECT_TRUE(accepted);
}

// The fixed-pitch type must limit the dialog to monospaced fonts. Even after a cancel the returned
// text has to be one that QFont::fromString() can read, although accepted is false.
TEST(PropertyEditor, FontDialogAnswers)
{
    auto option = editorOption(PropertyClass::FixedPitchFont, QStringLiteral("not a font"));
    SimplePropertyValue value(option.get());
    QString text;
    bool accepted = true;
    bool monospacedOnly = false;
    onNextModal([&monospacedOnly](QWidget* modal) {
        auto* dialog = qobject_cast<FontDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Font"));
        monospacedOnly = dialog->testOption(QFontDialog::MonospacedFonts);
        dialog->reject();
    });
    editPropertyValue(&value, text, accepted);
    EXPECT_TRUE(monospacedOnly);
    EXPECT_FALSE(accepted);
    QFont parsed;
    EXPECT_TRUE(parsed.fromString(text));

    QFont wanted(QStringLiteral("DejaVu Sans"), 12);
    wanted.setBold(true);
    onNextModal([&wanted](QWidget* modal) {
        static_cast<QFontDialog*>(modal)->setCurrentFont(wanted);
        static_cast<QDialog*>(modal)->accept();
    });
    bool ok = false;
    // Calls the font dialog directly, without an option. The family, size and weight are compared
    // one by one, so other attributes that the dialog may fill in do not matter.
    const QFont chosen = FontDialog::getFont(&ok, QFont(), false);
    EXPECT_TRUE(ok);
    EXPECT_EQ(chosen.family(), wanted.family());
    EXPECT_EQ(chosen.pointSize(), 12);
    EXPECT_TRUE(chosen.bold());
}

// Shows that button1 accepts and button2 cancels. The text is filled in either way: after a cancel
// it still holds "typed", so a caller must check accepted before using it.
TEST(PropertyEditor, ExecAcceptsOrCancels)
{
    auto option = editorOption(PropertyClass::String, QStringLiteral("default"));
    SimplePropertyValue value(option.get(), QStringLiteral("kept"));
    QString text;
    bool accepted = false;
    gui::answerModal(QStringLiteral("button1"));
    editPropertyValue(&value, text, accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(text, QStringLiteral("kept"));

    onNextModal([](QWidget* modal) {
        modal->findChild<RezovoLineEdit*>(QStringLiteral("property-edit"))->setText(QStringLiteral("typed"));
        modal->findChild<QPushButton*>(QStringLiteral("button2"))->click();
    });
    editPropertyValue(&value, text, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(text, QStringLiteral("typed"));
    // The dialog never writes the value.
    EXPECT_EQ(value.value(), QStringLiteral("kept"));
}

// Titles share the list with the names but are no values. The groups are shown in sorted order,
// NXP before ST, although the choices list ST first, so the row numbers below follow the sorted
// list and not the declaration.
TEST(PropertyEditor, GroupTitlesDisableAccepting)
{
    auto option = editorOption(
        PropertyClass::Enumeration, QString(),
        {QStringLiteral("STM32F401~~ST"), QStringLiteral("STM32F407~~ST"), QStringLiteral("LPC1768~~NXP")});
    SimplePropertyValue value(option.get(), QStringLiteral("STM32F407"));
    ExtendedEnumerationEditor editor(&value, nullptr);
    RezovoListBox* list = editor.selectionWidget()->listBox();
    // NXP, LPC1768, ST, STM32F401, STM32F407
    ASSERT_EQ(list->count(), 5u);
    EXPECT_EQ(editor.storeValue(), QStringLiteral("STM32F407"));
    EXPECT_EQ(editor.selectionWidget()->visibleRows(), 10);

    // Row 2 is the title "ST". The button and both shortcuts have to be disabled together, because
    // any one left enabled could accept the dialog while storeValue() is empty.
    list->setCurrentItem(2);
    EXPECT_NE(dynamic_cast<ListBoxTitle*>(list->item(2)), nullptr);
    EXPECT_FALSE(editor.button(1)->isEnabled());
    EXPECT_FALSE(editor.returnShortcut()->isEnabled());
    EXPECT_FALSE(editor.enterShortcut()->isEnabled());
    EXPECT_TRUE(editor.storeValue().isEmpty());

    // Moving to a name must undo the disabling; otherwise one visit to a title would block
    // accepting for as long as the dialog is open.
    list->setCurrentItem(1);
    EXPECT_TRUE(editor.button(1)->isEnabled());
    EXPECT_TRUE(editor.returnShortcut()->isEnabled());
    EXPECT_EQ(editor.storeValue(), QStringLiteral("LPC1768"));

    // Choosing a name accepts the dialog.
    QTimer::singleShot(0, [&editor] { emit editor.selectionWidget()->selected(QStringLiteral("LPC1768")); });
    EXPECT_EQ(editor.exec(), QDialog::Accepted);

    // Return on a title row leaves the dialog open; on a name it accepts.
    bool openAfterTitle = false;
    // One callback plays both key presses within a single exec(). Visibility is recorded right
    // after the first, as the second closes the dialog. Row 3 is STM32F401, which differs from the
    // value loaded at the start, so the final check proves that the selection was used.
    QTimer::singleShot(0, [&editor, &openAfterTitle, list] {
        list->setFocus();
        list->setCurrentItem(2);
        QTest::keyClick(list, Qt::Key_Return);
        openAfterTitle = editor.isVisible();
        list->setCurrentItem(3);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(editor.exec(), QDialog::Accepted);
    EXPECT_TRUE(openAfterTitle);
    EXPECT_EQ(editor.storeValue(), QStringLiteral("STM32F401"));
}

TEST(PropertyEditor, FloatingPointFormats)
{
    EditorTestWindow window;
    // The window lives on this test's stack, so the global pointer must be reset before the test
    // returns; later tests would otherwise call into a destroyed object.
    setMainWindowInterface(&window);
    PropertyClass format(QStringLiteral("Environment/Debugger/Floating Point Format Display"), PropertyClass::Custom,
                         QStringLiteral("Debugger"), QStringLiteral("Display"), QStringLiteral("Format"), QString(),
                         QStringLiteral("%g"), 0);
    // The format index is 0 for g, 1 for f and 2 for e, and the precision index is the number of
    // digits minus one: "%.3f" gives 1 and 2. A missing or unreadable precision, as in "%e",
    // "%.xg" or "%.-3f", selects index 8, nine digits. The numbers 0, 13 and 99999999999 select
    // index 0, so "%.13g" is stored as "%.1g".
    const struct {
        const char* text;
        int format;
        int precision;
        const char* stored;
    } cases[] = {
        {"%.3f", 1, 2, "%.3f"},  {"%e", 2, 8, "%.9e"},   {"%.0g", 0, 0, "%.1g"}, {"%.8g", 0, 7, "%.8g"},
        {"%.13g", 0, 0, "%.1g"}, {"%.xg", 0, 8, "%.9g"}, {"", 0, 8, "%.9g"},     {"%.99999999999g", 0, 0, "%.1g"},
        {"%.-3f", 1, 8, "%.9f"},
    };
    for (const auto& c : cases) {
        SimplePropertyValue value(&format, QString::fromLatin1(c.text));
        SCOPED_TRACE(c.text);
        // The editor starts without a value, as it does when the main window creates it, so
        // loadValue() alone has to set both combo boxes.
        FloatingPointFormatEditor editor(nullptr, nullptr);
        editor.loadValue(&value);
        EXPECT_EQ(editor.formatCombo()->currentItem(), c.format);
        EXPECT_EQ(editor.precisionCombo()->currentItem(), c.precision);
        EXPECT_EQ(editor.storeValue(), QString::fromLatin1(c.stored));
    }
    // Through the dispatcher: the main window's editor, answered with Cancel.
    SimplePropertyValue value(&format, QStringLiteral("%.4e"));
    QString text;
    bool accepted = true;
    QString caption;
    onNextModal([&caption](QWidget* modal) {
        caption = modal->windowTitle();
        modal->findChild<QPushButton*>(QStringLiteral("button2"))->click();
    });
    editPropertyValue(&value, text, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(text, QStringLiteral("%.4e"));
    EXPECT_TRUE(caption.endsWith(QStringLiteral("Floating Point Format")));
    setMainWindowInterface(nullptr);
}

// A value outside a project has no scope rows and no macro list, so editing starts in row 0. An
// editor must also work with a null value: it shows a general title, no description and stores an
// empty text.
TEST(PropertyEditor, HeaderAndScopeRows)
{
    auto option = editorOption(PropertyClass::Integer, QStringLiteral("3"));
    SimplePropertyValue setting(option.get());
    IntegerEditor plain(&setting, nullptr);
    EXPECT_EQ(plain.headerTitleLabel()->text(), QStringLiteral("Set Test Option"));
    EXPECT_EQ(plain.firstEditingRow(), 0);
    EXPECT_EQ(plain.macroDisclosure(), nullptr);
    ASSERT_NE(plain.descriptionLabel(), nullptr);
    EXPECT_EQ(plain.descriptionLabel()->text(), QStringLiteral("What it does."));
    EXPECT_TRUE(plain.windowTitle().endsWith(QStringLiteral("Property Editor")));
    EXPECT_EQ(plain.objectName(), QStringLiteral("PropertyEditorDialog"));
    EXPECT_TRUE(plain.isModal());

    StringEditor unbound(nullptr, nullptr);
    EXPECT_EQ(unbound.headerTitleLabel()->text(), QStringLiteral("Set Property"));
    EXPECT_EQ(unbound.descriptionLabel(), nullptr);
    EXPECT_TRUE(unbound.storeValue().isEmpty());

    FloatingPointFormatEditor none(nullptr, nullptr);
    // Without an option the name part stays empty, which is why the setting's name begins with an
    // underscore.
    EXPECT_EQ(none.geometrySetting()->propertyClass()->name(),
              QStringLiteral("Environment/_property_editor_dialog/Geometry"));
}

namespace {

// Sets up a solution with one project and known macros for the tests that need a project scope.
// The system macro table is global, so its contents are copied first and put back in TearDown();
// without that the entries set here would leak into other tests.
class PropertyEditorProject : public ::testing::Test, protected TreeBuilding {
protected:
    void SetUp() override
    {
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        savedSystem = systemMacroTable->systemMacros;
        systemMacroTable->systemMacros.insert(QStringLiteral("HostOS"), QStringLiteral("linux"));
        systemMacroTable->systemMacros.insert(QStringLiteral("Date"), QString());
        solution = element("solution", "S");
        system.solutionElement = solution;
        configuration(solution, "Common");
        configuration(solution, "Debug");
        project = child(solution, element("project", "Blinky"));
        ProjectElement* common = configuration(project, "Common");
        // HostOS is defined here as well as in the system table, with different values, so that a
        // test can tell which of the two wins. The macros belong to the project's Common
        // configuration, while the tests open their value for Debug and so also check that they
        // are inherited.
        common->setProperty(QStringLiteral("macros"), QStringLiteral("HostOS=custom;Board=disco"));
        common->setProperty(QStringLiteral("project_directory"), QStringLiteral("/work/blinky"));
        // Runs last, once the configurations exist for both the solution and the project, so that
        // the inheritance is worked out over the finished tree.
        solution->updateInheritedConfigurations();
    }
    void TearDown() override { systemMacroTable->systemMacros = savedSystem; }

    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    MacroMap savedSystem;
};

} // namespace

// A value with a project and a configuration gets two label rows above the editing row, which
// moves from 0 to 2, and a macro list that starts folded away.
TEST_F(PropertyEditorProject, ScopeRowsAndMacroList)
{
    auto option = editorOption(PropertyClass::String);
    ProjectPropertyValue value(option.get(), QStringLiteral("Debug"), project);
    StringEditor editor(&value, nullptr);
    QGridLayout* grid = editor.editorGrid();
    ASSERT_EQ(editor.firstEditingRow(), 2);
    // Returns an empty text for a vacant cell or a widget that is no label, so a wrong layout
    // shows up as a failed comparison and not as a crash.
    auto labelAt = [grid](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    };
    EXPECT_EQ(labelAt(0, 0), QStringLiteral("Project:"));
    EXPECT_EQ(labelAt(0, 1), QStringLiteral("Blinky"));
    EXPECT_EQ(labelAt(1, 0), QStringLiteral("Configuration:"));
    EXPECT_EQ(labelAt(1, 1), QStringLiteral("Debug"));
    EXPECT_EQ(labelAt(2, 0), QStringLiteral("Test Option:"));

    ASSERT_NE(editor.macroDisclosure(), nullptr);
    EXPECT_TRUE(editor.macroDisclosure()->isConcealed());
    EXPECT_EQ(editor.macroDisclosure()->arrowButton()->toolTip(), QStringLiteral("Show Macros"));
    const QStringList lines = editor.macroText()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    // The order expected is that of QString's operator<, which compares by character code, so
    // upper-case names come before lower-case ones.
    EXPECT_EQ(lines, sorted);
    EXPECT_TRUE(lines.contains(QStringLiteral("$(HostOS)=custom")));
    EXPECT_TRUE(lines.contains(QStringLiteral("$(Board)=disco")));
    // The project's value replaces the system's entry instead of being listed beside it, so
    // "linux" must not appear on a second line.
    EXPECT_EQ(lines.filter(QStringLiteral("$(HostOS)=")).size(), 1);
    const QStringList dates = lines.filter(QStringLiteral("$(Date)="));
    ASSERT_EQ(dates.size(), 1);
    // The line must be longer than the bare "$(Date)=", meaning that some text follows the equals
    // sign. The text itself is not checked, since a date would differ from run to run.
    EXPECT_GT(dates.first().size(), int(qstrlen("$(Date)=")));

    // An environment value gets neither rows nor macros.
    SimplePropertyValue setting(option.get());
    StringEditor plain(&setting, nullptr);
    EXPECT_EQ(plain.firstEditingRow(), 0);
    EXPECT_EQ(plain.macroDisclosure(), nullptr);
}

TEST_F(PropertyEditorProject, RevealingMacrosGrowsNeverShrinks)
{
    auto option = editorOption(PropertyClass::String);
    ProjectPropertyValue value(option.get(), QStringLiteral("Debug"), project);
    StringEditor editor(&value, nullptr);
    editor.show();
    // Starts from the smallest height, so the dialog has no spare room and the macro list can only
    // fit if the window grows. Events are processed after each step because layouts and resizes
    // take effect through posted events.
    editor.resize(editor.width(), editor.minimumHeight());
    QApplication::processEvents();
    const int before = editor.height();
    editor.macroDisclosure()->reveal();
    QApplication::processEvents();
    EXPECT_EQ(editor.macroDisclosure()->arrowButton()->toolTip(), QStringLiteral("Hide Macros"));
    const int revealed = editor.height();
    EXPECT_GT(revealed, before);
    EXPECT_GE(revealed, editor.minimumSizeHint().height() + 16);
    editor.macroDisclosure()->conceal();
    QApplication::processEvents();
    // Folding the list away keeps the height that revealing it gave, so the window does not jump
    // when the user toggles the list.
    EXPECT_EQ(editor.height(), revealed);
    gui::saveScreenshot(&editor);
}

// Texts as solution and settings files may hold them, and a few mutations:
// every editor opens on them, and what it stores loads back to the same state.
TEST(PropertyEditor, HostileTextsRoundTrip)
{
    QStringList texts = {QString(),
                         QStringLiteral("a\\"),
                         QStringLiteral("a;b\\;c;;d"),
                         QStringLiteral("\\\\;\\"),
                         QStringLiteral("99999999999999999999"),
                         QStringLiteral("-99999999999"),
                         QStringLiteral("0xffffffff"),
                         QStringLiteral("not a number"),
                         QStringLiteral("#zzzzzz"),
                         QStringLiteral("%.%"),
                         QStringLiteral("\n\r\t"),
                         QString(20000, QLatin1Char('x'))};
    // A few mutations of them: a character flipped, a cut, an escape doubled.
    texts << QStringLiteral("A;b\\;c;;d") << QStringLiteral("a;b\\") << QStringLiteral("0Xffffffff")
          << QStringLiteral("9999999999999999999999999") << QStringLiteral("b") << QStringLiteral("B~~Second");
    PropertyClass range(QStringLiteral("mutated_range"), PropertyClass::IntegerRange, -5, 5, QStringLiteral("General"),
                        QStringLiteral("Options"), QStringLiteral("Range"), QString(), 0, 0);
    // The vector owns the options while classes below holds plain pointers. These stay valid as
    // the vector grows, because only the unique_ptr objects move and not what they point to.
    std::vector<std::unique_ptr<PropertyClass>> options;
    options.push_back(editorOption(PropertyClass::Boolean));
    options.push_back(editorOption(PropertyClass::Enumeration, QString(), {QStringLiteral("A"), QStringLiteral("B")}));
    options.push_back(
        editorOption(PropertyClass::Enumeration, QString(), {QStringLiteral("A~~First"), QStringLiteral("B~~Second")}));
    options.push_back(editorOption(PropertyClass::Integer, QStringLiteral("7")));
    options.push_back(editorOption(PropertyClass::IntegerHex));
    options.push_back(editorOption(PropertyClass::String));
    options.push_back(editorOption(PropertyClass::StringList));
    options.push_back(editorOption(PropertyClass::JavaScript));
    options.push_back(editorOption(PropertyClass::FileName));
    std::vector<PropertyClass*> classes = {&range};
    for (const auto& option : options)
        classes.push_back(option.get());
    for (PropertyClass* option : classes) {
        for (const QString& text : texts) {
            SimplePropertyValue value(option, text);
            std::unique_ptr<PropertyEditor> first(createPropertyEditorFor(&value, nullptr));
            ASSERT_NE(first, nullptr);
            first->loadValue(&value);
            const QString stored = first->storeValue();
            // What must be stable is the stored text, not the loaded one. The list a;b\;c;;d, for
            // example, is stored as a;b\;c;d without its empty item, and that shorter text has to
            // come back unchanged from a second editor.
            SimplePropertyValue again(option, stored);
            std::unique_ptr<PropertyEditor> second(createPropertyEditorFor(&again, nullptr));
            second->loadValue(&again);
            EXPECT_EQ(second->storeValue(), stored)
                << option->typeName().toStdString() << " " << text.left(40).toStdString();
            // Whatever the text was, overlong numbers and plain words included, a range option
            // must end up within its limits of -5 to 5.
            if (option->type() == PropertyClass::IntegerRange) {
                const int number = stored.toInt();
                EXPECT_TRUE(number >= -5 && number <= 5) << stored.toStdString();
            }
        }
    }
    // Beyond 32 bits a number clamps; a 32-bit pattern keeps its meaning.
    auto integer = editorOption(PropertyClass::Integer);
    // 0xffffffff is 4294967295, above the int maximum, yet it is read as the 32-bit pattern of -1,
    // while the decimal 99999999999 stops at 2147483647. The "12" checks that an ordinary number
    // passes through untouched.
    const struct {
        const char* text;
        const char* shown;
    } numbers[] = {{"99999999999", "2147483647"}, {"-99999999999", "-2147483648"}, {"0xffffffff", "-1"}, {"12", "12"}};
    for (const auto& n : numbers) {
        SimplePropertyValue value(integer.get(), QString::fromLatin1(n.text));
        EXPECT_EQ(IntegerEditor(&value, nullptr).storeValue(), QString::fromLatin1(n.shown)) << n.text;
    }
}
