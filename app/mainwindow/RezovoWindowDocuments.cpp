// Document commands of the main window: opening files by type, editor
// notifications, switching and closing editors, undo and redo menus,
// locating, find, printing, navigation and the Open With menu. Until the
// document commands are filled in, each does nothing and answers null or
// false.

#include "RezovoWindow.h"

#include "app/services/DocumentFactories.h"
#include "gui/docking/WindowGroup.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "images/Pixmaps.h"

#include <QKeyEvent>

Edit* RezovoWindow::openFile(const Path& filename, Edit::ModState modstate)
{
    (void)filename;
    (void)modstate;
    return nullptr;
}

void RezovoWindow::openFile(const Path& fileName, const QString& editor)
{
    (void)editor;
    openFile(fileName);
}

CodeDocument* RezovoWindow::openTextFile(const Path& filename, Edit::ModState modstate, const QString& codecName,
                                         const QPixmap& pixmap, WindowGroup* wg)
{
    (void)filename;
    (void)modstate;
    (void)codecName;
    (void)pixmap;
    (void)wg;
    return nullptr;
}

Edit* RezovoWindow::openBinaryFile(const Path& filename, Edit::ModState modstate, const QPixmap& pixmap,
                                   WindowGroup* wg)
{
    (void)filename;
    (void)modstate;
    (void)pixmap;
    (void)wg;
    return nullptr;
}

bool RezovoWindow::openWithExternalEditor(const Path& filename)
{
    (void)filename;
    return false;
}

bool RezovoWindow::externalEditorSpecified() const
{
    return false;
}

void RezovoWindow::editFile(const Path& file, bool update)
{
    (void)file;
    (void)update;
}

void RezovoWindow::runFile(const Path& file)
{
    (void)file;
}

void RezovoWindow::runScript(const Path& file, const QString& text)
{
    (void)file;
    (void)text;
}

void RezovoWindow::marginTipRequested(CodeDocument* editor, int line)
{
    (void)editor;
    (void)line;
}

void RezovoWindow::updateEditInfo() {}

void RezovoWindow::updateEditInfo(Edit* editor)
{
    (void)editor;
}

CodeDocument* RezovoWindow::locateTextEditor(const Path& filename, int x, int y)
{
    (void)filename;
    (void)x;
    (void)y;
    return nullptr;
}

void RezovoWindow::locateBookmark(const Bookmark& mark)
{
    (void)mark;
}

void RezovoWindow::editorLinesChanged(int line, int delta)
{
    (void)line;
    (void)delta;
}

void RezovoWindow::displayError(const QString& reason)
{
    showError(reason);
}

void RezovoWindow::binaryCompare() {}
void RezovoWindow::undoMenuAboutToShow() {}
void RezovoWindow::redoMenuAboutToShow() {}

void RezovoWindow::undoMultiple(int n)
{
    (void)n;
}

void RezovoWindow::redoMultiple(int n)
{
    (void)n;
}

void RezovoWindow::showStatusBarMenu(const QPoint& pt)
{
    (void)pt;
}

void RezovoWindow::clearClipboard() {}
void RezovoWindow::doubleEsc() {}
void RezovoWindow::findInFiles() {}
void RezovoWindow::findInDocument() {}
void RezovoWindow::findInProject() {}
void RezovoWindow::findInSolution() {}

void RezovoWindow::findTags(const QStringList& tags)
{
    (void)tags;
}

void RezovoWindow::findFixmeTags() {}
void RezovoWindow::findAttentionTags() {}
void RezovoWindow::findLintTags() {}
void RezovoWindow::pasteNewDocument() {}
void RezovoWindow::newBlankFile() {}

void RezovoWindow::pasteText(const QString& text)
{
    (void)text;
}

void RezovoWindow::editorFocused() {}

void RezovoWindow::editorRenamed(Edit* editor)
{
    (void)editor;
}

void RezovoWindow::editorSaved(Edit* editor)
{
    (void)editor;
}

bool RezovoWindow::onFileView(FileType* type, const Path& path, ProjectElement* element)
{
    return FileTypeHandler::onFileView(type, path, element);
}

bool RezovoWindow::onFileEdit(FileType* type, const Path& path, ProjectElement* element)
{
    return FileTypeHandler::onFileEdit(type, path, element);
}

bool RezovoWindow::onFileLoad(FileType* type, const Path& path, ProjectElement* element)
{
    return FileTypeHandler::onFileLoad(type, path, element);
}

bool RezovoWindow::onFileRun(FileType* type, const Path& path, ProjectElement* element)
{
    return FileTypeHandler::onFileRun(type, path, element);
}

