// The string and integer acceptors: what each shows of its value, what
// accepting writes, and that nothing is written before; the path list editor.

#include "PropertyTestSolution.h"

#include "gui/core/GUIBuilder.h"
#include "gui/properties/PropertyAcceptors.h"
#include "gui/properties/QPathListEdit.h"
#include "project/options/PropertyValue.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A plain value the test owns; counts its writes.
class CountedValue : public SimplePropertyValue {
public:
    // The values live on the test's stack, so they are marked as not owned by a list, which must
    // not delete them.
    CountedValue(PropertyClass* definition, const QString& text) : SimplePropertyValue(definition, text)
    {
        m_ownedByList = false;
        m_locked = false;
    }
    using PropertyValue::setValue;
    // Counts each call before passing it on, so a write of an unchanged text is seen too;
    // comparing texts alone would miss it. The using declaration above keeps the other setValue
    // overloads visible, which this override would otherwise hide.
    void setValue(const QString& text) override
    {
        ++writes;
        SimplePropertyValue::setValue(text);
    }
    int writes = 0;
};

// Builds an option with fixed names, so the tests can expect the title "Level" and the help text
// "How much of it." The caller must keep the returned pointer for as long as a value uses the
// option, because values take only the raw pointer.
std::unique_ptr<PropertyClass> acceptorOption(unsigned type, const QStringList& choices = {},
                                              const QString& defaultValue = QString())
{
    return std::make_unique<PropertyClass>(QStringLiteral("acceptor_option"), type, choices, QStringLiteral("Code"),
                                           QStringLiteral("Options"), QStringLiteral("Level"),
                                           QStringLiteral("How much of it."), defaultValue, 0);
}

// Most tests start from "B", index 1, so a box that merely falls back to its first entry is
// noticed.
const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

} // namespace

TEST(StringAcceptors, ComboBoxShowsTheChoiceAndWritesOnAccept)
{
    auto option = acceptorOption(PropertyClass::Enumeration, abc);
    CountedValue value(option.get(), QStringLiteral("B"));
    StringComboBoxPropertyAcceptor combo(nullptr, &value);
    EXPECT_EQ(combo.objectName(), QStringLiteral("string-combo-property-acceptor:flat"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("B"));
    EXPECT_EQ(combo.whatsThis(), QStringLiteral("How much of it."));
    // Moves the box to "C" only; the value keeps "B" until acceptValue is called.
    combo.setCurrentItem(2);
    EXPECT_EQ(value.writes, 0);
    EXPECT_EQ(value.value(), QStringLiteral("B"));
    // Called through the interface here and directly below, so both ways of reaching the method
    // are covered.
    static_cast<PropertyAcceptorInterface&>(combo).acceptValue();
    EXPECT_EQ(value.value(), QStringLiteral("C"));
    // Accepting again writes again, even the same text.
    combo.acceptValue();
    EXPECT_EQ(value.writes, 2);

    // No equal choice: the first stays current and is written.
    CountedValue other(option.get(), QStringLiteral("Z"));
    StringComboBoxPropertyAcceptor first(nullptr, &other);
    EXPECT_EQ(first.currentItem(), 0);
    first.acceptValue();
    EXPECT_EQ(other.value(), QStringLiteral("A"));

    // Duplicate choices: the last equal one is current.
    auto twice = acceptorOption(PropertyClass::Enumeration, {"B", "A", "B"});
    CountedValue duplicated(twice.get(), QStringLiteral("B"));
    // "B" stands at index 0 and at index 2, and the later one wins.
    EXPECT_EQ(StringComboBoxPropertyAcceptor(nullptr, &duplicated).currentItem(), 2);

    // A Boolean option offers its two words.
    auto flag = acceptorOption(PropertyClass::Boolean, {}, QStringLiteral("No"));
    CountedValue yes(flag.get(), QStringLiteral("Yes"));
    StringComboBoxPropertyAcceptor booleanCombo(nullptr, &yes);
    // The option was built with an empty choice list, so both entries come from its Boolean type.
    EXPECT_EQ(booleanCombo.count(), 2);
    EXPECT_EQ(booleanCombo.currentText(), QStringLiteral("Yes"));

    // Without a value the box stays empty, and accepting must do nothing rather than use the null
    // pointer.
    StringComboBoxPropertyAcceptor unbound(nullptr, nullptr);
    unbound.acceptValue();
    EXPECT_EQ(unbound.count(), 0);
}

TEST(StringAcceptors, ComboBoxDescriptionKeyIsTheNameBeforeTheColon)
{
    // The builder is a global, so the old one is kept and put back at the end; otherwise later
    // tests would use the local builder after its destruction.
    GUIBuilder* const savedBuilder = currentGUIBuilder;
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("gui.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<gui><messagescheme name=\"Main\">"
                   "<item name=\"string-combo-property-acceptor\"><description>Pick one</description></item>"
                   "<item name=\"enumeration-combo\"><description>Pick a value</description></item>"
                   "</messagescheme></gui>");
    }
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(path));
    // Published only after the last ASSERT, so a failed load returns early without leaving the
    // global pointing at a dead local.
    currentGUIBuilder = &builder;
    auto option = acceptorOption(PropertyClass::Enumeration, abc);
    CountedValue value(option.get(), QStringLiteral("A"));
    StringComboBoxPropertyAcceptor combo(nullptr, &value);
    // The object name is "string-combo-property-acceptor:flat", while the scheme's item has only
    // the part before the colon.
    EXPECT_EQ(combo.description(), QStringLiteral("Pick one"));
    EXPECT_TRUE(combo.hasMouseTracking());
    // A name without a colon is looked up whole.
    RezovoComboBox named(nullptr, "enumeration-combo");
    EXPECT_EQ(named.description(), QStringLiteral("Pick a value"));
    currentGUIBuilder = savedBuilder;
}

