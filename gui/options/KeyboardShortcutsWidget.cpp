/*
 * Lets the user give a live action a shortcut, take it away or return to the default key map, and
 * saves the outcome as the user's key map. The key edit turns a key press into native text; its
 * textChanged signal reaches keySequenceChanged, which looks up the present users of the sequence,
 * while a new selection in the list reaches actionChanged. Both end in updateAssignButton, whose
 * result canLeavePage later reads as the sign of an unassigned sequence. Assign and Remove set
 * m_modified, which acceptValue tests before writing. The child widgets exist from
 * initializeWidget on, so methods that may run earlier test a pointer first.
 */
#include "KeyboardShortcutsWidget.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoDialog.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "qtx/Directories.h"
#include "qtx/FileHelpers.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// The same text that QKeySequence puts between the combinations of a longer sequence, so Backspace
// can split on it. It also joins the action names in the "used by" field.
const QString kShortcutSeparator = QStringLiteral(", ");

// Button numbers handed to the message box and compared with its result; they must stay distinct,
// and free of the flag bits that are OR-ed onto a button.
enum ShortcutAnswer { shortcutAnswerOk = 1, shortcutAnswerYes = 3, shortcutAnswerNo = 4 };

// Yes/No warning whose default and Escape answer is No; true for Yes.
bool askShortcutQuestion(QWidget* parent, const QString& text)
{
    // The flags are OR-ed onto the No button alone, so the result can be compared with the plain
    // Yes number; any other result counts as No.
    return showRezovoMessageBox(RezovoMessageBox::Warning, parent, QStringLiteral("Warning"), QString(),
                                escapeMessageText(text), shortcutAnswerYes,
                                shortcutAnswerNo | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton) ==
           shortcutAnswerYes;
}

// Function keys may be a shortcut without a modifier, unlike letters and digits. The range test
// relies on Qt numbering F1 to F35 consecutively.
bool isShortcutFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