bool RezovoWindow::onFileCompile(FileType* type, const Path& path, ProjectElement* element)
{
    return FileTypeHandler::onFileCompile(type, path, element);
}

bool RezovoWindow::onFileBuild(FileType* type, const Path& path, ProjectElement* element)
{
    return FileTypeHandler::onFileBuild(type, path, element);
}

void RezovoWindow::pageSetup() {}
void RezovoWindow::printPreview() {}
void RezovoWindow::print() {}
void RezovoWindow::editorNextClicked() {}
void RezovoWindow::editorPrevClicked() {}
void RezovoWindow::editorNextTabClicked() {}
void RezovoWindow::editorPrevTabClicked() {}
void RezovoWindow::windowSwitchPreviousClicked() {}
void RezovoWindow::windowResetLayout() {}
void RezovoWindow::windowCloseFocused() {}
void RezovoWindow::windowCloseAllClicked() {}
void RezovoWindow::closeAllUneditedWindows() {}
void RezovoWindow::closeOtherWindows() {}
void RezovoWindow::closeAllLeft() {}
void RezovoWindow::closeAllRight() {}
void RezovoWindow::tabsSortAlphabetically() {}
void RezovoWindow::refreshEditors() {}

void RezovoWindow::closeWindows(const QList<QWidget*>& wl)
{
    (void)wl;
}

void RezovoWindow::playRecording() {}
void RezovoWindow::startRecording() {}

void RezovoWindow::pauseRecording(bool enable)
{
    (void)enable;
}

void RezovoWindow::stopRecording() {}
void RezovoWindow::cancelRecording() {}
void RezovoWindow::toolDiffClicked()
{
    Edit* document = createDocument(QString::fromLatin1(DocumentKinds::Diff), this);
    if (!document)
        return;
    QWidget* widget = document->editWidget();
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->setWindowIcon(QIcon(*fileComparisonIcon()));
    widget->setWindowTitle(QStringLiteral("File Comparison"));
    // The document's library sits above this one: its signals are found by
    // name.
    connect(widget, SIGNAL(message(QString)), this, SLOT(showMessage(QString)));
    connect(widget, SIGNAL(note(QString)), m_statusBar, SLOT(note(QString)));
    addEditor(document);
    if (!windowGroupOf(widget) && defaultEditorGroup())
        defaultEditorGroup()->addWindow(widget, WindowGroup::ShowFocus);
    focusWindow(widget);
}
void RezovoWindow::selectEditorByIndex() {}
void RezovoWindow::waypointSnapPoint() {}
void RezovoWindow::waypointBack() {}
void RezovoWindow::waypointForward() {}

void RezovoWindow::goToBookmarkWithSnapback(const Bookmark& mark)
{
    (void)mark;
}

void RezovoWindow::goToBookmarkWithSnapback(const Bookmark& mark, const QString& text)
{
    (void)mark;
    (void)text;
}

void RezovoWindow::goToBookmark(const Bookmark& pos, bool center)
{
    (void)pos;
    (void)center;
}

void RezovoWindow::goToBookmark(const Bookmark& pos, const QString& text)
{
    (void)pos;
    (void)text;
}

void RezovoWindow::searchRezovo() {}
void RezovoWindow::findProject() {}
void RezovoWindow::selectInFileExplorer() {}
void RezovoWindow::copyFullPath() {}
void RezovoWindow::locateNext() {}
void RezovoWindow::locatePrevious() {}
void RezovoWindow::addToFavorites() {}
void RezovoWindow::goToHeader() {}
void RezovoWindow::goToHeaderOpposite() {}

CodeDocument* RezovoWindow::goToHeader(WindowGroup* wg)
{
    (void)wg;
    return nullptr;
}

void RezovoWindow::windowMoveOpposite() {}

void RezovoWindow::deviceChange(int deviceType, int deviceEvent)
{
    (void)deviceType;
    (void)deviceEvent;
}

void RezovoWindow::openToolsDotXML() {}
void RezovoWindow::openWithMenuAboutToShow() {}

void RezovoWindow::keyPressEvent(QKeyEvent* event)
{
    QMainWindow::keyPressEvent(event);
}

void RezovoWindow::customEvent(QEvent* event)
{
    QMainWindow::customEvent(event);
}

void RezovoWindow::dragEnterEvent(QDragEnterEvent* event)
{
    QMainWindow::dragEnterEvent(event);
}

void RezovoWindow::dropEvent(QDropEvent* event)
{
    QMainWindow::dropEvent(event);
}
