/*
 * Searches the editor while the user types, steps through matches and closes on navigation keys.
 * Each text change goes through textChanged, which returns the caret to m_startPosition and calls
 * search, so typing keeps restarting from one place until findNext or findPrev moves that origin.
 * Option buttons write to the environment settings and search again, and stepRequest reads those
 * settings afresh for each search. Key presses in the line edit come to eventFilter first, which
 * handles some itself and hands the stepping and closing keys to keyPressEvent. m_stepping and
 * m_altState carry what earlier keys did into the handling of later ones.
 */
#include "IncrementalFindBar.h"

#include <QSignalBlocker>

#include "editor/CodeEdit.h"

#include "app/services/Services.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include "images/Pixmaps.h"

#include "project/environment/EnvironmentPropertyValue.h"

#include "qtx/TextHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kBarFlags = 0x100809;

// A missing setting counts as off.
bool barSettingOn(EnvironmentPropertyValue* value)
{
    return value && value->boolValue();
}

QToolButton* optionButton(QWidget* parent, QPixmap* icon, const QString& tip, EnvironmentPropertyValue* setting)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    // Without an icon the button still works and is told apart by its tool tip.
    if (icon)
        button->setIcon(QIcon(*icon));
    button->setToolTip(tip);
    button->setChecked(barSettingOn(setting));
    return button;
}

// The editor's find request from the settings, without its texts.
FindParameters stepRequest(bool backwards)
{
    FindParameters request;
    findParametersFromSettings(environmentSettings(), request);
    // The settings may fill in texts of their own; callers supply the search text, so both are
    // emptied here.
    request.searchText.clear();
    request.replaceText.clear();
    request.flags |= FindWrapAround | (backwards ? FindBackwards : 0);
    return request;
}

} // namespace

CodeEditFindIncrementalDialog::CodeEditFindIncrementalDialog(CodeEdit* editor, QWidget* parent, const char* name)
    : RezovoFrame(parent, name, kBarFlags), m_editor(editor)
{
    setFrameStyle(QFrame::NoFrame);
    setAttribute(Qt::WA_DeleteOnClose);
    // The caret at opening is the first search origin; an emptied line edit also brings the caret
    // back here.
    m_startPosition = editor ? editor->caret : CodeBufferPosition();
    EnvironmentSettings* settings = environmentSettings();

    m_searchBox = new SearchBox(this, "incremental-find", 1);
    m_lineEdit = m_searchBox->lineEdit();
    m_searchBox->setDescription(QStringLiteral("Find"));
    // Focus goes to the line edit through the focus proxy, so its keys must be intercepted for the
    // bar to see them before they edit text.
    m_lineEdit->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_searchBox);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &CodeEditFindIncrementalDialog::textChanged);
    connect(m_searchBox, &SearchBox::closeClicked, this, &QWidget::close);
    setFocusProxy(m_lineEdit);

    QToolButton* matchCase =
        optionButton(this, matchCaseIcon(), QStringLiteral("Match Case"), settings->textEditorFindMatchCase);
    // Connected after optionButton has set the checked state, so building the bar neither writes
    // the setting nor starts a search. The same holds for the two buttons below.
    connect(matchCase, &QToolButton::toggled, this, &CodeEditFindIncrementalDialog::editMatchCaseToggled);
    QToolButton* wholeWord = optionButton(this, matchWholeWordIcon(), QStringLiteral("Match Whole Word"),
                                          settings->textEditorFindMatchWholeWord);
    connect(wholeWord, &QToolButton::toggled, this, &CodeEditFindIncrementalDialog::editMatchWholeWordToggled);
    QToolButton* regExp = optionButton(this, regularExpressionIcon(), QStringLiteral("Use Regular Expressions"),
                                       settings->textEditorFindUseRegExp);
    connect(regExp, &QToolButton::toggled, this, &CodeEditFindIncrementalDialog::editUseRegularExpressionToggled);
    row->addWidget(matchCase);
    row->addWidget(wholeWord);
    row->addWidget(regExp);
    row->addStretch();
    m_prevButton = new QToolButton(this);
    m_prevButton->setAutoRaise(true);
    m_prevButton->setIcon(QIcon(*backArrowIcon()));
    m_prevButton->setToolTip(QStringLiteral("Find Previous"));
    connect(m_prevButton, &QToolButton::clicked, this, &CodeEditFindIncrementalDialog::findPrev);
    m_nextButton = new QToolButton(this);
    m_nextButton->setAutoRaise(true);
    m_nextButton->setIcon(QIcon(*forwardArrowIcon()));
    m_nextButton->setToolTip(QStringLiteral("Find Next"));
    connect(m_nextButton, &QToolButton::clicked, this, &CodeEditFindIncrementalDialog::findNext);
    row->addWidget(m_prevButton);
    row->addWidget(m_nextButton);
    m_prevButton->setEnabled(false);
    m_nextButton->setEnabled(false);
    // The bar keeps a plain pointer to the editor, so it closes when the editor is destroyed.
    if (editor)
        connect(editor, &QObject::destroyed, this, &QWidget::close);
}