TEST(StringAcceptors, LineAndTextEdits)
{
    auto option = acceptorOption(PropertyClass::String);
    CountedValue value(option.get(), QStringLiteral("gcc -O2"));
    StringLineEditPropertyAcceptor line(nullptr, &value);
    EXPECT_EQ(line.objectName(), QStringLiteral("acceptor:flat"));
    EXPECT_EQ(line.text(), QStringLiteral("gcc -O2"));
    EXPECT_FALSE(line.dragEnabled());
    EXPECT_EQ(line.whatsThis(), QStringLiteral("How much of it."));
    line.setText(QStringLiteral("clang"));
    EXPECT_EQ(value.writes, 0);
    line.acceptValue();
    EXPECT_EQ(value.value(), QStringLiteral("clang"));
    // A value longer than a line edit's default limit is written back whole.
    const QString longText(100 * 1024, QLatin1Char('x'));
    // QLineEdit cuts text at 32767 characters unless told otherwise. This one has 102400, so an
    // acceptor that kept the default limit would shorten the value just by being accepted.
    CountedValue longValue(option.get(), longText);
    StringLineEditPropertyAcceptor(nullptr, &longValue).acceptValue();
    EXPECT_EQ(longValue.value().size(), longText.size());

    // The text edit passes the string through untouched: the backslash before the semicolon, the
    // empty line and the added final newline all survive. The list editor below interprets the
    // same characters.
    CountedValue script(option.get(), QStringLiteral("a;\n\nb\\;c"));
    StringTextEditPropertyAcceptor text(nullptr, &script);
    EXPECT_EQ(text.toPlainText(), QStringLiteral("a;\n\nb\\;c"));
    text.setPlainText(text.toPlainText() + QStringLiteral("\n"));
    text.acceptValue();
    EXPECT_EQ(script.value(), QStringLiteral("a;\n\nb\\;c\n"));
}

