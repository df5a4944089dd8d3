/*
 * Shows the clipboard ring as a column of checkable buttons and keeps the stored copy in step.
 * m_ringButtons is the ring itself, oldest first, while the layout holds the same buttons newest
 * first; the checked button of the exclusive group is the current entry. A new text goes through
 * addClipboardItem, which trims the ring, builds the button with its menu and stores the texts.
 * The menu actions come back through fragmentPaste and fragmentDelete, which find their button as
 * the action's parent. Restoring at start-up takes the same path as a fresh copy, so the limit
 * applies there too.
 */
#include "ClipboardRingWindow.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GuiUtilities.h"
#include "gui/style/WidgetStrip.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/q3/Q3Action.h"

#include <QButtonGroup>
#include <QFrame>
#include <QScrollArea>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// Drops parts of zero length only: a line of blanks still counts. shownLineCount and shownLines
// both use this split, so a button's height and its painted lines agree.
QStringList nonEmptyLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

EnvironmentSettings* settings()
{
    return environmentSettings();
}

// Without a settings object or the property the answer is no, so a true result also tells the
// caller that settings() is not null.
bool savingRing()
{
    EnvironmentSettings* store = settings();
    return store && store->environmentClipboardRingSave && store->environmentClipboardRingSave->boolValue();
}

// Falls back to 10 without a setting. The floor of 1 leaves room for the text being added even
// when the setting is 0 or negative.
int maximumEntries()
{
    EnvironmentSettings* store = settings();
    const int maximum =
        store && store->environmentClipboardRingMaxEntries ? store->environmentClipboardRingMaxEntries->intValue() : 10;
    return std::max(1, maximum);
}

// Does not ask whether saving is on: storeTexts checks that first, while the constructor and
// clearRing call this directly to empty the setting in either case.
void writeContents(const QStringList& texts)
{
    EnvironmentSettings* store = settings();
    if (!store || !store->environmentClipboardRingContents)
        return;
    if (texts.isEmpty())
        store->environmentClipboardRingContents->setValue(QString());
    else
        store->environmentClipboardRingContents->setValueFromList(texts);
}

const char* const ringButtonName = "clipboard-ring-button";

} // namespace

ClipboardToolButton::ClipboardToolButton(const QString& text, QWidget* parent, const char* name)
    : QToolButton(parent), m_text(text)
{
    setObjectName(QString::fromLatin1(name));
    setText(text);
}

int ClipboardToolButton::shownLineCount(const QString& text)
{
    return std::min(3, int(nonEmptyLines(text).size()));
}

QStringList ClipboardToolButton::shownLines(int width) const
{
    const QFontMetrics metrics(font());
    QStringList shown;
    for (const QString& line : nonEmptyLines(m_text)) {
        shown.append(elideText(line.simplified(), metrics, width));
        if (shown.size() == 3)
            break;
    }
    return shown;
}

// Measures against the viewport of the enclosing scroll area and uses the button's own width only
// outside one. A viewport 300 wide leaves 255 for text, which starts at x 24 and so ends by x 279.
int ClipboardToolButton::textWidth() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            return scroll->viewport()->width() - 45;
    return width() - 45;
}

void ClipboardToolButton::paintEvent(QPaintEvent* event)
{
    (void)event;
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Text and icon are taken out of the option so that the style draws just the button itself;
    // the picture and the lines are painted by hand below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (const QPixmap* picture = clipboardRingIcon())
        painter.drawPixmap(3, 2, *picture);
    const QFontMetrics metrics(font());
    const QStringList lines = shownLines(textWidth());
    // The y value is a baseline. With a line spacing of 16 and an ascent of 12 the lines sit at
    // 13, 29 and 45, inside the height of 16 * 3 + 4 = 52 that addClipboardItem fixes.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(24, metrics.lineSpacing() * i + metrics.ascent() + 1, lines.at(i));
}

