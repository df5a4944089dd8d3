/*
 * Builds three small modal dialogs in code and passes what the user enters on to the binary editor
 * or to a string of the caller. The find and go-to dialogs call the editor directly and stay open,
 * so a search or jump can be repeated; the paste dialog writes its choice and then accepts. In the
 * first two, a pair of radio buttons decides both how the entry is set up and how it is read, so
 * the slot that follows the buttons and the slot that acts on the entry must agree on the modes.
 * Layouts and widgets are owned through Qt's parent chain.
 */
#include "BinaryEditDialogs.h"

#include "BinaryEdit.h"

#include "gui/widgets/BaseValidator.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The box must already have a layout, as one from radioBox has, because the button is added
// through box->layout().
QRadioButton* addRadio(QGroupBox* box, QButtonGroup* group, const QString& text, const char* name)
{
    auto* radio = new QRadioButton(text, box);
    radio->setObjectName(QLatin1String(name));
    box->layout()->addWidget(radio);
    group->addButton(radio);
    return radio;
}

// Hands the button group back through the reference. The group is a child of the box, so it lives
// as long as the box and the caller does not delete it.
QGroupBox* radioBox(QWidget* parent, const QString& title, const char* name, QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    // Constructing the layout with the box as parent installs it on the box; addRadio relies on
    // that.
    new QVBoxLayout(box);
    group = new QButtonGroup(box);
    group->setExclusive(true);
    return box;
}

// The column is returned without a parent; the caller has to add it to the dialog's layout, which
// then takes ownership.
QVBoxLayout* buttonColumn(int spacing, const char* name)
{
    auto* column = new QVBoxLayout;
    column->setObjectName(QLatin1String(name));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QPushButton* addColumnButton(QWidget* parent, QVBoxLayout* column, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    column->addWidget(button);
    return button;
}

// Answers 0 to 15, or -1 for anything but an ASCII hex digit. 'c' gives 'c' - 'a' + 10 = 12, and
// 'C' gives the same.
int hexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Two hex digits a byte, as the characters of a search text; false when a
// pair is not two digits.
bool hexPairsToText(const QString& digits, QString& text)
{
    // A single digit left over at the end would be skipped silently, so the caller checks for an
    // even length first. When a pair fails, text keeps the characters of the pairs before it.
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const int high = hexDigitValue(digits.at(i));
        const int low = hexDigitValue(digits.at(i + 1));
        if (high < 0 || low < 0)
            return false;
        // "4A6F" becomes 4 * 16 + 10 = 74 and 6 * 16 + 15 = 111, the text "Jo". The codes stay
        // within 0 to 255, the range that the model's text search can turn back into bytes.
        text += QChar(char16_t(high * 16 + low));
    }
    return true;
}

} // namespace

BinaryEditFindDialog::BinaryEditFindDialog(BinaryEdit* editor)
    : QDialog(editor, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_editor(editor)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Find"));
    setFixedSize(300, 75);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    QButtonGroup* group;
    QGroupBox* box = radioBox(this, QStringLiteral("Search for"), "SearchInWhat", group);
    m_textButton = addRadio(box, group, QStringLiteral("&Text String"), "radioTextSearch");
    m_hexButton = addRadio(box, group, QStringLiteral("&Hex Value"), "radioHexSearch");
    // setChecked does not emit clicked, so upDateSearchType does not run here; the label and
    // validator created below have to match hex mode by themselves.
    m_hexButton->setChecked(true);
    layout->addWidget(box);

    m_label = new QLabel(QStringLiteral("&Value : 0x"), this);
    m_label->setObjectName(QStringLiteral("m_lable1"));
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("text1"));
    m_value->setValidator(new BaseValidator(m_value, nullptr, 16));
    m_label->setBuddy(m_value);
    layout->addWidget(m_label);
    layout->addWidget(m_value);

    QVBoxLayout* column = buttonColumn(0, "buttonColumn");
    QPushButton* find = addColumnButton(this, column, QStringLiteral("Find next"), "findNext");
    find->setDefault(true);
    QPushButton* cancel = addColumnButton(this, column, QStringLiteral("Cancel"), "cancel");
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    layout->addLayout(column);

    // clicked also comes when the button already checked is pressed again, so that press empties
    // the entry too.
    connect(m_textButton, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(m_hexButton, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, &BinaryEditFindDialog::findNext);
}

BinaryEditFindDialog::~BinaryEditFindDialog() = default;

void BinaryEditFindDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();
    m_value->setFocus();
}

// The old validator is fetched first and deleted last: QLineEdit does not delete a validator it is
// told to replace, and it must not be left pointing at a deleted one.
void BinaryEditFindDialog::upDateSearchType()
{
    const QValidator* old = m_value->validator();
    // Emptied before the validator changes, since text entered in one mode need not be valid in
    // the other.
    m_value->clear();
    if (m_hexButton->isChecked()) {
        m_label->setText(QStringLiteral("&Value : 0x"));
        m_value->setValidator(new BaseValidator(m_value, nullptr, 16));
    } else {
        m_label->setText(QStringLiteral("&Value :   "));
        m_value->setValidator(nullptr);
    }
    delete old;
}

void BinaryEditFindDialog::warn(const QString& text)
{
    auto* box = new RezovoMessageBox(
        QStringLiteral("Find"), QString(), escapeMessageText(text), RezovoMessageBox::Warning,
        1 | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton, 0, 0, nullptr, 0, this, "Input Warning");
    box->exec();
    delete box;
}