TEST(StringAcceptors, ListEditShowsItemsAndStoresNonEmptyLines)
{
    // The default has two items so that the row with an empty stored text can show where its lines
    // come from.
    auto option = acceptorOption(PropertyClass::StringList, {}, QStringLiteral("d1;d2"));
    // Each row gives the stored text, the lines it must show, the edit made, and the text written.
    // In the first row "a;b;;c" shows three lines because the empty item is dropped, and the blank
    // line typed in the edit is dropped again on accepting. In the second, the escaped semicolon
    // shows bare and is escaped again when written.
    const struct {
        const char* stored;
        const char* shown;
        const char* edited;
        const char* written;
    } cases[] = {
        {"a;b;;c", "a\nb\nc", "a\nb\n\nc", "a;b;c"},
        {"x\\;y", "x;y", nullptr, "x\\;y"},
        {"a\\\\b;c", "a\\b\nc", nullptr, "a\\\\b;c"},
        {"", "d1\nd2", nullptr, "d1;d2"},
        // A lone trailing backslash is a backslash of the item.
        {"a\\", "a\\", nullptr, "a\\\\"},
        {"a", "a", "\n\n", ""},
    };
    for (const auto& c : cases) {
        CountedValue value(option.get(), QString::fromLatin1(c.stored));
        StringListEditPropertyAcceptor edit(nullptr, &value);
        EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(c.shown)) << c.stored;
        // A null edit leaves the box alone, yet accepting still writes. An untouched value is thus
        // stored in its regular form: a lone trailing backslash comes back doubled, and an empty
        // text becomes the default's items.
        if (c.edited)
            edit.setPlainText(QString::fromLatin1(c.edited));
        EXPECT_EQ(value.writes, 0);
        edit.acceptValue();
        EXPECT_EQ(value.value(), QString::fromLatin1(c.written)) << c.stored;
    }
}

TEST(StringAcceptors, RadioGroupRowOrColumn)
{
    auto option = acceptorOption(PropertyClass::Enumeration, abc);
    CountedValue value(option.get(), QStringLiteral("B"));
    // Declared before the two groups, so they are destroyed first and detach from their parent,
    // which would otherwise delete objects living on the stack.
    QWidget window;
    StringRadioButtonGroupPropertyAcceptor row(&window, &value, Qt::Horizontal);
    StringRadioButtonGroupPropertyAcceptor column(&window, &value, Qt::Vertical);
    EXPECT_EQ(row.title(), QStringLiteral("Level"));
    EXPECT_EQ(row.whatsThis(), QStringLiteral("How much of it."));
    // The window is shown and both groups are sized first, because button positions mean nothing
    // until the layouts have run.
    window.show();
    row.adjustSize();
    column.adjustSize();
    const QList<QAbstractButton*> rowButtons = row.buttonGroup()->buttons();
    const QList<QAbstractButton*> columnButtons = column.buttonGroup()->buttons();
    // The sizes are asserted because the loop indexes both lists up to 2.
    ASSERT_EQ(rowButtons.size(), 3);
    ASSERT_EQ(columnButtons.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rowButtons.at(i)->text(), abc.at(i));
        // Index 1 is "B", the stored value. Buttons in the row share one y and move right, while
        // those in the column share one x and move down.
        EXPECT_EQ(rowButtons.at(i)->isChecked(), i == 1);
        EXPECT_EQ(rowButtons.at(i)->y(), rowButtons.at(0)->y());
        EXPECT_EQ(columnButtons.at(i)->x(), columnButtons.at(0)->x());
        if (i > 0) {
            EXPECT_GT(rowButtons.at(i)->x(), rowButtons.at(i - 1)->x());
            EXPECT_GT(columnButtons.at(i)->y(), columnButtons.at(i - 1)->y());
        }
    }
    rowButtons.at(2)->setChecked(true);
    EXPECT_EQ(value.writes, 0);
    row.acceptValue();
    EXPECT_EQ(value.value(), QStringLiteral("C"));

    // A value that matches no choice: nothing checked, nothing written
    // until the user checks a button.
    CountedValue odd(option.get(), QStringLiteral("Q"));
    // Unlike the combo box, which falls back to its first choice for "Z", a radio group can show
    // that nothing matches, so the odd value "Q" stays as it is.
    StringRadioButtonGroupPropertyAcceptor none(nullptr, &odd, Qt::Vertical);
    EXPECT_EQ(none.buttonGroup()->checkedButton(), nullptr);
    none.acceptValue();
    EXPECT_EQ(odd.writes, 0);
    none.buttonGroup()->buttons().at(0)->setChecked(true);
    none.acceptValue();
    EXPECT_EQ(odd.value(), QStringLiteral("A"));
}