ClipboardScrollView::ClipboardScrollView(QWidget* parent) : QScrollArea(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(1);
    // The frame follows the viewport's width. As the vertical bar is always shown, that width does
    // not jump when the ring grows past the window.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackgroundRole(QPalette::Light);
    viewport()->setBackgroundRole(QPalette::Light);
}

ClipboardRingWindow::ClipboardRingWindow(const QString& caption, QWidget* parent, const char* name)
    : RezovoDockWindow(caption, QIcon(*clipboardRingIcon()), QString::fromLatin1(name), parent, name)
{
    m_scrollView = new ClipboardScrollView(this);
    m_buttonFrame = new QFrame(m_scrollView->viewport());
    m_buttonFrame->setObjectName(QStringLiteral("buttonGroup"));
    m_buttonFrame->setBackgroundRole(QPalette::Light);
    m_buttonFrame->setAutoFillBackground(true);
    m_buttonGroup = new QButtonGroup(m_buttonFrame);
    m_buttonGroup->setExclusive(true);
    auto* layout = new QVBoxLayout(m_buttonFrame);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->setAlignment(Qt::AlignTop);
    m_scrollView->setWidget(m_buttonFrame);

    if (g_actions) {
        for (const char* action : {"EditPasteAll", "EditClearClipboardRing"})
            if (Q3Action* found = g_actions->findAction(QString::fromLatin1(action)))
                found->addTo(dockToolbar());
    }
    boxLayout()->addWidget(m_scrollView, 100);
    m_buttonFrame->show();

    EnvironmentSettings* store = settings();
    // savingRing() is true only with a settings object, so store needs no further check here.
    if (savingRing() && store->environmentClipboardRingContents) {
        // Read before the setting is emptied, since the loop below writes it anew with each text
        // added. Going from oldest to newest leaves the last saved text on top and checked.
        const QStringList saved = store->environmentClipboardRingContents->valueOrDefault(false);
        writeContents({});
        for (const QString& text : saved)
            addClipboardItem(text);
    } else {
        // Texts left in the setting from a time when saving was on are wiped.
        writeContents({});
    }
    setFocusProxy(m_buttonFrame);
}

ClipboardRingWindow::~ClipboardRingWindow()
{
    qDeleteAll(m_ringButtons);
    m_ringButtons.clear();
}

QString ClipboardRingWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockRightMiddle");
}

void ClipboardRingWindow::storeTexts() const
{
    // Copied passwords and keys must not reach the settings file unless the
    // user asked for the ring to be kept.
    if (!savingRing())
        return;
    QStringList texts;
    for (const ClipboardToolButton* button : m_ringButtons)
        texts.append(button->ringText());
    writeContents(texts);
}

