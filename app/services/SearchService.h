#pragma once

// SearchService: the search, navigation and bookmark windows as the main
// window and the editor reach them: bookmarks, the clipboard ring, the find
// and find-in-files dialogs, the narrowing popups, the outline, references
// and symbol windows. Until they register, there is nothing to show.

#include "qtx/Path.h"

#include <QString>

class Bookmark;
struct FindParameters;
class QDialog;
class QWidget;

class SearchService {
public:
    virtual ~SearchService();

    // The find-in-files dialog under the parent; null without one.
    virtual QDialog* createFindFilesDialog(QWidget* parent)
    {
        (void)parent;
        return nullptr;
    }
    // Puts the text into the find-in-files dialog and sets it up to run.
    virtual void prepareFindInFiles(QDialog* dialog, const QString& text)
    {
        (void)dialog;
        (void)text;
    }

    // Shows the find-in-files dialog modally, with its search field focused
    // and selected.
    virtual void runFindInFilesDialog(QDialog* dialog) { (void)dialog; }
    // Runs the request with the dialog's settings; results go to the find
    // results window.
    virtual void runFindInFiles(QDialog* dialog, const FindParameters& parameters)
    {
        (void)dialog;
        (void)parameters;
    }
    // The outline shows the file's outline.
    virtual void outlineShowFile(const Path& path) { (void)path; }
    // The references window drops its results ("No results").
    virtual void clearReferences() {}
    // The symbol browser drops its symbols and marks itself out of date.
    virtual void invalidateSymbols() {}

    // The quick-open popup over a location of the quick-open store (7: the
    // solution's files for the current configuration).
    virtual void quickOpen(int location, QWidget* parent)
    {
        (void)location;
        (void)parent;
    }
    // The type-to-narrow chooser of build configurations and of projects.
    virtual void chooseConfiguration(QWidget* parent) { (void)parent; }
    virtual void chooseProject(QWidget* parent) { (void)parent; }

    // Whether the find dialog open over the editor has "Replace in Selection"
    // checked; false without a dialog.
    virtual bool replaceInSelection(QWidget* editor) const
    {
        (void)editor;
        return false;
    }

    // The code editor's modal find dialog (replace mode: its replace
    // dialog) over the editor.
    virtual void runEditorFindDialog(QWidget* editor, bool replaceMode)
    {
        (void)editor;
        (void)replaceMode;
    }
    // The incremental find bar over the code editor, focused.
    virtual void openIncrementalFindBar(QWidget* editor) { (void)editor; }

    // Bookmarks of the bookmarks window.
    virtual void toggleBookmark(const Bookmark& location) { (void)location; }
};
