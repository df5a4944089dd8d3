// Code completion: whether completion applies at the caret, the request to
// the clang interface and its polling, the collation of its answer with the
// matching code templates, and the popup that presents them.
#include "LanguageSupport.h"
#include "SuggestionPopup.h"

#include "editor/CodeEdit.h"
#include "editor/clang/ClangInterface.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/style/RezovoMenuSeparator.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QScreen>

#include <algorithm>

// A second name for the same QPointer, so a change through either is seen by both, and both read
// null once the popup is deleted.
QPointer<SuggestionPopupInterface>& CodeEdit::currentSuggestionPopup = CodeEdit::activeSuggestionPopup;

namespace {

// Several kinds share an icon and unlisted ones get the symbol icon. An icon that is not available
// gives an empty pixmap rather than a null dereference.
QPixmap iconForCursorKind(int kind)
{
    QPixmap* icon;
    switch (kind) {
    case 6:
    case 9:
        icon = variableIcon();
        break;
    case 7:
        icon = enumeratorIcon();
        break;
    case 8:
    case 21:
        icon = functionIcon();
        break;
    case 20:
        icon = typedefIcon();
        break;
    case 72:
        icon = keywordIcon();
        break;
    case 501:
        icon = macroIcon();
        break;
    default:
        icon = symbolIcon();
        break;
    }
    return icon ? *icon : QPixmap();
}

// A file without a project element, or a missing property class, counts as not inhibited, so
// completion still works there.
bool indexingInhibited(const Path& path)
{
    ProjectElement* element = languageFileElement(path);
    if (!element || !g_projectSystem)
        return false;
    const PropertyClass* inhibit = g_projectSystem->findPropertyClass(QStringLiteral("project_inhibit_indexing"));
    return inhibit && g_projectSystem->inheritedPropertyValue(element, inhibit, languageBuildConfiguration()) ==
                          QLatin1String("Yes");
}

} // namespace

// Walks left from the caret over identifier characters: in "foo.ba" with the caret at column 6 the
// result is 4. A caret beyond the end of the line has no word, so its own column is returned.
int CodeEdit::suggestionWordStart() const
{
    const QString text = document.lineText(caret.line);
    if (caret.column > text.size())
        return caret.column;
    int start = caret.column;
    while (start > 0 && isIdentifierCharacter(text.at(start - 1)))
        --start;
    return start;
}

