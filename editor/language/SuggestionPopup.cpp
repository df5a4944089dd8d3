/*
 * Builds the completion popup and turns the editor's navigation calls into moves of its suggestion
 * list or its signature row. The caller adds signatures, diagnostics and suggestions first; the
 * navigation slots then look at which lists are hidden to decide what a key moves. Choosing a
 * suggestion by double click is handed back to the editor as a made-up key stroke, so the popup
 * itself inserts no text. While shown, it filters the application's events to notice presses
 * outside it, and a depth counter in event() puts off its deletion until its own handlers have
 * returned.
 */
#include "SuggestionPopup.h"

#include "editor/CodeEdit.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/style/RezovoMenuSeparator.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/TextIconLabel.h"
#include "images/Pixmaps.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

// Either pixmap may be null and is then left out. Without a disabled pixmap Qt derives the greyed
// look from the normal one.
QIcon stateIcon(QPixmap* normal, QPixmap* disabled)
{
    QIcon icon;
    if (normal)
        icon.addPixmap(*normal, QIcon::Normal);
    if (disabled)
        icon.addPixmap(*disabled, QIcon::Disabled);
    return icon;
}

// The background role alone paints nothing on a child widget; auto-fill makes Qt paint the Base
// colour behind it, so that all parts look like one surface.
void makeBase(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(QPalette::Base);
}

// The list, its viewport and its scroll bar each have a focus policy of their own. All three are
// set, or a click on one of them could take the keyboard from the editor.
RezovoListBox* makeList(QWidget* parent, const char* name)
{
    auto* list = new RezovoListBox(parent, name);
    makeBase(list);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::NoFocus);
    list->viewport()->setFocusPolicy(Qt::NoFocus);
    list->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    list->hide();
    return list;
}

// Step down or up one row, wrapping at the ends when asked.
void stepDown(Q3ListBox* list, bool wrap)
{
    const int count = list->count();
    if (count == 0)
        return;
    // With no current row this is -1, so the step below lands on row 0.
    const int current = list->currentItem();
    if (current == count - 1) {
        if (wrap) {
            list->setCurrentItem(0);
            list->setSelected(0, true);
        }
        return;
    }
    list->setCurrentItem(current + 1);
    list->setSelected(current + 1, true);
}

// Row 0 goes to the last row when wrapping and stays put otherwise. With no current row (-1) the
// last row is taken whatever wrap says: in a list of 5 that is row 4.
void stepUp(Q3ListBox* list, bool wrap)
{
    const int count = list->count();
    if (count == 0)
        return;
    const int current = list->currentItem();
    int row = current - 1;
    if (current == 0) {
        if (!wrap)
            return;
        row = count - 1;
    } else if (current < 0) {
        row = count - 1;
    }
    list->setCurrentItem(row);
    list->setSelected(row, true);
}

// False without settings, which makes Return the selecting key.
bool tabSelects()
{
    EnvironmentSettings* settings = environmentSettings();
    return settings && settings->textEditorSuggestionSelectionKey->value() == QLatin1String("Tab");
}

} // namespace

