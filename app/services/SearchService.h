#pragma once

// SearchService: the search, navigation and bookmark windows as the main
// window and the editor reach them: bookmarks, the clipboard ring, the find
// and find-in-files dialogs, the narrowing popups, the outline, references
// and symbol windows. Each group of windows registers its own object, which
// answers what it overrides and passes the rest to the object registered
// before it. Until one answers, there is nothing to show.

#include "qtx/Path.h"

#include <QList>
#include <QPair>
#include <QString>

class Bookmark;
class HistoryManager;
struct FindParameters;
class QDialog;
class QWidget;

class SearchService {
public:
    virtual ~SearchService();

    // The find-in-files dialog under the parent; null without one.
    virtual QDialog* createFindFilesDialog(QWidget* parent)
    {
        return m_next ? m_next->createFindFilesDialog(parent) : nullptr;
    }
    // Puts the text into the find-in-files dialog and sets it up to run.
    virtual void prepareFindInFiles(QDialog* dialog, const QString& text)
    {
        if (m_next)
            m_next->prepareFindInFiles(dialog, text);
    }

    // Shows the find-in-files dialog modally, with its search field focused
    // and selected.
    virtual void runFindInFilesDialog(QDialog* dialog)
    {
        if (m_next)
            m_next->runFindInFilesDialog(dialog);
    }
    // Runs the request with the dialog's settings; results go to the find
    // results window.
    virtual void runFindInFiles(QDialog* dialog, const FindParameters& parameters)
    {
        if (m_next)
            m_next->runFindInFiles(dialog, parameters);
    }
    // The outline shows the file's outline.
    virtual void outlineShowFile(const Path& path)
    {
        if (m_next)
            m_next->outlineShowFile(path);
    }
    // The references window drops its results ("No results").
    virtual void clearReferences()
    {
        if (m_next)
            m_next->clearReferences();
    }
    // The references window stops a search it is running.
    virtual void stopReferenceSearch()
    {
        if (m_next)
            m_next->stopReferenceSearch();
    }
    // The symbol browser drops its symbols and marks itself out of date.
    virtual void invalidateSymbols()
    {
        if (m_next)
            m_next->invalidateSymbols();
    }

    // The quick-open popup over a location of the quick-open store (7: the
    // solution's files for the current configuration).
    virtual void quickOpen(int location, QWidget* parent)
    {
        if (m_next)
            m_next->quickOpen(location, parent);
    }
    // The type-to-narrow chooser of build configurations and of projects.
    virtual void chooseConfiguration(QWidget* parent)
    {
        if (m_next)
            m_next->chooseConfiguration(parent);
    }
    virtual void chooseProject(QWidget* parent)
    {
        if (m_next)
            m_next->chooseProject(parent);
    }

    // Whether the find dialog open over the editor has "Replace in Selection"
    // checked; false without a dialog.
    virtual bool replaceInSelection(QWidget* editor) const
    {
        return m_next ? m_next->replaceInSelection(editor) : false;
    }

    // The code editor's modal find dialog (replace mode: its replace
    // dialog) over the editor.
    virtual void runEditorFindDialog(QWidget* editor, bool replaceMode)
    {
        if (m_next)
            m_next->runEditorFindDialog(editor, replaceMode);
    }
    // The incremental find bar over the code editor, focused.
    virtual void openIncrementalFindBar(QWidget* editor)
    {
        if (m_next)
            m_next->openIncrementalFindBar(editor);
    }

    // Bookmarks of the bookmarks window.
    virtual void toggleBookmark(const Bookmark& location)
    {
        if (m_next)
            m_next->toggleBookmark(location);
    }
    // A bookmark of the file's line (1-based in the list, 0-based here) with
    // its fill; adding replaces one on the same line.
    virtual void addBookmark(const QString& file, int line, int column, int number, int fill)
    {
        if (m_next)
            m_next->addBookmark(file, line, column, number, fill);
    }
    virtual void removeBookmark(const QString& file, int line)
    {
        if (m_next)
            m_next->removeBookmark(file, line);
    }

    // The clipboard ring window's entries: the current one, all of them as
    // one text, and making the previous one current (wrapping to the last).
    virtual QString clipboardRingCurrentEntry() const
    {
        return m_next ? m_next->clipboardRingCurrentEntry() : QString();
    }
    virtual QString clipboardRingAllEntries() const { return m_next ? m_next->clipboardRingAllEntries() : QString(); }
    virtual void clipboardRingPreviousEntry()
    {
        if (m_next)
            m_next->clipboardRingPreviousEntry();
    }

    // The narrowing popup over the editor: 1 its functions, 0 its include files.
    virtual void showNarrowingPopup(QWidget* editor, int kind)
    {
        if (m_next)
            m_next->showNarrowingPopup(editor, kind);
    }

    // The references window searches the indexed sources for the USR.
    virtual void startReferenceSearch(const QString& usr, const QString& name)
    {
        if (m_next)
            m_next->startReferenceSearch(usr, name);
    }
    // The bookmarks window's bookmarks of the file: 0-based line and fill.
    virtual QList<QPair<int, int>> documentBookmarks(const QString& file) const
    {
        return m_next ? m_next->documentBookmarks(file) : QList<QPair<int, int>>();
    }
    // The narrowing list of the editor's functions (1) or include files (0)
    // under the parent, for a menu; null without one.
    virtual QWidget* createFindMethodList(QWidget* editor, int kind, QWidget* parent)
    {
        return m_next ? m_next->createFindMethodList(editor, kind, parent) : nullptr;
    }
    // Runs the "Edit Bookmark" dialog modally over the history store's entry.
    virtual void editHistoryEntry(HistoryManager* manager, Bookmark& entry, QWidget* parent)
    {
        if (m_next)
            m_next->editHistoryEntry(manager, entry, parent);
    }

private:
    friend class Services;
    // The object registered before this one: it answers what this one does
    // not.
    SearchService* m_next = nullptr;
};
