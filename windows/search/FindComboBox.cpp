/*
 * Combines an editable history combo with an arrow button whose menu inserts pattern pieces at the
 * caret. The subclasses choose the settings and fill the shortcut table; buttonClicked shows that
 * table as a menu, and shortcutSelected uses the chosen id as an index into it. Edits in the combo
 * are passed on as textChanged, which the dialogs use to enable their buttons.
 */
#include "FindComboBox.h"

#include "editor/CodeEdit.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoLineEdit.h"

#include "project/environment/EnvironmentPropertyValue.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// A null combo is ignored. Whether an empty text may be recorded is the combo's own choice, passed
// on through keepsEmpty().
void addCurrentTextToHistory(PropertyHistoryComboBox* combo)
{
    if (combo)
        addToFindHistory(combo->value(), combo->currentText(), combo->keepsEmpty());
}

FindComboBox::FindComboBox(EnvironmentPropertyValue* history, EnvironmentPropertyValue* regexpSetting, QWidget* parent,
                           bool allowEmpty, const char* name)
    : QWidget(parent), m_regexpSetting(regexpSetting)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_combo = new PropertyHistoryComboBox(history, this, allowEmpty, name);
    // Qt completes combo texts without regard to case by default, which could swap a typed "foo"
    // for an earlier "Foo"; in a search text that difference matters.
    if (m_combo->completer())
        m_combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    layout->addWidget(m_combo, 100);
    m_button = new QToolButton(this);
    m_button->setObjectName(QLatin1String(name));
    m_button->setArrowType(Qt::RightArrow);
    m_button->setAutoRepeat(false);
    // A name ending in ":flat", such as "find-string:flat", asks for the flat look.
    if (QByteArray(name).endsWith(":flat"))
        m_button->setAutoRaise(true);
    m_button->setFixedWidth(18);
    layout->addWidget(m_button, 0);
    connect(m_button, &QToolButton::clicked, this, &FindComboBox::buttonClicked);
    // Lets setFocus() and a label's buddy shortcut on this widget reach the combo.
    setFocusProxy(m_combo);
    connect(m_combo, &QComboBox::editTextChanged, this, &FindComboBox::textChanged);
    if (m_regexpSetting)
        connect(m_regexpSetting, &EnvironmentPropertyValue::changed, this, &FindComboBox::regexpPropertyChanged);
    // The signal reports later changes only, so the starting state is set here. Without a setting
    // the button stays hidden.
    regexpPropertyChanged();
}

FindComboBox::~FindComboBox() = default;

QString FindComboBox::currentText() const
{
    return m_combo->currentText();
}

void FindComboBox::setDescription(const QString& text)
{
    m_combo->setDescription(text);
}

void FindComboBox::regexpPropertyChanged()
{
    m_button->setVisible(m_regexpSetting && m_regexpSetting->boolValue());
}

void FindComboBox::buttonClicked()
{
    // The choice arrives through activated(int) with the entry's index in
    // the table as its id.
    auto* menu = new RezovoPopupMenu(this);
    connect(menu, qOverload<int>(&Q3PopupMenu::activated), this, &FindComboBox::shortcutSelected);
    // Separators use up an index too, which keeps ids and table positions equal: in the
    // regular-expression table entry 7 is a separator and "Character in Range" has id 8.
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        if (m_shortcuts.at(i).label.isEmpty())
            menu->insertSeparator();
        else
            menu->insertItem(m_shortcuts.at(i).label, i);
    }
    // Opens just below the button: at a height of 20 the local point is (1, 21). The menu is
    // deleted as soon as the call returns, so the choice must have been delivered by then.
    execPopupMenu(menu, m_button->mapToGlobal(QPoint(1, m_button->height() + 1)), 0);
    delete menu;
}

void FindComboBox::shortcutSelected(int identifier)
{
    if (identifier < 0 || identifier >= m_shortcuts.size())
        return;
    QLineEdit* edit = m_combo->lineEdit();
    if (!edit)
        return;
    const FindShortcut& shortcut = m_shortcuts.at(identifier);
    // insert() replaces any selected text and leaves the caret behind the new piece; the offset
    // then moves it back. "[]" inserted at position 3 puts the caret at 5, and -1 moves it to 4,
    // between the brackets.
    edit->insert(shortcut.text);
    edit->setCursorPosition(edit->cursorPosition() + shortcut.cursorOffset);
}

void FindComboBox::addRegExpShortcuts()
{
    // The offset counts from the end of the piece. For "{,}" -2 lands before the comma, to type
    // "{3,}", and -1 behind it, to type "{,3}". Rows with an empty label become separators.
    static const struct {
        const char* label;
        const char* text;
        int offset;
    } table[] = {
        {"Any Character", ".", 0},
        {"Digit Character", "\\d", 0},
        {"Non-digit Character", "\\D", 0},
        {"Word Character", "\\w", 0},
        {"Non-word Character", "\\W", 0},
        {"Whitespace Character", "\\s", 0},
        {"Non-whitespace Character", "\\S", 0},
        {"", "", 0},
        {"Character in Range", "[]", -1},
        {"Character Not in Range", "[^]", -1},
        {"Beginning of Line", "^", 0},
        {"End of Line", "$", 0},
        {"Word Boundry", "\\b", 0},
        {"Non-word Boundry", "\\B", 0},
        {"Positive Lookahead", "(?=)", -1},
        {"Negative Lookahead", "(?!)", -1},
        {"", "", 0},
        {"0 or 1 Matches", "?", 0},
        {"0 or More Matches", "*", 0},
        {"1 or More Matches", "+", 0},
        {"n Matches", "{}", -1},
        {"At Least n Matches", "{,}", -2},
        {"At Most n Matches", "{,}", -1},
        {"", "", 0},
        {"Capture Text", "()", -1},
    };
    for (const auto& row : table)
        m_shortcuts.append({QLatin1String(row.label), QLatin1String(row.text), row.offset});
}

// Entry 0 is the whole match and entries 1 to 9 are the captures, so id 3 inserts "\3".
void FindComboBox::addReplacementShortcuts()
{
    m_shortcuts.append({QStringLiteral("Entire Match"), QStringLiteral("\\0"), 0});
    for (int i = 1; i <= 9; ++i)
        m_shortcuts.append({QStringLiteral("Captured Text %1").arg(i), QStringLiteral("\\%1").arg(i), 0});
}

FindStringComboBox::FindStringComboBox(QWidget* parent, const char* name)
    : FindComboBox(environmentSettings()->textEditorFindHistory, environmentSettings()->textEditorFindUseRegExp, parent,
                   false, name)
{
    setDescription(QStringLiteral("Find"));
    // The table is read when the menu opens, so it can be filled after the base constructor has
    // run.
    addRegExpShortcuts();
}

// Unlike the search entry it allows an empty text, since replacing with nothing deletes the match.
// Its button follows the same regular-expression setting as the search entry.
ReplaceStringComboBox::ReplaceStringComboBox(QWidget* parent, const char* name)
    : FindComboBox(environmentSettings()->textEditorReplaceHistory, environmentSettings()->textEditorFindUseRegExp,
                   parent, true, name)
{
    setDescription(QStringLiteral("Replace"));
    addReplacementShortcuts();
}