CodeEditFindIncrementalDialog::~CodeEditFindIncrementalDialog() = default;

CodeBufferPosition CodeEditFindIncrementalDialog::selectionStartOrCaret() const
{
    if (!m_editor->hasSelection())
        return m_editor->caret;
    const CodeEditSelection selection = m_editor->selectionPositions();
    // A selection made backwards has its end before its anchor; the earlier of the two is taken.
    // With the anchor at column 9 and the end at column 4 of one line, the result is column 4.
    return selection.end < selection.anchor ? selection.end : selection.anchor;
}

// Counts the matches on the lines above, then walks the current line up to the last match starting
// at or before the selection start. With two matches above, the text "foo foo foo" and column 4,
// the matches at 0 and 4 are counted and the one at 8 ends the loop, giving 4.
int CodeEditFindIncrementalDialog::matchOrdinalAtCaret() const
{
    FindParameters request = stepRequest(false);
    request.searchText = m_lineEdit->text();
    QRegExp expression = makeFindRegExp(request);
    const CodeBufferPosition at = selectionStartOrCaret();
    int ordinal = 0;
    for (int line = 0; line < at.line && line < m_editor->document.lineCount(); ++line)
        ordinal += countMatches(expression, m_editor->document.lineText(line), 0, true, request.flags & FindWholeWord);
    const QString text = m_editor->document.lineText(at.line);
    QString matched;
    for (int position = 0;;) {
        const int found = findRegExp(expression, text, position, true, request.flags & FindWholeWord, &matched);
        if (found < 0 || found > at.column)
            break;
        ++ordinal;
        // Moves on by at least one column, since a regular expression can match empty text and
        // would otherwise be found at the same place forever.
        position = found + std::max(1, int(matched.length()));
    }
    // The badge counts from one, even when no match starts at or before the position.
    return std::max(ordinal, 1);
}

// Looks for the text from m_startPosition, then counts matches over the whole document for the
// badge and the step buttons. Empty text instead clears the badge and highlight and returns the
// caret to the origin.
void CodeEditFindIncrementalDialog::search(const QString& text, bool backwards)
{
    if (text.isEmpty()) {
        m_searchBox->setBadgeText(QString());
        if (m_editor->hasSelection())
            m_editor->dropSelection();
        m_editor->setCaretPosition(m_startPosition);
        m_editor->ensureCaretVisible();
        m_editor->setGotoExpression(QRegExp(), false);
        m_nextButton->setEnabled(false);
        m_prevButton->setEnabled(false);
        return;
    }
    const FindParameters request = stepRequest(backwards);
    m_editor->beginEdit(0, 0);
    const bool found = m_editor->find(m_startPosition, text, request);
    FindParameters counting = request;
    // The editor's find takes the text as an argument, but makeFindRegExp reads it from the
    // request, hence the copy.
    counting.searchText = text;
    QRegExp expression = makeFindRegExp(counting);
    m_matchCount = 0;
    for (int line = 0; line < m_editor->document.lineCount(); ++line)
        m_matchCount +=
            countMatches(expression, m_editor->document.lineText(line), 0, true, request.flags & FindWholeWord);
    m_editor->endEdit(0);
    if (!found) {
        m_editor->setCaretPosition(m_startPosition);
        m_editor->ensureCaretVisible();
    }
    if (m_matchCount > 0) {
        // The ordinal is worked out from the editor's selection or caret, so this has to come
        // after find has placed them.
        m_searchBox->setBadgeText(QStringLiteral("%1 of %2").arg(matchOrdinalAtCaret()).arg(m_matchCount));
    } else {
        m_searchBox->setBadge(QStringLiteral("No match"), RezovoLinearGradient(3841));
        m_editor->setGotoExpression(QRegExp(), false);
        m_editor->update();
    }
    // With a single match a step would have nowhere else to go.
    m_nextButton->setEnabled(m_matchCount > 1);
    m_prevButton->setEnabled(m_matchCount > 1);
}

