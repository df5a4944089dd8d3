/*
 * Gathers the functions or include lines of one editor's document and filters them for a popup.
 * The constructor makes the first attempt through the code index; while that is busy, collect()
 * repeats it. Candidates hold zero-based lines, and match() turns them into sorted entries with
 * one-based lines without asking the index again.
 */
#include "MethodMatcher.h"

#include "editor/CodeEdit.h"
#include "editor/clang/ClangInterface.h"
#include "editor/language/LanguageSupport.h"

#include "images/Pixmaps.h"

#include <algorithm>

MethodMatcher::MethodMatcher(bool functions, CodeEdit* editor) : m_editor(editor), m_functions(functions)
{
    // Without an editor nothing is collected and m_waiting stays false, so collect() reports done
    // with an empty list.
    if (!editor)
        return;
    collectFromIndex();
}

MethodMatcher::~MethodMatcher() = default;

// Needs a live m_editor. A busy attempt returns before it adds a candidate, so a retry lists
// nothing twice. The lock is held from the parse until the translation unit is disposed of, and
// every later way out has to release both.
void MethodMatcher::collectFromIndex()
{
    CodeEdit* editor = m_editor;
    ClangInterface* clang = languageClangInterface();
    CXTranslationUnit tu = nullptr;
    const bool locked = clang && !clang->isBusy() && clang->tryLock();
    // A busy index is asked again later (collect()); an include line scan
    // now would stand in for the real list.
    m_waiting = clang && !locked;
    if (m_waiting)
        return;
    if (locked)
        tu = editor->clangTranslationUnit(true, false, true);
    // Parsing takes events: the editor may be gone afterwards.
    if (!m_editor) {
        if (tu)
            clang->disposeTranslationUnit(tu);
        if (locked)
            clang->unlock();
        return;
    }
    const QString document = editor->documentPath.toString();
    if (tu && m_functions) {
        clang->visitFile(tu, true, false, document);
        while (const CodeIndexRecord* record = clang->nextSymbol()) {
            Candidate candidate;
            candidate.name = record->spelling.isEmpty() ? record->displayName : record->spelling;
            candidate.label = candidate.name;
            candidate.line = record->line - 1;
            m_candidates << candidate;
        }
    } else if (tu) {
        QList<ClangLocation> directives;
        clang->findInclusionDirectives(tu);
        while (const ClangLocation* location = clang->nextLocation())
            directives << *location;
        for (const ClangLocation& location : directives) {
            // Directives found in other files, such as nested headers, are skipped.
            if (!m_editor || Path(location.file) != editor->documentPath)
                continue;
            Candidate candidate;
            const int line = location.line - 1;
            if (line >= 0 && line < editor->document.lineCount())
                candidate.lineText = editor->document.lineText(line);
            candidate.label = candidate.lineText;
            candidate.line = line;
            m_candidates << candidate;
        }
    }
    if (tu)
        clang->disposeTranslationUnit(tu);
    if (locked)
        clang->unlock();
    // Reached with no index at all as well as with an index that gave no translation unit.
    if (!tu && m_editor)
        collectIncludeLines();
}

bool MethodMatcher::collect()
{
    // With the editor gone there is nothing left to wait for; clearing the flag ends the caller's
    // retries.
    if (!m_editor)
        m_waiting = false;
    if (m_waiting)
        collectFromIndex();
    return !m_waiting;
}

void MethodMatcher::collectIncludeLines()
{
    CodeEdit* editor = m_editor;
    for (int i = 0; i < editor->document.lineCount(); ++i) {
        const QString text = editor->document.lineText(i).trimmed();
        if (!text.startsWith(QLatin1String("#include")))
            continue;
        Candidate candidate;
        candidate.lineText = text;
        candidate.label = text;
        candidate.line = i;
        m_candidates << candidate;
    }
}

QList<MatchEntry> MethodMatcher::match(const QString& text)
{
    // An empty text is found at position 0 of every candidate, so the whole list comes back with a
    // match length of 0.
    const QString wanted = text.toLower();
    QList<MatchEntry> entries;
    for (const Candidate& candidate : qAsConst(m_candidates)) {
        MatchEntry entry;
        if (!candidate.lineText.isEmpty()) {
            if (!candidate.lineText.toLower().contains(wanted))
                continue;
            entry.text = candidate.lineText.simplified();
            entry.icon = *macroIcon();
            entry.matchStart = entry.text.toLower().indexOf(wanted);
            entry.selectText = candidate.lineText;
        } else {
            const int at = candidate.name.toLower().indexOf(wanted);
            if (at < 0)
                continue;
            entry.icon = *functionIcon();
            if (candidate.scope.isEmpty()) {
                entry.text = candidate.label;
                entry.matchStart = at;
            } else {
                entry.text = candidate.scope + QStringLiteral("::") + candidate.label;
                // The position was found in the bare name, so it moves past the scope and the two
                // colons: "pe" in "open" is at 1, in "Foo::open" at 1 + 3 + 2 = 6.
                entry.matchStart = at + candidate.scope.size() + 2;
            }
            entry.selectText = candidate.name;
        }
        entry.matchLength = wanted.size();
        entry.line = candidate.line + 1;
        entries << entry;
    }
    // Entries that compare equal keep the order in which they were collected.
    std::stable_sort(entries.begin(), entries.end());
    return entries;
}
