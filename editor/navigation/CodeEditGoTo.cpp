// Symbol navigation of the code editor: go to definition and declaration,
// find references, the include file of an #include line and the web query.
#include "editor/CodeEdit.h"

#include "editor/clang/ClangInterface.h"
#include "editor/language/LanguageSupport.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "base/BuildIdentity.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/builder/Bookmark.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "toolchains/GCCProjectSystem.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegExp>
#include <QUrl>

namespace {

// Fills in the bookmark fields that navigation does not use. Lines and columns are passed counting
// from one, so callers add one to the caret's values.
Bookmark locatedBookmark(const QString& file, int line, int column, const QString& title = QString(), int kind = 0)
{
    return Bookmark(file, line, column, title, kind, 0, 0, QString(), 0);
}

void goWithSnapback(const Bookmark& mark)
{
    if (g_rezovoWindow)
        g_rezovoWindow->goToBookmarkWithSnapback(mark, QString());
}

void locate(const Bookmark& mark)
{
    if (g_rezovoWindow)
        g_rezovoWindow->locateBookmark(mark);
}

// The file name up to its first dot: foo.h pairs with foo.c and foo.cpp.
QString baseNameOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The cut is at the first dot, so "foo.tab.c" also gives "foo". A name without a dot is
    // returned whole.
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Holds the interface's lock from a successful tryLock to the end of scope.
class ClangLock {
public:
    // The constructor does not lock. It must be given an interface whose tryLock() has just
    // succeeded, as the destructor unlocks without asking.
    explicit ClangLock(ClangInterface* clang) : m_clang(clang) {}
    ~ClangLock() { m_clang->unlock(); }
    // A copy would unlock the same interface a second time.
    ClangLock(const ClangLock&) = delete;
    ClangLock& operator=(const ClangLock&) = delete;

private:
    ClangInterface* m_clang;
};

// Looks for the body of the cursor's referenced declaration in the indexed
// sources whose base name is that of the declaring file; true when it went
// there.
bool goToDefinitionInOtherFile(ClangInterface* clang, CXCursor cursor, const Path& documentPath)
{
    CXCursor referenced = clang->cursorReferenced(cursor);
    const QString declaringFile = clang->cursorFileLocation(referenced, nullptr, nullptr);
    // Without a declaring file there is no base name to look for, and without the project system
    // there are no sources to search.
    if (declaringFile.isEmpty() || !g_projectSystem)
        return false;
    const QString configuration = languageBuildConfiguration();
    ProjectExplorerService* explorer = services().projectExplorer();
    ProjectElement* project = explorer ? explorer->activeProjectElement() : nullptr;
    const QString wanted = baseNameOf(declaringFile);
    const QString resourceDir = rezovoConfiguration()->setting(QStringLiteral("clang-resource-dir"), QString());
    for (ProjectElement* element : GCCProjectSystem::indexedSourceFiles(g_projectSystem, project, configuration)) {
        // The path is resolved for the build configuration before it is read on the next line.
        element->resolveFilePath(configuration);
        const Path path = element->resolvedPath();
        // goToSymbol() has already asked the document's own translation unit for the definition,
        // so parsing it again would bring nothing new.
        if (path == documentPath)
            continue;
        // Comparing names is cheap and parsing is not, so unrelated sources drop out before any
        // options are collected.
        if (baseNameOf(path.toString()) != wanted)
            continue;
        QStringList arguments = g_projectSystem->languageOptions(element, configuration);
        if (!resourceDir.isEmpty())
            arguments << QStringLiteral("-resource-dir") << resourceDir;
        // Relative include paths in the options are resolved against the project's directory. The
        // source path goes last in the list because no file name is passed separately to the parse
        // call.
        arguments << QStringLiteral("-working-directory=") + g_projectSystem->owningProjectDirectory(element)
                  << path.toString();
        CXTranslationUnit tu = clang->parseTranslationUnit(nullptr, 0, arguments, true, false, false);
        if (!tu)
            continue;
        // findDefinition() writes its result into this cursor, so each file starts from a fresh
        // copy of the referenced declaration.
        CXCursor found = referenced;
        if (clang->findDefinition(tu, &found) == 0) {
            clang->disposeTranslationUnit(tu);
            continue;
        }
        unsigned line = 0;
        unsigned column = 0;
        // The location is read before the unit is disposed, since a cursor points into its
        // translation unit. After that only the file name and the two numbers are used, and the
        // first source with a definition ends the search.
        const QString file = clang->cursorFileLocation(found, &line, &column);
        clang->disposeTranslationUnit(tu);
        goWithSnapback(locatedBookmark(file, int(line), int(column)));
        return true;
    }
    return false;
}

} // namespace

