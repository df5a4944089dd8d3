/*
 * Builds the two editor find dialogs and keeps their buttons and options title in step with the
 * search text and the settings. The match options live in the environment settings rather than in
 * the dialogs, so both dialogs share them and refresh their titles when a setting changes.
 * CodeEditFindDialog records its texts in the history and then emits a signal, leaving the search
 * to the receiver. FindDialog builds the pattern itself, calls its target and reports a failed
 * search.
 */
#include "EditorFindDialogs.h"

#include "FindComboBox.h"

#include "editor/CodeEdit.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"

#include "project/environment/EnvironmentPropertyValue.h"

#include "qtx/TextHelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A setting that does not exist reads as off.
bool editorSetting(EnvironmentPropertyValue* value)
{
    return value && value->boolValue();
}

// Spacing 0, margin 2, the arrow always shown and the header unindented.
DisclosurePanel* setUpOptionsPanel(RezovoDialog* dialog)
{
    DisclosurePanel* panel = dialog->disclosurePanel();
    panel->contentLayout()->setSpacing(0);
    panel->contentLayout()->setContentsMargins(2, 2, 2, 2);
    panel->header()->setArrowAlwaysVisible(true);
    panel->header()->setHeaderIndent(0);
    return panel;
}

// While the panel is concealed its check boxes cannot be seen, so the title also names the options
// in force. An open panel gets the bare title.
QString editorOptionsTitle(bool concealed, bool inSelection)
{
    QString text = QStringLiteral("Fin&d options:");
    if (!concealed)
        return text;
    // The request is a scratch object: it is filled from the settings just to have findOptionsText
    // word them.
    FindParameters request;
    findParametersFromSettings(environmentSettings(), request);
    text += QLatin1Char(' ') + findOptionsText(request);
    if (inSelection)
        text += QStringLiteral(", in selection");
    return text;
}

// Buttons appear in the row in the order of the calls, so the callers decide the layout by when
// they add the stretch.
QPushButton* addButton(QHBoxLayout* row, const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    row->addWidget(button);
    return button;
}

} // namespace