void ClipboardRingWindow::addClipboardItem(const QString& text)
{
    // Compares with the checked entry alone, so a text equal to some other entry is added again.
    if (text.isEmpty() || text == currentText() || text == QLatin1String("\n") || text == QLatin1String("\r"))
        return;
    // Buttons and saved texts are one list, so trimming removes the same
    // entry from both.
    const int maximum = maximumEntries();
    // Makes room before adding: with a maximum of 10 and 10 buttons the oldest goes, 9 stay and
    // the new one is the tenth. Deleting a button takes its child menu and actions along and
    // removes it from the group.
    while (!m_ringButtons.isEmpty() && m_ringButtons.size() >= maximum)
        delete m_ringButtons.takeFirst();

    auto* button = new ClipboardToolButton(text, m_buttonFrame, ringButtonName);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    button->setBackgroundRole(QPalette::Light);
    const QFont font = monospaceFont();
    button->setFont(font);
    // sizeHint() is a constant 1 by 1, so the height has to be fixed here from the number of lines
    // painted.
    button->setFixedHeight(QFontMetrics(font).lineSpacing() * ClipboardToolButton::shownLineCount(text) + 4);
    button->setCheckable(true);
    m_buttonGroup->addButton(button);
    // The group is exclusive, so this unchecks the former entry and makes the new text the current
    // one.
    button->setChecked(true);

    // Both actions get the button as parent; buttonOfAction relies on it to find the text an
    // action belongs to.
    auto* paste = new RezovoAction(QStringLiteral("Paste"), *pasteIcon(), QStringLiteral("&Paste"), QKeySequence(),
                                   button, "Paste");
    paste->setStatusTip(QStringLiteral("Pastes the item into the active document."));
    paste->setWhatsThis(QStringLiteral("<b>Paste&nbsp</b><p>Copies the contents of the clipboard ring item to the "
                                       "insertion point and removes any selection."));
    auto* remove = new RezovoAction(QStringLiteral("Delete"), *deleteIcon(), QStringLiteral("&Delete"), QKeySequence(),
                                    button, "Delete");
    remove->setStatusTip(QStringLiteral("Removes the item from the clipboard ring."));
    remove->setWhatsThis(QStringLiteral("<b>Delete</b><p>Removes the item from the clipboard ring."));
    auto* menu = new RezovoPopupMenu(button);
    paste->addTo(menu);
    remove->addTo(menu);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);

    // Index 0 puts the newest button on top, while the list below appends it at the end: the two
    // orders are reversed.
    static_cast<QVBoxLayout*>(m_buttonFrame->layout())->insertWidget(0, button);
    m_ringButtons.append(button);
    button->show();
    connect(remove, SIGNAL(activated()), this, SLOT(fragmentDelete()));
    connect(paste, SIGNAL(activated()), this, SLOT(fragmentPaste()));
    storeTexts();
}

ClipboardToolButton* ClipboardRingWindow::buttonOfAction(QObject* action) const
{
    return action ? qobject_cast<ClipboardToolButton*>(action->parent()) : nullptr;
}

void ClipboardRingWindow::fragmentPaste()
{
    if (ClipboardToolButton* button = buttonOfAction(sender()))
        emit pasteText(button->ringText());
}

// Here the sender is the ring button itself, not an action of its menu.
void ClipboardRingWindow::fragmentClicked()
{
    if (auto* button = qobject_cast<ClipboardToolButton*>(sender()))
        emit pasteText(button->ringText());
}

void ClipboardRingWindow::fragmentDelete()
{
    ClipboardToolButton* button = buttonOfAction(sender());
    // removeOne fails for a button that has already left the ring, so a repeated delete changes
    // nothing.
    if (!button || !m_ringButtons.removeOne(button))
        return;
    m_buttonGroup->removeButton(button);
    button->hide();
    // The signal comes from an action the button owns, so the button must outlive this call; it is
    // hidden because it exists until the event loop runs again.
    button->deleteLater();
    // The deleted text leaves the saved ring too.
    storeTexts();
}

void ClipboardRingWindow::clearRing()
{
    // Searches the frame instead of the list, so buttons still waiting for deleteLater go as well.
    const QList<ClipboardToolButton*> buttons = m_buttonFrame->findChildren<ClipboardToolButton*>();
    for (ClipboardToolButton* button : buttons)
        if (button->objectName() == QLatin1String(ringButtonName))
            delete button;
    m_ringButtons.clear();
    writeContents({});
}

QString ClipboardRingWindow::currentText() const
{
    for (const ClipboardToolButton* button : m_ringButtons)
        if (button->isChecked())
            return button->ringText();
    return QString();
}

void ClipboardRingWindow::cycle()
{
    const int n = m_ringButtons.size();
    if (n == 0)
        return;
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (m_ringButtons.at(i)->isChecked())
            k = i;
    // The list runs oldest first, so one step back is one entry older. With three entries, 2 goes
    // to (3 + 2 - 1) % 3 = 1, and 0 wraps to 2, the newest. With nothing checked k stays 0, which
    // also chooses the newest.
    m_ringButtons.at((n + k - 1) % n)->setChecked(true);
}

QString ClipboardRingWindow::allText() const
{
    QString text;
    for (const ClipboardToolButton* button : m_ringButtons)
        text += button->ringText();
    return text;
}