void CodeEdit::goToDefinition()
{
    goToSymbol(true);
}

void CodeEdit::goToDeclaration()
{
    goToSymbol(false);
}

// Handles an #include line first, then finds the cursor under the caret or at the start of the
// selection and goes to its definition or declaration. When no target is found, the source
// browser's index is the fallback. Nothing happens while the clang interface is busy or locked.
void CodeEdit::goToSymbol(bool definition)
{
    const QString selected = selecting() ? selectedText() : QString();
    // Only a caret without selected text treats the line as an include; selected text is always
    // looked up as a symbol.
    if (selected.isEmpty()) {
        if (caret.line < 0 || caret.line >= document.lineCount())
            return;
        const QString line = document.lineText(caret.line);
        if (line.simplified().startsWith(QLatin1String("#include"))) {
            QRegExp include(QStringLiteral("#include\\s*(<.*>|\".*\")"));
            // Minimal matching stops at the first closing delimiter: in "#include <a.h> // x > y"
            // the capture is "<a.h>". The delimiters stay in the capture, as openIncludeFile()
            // tells the two forms apart by them.
            include.setMinimal(true);
            if (include.indexIn(line) >= 0)
                openIncludeFile(include.cap(1));
            // An include line ends here even if the pattern does not match, so its words are not
            // looked up as symbols.
            return;
        }
    }
    const QString word = selectedTextOrWord();
    if (word.isEmpty())
        return;
    ClangInterface* clang = languageClangInterface();
    if (!clang || clang->isBusy() || !clang->tryLock())
        return;
    // From here on every return releases the lock. It is declared before the guard that disposes
    // the unit, and destructors run in reverse order, so the unit is gone before the lock is free.
    ClangLock lock(clang);
    // Macro uses have cursors only with the detailed preprocessing record.
    const CodeBufferPosition at = selecting() ? std::min(anchor, end) : caret;
    CXTranslationUnit tu = clangTranslationUnit(true, false, true);
    if (!tu)
        return;
    struct Dispose {
        ClangInterface* clang;
        CXTranslationUnit tu;
        ~Dispose() { clang->disposeTranslationUnit(tu); }
    } dispose{clang, tu};
    // Editor positions count from zero and clang's from one, hence the added ones.
    const CXCursor cursor =
        clang->cursorAt(tu, documentPath.toString(), unsigned(at.line + 1), unsigned(at.column + 1));
    if (clang->isNullCursor(cursor))
        return;
    CXCursor target;
    if (definition) {
        target = clang->cursorDefinition(cursor);
        // A target that is null or merely a declaration starts the search through the other
        // sources. If that fails too, a declaration is still used as the target below, while a
        // null one leads to the source browser.
        if (clang->isNullCursor(target) || !clang->isCursorDefinition(target)) {
            if (goToDefinitionInOtherFile(clang, cursor, documentPath))
                return;
        }
    } else {
        target = clang->cursorReferenced(cursor);
    }
    if (!clang->isNullCursor(target)) {
        // The cursor already is the target, so there is nowhere to go.
        if (clang->equalCursors(cursor, target))
            return;
        unsigned line = 0;
        unsigned column = 0;
        const QString file = clang->cursorFileLocation(target, &line, &column);
        if (!file.isEmpty())
            goWithSnapback(locatedBookmark(file, int(line), int(column)));
        return;
    }
    UtilityService* utilities = services().utilities();
    // State 1 reports the symbol as not found, state 2 queries the index, and any other value,
    // including the 0 used without the service, offers to index the project.
    const int indexState = utilities ? utilities->sourceBrowserIndexState() : 0;
    if (indexState == 1) {
        locate(locatedBookmark(documentPath.toString(), caret.line + 1, caret.column + 1,
                               QStringLiteral("Definition of '%1' not found").arg(word), 3));
    } else if (indexState == 2) {
        // The USR identifies the exact declaration and is tried first. A negative line means no
        // hit, and then the plain word is searched, which can also match another symbol of the
        // same name.
        SBLocation location = utilities->sourceBrowserFindByUSR(clang->cursorUSR(clang->cursorReferenced(cursor)));
        if (location.line < 0)
            location = utilities->sourceBrowserFindByName(word);
        if (location.line >= 0)
            utilities->sourceBrowserGoToCursor(location, QString());
    } else {
        EnvironmentSettings* settings = environmentSettings();
        const int answer = showRezovoMessageBox(
            4, QApplication::activeWindow(), QString::fromUtf8(productTitle()), QStringLiteral("Can't find symbol"),
            QStringLiteral("Can't find the symbol '%1' do you want to index the project?").arg(escapeMessageText(word)),
            3, 4 | RezovoDialog::EscapeButton | RezovoMessageBox::answerWhenFalse, 0,
            settings ? settings->textEditorAskForIndex : nullptr);
        if (answer == 3 && g_rezovoWindow)
            g_rezovoWindow->showWindow(QStringLiteral("SourceBrowser"));
    }
}