void CodeEditFindIncrementalDialog::setSearchText(const QString& text)
{
    {
        // Without the blocker setText would emit textChanged, which drops the editor's selection
        // and runs a full search.
        const QSignalBlocker quiet(m_lineEdit);
        m_lineEdit->setText(text);
        m_lineEdit->selectAll();
    }
    FindParameters request;
    // The flags are set here and not read from the settings, so the option buttons do not
    // influence this highlight.
    request.flags = FindWrap;
    request.searchText = text;
    m_editor->setGotoExpression(makeFindRegExp(request), false);
    m_editor->update();
    // The editor counts matches of the goto expression, so that expression must be set before this
    // line.
    m_matchCount = text.isEmpty() ? 0 : m_editor->countGotoMatches();
    if (text.isEmpty())
        m_searchBox->setBadgeText(QString());
    else if (m_matchCount == 0)
        m_searchBox->setBadgeText(QStringLiteral("0 of 0"));
    else
        m_searchBox->setBadgeText(QStringLiteral("%1 of %2").arg(m_editor->currentGotoMatch()).arg(m_matchCount));
    // Reached for empty text as well as for text without a match; either way no highlight stays
    // behind.
    if (m_matchCount == 0) {
        m_editor->setGotoExpression(QRegExp(), false);
        m_editor->update();
    }
    m_nextButton->setEnabled(m_matchCount > 1);
    m_prevButton->setEnabled(m_matchCount > 1);
}

void CodeEditFindIncrementalDialog::recordText()
{
    addToFindHistory(environmentSettings()->textEditorFindHistory, m_lineEdit->text(), false);
}

// Runs for typing and for option changes. The caret goes back to the origin first, so that
// extending "fo" to "foo" tests the same match again and does not carry on from behind it.
void CodeEditFindIncrementalDialog::textChanged()
{
    if (m_editor->hasSelection())
        m_editor->dropSelection();
    m_editor->setCaretPosition(m_startPosition);
    search(m_lineEdit->text(), false);
}

void CodeEditFindIncrementalDialog::findNext()
{
    if (m_matchCount == 0)
        return;
    CodeBufferPosition position = selectionStartOrCaret();
    position.column += 1;
    // The origin moves one column past the start of the current match, from 4 to 5 for example, so
    // that the forward search does not find it again. Later typing also restarts from this new
    // origin.
    m_startPosition = position;
    m_editor->setCaretPosition(position, true);
    recordText();
    search(m_lineEdit->text(), false);
}

void CodeEditFindIncrementalDialog::findPrev()
{
    if (m_matchCount == 0)
        return;
    CodeBufferPosition position = selectionStartOrCaret();
    // The mirror of findNext: the origin moves to one column before the current match and the
    // search runs backwards.
    position.column -= 1;
    m_startPosition = position;
    recordText();
    search(m_lineEdit->text(), true);
}

void CodeEditFindIncrementalDialog::editMatchCaseToggled(bool on)
{
    // The setting must be written before textChanged, because the search it starts reads the
    // option from there.
    environmentSettings()->textEditorFindMatchCase->setBoolValue(on);
    textChanged();
}

void CodeEditFindIncrementalDialog::editMatchWholeWordToggled(bool on)
{
    environmentSettings()->textEditorFindMatchWholeWord->setBoolValue(on);
    textChanged();
}

