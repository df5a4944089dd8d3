/*
 * Translates between the main window's open editors and the records a session keeps. openEditors()
 * collects the editors, groups them by window group and puts each group in page order; the open
 * functions take such values back, look the group up by object name and return the editor's
 * widget. That widget is what activateEditor() later expects. Records count lines from 0 and the
 * editor from 1, so both directions shift by one.
 */
#include "MainWindowSessionHost.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/CodeDocument.h"
#include "gui/docking/WindowGroup.h"
#include "gui/widgets/RezovoWidgetStack.h"
#include "qtx/Path.h"

#include <QPixmap>

#include <algorithm>

namespace {

// The first window group of that object name, or null for the default.
WindowGroup* findWindowGroupByName(RezovoWindow* window, const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    // Falls through to null for a name no group bears, so the file still opens, in the default
    // group.
    for (WindowGroup* group : window->windowGroups())
        if (group && group->objectName() == name)
            return group;
    return nullptr;
}

// Those of the editors that are the group's pages, in page order.
QList<Edit*> windowGroupEditors(WindowGroup* group, const QList<Edit*>& editors)
{
    QList<QPair<int, Edit*>> pages;
    QWidget* stack = group->stack();
    for (Edit* edit : editors) {
        QWidget* page = edit->editWidget();
        // The editor's widget may sit deeper inside its page, so climb to the ancestor directly
        // under the stack. The climb ends at null when the widget is not in this stack, which
        // gives index -1 below.
        while (page && page->parentWidget() != stack)
            page = page->parentWidget();
        pages << qMakePair(page ? group->stack()->indexOf(page) : -1, edit);
    }
    // Sorts by page index alone; being stable, it keeps editors with equal indexes in collected
    // order. Indexes 2, -1, 0 come out as -1, 0, 2.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const QPair<int, Edit*>& a, const QPair<int, Edit*>& b) { return a.first < b.first; });
    QList<Edit*> ordered;
    for (const auto& page : pages)
        ordered << page.second;
    return ordered;
}

} // namespace

QMap<QString, SessionObject*> MainWindowSessionHost::sessionObjects() const
{
    return m_window->sessionObjects();
}

QObject* MainWindowSessionHost::mainWindowObject() const
{
    return m_window;
}

QList<SessionEditor> MainWindowSessionHost::openEditors() const
{
    QList<Edit*> editors;
    m_window->collectEditors(editors);
    const CodeDocument* active = m_window->activeCodeEdit(true);
    // Groups in the order their first editor comes in the editor lists.
    QList<WindowGroup*> groups;
    QMap<WindowGroup*, QList<Edit*>> byGroup;
    for (Edit* edit : editors) {
        // An editor without a path has nothing a session could reopen it from.
        if (!edit || edit->path().isEmpty())
            continue;
        // Null for an editor outside any group; null then serves as a key of its own, and those
        // editors keep their collected order.
        WindowGroup* group = m_window->windowGroupOf(edit->editWidget());
        if (!groups.contains(group))
            groups << group;
        byGroup[group] << edit;
    }
    QList<SessionEditor> list;
    for (WindowGroup* group : groups) {
        const QList<Edit*> inGroup = group ? windowGroupEditors(group, byGroup.value(group)) : byGroup.value(group);
        for (Edit* edit : inGroup) {
            SessionEditor record;
            record.path = edit->path().toString();
            record.windowGroup = group ? group->objectName() : QString();
            if (auto* code = dynamic_cast<CodeDocument*>(edit)) {
                record.code = true;
                record.plainText = code->editorKind() == CodeDocument::SourceEditor;
                // With no active code editor the pointer is null and no record is selected.
                record.selected = code == active;
                record.y = code->caretLine() - 1;
                record.x = code->caretColumn();
                record.top = code->firstVisibleLine() - 1;
                record.left = code->firstVisibleColumn();
                if (!code->codecName().isEmpty())
                    record.codecName = code->codecName();
            } else {
                record.binary = edit->editWidget() && edit->editWidget()->inherits("BinaryEdit");
            }
            list << record;
        }
    }
    return list;
}

void MainWindowSessionHost::applySessionProperties()
{
    m_window->restoreSessionSelections();
}

QObject* MainWindowSessionHost::openBinary(const QString& path, const QString& windowGroup)
{
    Edit* edit =
        m_window->openBinaryFile(Path(path), Edit::Editable, QPixmap(), findWindowGroupByName(m_window, windowGroup));
    return edit ? edit->editWidget() : nullptr;
}

QObject* MainWindowSessionHost::openText(const QString& path, const QString& codecName, const QString& windowGroup,
                                         int line, int column, int top, int left)
{
    CodeDocument* code = m_window->openTextFile(Path(path), Edit::Editable, codecName, QPixmap(),
                                                findWindowGroupByName(m_window, windowGroup));
    if (!code)
        return nullptr;
    code->moveCaretTo(qMax(0, line) + 1, qMax(0, column));
    code->setFirstVisibleLine(qMax(0, top) + 1);
    code->setFirstVisibleColumn(qMax(0, left));
    return code->editWidget();
}

QObject* MainWindowSessionHost::openByType(const QString& path)
{
    Edit* edit = m_window->openFile(Path(path));
    return edit ? edit->editWidget() : nullptr;
}

void MainWindowSessionHost::activateEditor(QObject* editor)
{
    QList<Edit*> editors;
    m_window->collectEditors(editors);
    // The pointer is only compared, so an object that is no open editor's widget changes nothing.
    for (Edit* edit : editors)
        if (edit->editWidget() == editor)
            m_window->focusEdit(edit);
}