void CodeEdit::findReferences()
{
    startReferenceSearch();
}

// Reads the USR and spelling of the symbol at the caret under the clang lock, then passes both to
// the search service. A symbol without a USR gives a warning instead.
void CodeEdit::startReferenceSearch()
{
    // The code-index server answers one request at a time: a search sent
    // while a completion is outstanding would read the completion's answer.
    ClangInterface* clang = languageClangInterface();
    if (!clang || clang->isBusy() || !clang->tryLock())
        return;
    // The two strings live outside the block because they are all that outlasts it: the
    // translation unit and the lock are both released before the search starts.
    QString usr;
    QString name;
    {
        ClangLock lock(clang);
        CXTranslationUnit tu = clangTranslationUnit(true, false, true);
        if (!tu)
            return;
        CXCursor cursor =
            clang->cursorAt(tu, documentPath.toString(), unsigned(caret.line + 1), unsigned(caret.column + 1));
        // A macro definition does not refer to another cursor, so it is used as it is. Other
        // cursors are replaced by the declaration they refer to, so that a use and its declaration
        // search for the same USR.
        if (clang->cursorKind(cursor) != CXCursor_MacroDefinition)
            cursor = clang->cursorReferenced(cursor);
        // Both strings are taken from the cursor while its translation unit still exists.
        usr = clang->cursorUSR(cursor);
        name = clang->cursorSpelling(cursor);
        clang->disposeTranslationUnit(tu);
    }
    if (!usr.isEmpty()) {
        if (SearchService* search = services().search())
            search->startReferenceSearch(usr, name);
        return;
    }
    const QString warning = QStringLiteral("Unrecognized source element");
    locate(locatedBookmark(documentPath.toString(), caret.line + 1, caret.column + 1, warning, 3));
    // The main window shows a located warning only for a file it cannot
    // open: this document is open, so the warning goes to the status bar.
    if (g_rezovoWindow)
        g_rezovoWindow->showWarning(warning);
}

// The query holds a "%1" marker for the text. Without a selection the word at the caret is
// selected and used, and if there is none, no browser opens.
void CodeEdit::executeQuery(const QString& query)
{
    if (!selecting())
        selectWord();
    if (!selecting())
        return;
    // The text is one query component: "&", "#", "?", "%" and blanks in it
    // must not change the query's form.
    const QString text = QString::fromLatin1(QUrl::toPercentEncoding(selectedText()));
    // The encoded text goes in with a single arg() call: "a&b c" arrives as "a%26b%20c", and a
    // second call would take "%26" for a place marker.
    if (g_rezovoWindow)
        g_rezovoWindow->externalBrowserShowURL(query.arg(text));
}

void CodeEdit::openIncludeFile(int index)
{
    (void)index;
}

// Expects the name with its delimiters, as goToSymbol() captures it. The lookup needs an open
// solution and a suitable current element in the explorer; if either is missing, the result stays
// empty and the user gets the same message as for a file that is not found.
void CodeEdit::openIncludeFile(const QString& delimited)
{
    if (delimited.size() < 2)
        return;
    // Strips one delimiter at each end: "<vector>" has 8 characters, and the 6 from index 1 give
    // "vector". The size check above keeps the length from going negative.
    const QString name = delimited.mid(1, delimited.size() - 2);
    const bool angled = delimited.startsWith(QLatin1Char('<'));
    QString found;
    ProjectExplorerService* explorer = services().projectExplorer();
    if (g_projectSystem && g_projectSystem->solution() && explorer) {
        const int itemKind = explorer->currentItemKind();
        ProjectElement* element = explorer->currentElement();
        if (itemKind >= 0 && itemKind != 4 && itemKind != 9 && element) {
            // A quoted include also passes the directory of this document, an angled one passes
            // none, which follows the usual difference between the two forms.
            const QString directory = angled ? QString() : documentPath.dirPath(true);
            found = g_projectSystem->includeDirectories(directory, name, element, languageBuildConfiguration());
        }
    }
    if (found.isEmpty()) {
        showRezovoMessageBox(
            2, QApplication::activeWindow(), QString(), QStringLiteral("Can't find include file"),
            QStringLiteral("Can't find the file '%1' for reading in any directory.").arg(escapeMessageText(name)), 1);
        return;
    }
    if (g_rezovoWindow)
        g_rezovoWindow->goToBookmarkWithSnapback(locatedBookmark(QFileInfo(found).absoluteFilePath(), 1, -1));
}
