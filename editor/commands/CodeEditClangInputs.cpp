// What the editor hands to libclang: the compiler command line of a document
// and the texts of the modified documents as libclang's unsaved files.
#include "editor/CodeEdit.h"

#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "gui/core/MainWindowInterface.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <clang-c/Index.h>

#include <cstdlib>
#include <cstring>

namespace {

// One array shared by all editors, built on demand and kept until releaseClangUnsavedFiles. Entry
// 0 is the document being worked on, and the others are further modified documents. The array
// comes from new[] and its strings from malloc, so each needs its own kind of release.
CXUnsavedFile* unsavedFilesCache = nullptr;
unsigned unsavedFilesCount = 0;

// A zero-terminated copy made with the C allocator, as libclang's callers free it.
char* cAllocatedCopy(const QByteArray& bytes)
{
    // The extra byte holds the terminator. Null comes back when the allocation fails.
    auto* copy = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
    if (copy) {
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
        copy[bytes.size()] = '\0';
    }
    return copy;
}

// The document in UTF-8, every line followed by a line feed: libclang reads
// UTF-8, so characters outside Latin-1 keep their meaning.
void setContents(CXUnsavedFile& entry, const CodeEdit* editor)
{
    QString text;
    for (int line = 0; line < editor->document.lineCount(); ++line) {
        text += editor->document.lineText(line);
        text += QLatin1Char('\n');
    }
    const QByteArray bytes = text.toUtf8();
    char* contents = cAllocatedCopy(bytes);
    entry.Contents = contents;
    // Length counts UTF-8 bytes, not characters: a line holding just "é" gives 3, two for the
    // letter and one for the line feed. A failed copy gets length 0 to go with its null pointer.
    entry.Length = contents ? static_cast<unsigned long>(bytes.size()) : 0;
}

QString activeConfiguration()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->buildConfiguration() : QString();
}

} // namespace

// The result belongs to the cache and must not be freed by the caller. The other documents' texts
// are taken when the array is built, while the text of entry 0 is taken anew on each call.
CXUnsavedFile* CodeEdit::clangUnsavedFiles(CodeEdit* editor, unsigned* count)
{
    // An unmodified editor gets no files at all, even when other documents are modified.
    if (!editor || !editor->isModified()) {
        *count = 0;
        return nullptr;
    }
    if (!unsavedFilesCache) {
        QList<CodeEdit*> others;
        for (CodeEdit* other : allCodeEdits) {
            if (other != editor && other->includeInCodeCompletion && other->isModified())
                others.append(other);
        }
        const unsigned n = unsigned(others.size()) + 1;
        unsavedFilesCache = new CXUnsavedFile[n];
        unsavedFilesCache[0].Filename = cAllocatedCopy(editor->path().toString().toUtf8());
        // new[] leaves these structs uninitialised, and the first std::free below runs on this
        // pointer, so it must be null by then.
        unsavedFilesCache[0].Contents = nullptr;
        unsavedFilesCache[0].Length = 0;
        for (unsigned i = 1; i < n; ++i) {
            CodeEdit* other = others.at(int(i - 1));
            unsavedFilesCache[i].Filename = cAllocatedCopy(other->path().toString().toUtf8());
            setContents(unsavedFilesCache[i], other);
        }
        unsavedFilesCount = n;
    }
    std::free(const_cast<char*>(unsavedFilesCache[0].Contents));
    // The old text was freed just above, so a pointer to it from an earlier call is no longer
    // valid.
    setContents(unsavedFilesCache[0], editor);
    *count = unsavedFilesCount;
    return unsavedFilesCache;
}

void CodeEdit::releaseClangUnsavedFiles()
{
    // With no cache there is nothing to do, so releasing twice, or without a preceding build, is
    // harmless.
    if (!unsavedFilesCache)
        return;
    for (unsigned i = 0; i < unsavedFilesCount; ++i) {
        std::free(const_cast<char*>(unsavedFilesCache[i].Contents));
        std::free(const_cast<char*>(unsavedFilesCache[i].Filename));
    }
    delete[] unsavedFilesCache;
    unsavedFilesCache = nullptr;
    unsavedFilesCount = 0;
}

CodeEditUnsavedFiles::CodeEditUnsavedFiles(CodeEdit* editor) : files(CodeEdit::clangUnsavedFiles(editor, &fileCount)) {}

// Frees the one shared cache, which also ends the pointers held by any other CodeEditUnsavedFiles.
// Only one holder should therefore be in use at a time.
CodeEditUnsavedFiles::~CodeEditUnsavedFiles()
{
    CodeEdit::releaseClangUnsavedFiles();
}

// Asks the project explorer first and searches the open solution only if that finds nothing. Null
// means that neither knows the path or that no solution is open.
ProjectElement* findFileElement(const Path& path)
{
    ProjectExplorerService* explorer = services().projectExplorer();
    if (ProjectElement* element = explorer ? explorer->findFileElement(path) : nullptr)
        return element;
    if (!g_projectSystem || !g_projectSystem->solution())
        return nullptr;
    return g_projectSystem->findElementByPath(g_projectSystem->solution(), activeConfiguration(), path.toString());
}

QStringList CodeEdit::clangCommandLine()
{
    if (!g_projectSystem)
        return QStringList();
    ProjectElement* element = findFileElement(documentPath);
    // A file outside the projects borrows the options of the active project element.
    if (!element) {
        ProjectExplorerService* explorer = services().projectExplorer();
        element = explorer ? explorer->activeProjectElement() : nullptr;
    }
    if (!element)
        return QStringList();
    const QString configuration = activeConfiguration();
    const PropertyClass* inhibit = g_projectSystem->builtin.project_inhibit_indexing;
    // The value is an inherited one, so a "Yes" set further up also applies here; the empty list
    // then stands for no command line.
    if (inhibit && g_projectSystem->inheritedPropertyValue(element, inhibit, configuration) == QLatin1String("Yes"))
        return QStringList();
    QStringList list = g_projectSystem->languageOptions(element, configuration);
    // The headers of libclang's own compiler, as the build found them.
    const QString resourceDir = rezovoConfiguration()->setting(QStringLiteral("clang-resource-dir"), QString());
    if (!resourceDir.isEmpty())
        list << QStringLiteral("-resource-dir") << resourceDir;
    // The working directory makes relative paths in the options resolve against the owning
    // project. The document itself comes last.
    list.append(QStringLiteral("-working-directory=") + g_projectSystem->owningProjectDirectory(element));
    list.append(documentPath.toString());
    return list;
}

bool CodeEdit::includeFileInCodeCompletion()
{
    return includeInCodeCompletion;
}