KeySequenceEdit::KeySequenceEdit(QWidget* parent) : QLineEdit(parent)
{
    // Input methods, the context menu with its Paste entry and dropped text would put free text
    // into the field, which the page would then try to parse as a key sequence.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

bool KeySequenceEdit::event(QEvent* event)
{
    // Every key comes here first, not to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt send the key on as an ordinary key press, which
        // keyPressEvent then captures.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

// Handles the key without passing it to QLineEdit, so the usual editing keys have no effect of
// their own: Ctrl+V in an empty field is captured as a combination and does not paste. Each change
// of the text emits textChanged, which refreshes the page.
void KeySequenceEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Keys whose sequence does not survive its portable text (bare modifiers,
    // unknown keys) are dropped.
    const QKeySequence alone(key);
    if (alone.isEmpty() ||
        QKeySequence::fromString(alone.toString(QKeySequence::PortableText), QKeySequence::PortableText) != alone)
        return;
    // Modifiers are not looked at for Backspace and Escape, so Ctrl+Backspace edits the field too,
    // and neither key can be captured as a shortcut.
    if (key == Qt::Key_Backspace) {
        // Drops the last combination: "Ctrl+K" is a single part, so the field becomes empty. An
        // empty field gives no parts, and the test keeps removeLast from running on an empty list.
        QStringList parts = text().split(kShortcutSeparator, Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            parts.removeLast();
        setText(parts.join(kShortcutSeparator));
        return;
    }
    if (key == Qt::Key_Escape) {
        clear();
        return;
    }
    // One combination is captured at a time; further keys are ignored until Backspace or Escape
    // has emptied the field.
    if (!text().isEmpty())
        return;
    // Shift, Ctrl and Alt are the modifiers carried over. With Meta alone the value stays 0, so
    // Meta+K is dropped below like a bare K.
    int modifiers = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        modifiers |= Qt::SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        modifiers |= Qt::CTRL;
    if (event->modifiers() & Qt::AltModifier)
        modifiers |= Qt::ALT;
    const QKeySequence combination(key | modifiers);
    if (!isShortcutFunctionKey(key)) {
        // A bare letter or digit would make a shortcut out of normal typing, so it needs a
        // modifier: K is dropped, Ctrl+K and Shift+K are taken, and F5 skips this test.
        if (!modifiers)
            return;
        // Checks that a modifier really shows in the portable text, whose modifier names do not
        // change with the language or platform as native text may.
        const QString portable = combination.toString(QKeySequence::PortableText);
        if (!portable.contains(QLatin1String("Ctrl")) && !portable.contains(QLatin1String("Alt")) &&
            !portable.contains(QLatin1String("Shift")))
            return;
    }
    // The field is empty at this point, so the parsed text is the new combination alone. The trip
    // through native text gives the field the form that keySequenceChanged and assignClicked parse
    // back.
    const QKeySequence sequence =
        QKeySequence::fromString(text() + combination.toString(QKeySequence::NativeText), QKeySequence::NativeText);
    setText(sequence.toString(QKeySequence::NativeText));
}

// Swallows composed text, which would otherwise be inserted without passing keyPressEvent.
void KeySequenceEdit::inputMethodEvent(QInputMethodEvent*) {}

KeyboardShortcutsWidget::KeyboardShortcutsWidget(QWidget* parent) : QWidget(parent) {}

KeyboardShortcutsWidget::~KeyboardShortcutsWidget() = default;

// acceptValue writes this file and resetClicked deletes it; the default file is merely read.
QString KeyboardShortcutsWidget::userKeyboardFile()
{
    return EnvironmentSettings::rezovoUserDir() + QStringLiteral("/keyboard.xml");
}

QString KeyboardShortcutsWidget::defaultKeyboardFile()
{
    return rezovoDir() + QStringLiteral("/bin/keyboard.xml");
}

void KeyboardShortcutsWidget::initializeWidget()
{
    // The command list doubles as the "already built" mark. A second run would create a second set
    // of widgets and connections.
    if (m_commands)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);

    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch();
    m_reset = new QPushButton(QStringLiteral("R&eset"), this);
    m_reset->setObjectName(QStringLiteral("keyboard-reset-button"));
    m_reset->setToolTip(QStringLiteral("Reset keyboard mappings to default values"));
    connect(m_reset, &QPushButton::clicked, this, &KeyboardShortcutsWidget::resetClicked);
    resetRow->addWidget(m_reset);
    layout->addLayout(resetRow);

    auto* commandsLabel = new QLabel(QStringLiteral("&Commands containing:"), this);
    layout->addWidget(commandsLabel);
    m_commands = new QListWidget(this);
    m_commands->setObjectName(QStringLiteral("keyboard-commands"));
    commandsLabel->setBuddy(m_commands);
    QStringList names;
    if (Actions* registry = Actions::instance())
        names = registry->actionNames();
    // Sorting comes after the removal of duplicates and before the items are added, because the
    // list widget shows its rows in the order of insertion.
    names.removeDuplicates();
    names.sort();
    // Names that begin with a parenthesis are left out of the list, so they cannot be given a
    // shortcut on this page.
    for (const QString& name : qAsConst(names))
        if (!name.startsWith(QLatin1Char('(')))
            m_commands->addItem(name);
    connect(m_commands, &QListWidget::itemSelectionChanged, this, &KeyboardShortcutsWidget::actionChanged);
    layout->addWidget(m_commands);

    layout->addSpacing(3);
    m_currentShortcutLabel = new QLabel(QStringLiteral("Shor&tcut for selected command:"), this);
    layout->addWidget(m_currentShortcutLabel);
    auto* currentRow = new QHBoxLayout;
    m_currentShortcut = new QLineEdit(this);
    m_currentShortcut->setObjectName(QStringLiteral("keyboard-current-shortcut"));
    m_currentShortcut->setReadOnly(true);
    m_currentShortcutLabel->setBuddy(m_currentShortcut);
    currentRow->addWidget(m_currentShortcut);
    currentRow->addSpacing(5);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("keyboard-remove-button"));
    m_remove->setToolTip(QStringLiteral("Remove keyboard mapping"));
    connect(m_remove, &QPushButton::clicked, this, &KeyboardShortcutsWidget::removeClicked);
    currentRow->addWidget(m_remove);
    layout->addLayout(currentRow);

    layout->addSpacing(3);
    m_keyLabel = new QLabel(QStringLiteral("&Press shortcut keys:"), this);
    layout->addWidget(m_keyLabel);
    auto* keyRow = new QHBoxLayout;
    m_keyEdit = new KeySequenceEdit(this);
    m_keyEdit->setObjectName(QStringLiteral("keyboard-key-edit"));
    m_keyLabel->setBuddy(m_keyEdit);
    connect(m_keyEdit, &QLineEdit::textChanged, this, &KeyboardShortcutsWidget::keySequenceChanged);
    keyRow->addWidget(m_keyEdit);
    keyRow->addSpacing(5);
    m_assign = new QPushButton(QStringLiteral("A&ssign"), this);
    m_assign->setObjectName(QStringLiteral("keyboard-assign-button"));
    m_assign->setToolTip(QStringLiteral("Assign shortcut to command"));
    connect(m_assign, &QPushButton::clicked, this, &KeyboardShortcutsWidget::assignClicked);
    keyRow->addWidget(m_assign);
    layout->addLayout(keyRow);

    layout->addSpacing(3);
    m_usedByLabel = new QLabel(QStringLiteral("Shortcut c&urrently used by:"), this);
    layout->addWidget(m_usedByLabel);
    m_usedBy = new QLineEdit(this);
    m_usedBy->setObjectName(QStringLiteral("keyboard-used-by"));
    m_usedBy->setReadOnly(true);
    m_usedByLabel->setBuddy(m_usedBy);
    layout->addWidget(m_usedBy);

    // Runs last because these calls touch widgets from all sections above. They apply a filter set
    // before the page was built, then disable the fields that need a selected command or a typed
    // sequence.
    applyFilter();
    actionChanged();
    keySequenceChanged(QString());
}

// Gives an empty string before the page is built or when no row is selected; the callers take that
// as "no command".
QString KeyboardShortcutsWidget::selectedCommand() const
{
    if (!m_commands)
        return QString();
    const QList<QListWidgetItem*> selected = m_commands->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// Looks the action up anew by name at each call and keeps no pointer to it. Callers must expect
// null, as when nothing is selected or there is no registry.
Q3Action* KeyboardShortcutsWidget::selectedAction() const
{
    const QString name = selectedCommand();
    Actions* registry = Actions::instance();
    return name.isEmpty() || !registry ? nullptr : registry->findAction(name);
}

// Runs on a new selection and after each change to a shortcut, since the field shows a copy of the
// action's keys. An action with the sequences Ctrl+K and F5 shows as "Ctrl+K or F5"; one with the
// alternate alone shows just "F5".
void KeyboardShortcutsWidget::actionChanged()
{
    if (!m_commands)
        return;
    const bool selected = !selectedCommand().isEmpty();
    QString shortcut;
    if (selected) {
        if (Q3Action* action = selectedAction()) {
            shortcut = action->accel().toString(QKeySequence::NativeText);
            auto* rezovo = qobject_cast<RezovoAction*>(action);
            if (rezovo && !rezovo->alternateAccel().isEmpty()) {
                if (!shortcut.isEmpty())
                    shortcut += QStringLiteral(" or ");
                shortcut += rezovo->alternateAccel().toString(QKeySequence::NativeText);
            }
        }
        // Set only with a selection; without one the former text stays, but its field and the
        // Remove button are disabled below.
        m_currentShortcut->setText(shortcut);
    }
    const bool hasShortcut = selected && !shortcut.isEmpty();
    m_currentShortcutLabel->setEnabled(hasShortcut);
    m_currentShortcut->setEnabled(hasShortcut);
    m_remove->setEnabled(hasShortcut);
    m_keyLabel->setEnabled(selected);
    m_keyEdit->setEnabled(selected);
    // Must follow the update of the shortcut field, because the button's state depends on that
    // text.
    updateAssignButton();
}

void KeyboardShortcutsWidget::updateAssignButton()
{
    // Assign needs a command, a typed sequence and a difference from the shown shortcut.
    // canLeavePage relies on this state, so another condition here also changes when the user is
    // asked about a lost sequence.
    m_assign->setEnabled(!selectedCommand().isEmpty() && !m_keyEdit->text().isEmpty() &&
                         m_keyEdit->text() != m_currentShortcut->text());
}

void KeyboardShortcutsWidget::keySequenceChanged(const QString& text)
{
    if (!m_commands)
        return;
    if (text.isEmpty()) {
        m_usedBy->clear();
    } else {
        QStringList users;
        if (Actions* registry = Actions::instance()) {
            const QKeySequence key = QKeySequence::fromString(text, QKeySequence::NativeText);
            // Two passes gather the actions that hold the sequence as their main shortcut and
            // those that hold it as their alternate one; assignClicked clears the same two groups.
            for (bool secondary : {false, true})
                for (Q3Action* action : registry->actionsUsingKey(key, false, secondary))
                    users.append(action->objectName());
        }
        m_usedBy->setText(users.join(kShortcutSeparator));
    }
    // The field's own text decides, so an unused sequence and an empty one both leave the field
    // disabled.
    const bool used = !m_usedBy->text().isEmpty();
    m_usedByLabel->setEnabled(used);
    m_usedBy->setEnabled(used);
    updateAssignButton();
}

void KeyboardShortcutsWidget::assignClicked()
{
    Q3Action* target = selectedAction();
    Actions* registry = Actions::instance();
    if (!target || !registry)
        return;
    const QKeySequence key = QKeySequence::fromString(m_keyEdit->text(), QKeySequence::NativeText);
    // The sequence is taken from its present holders before the target gets it. The target may be
    // among them: if F5 was its alternate, F5 is cleared there and then set as its main shortcut.
    // In the reverse order the target would lose the new shortcut again.
    for (Q3Action* action : registry->actionsUsingKey(key, false, false))
        action->setAccel(QKeySequence());
    for (Q3Action* action : registry->actionsUsingKey(key, false, true))
        if (auto* rezovo = qobject_cast<RezovoAction*>(action))
            rezovo->setAlternateAccel(QKeySequence());
    target->setAccel(key);
    actionChanged();
    // Clearing the field empties "used by" and disables Assign through textChanged, so
    // canLeavePage no longer asks about the sequence just assigned.
    m_keyEdit->clear();
    m_modified = true;
}

void KeyboardShortcutsWidget::removeClicked()
{
    Q3Action* target = selectedAction();
    if (!target)
        return;
    target->setAccel(QKeySequence());
    actionChanged();
    m_keyEdit->clear();
    m_modified = true;
}

void KeyboardShortcutsWidget::resetClicked()
{
    if (!askShortcutQuestion(this,
                             QStringLiteral("Keyboard mappings will reset to their default values.\n\nDo you want to "
                                            "continue?")))
        return;
    KeyMap map;
    // The defaults are read before anything is deleted or changed; if that fails, the user's file
    // and the live shortcuts stay as they are.
    if (!readKeyboardScheme(defaultKeyboardFile(), map))
        return;
    removeFile(userKeyboardFile());
    if (Actions* registry = Actions::instance())
        registry->applyKeyMap(map);
    actionChanged();
    // The user file was removed just above, and a set flag would make acceptValue write a new one.
    // The reset takes effect at once and does not wait for the dialog to be accepted.
    m_modified = false;
}

void KeyboardShortcutsWidget::checkClicked()
{
    Actions* registry = Actions::instance();
    // An empty report stands for "no conflicts" and selects the information box in place of the
    // warning.
    const QString conflicts = registry ? registry->keyConflicts() : QString();
    if (!conflicts.isEmpty())
        showRezovoMessageBox(RezovoMessageBox::Warning, this, QStringLiteral("Keymap Check"), QString(),
                             escapeMessageText(conflicts), shortcutAnswerOk);
    else
        showRezovoMessageBox(RezovoMessageBox::Information, this, QStringLiteral("Keymap Check"), QString(),
                             QStringLiteral("No conflicts found"), shortcutAnswerOk);
}

bool KeyboardShortcutsWidget::canLeavePage()
{
    // An unbuilt page has no Assign button and nothing to lose. A sequence equal to the shown
    // shortcut leaves the button disabled, so it raises no question either.
    if (!m_assign || !m_assign->isEnabled())
        return true;
    if (!askShortcutQuestion(this, QStringLiteral("Keyboard shortcut has not been assigned.\n\nDo you want to "
                                                  "discard shortcut and continue?")))
        return false;
    // Drops the sequence so that the next attempt to leave does not ask again.
    m_keyEdit->clear();
    return true;
}

void KeyboardShortcutsWidget::setFilter(const QString& text)
{
    // Stored even when the page is not built yet; initializeWidget applies it later.
    m_filter = text;
    applyFilter();
}

void KeyboardShortcutsWidget::applyFilter()
{
    if (!m_commands)
        return;
    // Words may stand in any order: "save file" keeps a name such as "FileSaveAll" and hides
    // "FileOpen". An empty filter gives no words, so each row is shown.
    const QStringList words = m_filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int row = 0; row < m_commands->count(); ++row) {
        QListWidgetItem* item = m_commands->item(row);
        bool shown = true;
        for (const QString& word : words)
            if (!item->text().contains(word, Qt::CaseInsensitive)) {
                shown = false;
                break;
            }
        item->setHidden(!shown);
    }
}

void KeyboardShortcutsWidget::acceptValue()
{
    if (!m_modified)
        return;
    Actions* registry = Actions::instance();
    if (!registry)
        return;
    KeyMap map;
    registry->currentKeyMap(map);
    const QString path = userKeyboardFile();
    QString reason;
    // The user directory may not exist yet, and writing a file does not create its parent
    // directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (writeKeyboardScheme(registry, path, map, &reason)) {
        m_modified = false;
        return;
    }
    // The two-argument form of arg fills both places in one pass, so a "%2" inside the path is not
    // taken for a place to fill.
    showRezovoMessageBox(RezovoMessageBox::Error, this, QStringLiteral("Error reported"),
                         QStringLiteral("Keyboard shortcuts not saved"),
                         escapeMessageText(QStringLiteral("The keyboard map could not be written to %1: %2")
                                               .arg(QDir::toNativeSeparators(path), reason)),
                         shortcutAnswerOk);
}
