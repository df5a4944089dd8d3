/*
 * Two narrowing popups: one lists a document's functions or includes, the other the build
 * configurations. The first fills itself from the event loop, asking its matcher again until the
 * code index has answered; moving through its rows moves the editor along, and a click jumps to
 * the function or opens the included file. The second is filled at once in its constructor, and a
 * click switches the configuration. Both close themselves, and any menu around them, before they
 * act on the click.
 */
#include "NarrowingPopups.h"

#include "MethodMatcher.h"

#include "windows/search/quickopen/QuickOpenDialog.h"

#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "project/builder/Bookmark.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegExp>
#include <QTimer>

namespace {

// Only the path and the line vary between the jumps made here; the line counts from one.
Bookmark placeOf(const QString& path, int line)
{
    return Bookmark(path, line, -1, QString(), 0, 0, 0, QString(), 0);
}

unsigned rawFlags(Qt::WindowFlags flags)
{
    return unsigned(int(flags));
}

} // namespace

// Makes the matcher here so that the constructor below can give the same object to the base class
// and to m_matcher, which fill() needs for collect().
CodeEditFindMethodDialog::CodeEditFindMethodDialog(bool functions, CodeEdit* editor, QWidget* parent, const char* name,
                                                   Qt::WindowFlags flags)
    : CodeEditFindMethodDialog(new MethodMatcher(functions, editor), editor, parent, name, flags)
{
}

CodeEditFindMethodDialog::CodeEditFindMethodDialog(MethodMatcher* matcher, CodeEdit* editor, QWidget* parent,
                                                   const char* name, Qt::WindowFlags flags)
    : ChoiceNarrowingWidget(matcher, parent, name, rawFlags(flags), true), m_editor(editor), m_matcher(matcher)
{
    searchBox()->setDescription(matcher->functions() ? QStringLiteral("Search Methods")
                                                     : QStringLiteral("Search Includes"));
    lineEdit()->setBadgeText(QStringLiteral("Working"));
    // The rows come once the popup is up.
    QTimer::singleShot(0, this, &CodeEditFindMethodDialog::fill);
}

void CodeEditFindMethodDialog::fill()
{
    // A busy code index is asked again until it answers; "Working" stays.
    if (!m_matcher->collect()) {
        // The timer is bound to this popup, so a popup destroyed while waiting is not called
        // again.
        QTimer::singleShot(retryMs, this, &CodeEditFindMethodDialog::fill);
        return;
    }
    updateMatches(true);
}

CodeEditFindMethodDialog::~CodeEditFindMethodDialog() = default;

// Replaces the "Working" badge with the position, "1 of 12" for index 0 of 12 rows, and shows the
// row's place in the editor while the popup stays open.
void CodeEditFindMethodDialog::syncItem(int index)
{
    auto* row = dynamic_cast<MatchListBoxItem*>(listBox()->item(index));
    if (!row)
        return;
    lineEdit()->setBadgeText(QStringLiteral("%1 of %2").arg(index + 1).arg(listBox()->count()));
    if (m_editor)
        m_editor->gotoLineAndSelect(row->entry().line, row->entry().selectText);
}

void CodeEditFindMethodDialog::itemClicked(Q3ListBoxItem* item)
{
    auto* row = dynamic_cast<MatchListBoxItem*>(item);
    if (!row)
        return;
    // The entry is copied and the parent looked at before closePopup(), so the later steps read
    // neither the row nor the parent. The editor pointer is tested only after closing, as it may
    // have become null by then.
    const MatchEntry entry = row->entry();
    QPointer<CodeEdit> editor = m_editor;
    const bool inMenu = parentWidget() && parentWidget()->inherits("Q3PopupMenu");
    closePopup();
    // The menu the popup sat in goes too.
    if (inMenu && g_rezovoWindow)
        g_rezovoWindow->closeActiveMenu();
    if (!editor)
        return;
    const QString text = entry.text.simplified();
    // Decided by the row's text and not by the matcher's mode, because the line scan that replaces
    // a missing translation unit yields include lines in either mode.
    if (text.startsWith(QLatin1String("#include"))) {
        openInclude(text);
        return;
    }
    if (g_rezovoWindow)
        g_rezovoWindow->goToBookmarkWithSnapback(placeOf(editor->documentPath.toString(), entry.line), entry.text);
}

void CodeEditFindMethodDialog::openInclude(const QString& text)
{
    QRegExp directive(QStringLiteral("#include\\s*(<.*>|\".*\")"));
    // Minimal matching stops at the first closing delimiter: #include "a.h" // "b" gives "a.h"
    // with its quotes and not the text up to the last quote.
    directive.setMinimal(true);
    QString delimited;
    if (directive.indexIn(text) >= 0)
        delimited = directive.cap(1);
    // Strips the two delimiters: <a.h> has 5 characters, so 3 are taken from position 1. If no
    // directive was found the name is empty, the lookup is skipped and the message below appears.
    const QString fileName = delimited.mid(1, delimited.size() - 2);
    const bool angled = delimited.startsWith(QLatin1Char('<'));

    QString found;
    if (g_projectSystem && g_projectSystem->solution() && !fileName.isEmpty()) {
        // A quoted name is looked up with the document's own folder as the starting directory; an
        // angled one passes none.
        const QString directory = angled ? QString() : QFileInfo(m_editor->documentPath.toString()).absolutePath();
        // The explorer gives no element for file rows and rows of kind 9.
        ProjectExplorerService* explorer = services().projectExplorer();
        ProjectElement* element = explorer ? explorer->currentElement() : nullptr;
        const QString configuration = g_rezovoWindow ? g_rezovoWindow->buildConfiguration() : QString();
        found = g_projectSystem->includeDirectories(directory, fileName, element, configuration);
    }
    // Also the way out when no solution is loaded, since the lookup is then never made.
    if (found.isEmpty()) {
        showRezovoMessageBox(
            2, QApplication::activeWindow(), QString(), QStringLiteral("Can't find include file"),
            QStringLiteral("Can't find the file '%1' for reading in any directory.").arg(escapeMessageText(fileName)),
            1);
        return;
    }
    if (g_rezovoWindow)
        g_rezovoWindow->goToBookmarkWithSnapback(placeOf(QFileInfo(found).absoluteFilePath(), 1));
}

ConfigurationSelector::ConfigurationSelector(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : ChoiceNarrowingWidget(new ConfigurationIterator, parent, name, rawFlags(flags), true)
{
    searchBox()->setDescription(QStringLiteral("Search Build Configurations"));
    // The rows have to exist before the loop below can select the one whose text equals the
    // current configuration; without an equal row the selection stays as updateMatches() left it.
    updateMatches(true);
    MainWindowInterface* window = mainWindowInterface();
    const QString current = window ? window->buildConfiguration() : QString();
    for (int i = 0; i < int(listBox()->count()); ++i)
        if (listBox()->text(i) == current)
            listBox()->setCurrentItem(i);
}

ConfigurationSelector::~ConfigurationSelector() = default;

void ConfigurationSelector::itemClicked(Q3ListBoxItem* item)
{
    auto* row = dynamic_cast<MatchListBoxItem*>(item);
    if (!row)
        return;
    // Copied before the popup closes, as the row is not to be read afterwards.
    const QString configuration = row->entry().text;
    const bool inMenu = parentWidget() && parentWidget()->inherits("Q3PopupMenu");
    closePopup();
    // The menu the popup sat in goes too.
    if (inMenu && g_rezovoWindow)
        g_rezovoWindow->closeActiveMenu();
    if (MainWindowInterface* window = mainWindowInterface())
        window->setBuildConfiguration(configuration);
}