CodeEditFindDialog::CodeEditFindDialog(CodeEdit* editor, bool replaceMode, QWidget* parent, const char* name,
                                       Qt::WindowFlags flags)
    : RezovoDialog(parent, name, true, name, QSize(), unsigned(flags)), m_editor(editor)
{
    EnvironmentSettings* settings = environmentSettings();
    setFocusPolicy(Qt::StrongFocus);
    const bool hasSelection = editor && editor->selecting();
    const bool multiLine =
        hasSelection && editor->selectionPositions().anchor.line != editor->selectionPositions().end.line;
    setWindowTitle(!replaceMode ? QStringLiteral("Find")
                   : multiLine  ? QStringLiteral("Replace in Selection")
                                : QStringLiteral("Replace"));

    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(10, 10, 10, 10);
    auto* findLabel = new QLabel(QStringLiteral("&Find:"), mainFrame());
    findLabel->setObjectName(QStringLiteral("code-edit-find-dialog-find-label"));
    layout->addWidget(findLabel);
    m_findCombo = new FindStringComboBox(mainFrame(), "code-edit-find-dialog-find-combo:flat");
    m_findCombo->setFixedWidth(360);
    findLabel->setBuddy(m_findCombo);
    layout->addWidget(m_findCombo);
    // In find mode m_replaceCombo stays null, so later code has to test it.
    if (replaceMode) {
        layout->addSpacing(5);
        auto* replaceLabel = new QLabel(QStringLiteral("R&eplace with:"), mainFrame());
        replaceLabel->setObjectName(QStringLiteral("code-Edit-find-dialog-replace-label"));
        layout->addWidget(replaceLabel);
        m_replaceCombo = new ReplaceStringComboBox(mainFrame(), "code-edit-find-dialog-replace-combo:flat");
        m_replaceCombo->setFixedWidth(360);
        replaceLabel->setBuddy(m_replaceCombo);
        layout->addWidget(m_replaceCombo);
    }
    layout->addSpacing(10);
    DisclosurePanel* panel = setUpOptionsPanel(this);
    layout->addWidget(panel);
    QWidget* content = panel->content();
    // No pointers to these three boxes are kept. Each is bound to its setting, and matchCase() and
    // its siblings read the settings.
    panel->contentLayout()->addWidget(new PropertyCheckBox(settings->textEditorFindMatchWholeWord,
                                                           QStringLiteral("Match &whole word only"), content));
    panel->contentLayout()->addWidget(
        new PropertyCheckBox(settings->textEditorFindMatchCase, QStringLiteral("Match &case"), content));
    panel->contentLayout()->addWidget(
        new PropertyCheckBox(settings->textEditorFindUseRegExp, QStringLiteral("Re&gular expression"), content));
    if (replaceMode && hasSelection) {
        m_inSelectionCheck = new QCheckBox(QStringLiteral("Replace in &selection"), content);
        // Checked before the connect below: a toggled signal here would run updateButtons, which
        // uses m_nextButton while it is still null.
        m_inSelectionCheck->setChecked(multiLine);
        connect(m_inSelectionCheck, &QCheckBox::toggled, this, &CodeEditFindDialog::updateButtons);
        panel->contentLayout()->addWidget(m_inSelectionCheck);
    }
    // Follows the settings rather than the boxes, so a change made elsewhere reaches the title
    // too. Null settings are skipped because they have nothing to connect to.
    for (EnvironmentPropertyValue* value :
         {settings->textEditorFindMatchWholeWord, settings->textEditorFindMatchCase, settings->textEditorFindUseRegExp})
        if (value)
            connect(value, &EnvironmentPropertyValue::changed, this, &CodeEditFindDialog::updateOptionsTitle);

    // The frame comes with its button row.
    auto* buttons = static_cast<QHBoxLayout*>(buttonFrame()->layout());
    buttons->setContentsMargins(11, 11, 11, 11);
    buttons->setSpacing(8);
    // One of the two buttons exists per mode and the other pointer stays null, which is why the
    // code below and updateButtons test them.
    if (replaceMode)
        m_replaceAllButton =
            addButton(buttons, QStringLiteral("Replace &All"), "find-dialog-replace-all", buttonFrame());
    else
        m_markAllButton = addButton(buttons, QStringLiteral("&Mark All"), "Mark All", buttonFrame());
    // The stretch keeps the button added before it at the left and pushes the following ones to
    // the right edge.
    buttons->addStretch(100);
    m_prevButton = addButton(buttons, QStringLiteral("< &Prev"), "find-dialog-prev", buttonFrame());
    m_nextButton = addButton(buttons, QStringLiteral("&Next >"), "find-dialog-find", buttonFrame());
    m_nextButton->setDefault(true);
    if (replaceMode)
        m_replaceButton = addButton(buttons, QStringLiteral("&Replace"), "find-dialog-replace", buttonFrame());

    connect(m_nextButton, &QPushButton::clicked, this, &CodeEditFindDialog::findNextClicked);
    connect(m_prevButton, &QPushButton::clicked, this, &CodeEditFindDialog::findPrevClicked);
    if (m_replaceButton)
        connect(m_replaceButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceClicked);
    if (m_replaceAllButton)
        connect(m_replaceAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceAllClicked);
    if (m_markAllButton)
        connect(m_markAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::markAllClicked);
    // From here on a text change runs updateButtons, which uses Next and Prev without a null test,
    // so both must have been created by now.
    connect(m_findCombo, &FindComboBox::textChanged, this, &CodeEditFindDialog::searchStringChanged);

    // Makes Replace All the default button if the selection box starts out checked.
    update();
    updateOptionsTitle();
    // A selection within one line, or else what selectedTextOrWord supplies, becomes the search
    // text. An empty result leaves the combo as it is.
    if (!multiLine && editor) {
        const QString text = editor->selectedTextOrWord(nullptr);
        if (!text.isEmpty())
            selectComboBoxText(m_findCombo->historyCombo(), text);
    }
    // With the text selected, the first key typed replaces it.
    if (QLineEdit* edit = m_findCombo->historyCombo()->lineEdit())
        edit->selectAll();
    // Run again so that the enabled states match the text the combo ended up with.
    updateButtons();
}

CodeEditFindDialog::~CodeEditFindDialog() = default;

QString CodeEditFindDialog::findString() const
{
    return m_findCombo->currentText();
}

