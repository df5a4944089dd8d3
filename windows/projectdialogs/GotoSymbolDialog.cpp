/*
 * Shows symbols that match the typed text and jumps to the definition of the one clicked.
 * Construction either finds the index ready and lists matches at once, or starts a timer that
 * keeps checking until it is. timerEvent turns the current state into a status text and refreshes
 * the list on the first ready look. itemClicked closes the popup before it jumps.
 */
#include "GotoSymbolDialog.h"

#include "SymbolMatcher.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "project/model/ProjectSystem.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QTimerEvent>

namespace {

// Runs before the base is constructed, so that the base and m_symbolMatcher receive the same
// object.
SymbolMatcher* orNewMatcher(SymbolMatcher* matcher)
{
    return matcher ? matcher : new SymbolMatcher;
}

bool solutionLoaded()
{
    return g_projectSystem && g_projectSystem->solution();
}

} // namespace

GotoSymbolDialog::GotoSymbolDialog(const QString& title, QWidget* parent, const char* name, unsigned flags,
                                   SymbolMatcher* matcher)
    : GotoSymbolDialog(orNewMatcher(matcher), parent, name, flags)
{
    (void)title;
}

// The base owns the matcher; the popup keeps its type for the look-up of rows.
GotoSymbolDialog::GotoSymbolDialog(SymbolMatcher* matcher, QWidget* parent, const char* name, unsigned flags)
    : ChoiceNarrowingWidget(matcher, parent, name, flags, true), m_symbolMatcher(matcher)
{
    ensurePolished();
    if (RezovoLineEdit* edit = lineEdit()) {
        edit->setDescription(QStringLiteral("Search Symbols"));
        edit->update();
    }
    if (!solutionLoaded() || !indexComplete()) {
        // The made-up event with id 0 shows the state at once instead of after the first 100 ms.
        QTimerEvent first(0);
        timerEvent(&first);
        m_timerId = startTimer(100);
    }
    updateMatches(true);
}

bool GotoSymbolDialog::indexComplete()
{
    UtilityService* utilities = services().utilities();
    return utilities && utilities->sourceBrowserIndexState() == 2;
}

void GotoSymbolDialog::timerEvent(QTimerEvent* event)
{
    // Id 0 is the constructor's own event; timers other than m_timerId belong to the base class.
    if (event->timerId() != 0 && event->timerId() != m_timerId) {
        ChoiceNarrowingWidget::timerEvent(event);
        return;
    }
    if (!solutionLoaded()) {
        setStatus(QStringLiteral("No project loaded"));
        return;
    }
    if (!indexComplete()) {
        setStatus(QStringLiteral("Not indexed"));
        return;
    }
    setStatus(QStringLiteral("No matches"));
    // The first ready look stops the timer before it refreshes, so the list is filled from the
    // index once and the polling ends.
    if (m_readyCount++ == 0) {
        if (m_timerId)
            killTimer(m_timerId);
        m_timerId = 0;
        updateMatches(true);
    }
}

void GotoSymbolDialog::setStatus(const QString& text)
{
    setNoMatchText(text);
    if (text == m_status)
        return;
    // The badge is replaced while it still equals the last status, so this test must come before
    // m_status changes.
    if (lineEdit()->badgeText() == m_status)
        lineEdit()->setBadgeText(text);
    m_status = text;
}

void GotoSymbolDialog::itemClicked(Q3ListBoxItem* item)
{
    auto* row = dynamic_cast<MatchListBoxItem*>(item);
    if (!row)
        return;
    // Entry and symbol are copied before close(), so the jump does not depend on the row or the
    // matcher's data afterwards.
    const MatchEntry entry = row->entry();
    const SBSymbol* symbol = m_symbolMatcher->symbolOf(entry);
    const SBSymbol chosen = symbol ? *symbol : SBSymbol();
    const bool inMenu = qobject_cast<Q3PopupMenu*>(parentWidget()) != nullptr;
    close();
    if (inMenu && g_rezovoWindow)
        g_rezovoWindow->closeActiveMenu();
    if (symbol)
        goToDefinition(chosen);
}

void GotoSymbolDialog::goToDefinition(const SBSymbol& symbol)
{
    if (UtilityService* utilities = services().utilities())
        utilities->sourceBrowserGoToCursor(symbol.definition, QStringLiteral("Definition"));
}