TEST(IntegerAcceptor, LimitsSuffixSpecialTextAndHexadecimal)
{
    auto range = std::make_unique<PropertyClass>(QStringLiteral("jobs"), PropertyClass::IntegerRange, 1, 10,
                                                 QStringLiteral("Build"), QStringLiteral("Options"),
                                                 QStringLiteral("Jobs"), QStringLiteral("Parallel jobs."), 1, 0);
    // The stored 20 lies above the limit of 10, so the box shows 10 while the value still says 20.
    // Accepting must therefore tell an untouched box from an edited one instead of writing what it
    // shows.
    CountedValue twenty(range.get(), QStringLiteral("20"));
    IntegerSpinBoxPropertyAcceptor clamped(nullptr, &twenty);
    EXPECT_EQ(clamped.minimum(), 1);
    EXPECT_EQ(clamped.maximum(), 10);
    EXPECT_EQ(clamped.value(), 10);
    EXPECT_EQ(clamped.whatsThis(), QStringLiteral("Parallel jobs."));
    // Left alone, the stored number survives; changed, the new one is written.
    clamped.acceptValue();
    EXPECT_EQ(twenty.value(), QStringLiteral("20"));
    clamped.setValue(4);
    clamped.acceptValue();
    EXPECT_EQ(twenty.value(), QStringLiteral("4"));

    // Not a number: the box shows the range's floor and stores a number.
    CountedValue junk(range.get(), QStringLiteral("many"));
    IntegerSpinBoxPropertyAcceptor junkBox(nullptr, &junk);
    EXPECT_EQ(junkBox.value(), 1);
    junkBox.acceptValue();
    EXPECT_EQ(junk.value(), QStringLiteral("1"));

    auto sized = std::make_unique<PropertyClass>(QStringLiteral("size"), PropertyClass::Integer, 0, 1000000000,
                                                 QStringLiteral("Build"), QStringLiteral("Options"),
                                                 QStringLiteral("Size"), QString(), 0, 0);
    // The suffix is given without a space, yet the box shows "1234 bits", so the acceptor adds the
    // space. Neither space nor suffix reaches the stored text.
    sized->setSuffix(QStringLiteral("bits"));
    sized->setSpecialValueText(QStringLiteral("Auto Detect"));
    CountedValue zero(sized.get(), QStringLiteral("0"));
    IntegerSpinBoxPropertyAcceptor special(nullptr, &zero);
    // A spin box shows its special text in place of the number at its minimum, here 0.
    EXPECT_EQ(special.text(), QStringLiteral("Auto Detect"));
    special.setValue(1234);
    EXPECT_EQ(special.text(), QStringLiteral("1234 bits"));
    special.acceptValue();
    EXPECT_EQ(zero.value(), QStringLiteral("1234"));

    // An option without limits must not inherit the 0 to 99 range a Qt spin box starts with, or -5
    // would be shown as 0.
    auto unlimited = acceptorOption(PropertyClass::Integer, {}, QStringLiteral("7"));
    CountedValue negative(unlimited.get(), QStringLiteral("-5"));
    IntegerSpinBoxPropertyAcceptor plain(nullptr, &negative);
    EXPECT_EQ(plain.value(), -5);
    EXPECT_LT(plain.minimum(), -1000000);
    CountedValue empty(unlimited.get(), QString());
    // An empty value falls back to the option's default of 7.
    EXPECT_EQ(IntegerSpinBoxPropertyAcceptor(nullptr, &empty).value(), 7);

    auto hex = std::make_unique<PropertyClass>(QStringLiteral("base"), PropertyClass::IntegerHex, 0, 0xFFFF,
                                               QStringLiteral("Build"), QStringLiteral("Options"),
                                               QStringLiteral("Base"), QString(), 0, 0);
    CountedValue address(hex.get(), QStringLiteral("0x1f"));
    IntegerSpinBoxPropertyAcceptor hexBox(nullptr, &address);
    // The stored text is read as hexadecimal, so "0x1f" gives 31.
    EXPECT_EQ(hexBox.value(), 0x1f);
    EXPECT_EQ(hexBox.text().toLower(), QStringLiteral("0x1f"));
    hexBox.setValue(0xabc);
    hexBox.acceptValue();
    // Written back in lower case and padded to four digits, so 0xabc becomes "0x0abc".
    EXPECT_EQ(address.value(), QStringLiteral("0x0abc"));

    // A mask beyond the box's range is kept while left alone.
    auto mask = acceptorOption(PropertyClass::IntegerHex, {}, QStringLiteral("0x0"));
    // 0xffffffff is 4294967295, more than the 2147483647 a spin box's int can hold. The number
    // shown is therefore only required not to be negative, and the stored text must survive
    // accepting.
    CountedValue full(mask.get(), QStringLiteral("0xffffffff"));
    IntegerSpinBoxPropertyAcceptor maskBox(nullptr, &full);
    EXPECT_GE(maskBox.value(), 0);
    maskBox.acceptValue();
    EXPECT_EQ(full.value(), QStringLiteral("0xffffffff"));
}