// Empty in find mode, where there is no replace combo; a caller cannot tell that from an empty
// replacement.
QString CodeEditFindDialog::replaceString() const
{
    return m_replaceCombo ? m_replaceCombo->currentText() : QString();
}

// Static like the next two: the answer comes from the shared setting at the time of the call, so
// no open dialog is needed.
bool CodeEditFindDialog::matchCase()
{
    return editorSetting(environmentSettings()->textEditorFindMatchCase);
}

bool CodeEditFindDialog::matchWholeWord()
{
    return editorSetting(environmentSettings()->textEditorFindMatchWholeWord);
}

bool CodeEditFindDialog::useRegularExpression()
{
    return editorSetting(environmentSettings()->textEditorFindUseRegExp);
}

// Hides QWidget::update(), so a call through this class refreshes the buttons instead of
// scheduling a repaint. While the selection box is checked Next is disabled, so Replace All takes
// over as the default button.
void CodeEditFindDialog::update()
{
    if (m_inSelectionCheck && m_inSelectionCheck->isChecked() && m_replaceAllButton) {
        m_nextButton->setDefault(false);
        m_replaceAllButton->setDefault(true);
    }
    updateButtons();
}

// The argument is not needed, because updateButtons reads the text back from the combo.
void CodeEditFindDialog::searchStringChanged(const QString& text)
{
    (void)text;
    update();
}

// Searching needs a text; replacing also needs an editor that can be written to. With "foo"
// entered and a read-only editor, Next, Prev and Mark All are enabled while Replace and Replace
// All are not.
void CodeEditFindDialog::updateButtons()
{
    const bool hasText = !findString().isEmpty();
    const bool editable = m_editor && !m_editor->isReadOnly();
    // Stepping from match to match does not apply to a replacement within the selection, which
    // leaves Replace All as the way to go.
    if (m_inSelectionCheck && m_inSelectionCheck->isChecked()) {
        m_nextButton->setEnabled(false);
        m_prevButton->setEnabled(false);
        if (m_replaceButton)
            m_replaceButton->setEnabled(false);
    } else {
        m_nextButton->setEnabled(hasText);
        m_prevButton->setEnabled(hasText);
        if (m_replaceButton)
            m_replaceButton->setEnabled(hasText && editable);
    }
    if (m_replaceAllButton)
        m_replaceAllButton->setEnabled(hasText && editable);
    if (m_markAllButton)
        m_markAllButton->setEnabled(hasText);
    // The title can end in ", in selection", so it has to follow the check box, whose toggled
    // signal arrives here.
    updateOptionsTitle();
}

// Both texts are recorded on any of the action buttons, whether or not the search later succeeds.
void CodeEditFindDialog::appendHistory()
{
    addCurrentTextToHistory(m_findCombo->historyCombo());
    if (m_replaceCombo)
        addCurrentTextToHistory(m_replaceCombo->historyCombo());
}

// The signal comes last in this and the other click handlers: the history is up to date when the
// receiver runs, and the dialog does nothing more afterwards. The handlers do not close the
// dialog.
void CodeEditFindDialog::findNextClicked()
{
    appendHistory();
    update();
    emit findNext();
}

void CodeEditFindDialog::findPrevClicked()
{
    appendHistory();
    update();
    emit findPrev();
}

void CodeEditFindDialog::replaceClicked()
{
    appendHistory();
    update();
    emit replace();
}

void CodeEditFindDialog::replaceAllClicked()
{
    appendHistory();
    update();
    emit replaceAll();
}

void CodeEditFindDialog::markAllClicked()
{
    appendHistory();
    update();
    emit markAll();
}

void CodeEditFindDialog::modeChanged()
{
    update();
}

// The base class has to switch the panel first, because the title depends on whether it is
// concealed now.
void CodeEditFindDialog::toggleExtension()
{
    RezovoDialog::toggleExtension();
    updateOptionsTitle();
}

// A missing selection box counts as unchecked.
void CodeEditFindDialog::updateOptionsTitle()
{
    DisclosurePanel* panel = disclosurePanel();
    panel->setText(editorOptionsTitle(panel->isConcealed(), m_inSelectionCheck && m_inSelectionCheck->isChecked()));
}