// Decides from the text before the caret whether completion applies, then starts an asynchronous
// request whose answer pollCodeCompletion collects. While a request is running the call does
// nothing; a caret that moves meanwhile is noticed when the poll ends, and that starts a new
// request.
void CodeEdit::findSuggestions()
{
    ClangInterface* clang = languageClangInterface();
    if (!clang || !includeInCodeCompletion || clang->isBusy() || completionPollTimer.isActive())
        return;
    if (indexingInhibited(documentPath))
        return;
    // Kept so that the poll can tell whether the answer still belongs to the caret's position.
    completionLine = caret.line;
    completionColumn = caret.column;
    const QString text = caret.line < document.lineCount() ? document.lineText(caret.line) : QString();
    const int start = suggestionWordStart();
    suggestionPrefix = start < caret.column ? text.mid(start, caret.column - start) : QString();

    memberCompletion = false;
    // Finds the last non-blank character before the word. The start can lie beyond the text when
    // the caret does, hence the minimum. In "p->  na" with the caret at 7, start is 5 and k steps
    // back to 3, just after the arrow.
    int k = std::min(start, int(text.size()));
    while (k > 0 && text.at(k - 1).isSpace())
        --k;
    const QChar c = k > 0 ? text.at(k - 1) : QChar();
    bool applies;
    if (c == QLatin1Char('.') || c == QLatin1Char('#') ||
        (k >= 2 && c == QLatin1Char('>') && text.at(k - 2) == QLatin1Char('-')) ||
        (k >= 2 && c == QLatin1Char(':') && text.at(k - 2) == QLatin1Char(':'))) {
        // After these separators an empty prefix is enough to list names. After a single colon, a
        // comma or an opening parenthesis a request is also made, but with an empty prefix
        // collateSuggestions then keeps just the prototypes from clang's answer.
        memberCompletion = true;
        applies = true;
    } else if (c == QLatin1Char(':') || c == QLatin1Char(',') || c == QLatin1Char('(')) {
        applies = true;
    } else {
        applies = !suggestionPrefix.isEmpty();
    }
    // A word that starts with a digit is a number, so nothing is requested even after a dot, as in
    // "1.5".
    if (!suggestionPrefix.isEmpty() && suggestionPrefix.at(0).isNumber())
        applies = false;
    if (!applies) {
        suggestions.clear();
        prototypes.clear();
        suggestionDiagnostics.clear();
        // Still called so that a popup left from an earlier position is closed; matching templates
        // can appear even here.
        presentSuggestions();
        return;
    }
    unsigned count = 0;
    const CXUnsavedFile* unsaved = clangUnsavedFiles(this, &count);
    // Frees the shared unsaved-file array when this function returns, after the request has been
    // started with it.
    struct Release {
        ~Release() { CodeEdit::releaseClangUnsavedFiles(); }
    } release;
    // Editor lines and columns count from 0, clang's from 1. The column is the one just after the
    // separator, not the caret's, and the typed prefix is passed separately: "p->  na" asks at
    // column 4.
    clang->startCodeCompletion(documentPath.toString(), unsigned(completionLine + 1), unsigned(k + 1), unsaved, count,
                               clangCommandLine(), suggestionPrefix, memberCompletion,
                               environmentSettingOn(&EnvironmentSettings::textEditorPreprocessorDefinitionSuggestions));
    // An interval of 0 polls on each pass of the event loop, so the editor stays responsive while
    // clang works.
    completionPollTimer.start(0);
}

void CodeEdit::pollCodeCompletion()
{
    ClangInterface* clang = languageClangInterface();
    if (!clang) {
        completionPollTimer.stop();
        return;
    }
    if (clang->isCompletionPending())
        return;
    // The timer must stop before findSuggestions is called, because that returns at once while the
    // timer is active.
    completionPollTimer.stop();
    if (caret.line == completionLine && caret.column == completionColumn)
        presentSuggestions();
    else
        findSuggestions();
}

// Rebuilds the suggestions and prototypes from clang's current answer and then adds templates,
// which are tried even when clang has no answer.
void CodeEdit::collateSuggestions()
{
    const QString line = caret.line < document.lineCount() ? document.lineText(caret.line) : QString();
    // Counts the rest of the word to the right of the caret that an accepted suggestion
    // overwrites: with the caret after "co" in "count" it is 3.
    int replaceAfter = 0;
    if (environmentSettingOn(&EnvironmentSettings::textEditorCompletionReplacesExistingWord)) {
        for (int i = caret.column; i < line.size() && isIdentifierCharacter(line.at(i)); ++i)
            ++replaceAfter;
    }
    suggestions.clear();
    prototypes.clear();
    suggestionDiagnostics.clear();
    ClangInterface* clang = languageClangInterface();
    if (clang && clang->beginCompletions()) {
        const bool spaceBeforeParens =
            environmentSettingText(&EnvironmentSettings::textEditorFormattingSpaceBeforeParens) ==
            QLatin1String("Always");
        QSet<QString> seen;
        QString text;
        QString insertText;
        QStringList chunks;
        int currentParameter = -1;
        int cursorKind = 0;
        while (clang->nextCompletion(&text, &insertText, &chunks, &currentParameter, &cursorKind)) {
            if (spaceBeforeParens) {
                text.replace(QLatin1String("("), QLatin1String(" ("));
                insertText.replace(QLatin1String("("), QLatin1String(" ("));
            }
            // Prototypes are collected before the duplicate test, so overloads that share one
            // displayed text still each contribute their signature.
            if (!chunks.isEmpty())
                prototypes.append(CodePrototype{chunks, currentParameter});
            if (seen.contains(text) || (suggestionPrefix.isEmpty() && !memberCompletion))
                continue;
            suggestions.append(CodeSuggestion(iconForCursorKind(cursorKind), int(suggestionPrefix.size()), replaceAfter,
                                              CodeTemplate(text, text, insertText)));
            // The text is compared after the spacing change above, so what the user would see
            // twice is listed once.
            seen.insert(text);
        }
    }
    collateTemplateSuggestions();
}