void CodeEditFindIncrementalDialog::editUseRegularExpressionToggled(bool on)
{
    environmentSettings()->textEditorFindUseRegExp->setBoolValue(on);
    textChanged();
}

void CodeEditFindIncrementalDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad flag is removed because the comparisons below test for exact modifiers and would
    // fail with it set.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Tab || (key == Qt::Key_F3 && modifiers == Qt::NoModifier) ||
        (key == Qt::Key_G && modifiers == Qt::ControlModifier)) {
        // Remembers that the user is stepping, so that an arrow key pressed next closes the bar.
        m_stepping = true;
        event->accept();
        findNext();
        return;
    }
    if (key == Qt::Key_Backtab || (key == Qt::Key_F3 && modifiers == Qt::ShiftModifier)) {
        m_stepping = true;
        event->accept();
        findPrev();
        return;
    }
    switch (key) {
    // These keys accept the current match: the text is recorded and the bar closes without moving
    // the editor's caret.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        recordText();
        event->accept();
        close();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (m_stepping) {
            recordText();
            event->accept();
            close();
            return;
        }
        RezovoFrame::keyPressEvent(event);
        return;
    case Qt::Key_Alt:
        m_altState = 1;
        return;
    default:
        // Any other key means the user is back to editing the text, so arrows stop closing the
        // bar.
        m_stepping = false;
        RezovoFrame::keyPressEvent(event);
    }
}

void CodeEditFindIncrementalDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Alt) {
        RezovoFrame::keyReleaseEvent(event);
        return;
    }
    // Only an Alt press with no other key in between leaves the state at 1. Alt with a letter sets
    // it to 2 in eventFilter, and the release then just resets it to 0.
    const bool alone = m_altState == 1;
    m_altState = 0;
    if (alone) {
        if (!m_lineEdit->text().isEmpty())
            recordText();
        close();
    }
}

bool CodeEditFindIncrementalDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_lineEdit || event->type() != QEvent::KeyPress)
        return RezovoFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Pressing Alt can itself carry the Alt modifier, so this comes before the check for the Alt
    // key, which then sets the state back to 1.
    if (modifiers & Qt::AltModifier)
        m_altState = 2;
    if (key->key() == Qt::Key_Alt) {
        m_altState = 1;
        return true;
    }
    if (key->key() == Qt::Key_F && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        key->ignore();
        // The window is fetched before the bar closes. The call is delayed until control is back
        // in the event loop, and having the window as context cancels it if the window is
        // destroyed first.
        QWidget* window = m_editor ? m_editor->window() : nullptr;
        close();
        if (window)
            QTimer::singleShot(0, window, [window] { QMetaObject::invokeMethod(window, "findInFiles"); });
        return true;
    }
    if (key->key() == Qt::Key_F && modifiers == Qt::ControlModifier) {
        key->accept();
        // Closing can run other handlers, so the editor is tracked and checked again before the
        // dialog opens.
        QPointer<CodeEdit> editor(m_editor);
        close();
        if (editor)
            services().search()->runEditorFindDialog(editor, false);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (!m_lineEdit->text().isEmpty())
            recordText();
        // WA_DeleteOnClose deletes through deleteLater, so the bar still exists for the base class
        // call after close.
        close();
        return RezovoFrame::eventFilter(watched, event);
    }
    // Tab and the step keys reach the bar's own handling.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_F3 ||
        (key->key() == Qt::Key_G && modifiers == Qt::ControlModifier) || key->key() == Qt::Key_Return ||
        key->key() == Qt::Key_Enter || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
        // Called directly; returning true afterwards keeps the line edit from acting on the key as
        // well, such as Tab moving the focus.
        keyPressEvent(key);
        return true;
    }
    // Up and Down close the bar at once, while Left and Right do so only after a step and
    // otherwise move within the typed text.
    if (((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && m_stepping) || key->key() == Qt::Key_Up ||
        key->key() == Qt::Key_Down) {
        recordText();
        close();
        return false;
    }
    // A modifier pressed by itself does not end stepping, so Shift going down ahead of F3 keeps
    // the state.
    if (key->key() != Qt::Key_Alt && key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control)
        m_stepping = false;
    return RezovoFrame::eventFilter(watched, event);
}