// The target is kept as a plain pointer and may be null, in which case each search ends in the
// "not found" message.
FindDialog::FindDialog(FindInterface* target, QWidget* parent, const char* name)
    : RezovoDialog(parent, name, true, name, QSize(), 0x13100), m_target(target)
{
    EnvironmentSettings* settings = environmentSettings();
    setWindowTitle(QStringLiteral("Find"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(10, 10, 10, 10);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), mainFrame());
    layout->addWidget(findLabel);
    m_findCombo = new FindStringComboBox(mainFrame(), "find-string:flat");
    m_findCombo->setFixedWidth(360);
    findLabel->setBuddy(m_findCombo);
    // findStringChanged uses both buttons without a null test, so the combo's text must not change
    // between this connect and the creation of the buttons below.
    connect(m_findCombo, &FindComboBox::textChanged, this, &FindDialog::findStringChanged);
    layout->addWidget(m_findCombo);
    layout->addSpacing(10);
    DisclosurePanel* panel = setUpOptionsPanel(this);
    layout->addWidget(panel);
    QWidget* content = panel->content();
    panel->contentLayout()->addWidget(
        new PropertyCheckBox(settings->textEditorFindMatchCase, QStringLiteral("Match &case"), content));
    panel->contentLayout()->addWidget(new PropertyCheckBox(settings->textEditorFindMatchWholeWord,
                                                           QStringLiteral("Match &whole word only"), content));
    panel->contentLayout()->addWidget(
        new PropertyCheckBox(settings->textEditorFindUseRegExp, QStringLiteral("Regular &expression"), content));
    for (EnvironmentPropertyValue* value :
         {settings->textEditorFindMatchWholeWord, settings->textEditorFindMatchCase, settings->textEditorFindUseRegExp})
        if (value)
            connect(value, &EnvironmentPropertyValue::changed, this, &FindDialog::updateOptionsTitle);
    // The frame comes with its button row.
    auto* buttons = static_cast<QHBoxLayout*>(buttonFrame()->layout());
    buttons->addStretch(100);
    m_prevButton = addButton(buttons, QStringLiteral("< &Prev"), "button1", buttonFrame());
    m_nextButton = addButton(buttons, QStringLiteral("&Next >"), "button2", buttonFrame());
    m_nextButton->setDefault(true);
    connect(m_prevButton, &QPushButton::clicked, this, &FindDialog::findPrev);
    connect(m_nextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    // Focus given to the dialog goes on to the search entry.
    setFocusProxy(m_findCombo);
    m_findCombo->setFocus();
    // The combo may already hold a text, for which no signal came through, so the buttons are set
    // once by hand.
    findStringChanged(m_findCombo->currentText());
    updateOptionsTitle();
}

FindDialog::~FindDialog() = default;

void FindDialog::findStringChanged(const QString& text)
{
    m_prevButton->setEnabled(!text.isEmpty());
    m_nextButton->setEnabled(!text.isEmpty());
}

// Next and Prev both end up here; the target takes the direction the other way round, so Prev
// calls find(false) and passes true.
void FindDialog::find(bool next)
{
    EnvironmentSettings* settings = environmentSettings();
    const QString text = m_findCombo->currentText();
    // Case and greediness become part of the pattern, while whole-word matching is handed to the
    // target as a separate argument.
    const QRegExp pattern =
        makeRegExp(text, editorSetting(settings->textEditorFindUseRegExp),
                   editorSetting(settings->textEditorFindMatchCase), editorSetting(settings->findGreedyRegExp));
    // Only a text that was found enters the history, unlike in CodeEditFindDialog, which records
    // it on the click.
    if (m_target && m_target->find(pattern, !next, editorSetting(settings->textEditorFindMatchWholeWord))) {
        addCurrentTextToHistory(m_findCombo->historyCombo());
        return;
    }
    showRezovoMessageBox(1, this, QString(), QStringLiteral("String not found"),
                         QStringLiteral("Cannot find the string \"%1\"").arg(escapeMessageText(text)), 1);
}

void FindDialog::toggleExtension()
{
    RezovoDialog::toggleExtension();
    updateOptionsTitle();
}

// This dialog has no selection option, hence the fixed false.
void FindDialog::updateOptionsTitle()
{
    DisclosurePanel* panel = disclosurePanel();
    panel->setText(editorOptionsTitle(panel->isConcealed(), false));
}