// Offers the templates whose key, or whose expansion when there is no key, starts with the text
// just before the caret, ignoring case. A template adds at most one suggestion.
void CodeEdit::collateTemplateSuggestions()
{
    if (!environmentSettingOn(&EnvironmentSettings::textEditorTemplateSuggestions))
        return;
    EnvironmentSettings* settings = environmentSettings();
    // The least number of typed characters that must match before a template is offered.
    const int m = settings->textEditorTemplateSuggestionsCharacters->intValue();
    const QString line = caret.line < document.lineCount() ? document.lineText(caret.line) : QString();
    const QString before = line.left(caret.column);
    const QPixmap icon = keywordIcon() ? *keywordIcon() : QPixmap();
    for (const CodeTemplate& t : codeTemplates()) {
        QString key = t.key;
        int from;
        int to;
        int step;
        // Keys are tried from the longest tail down, expansions from one character up. For the key
        // "for" after "x = fo", the tail " fo" fails and "fo" matches, so two characters are
        // replaced, provided the minimum is at most 2.
        if (!key.isEmpty()) {
            from = std::min(int(key.size()), int(before.size()));
            to = 1;
            step = -1;
        } else if (!t.expansion.isEmpty()) {
            key = t.expansion;
            from = 1;
            to = std::min(int(key.size()), int(before.size()));
            step = 1;
        } else {
            continue;
        }
        const QString lowerKey = key.toLower();
        const bool letterKey = key.at(0).isLetter();
        for (int k = from; step < 0 ? k >= to : k <= to; k += step) {
            const QString tail = before.right(k).toLower();
            if (tail.size() < m || !lowerKey.startsWith(tail))
                continue;
            // A key that begins with a letter must start at a word boundary: "fo" inside "xfo" is
            // refused, and so is "if" after a "#".
            if (letterKey && k < before.size()) {
                const QChar previous = before.at(before.size() - k - 1);
                if (previous.isLetter() || previous == QLatin1Char('#'))
                    continue;
            }
            suggestions.append(CodeSuggestion(icon, k, 0, t));
            if (k == key.size() && suggestionPrefix.size() < k)
                suggestionPrefix = t.key;
            break;
        }
    }
}