// In text mode the entry is searched as typed; in hex mode one or two digits mean one byte and a
// longer entry means a sequence of bytes. An empty entry does nothing in either mode.
void BinaryEditFindDialog::findNext()
{
    m_keepOpen = true;
    QString text = m_value->text();
    if (m_textButton->isChecked()) {
        // A single character is passed as its code, so "A" searches for the value 65; two or more
        // go to the text search.
        if (text.isEmpty())
            return;
        if (text.size() == 1)
            m_editor->findNextValue(uint(text.at(0).unicode()));
        else
            m_editor->findNextValue(text);
        return;
    }
    // Spaces go before the digits are counted, so "4A 6F" has length four and makes two pairs.
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return;
    // One digit is enough for a byte: "A" gives 10 and "4A" gives 74. With two digits at most the
    // value cannot exceed 255.
    if (text.size() <= 2) {
        bool ok = false;
        const uint value = text.toUInt(&ok, 16);
        if (!ok) {
            m_value->clear();
            warn(QStringLiteral("Invalid argument."));
            return;
        }
        m_editor->findNextValue(value);
        return;
    }
    // With three digits or more the pairing must be exact: "ABC" could mean 0A BC or AB 0C. The
    // entry is kept here, so a digit can be added, while an invalid entry is cleared.
    if (text.size() % 2 != 0) {
        warn(QStringLiteral("Please enter an even length argument."));
        return;
    }
    QString search;
    if (!hexPairsToText(text, search)) {
        m_value->clear();
        warn(QStringLiteral("Invalid argument."));
        return;
    }
    m_editor->findNextValue(search);
}

// highestPosition is the last address that can be entered and rowCount the last row. Both are kept
// because the spin box gets a new range at each change of mode.
BinaryEditGotoDialog::BinaryEditGotoDialog(BinaryEdit* editor, const char* name, int highestPosition, int rowCount)
    : QDialog(editor), m_editor(editor), m_highestPosition(highestPosition), m_rowCount(rowCount)
{
    if (name)
        setObjectName(QLatin1String(name));
    setModal(true);
    setWindowTitle(QStringLiteral("Go To"));
    setFixedWidth(300);
    setMinimumHeight(20);
    setMaximumHeight(100);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("flowLayout1"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    QButtonGroup* group;
    QGroupBox* box = radioBox(this, QStringLiteral("Go to"), "Goto", group);
    m_addressButton = addRadio(box, group, QStringLiteral("&Address"), "radioAddresses");
    m_lineButton = addRadio(box, group, QStringLiteral("&Line"), "radioLines");
    m_addressButton->setChecked(true);
    layout->addWidget(box);

    auto* label = new QLabel(QStringLiteral("&Go to:"), this);
    label->setObjectName(QStringLiteral("m_lable1"));
    // Range and base match the address button checked above; setChecked does not run
    // upDateSearchType.
    m_spin = new SpinBox(0, highestPosition, 1, this, "spin", 16);
    // Stepping up from the highest position leads to 0, and stepping down from 0 to the highest.
    m_spin->setWrapping(true);
    m_spin->setMinimumWidth(40);
    label->setBuddy(m_spin);
    layout->addWidget(label);
    layout->addWidget(m_spin);

    QVBoxLayout* column = buttonColumn(1, "fallLayout1");
    QPushButton* go = addColumnButton(this, column, QStringLiteral("Go"), "Go");
    go->setDefault(true);
    QPushButton* cancel = addColumnButton(this, column, QStringLiteral("Cancel"), "cancel");
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    layout->addLayout(column);

    connect(m_addressButton, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(m_lineButton, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(go, &QPushButton::clicked, this, &BinaryEditGotoDialog::gotoValue);
}

BinaryEditGotoDialog::~BinaryEditGotoDialog() = default;

void BinaryEditGotoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();
    m_spin->setFocus();
}

// Range, base and value change together: addresses run from 0 in hex, rows from 1 in decimal. The
// value is reset to the start of the range, since an address means nothing as a row number.
void BinaryEditGotoDialog::upDateSearchType()
{
    if (m_addressButton->isChecked()) {
        m_spin->setRange(0, m_highestPosition);
        m_spin->setBase(16);
        m_spin->setValue(0);
    } else {
        m_spin->setRange(1, m_rowCount);
        m_spin->setBase(10);
        m_spin->setValue(1);
    }
}

void BinaryEditGotoDialog::gotoValue()
{
    // Turns typed text that is still pending into the value, so that Go uses what is on show.
    m_spin->interpretText();
    const int value = m_spin->value();
    // An address goes to the editor unchanged. Rows are counted from 1 here and from 0 in the
    // editor, so 3 scrolls to row 2.
    if (m_addressButton->isChecked())
        m_editor->findAddress(uint(value));
    else if (value >= 1)
        m_editor->scrollToRow(uint32_t(value - 1));
}

// formats may be null and then the list stays empty. chosen may be null too; otherwise the string
// must exist for as long as OK can be pressed.
BinaryEditPasteDialog::BinaryEditPasteDialog(BinaryEdit* editor, const char* name, const QStringList* formats,
                                             QString* chosen)
    : QDialog(editor, Qt::Tool), m_chosen(chosen)
{
    if (name)
        setObjectName(QLatin1String(name));
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("flowLayout1"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_combo = new RezovoComboBoxQt4(this, "combo1");
    if (formats)
        m_combo->addItems(*formats);
    layout->addWidget(m_combo);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &BinaryEditPasteDialog::selectedType);
}

BinaryEditPasteDialog::~BinaryEditPasteDialog() = default;

// Writes the choice before accepting, so the caller finds it when exec returns. Closing the dialog
// in another way leaves *chosen as it was.
void BinaryEditPasteDialog::selectedType()
{
    if (m_chosen)
        *m_chosen = m_combo->currentText();
    accept();
}