SuggestionPopup::SuggestionPopup(QWidget* parent, const char* name, Qt::WindowFlags flags, CodeEdit* target)
    : SuggestionPopupInterface(parent, flags), editor(target)
{
    setObjectName(QString::fromLatin1(name ? name : "SuggestionPopup"));
    setFocusPolicy(Qt::NoFocus);
    makeBase(this);

    // The signature row is a widget of its own so that the label and both buttons can be shown or
    // hidden together.
    signatureRow = new QWidget(this);
    makeBase(signatureRow);
    signatureLabel = new TextIconLabel(signatureRow);
    makeBase(signatureLabel);
    previousSignatureButton = new RezovoToolButton(signatureRow, "previousSignatureButton");
    previousSignatureButton->setIcon(stateIcon(previousIcon(), previousDisabledIcon()));
    previousSignatureButton->setToolTip(QStringLiteral("Previous Signature"));
    nextSignatureButton = new RezovoToolButton(signatureRow, "nextSignatureButton");
    nextSignatureButton->setIcon(stateIcon(nextIcon(), nextDisabledIcon()));
    nextSignatureButton->setToolTip(QStringLiteral("Next Signature"));
    for (RezovoToolButton* button : {previousSignatureButton, nextSignatureButton}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::ClickFocus);
        makeBase(button);
    }
    connect(previousSignatureButton, SIGNAL(clicked()), this, SLOT(prevPrototype()));
    connect(nextSignatureButton, SIGNAL(clicked()), this, SLOT(nextPrototype()));
    auto* row = new QHBoxLayout(signatureRow);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    // The stretch of 100 gives the label the spare width and keeps the two buttons at the right
    // edge.
    row->addWidget(signatureLabel, 100);
    row->addSpacing(5);
    row->addWidget(previousSignatureButton);
    row->addWidget(nextSignatureButton);

    upperSeparator = new WidgetSeparator(this);
    upperSeparator->setFixedHeight(5);
    lowerSeparator = new WidgetSeparator(this);
    lowerSeparator->setFixedHeight(5);
    m_diagnosticList = makeList(this, "diagnosticList");
    m_diagnosticList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_suggestionList = makeList(this, "suggestionList");
    m_suggestionList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // highlighted(int) fires when the current row changes, so moving through the diagnostics marks
    // their ranges in the editor without a click.
    connect(m_diagnosticList, SIGNAL(highlighted(int)), this, SLOT(diagnosticSelected(int)));
    connect(m_suggestionList, SIGNAL(doubleClicked(Q3ListBoxItem*)), this,
            SLOT(suggestionDoubleClicked(Q3ListBoxItem*)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The order here is the order from top to bottom. Each part starts hidden and takes no room in
    // the layout until it is shown. The casts give the initializer list one element type.
    for (QWidget* part : {signatureRow, static_cast<QWidget*>(upperSeparator), static_cast<QWidget*>(m_diagnosticList),
                          static_cast<QWidget*>(lowerSeparator), static_cast<QWidget*>(m_suggestionList)}) {
        layout->addWidget(part);
        part->hide();
    }
}

SuggestionPopup::~SuggestionPopup() = default;

Q3ListBox* SuggestionPopup::suggestionList() const
{
    return m_suggestionList;
}

Q3ListBox* SuggestionPopup::diagnosticList() const
{
    return m_diagnosticList;
}

void SuggestionPopup::addSuggestion(const CodeSuggestion& suggestion)
{
    new SuggestionBoxText(m_suggestionList, suggestion);
}

// Only stores the signature. Nothing is drawn until showPrototype(), nextPrototype() or
// prevPrototype() runs.
void SuggestionPopup::addPrototype(const CodePrototype& prototype)
{
    signatures.push_back(prototype);
}

void SuggestionPopup::addDiagnostic(const CodeSuggestionDiagnostic& entry)
{
    m_diagnosticList->show();
    // Entries and list rows are added together, so a row number is also the index
    // diagnosticSelected() uses. A fourth entry is dropped from both.
    if (diagnosticEntries.size() >= 3)
        return;
    diagnosticEntries.append(entry);
    // A Q3ListBoxItem built with a list inserts itself there, and the list owns it.
    new Q3ListBoxPixmap(m_diagnosticList, QPixmap(), entry.text);
}

void SuggestionPopup::showPrototype(const CodePrototype& prototype)
{
    // The label is reused for every signature, so all slots are cleared first; otherwise a
    // signature with fewer chunks would keep the tail of the previous one.
    for (int i = 0; i < TextIconLabel::kSlots; ++i) {
        signatureLabel->setText(i, QString());
        signatureLabel->setPixmap(i, QPixmap());
        signatureLabel->setBold(i, false);
    }
    // Chunks beyond the label's slots are not shown. A currentParameter outside the shown range
    // leaves every slot plain.
    const int shown = std::min(int(prototype.chunks.size()), TextIconLabel::kSlots);
    for (int i = 0; i < shown; ++i) {
        signatureLabel->setText(i, prototype.chunks.at(i));
        signatureLabel->setBold(i, i == prototype.currentParameter);
    }
    signatureLabel->updateGeometry();
    signatureLabel->update();
}

// Wraps by remainder: with 3 signatures, index 2 becomes (2 + 1) % 3 = 0. A single signature is
// just drawn again.
void SuggestionPopup::nextPrototype()
{
    const int n = signatureCount();
    if (n == 0)
        return;
    currentSignature = (currentSignature + 1) % n;
    showPrototype(*std::next(signatures.begin(), currentSignature));
}

void SuggestionPopup::prevPrototype()
{
    const int n = signatureCount();
    if (n == 0)
        return;
    // Adding n before subtracting keeps the remainder from going negative: with 3 signatures,
    // index 0 becomes (0 + 3 - 1) % 3 = 2.
    currentSignature = (currentSignature + n - 1) % n;
    showPrototype(*std::next(signatures.begin(), currentSignature));
}

// Does nothing while the diagnostics show. Otherwise it moves through the suggestions or, without
// them, through the signatures. isHidden() reads the list's own flag, so this works even before
// the popup is on screen.
void SuggestionPopup::cursorDown()
{
    if (!m_diagnosticList->isHidden())
        return;
    if (m_suggestionList->isHidden())
        nextPrototype();
    else
        stepDown(m_suggestionList, true);
}

void SuggestionPopup::cursorUp()
{
    if (!m_diagnosticList->isHidden())
        return;
    if (m_suggestionList->isHidden())
        prevPrototype();
    else
        stepUp(m_suggestionList, true);
}

// Both lower bounds matter: the first avoids a division by zero, the second makes a page move at
// least one row. A viewport of 200 with rows of 18 gives 11; one of 10 gives 0, raised to 1.
int SuggestionPopup::visibleRows() const
{
    const int height = std::max(1, m_suggestionList->itemHeight());
    return std::max(1, m_suggestionList->viewport()->height() / height);
}

void SuggestionPopup::pageDown()
{
    if (m_suggestionList->isHidden()) {
        cursorDown();
        return;
    }
    const int last = m_suggestionList->count() - 1;
    if (last < 0)
        return;
    // Selection and top row move by the same page, so the selected row keeps its place on screen
    // until the end is near. With 30 rows, 10 visible and row 5 current, row 15 is next; from row
    // 25 it stops at 29.
    const int v = visibleRows();
    const int row = std::min(m_suggestionList->currentItem() + v, last);
    m_suggestionList->setCurrentItem(row);
    m_suggestionList->setSelected(row, true);
    m_suggestionList->setTopItem(std::min(m_suggestionList->topItem() + v, last));
}

void SuggestionPopup::pageUp()
{
    if (m_suggestionList->isHidden()) {
        cursorUp();
        return;
    }
    if (m_suggestionList->count() == 0)
        return;
    const int v = visibleRows();
    const int row = std::max(m_suggestionList->currentItem() - v, 0);
    m_suggestionList->setCurrentItem(row);
    m_suggestionList->setSelected(row, true);
    m_suggestionList->setTopItem(std::max(m_suggestionList->topItem() - v, 0));
}

void SuggestionPopup::home()
{
    if (!m_diagnosticList->isHidden() || m_suggestionList->isHidden() || m_suggestionList->count() == 0)
        return;
    m_suggestionList->setCurrentItem(0);
    m_suggestionList->setSelected(0, true);
}

void SuggestionPopup::end()
{
    if (!m_diagnosticList->isHidden() || m_suggestionList->isHidden() || m_suggestionList->count() == 0)
        return;
    const int last = m_suggestionList->count() - 1;
    m_suggestionList->setCurrentItem(last);
    m_suggestionList->setSelected(last, true);
}

// The bounds check also covers -1, the index for no row.
void SuggestionPopup::diagnosticSelected(int index)
{
    if (index >= 0 && index < diagnosticEntries.size())
        editor->tieBraces(diagnosticEntries.at(index).ranges);
}

void SuggestionPopup::suggestionDoubleClicked(Q3ListBoxItem* item)
{
    if (!item)
        return;
    m_suggestionList->setCurrentItem(item);
    m_suggestionList->setSelected(item, true);
    // The editor accepts a suggestion on the configured key, so the same key is sent here to take
    // the same path as the keyboard.
    const bool tab = tabSelects();
    const int key = tab ? Qt::Key_Tab : Qt::Key_Return;
    const QString text = tab ? QStringLiteral("\t") : QStringLiteral("\r");
    // Handling the press may destroy the editor, hence the guarded pointer and the check before
    // the release. After the press only local variables are used.
    QPointer<CodeEdit> target = editor;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void SuggestionPopup::keyPressEvent(QKeyEvent* event)
{
    QApplication::sendEvent(editor, event);
}

void SuggestionPopup::keyReleaseEvent(QKeyEvent* event)
{
    QApplication::sendEvent(editor, event);
}

void SuggestionPopup::showEvent(QShowEvent* event)
{
    SuggestionPopupInterface::showEvent(event);
    // The filter sits on the application because presses outside the popup go to other widgets.
    // hideEvent() removes it again.
    qApp->installEventFilter(this);
}

void SuggestionPopup::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    SuggestionPopupInterface::hideEvent(event);
}

bool SuggestionPopup::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Comparing window() lets presses on the popup's own children through. Non-client presses
    // cover window frames and title bars.
    if ((type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() != this) {
        // Another popup may already have taken the shared pointer, so it is cleared only if it
        // still names this one.
        if (CodeEdit::activeSuggestionPopup == this)
            CodeEdit::activeSuggestionPopup = nullptr;
        hide();
        // The popup is still running its own filter here, so deletion has to wait for the event
        // loop.
        deleteLater();
    }
    return SuggestionPopupInterface::eventFilter(watched, event);
}

// eventDepth counts the event() calls in progress, which exceeds 1 when a handler runs a nested
// event loop.
bool SuggestionPopup::event(QEvent* e)
{
    ++eventDepth;
    if (e->type() == QEvent::DeferredDelete) {
        if (eventDepth > 1) {
            // Deleted from inside one of its own handlers: try again later.
            deleteLater();
            --eventDepth;
            return true;
        }
        // Handling this event destroys the popup, so eventDepth must not be touched afterwards.
        return SuggestionPopupInterface::event(e);
    }
    bool handled;
    if (e->type() == QEvent::ShortcutOverride) {
        // Lets the editor claim the key before Qt treats it as a shortcut.
        QApplication::sendEvent(editor, e);
        handled = true;
    } else {
        handled = SuggestionPopupInterface::event(e);
    }
    --eventDepth;
    return handled;
}