// Replaces any open popup with a new one built from freshly collated suggestions, selects the best
// match and places the popup on the screen. If nothing was collated, the old popup is simply
// closed.
void CodeEdit::presentSuggestions()
{
    if (SuggestionPopupInterface* open = currentSuggestionPopup) {
        // Cleared before hiding, so that code run by the hide no longer sees the old popup as
        // current. Deletion waits for the event loop, in case the popup's own code is still on the
        // call stack.
        currentSuggestionPopup = nullptr;
        open->hide();
        open->deleteLater();
    }
    collateSuggestions();
    if (suggestions.isEmpty() && prototypes.isEmpty() && suggestionDiagnostics.isEmpty())
        return;
    // The order is case-sensitive. Being stable, the sort keeps clang's entries ahead of templates
    // with the same name.
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const CodeSuggestion& a, const CodeSuggestion& b) { return a.name < b.name; });

    // A frameless window that never grabs the keyboard: a grabbing popup has
    // the X server report keys to its own window, and those already on their
    // way are lost once the popup is replaced or closed.
    auto* popup = new SuggestionPopup(
        this, "SuggestionPopup",
        Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus, this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    currentSuggestionPopup = popup;
    for (const CodeSuggestionDiagnostic& entry : suggestionDiagnostics)
        popup->addDiagnostic(entry);
    if (!prototypes.isEmpty()) {
        popup->signatureRow->show();
        for (const CodePrototype& prototype : prototypes)
            popup->addPrototype(prototype);
        popup->showPrototype(prototypes.first());
    }
    Q3ListBox* list = popup->suggestionList();
    if (!suggestions.isEmpty()) {
        if (!prototypes.isEmpty())
            popup->lowerSeparator->show();
        list->show();
    }
    // Tracks the row where the prefix occurs earliest in the name, once with exact case and once
    // ignoring it. For "get", "getX" at 0 beats "forget" at 3; on a tie the first row stays.
    int exact = -1;
    int exactAt = -1;
    int loose = -1;
    int looseAt = -1;
    const QString lowerPrefix = suggestionPrefix.toLower();
    for (int row = 0; row < suggestions.size(); ++row) {
        const CodeSuggestion& suggestion = suggestions.at(row);
        popup->addSuggestion(suggestion);
        if (suggestionPrefix.isEmpty())
            continue;
        const int p = suggestion.name.indexOf(suggestionPrefix);
        if (p != -1 && (exact < 0 || p < exactAt)) {
            exact = row;
            exactAt = p;
        }
        const int q = suggestion.name.toLower().indexOf(lowerPrefix);
        if (q != -1 && (loose < 0 || q < looseAt)) {
            loose = row;
            looseAt = q;
        }
    }
    // At most nine rows are visible, plus the frame above and below; the rest is reached by
    // scrolling.
    if (list->count() > 0)
        list->setFixedHeight(std::min(list->count(), 9) * list->itemHeight(0) + 2 * list->frameWidth());
    else
        list->hide();
    // A match in the typed case wins over one that ignores case, even if the latter occurs earlier
    // in its name.
    const int chosen = exact >= 0 ? exact : loose;
    if (chosen >= 0) {
        list->setCurrentItem(chosen);
        list->setSelected(chosen, true);
        // Leaves up to four rows visible above the selection: row 6 puts row 2 on top, row 2
        // leaves row 0 there.
        list->setTopItem(std::max(chosen - 4, 0));
    }

    // Just below the caret line, at the start of the word being completed.
    const int start = suggestionWordStart();
    const CodeBufferPosition display = visualPosition(CodeBufferPosition(caret.line, start));
    const int x = int(columnX(display)) + gutterWidth() - 1;
    const int y = (caret.line - m_topLine) * lineHeight + lineHeight + 1;
    const QPoint g = mapToGlobal(QPoint(x, y));
    popup->move(g);
    popup->resize(0, 0);
    // Applies the style first, so that the size hints read below already include its fonts and
    // margins.
    popup->ensurePolished();
    // The screen is the one that holds the editor's top left corner. With no screen at all, a huge
    // area keeps the limits below from taking effect.
    QScreen* screen = QGuiApplication::screenAt(mapToGlobal(QPoint(0, 0)));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    const QSize hint = popup->sizeHint();
    const QSize minimum = popup->minimumSizeHint();
    // Shifts the popup left when it would cross the right edge: at x 1700, with a width of 400 and
    // an edge at 1920, it moves to 1520. The left edge takes precedence if the popup is wider than
    // the area.
    int px = g.x() + hint.width() <= right ? g.x() : right - hint.width();
    px = std::max(px, area.left());
    int py = g.y();
    // Moves the popup above the caret line when it does not fit below; without enough room there
    // it stays below.
    if (g.y() + minimum.height() > bottom) {
        const int above = g.y() - minimum.height() - popup->height();
        if (above >= 0)
            py = above - lineHeight - 1;
    }
    popup->setGeometry(px, py, hint.width(), minimum.height());
    // The widget's minimum size can make it wider than the hint, so the right edge is checked
    // again with the real width.
    const int w = popup->width();
    if (w > hint.width())
        popup->move(px + w <= right ? px : right - w, py);
    popup->show();
    // Keeps the keyboard with the editor, so typing goes on while the popup is open.
    setFocus(Qt::OtherFocusReason);
}