TEST(PathListEdit, LinesInAndNonEmptyLinesOut)
{
    QPathListEdit edit;
    EXPECT_TRUE(edit.paths().isEmpty());
    // The empty path stays visible as a blank line, but paths() leaves it out: three entries in,
    // two out. The macro reference is passed through without being expanded.
    edit.setPaths({"/usr/include", "", "$(ProjectDir)/inc"});
    EXPECT_EQ(edit.textEdit()->toPlainText(), QStringLiteral("/usr/include\n\n$(ProjectDir)/inc"));
    EXPECT_EQ(edit.paths(), (QStringList{"/usr/include", "$(ProjectDir)/inc"}));
    // Blank lines go, while the space inside "a b" does not split it. The trailing blank lines are
    // still in the box when the folder is added below.
    edit.textEdit()->setPlainText(QStringLiteral("\n\na b\n\n"));
    EXPECT_EQ(edit.paths(), QStringList{"a b"});

    // The editor itself is never shown, so isVisible() would be false either way; isVisibleTo()
    // tells whether the label would appear along with it.
    EXPECT_FALSE(edit.label()->isVisibleTo(&edit));
    edit.setLabel(QStringLiteral("&Include paths:"));
    EXPECT_TRUE(edit.label()->isVisibleTo(&edit));
    EXPECT_EQ(edit.label()->buddy(), edit.textEdit());

    // The button appends a chosen folder as a line.
    QTemporaryDir dir;
    // Resolves symbolic links in the temporary path, so the folder can be compared as text with
    // the one the dialog returns.
    const QString folder = QDir(dir.path()).canonicalPath();
    // Queued before the click, because the click blocks in the modal dialog; the timer then fires
    // inside that dialog's event loop and can find it as the active modal widget.
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Chooses the folder and closes the dialog as its button would. QFileDialog::accept is
        // protected, so it is invoked by name.
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    edit.addButton()->click();
    EXPECT_EQ(edit.paths(), (QStringList{"a b", folder}));
}
