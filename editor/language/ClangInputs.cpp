// What the editor hands to libclang: the document's compiler command line
// and the texts of the modified documents as unsaved files.
#include "LanguageSupport.h"

#include "editor/CodeEdit.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"

#include <clang-c/Index.h>

#include <cstdlib>
#include <cstring>

namespace {

// One array shared by all editors: entry 0 belongs to the requesting editor and the other modified
// documents follow. It lives until releaseClangUnsavedFiles.
CXUnsavedFile* unsavedFilesCache = nullptr;
unsigned unsavedFilesCount = 0;

// The extra byte takes along the terminating zero that QByteArray keeps after its data. The copy
// must be released with std::free.
char* copyOf(const QByteArray& bytes)
{
    char* copy = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
    if (copy)
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()) + 1);
    return copy;
}

// The entry takes over the buffer from asciiText, which is later released with std::free.
void setContents(CXUnsavedFile& entry, CodeEdit* edit)
{
    int length = 0;
    char* text = edit->asciiText(&length);
    entry.Contents = text;
    entry.Length = text ? static_cast<unsigned long>(length) : 0;
}

} // namespace

// The result stays owned by the cache, so callers must not free it or use it after
// releaseClangUnsavedFiles. An unmodified requesting editor gives null and a count of 0.
CXUnsavedFile* CodeEdit::clangUnsavedFiles(CodeEdit* editor, unsigned* count)
{
    *count = 0;
    if (!editor || !editor->isModified())
        return nullptr;
    if (!unsavedFilesCache) {
        QList<CodeEdit*> others;
        for (CodeEdit* edit : allCodeEdits) {
            if (edit != editor && edit->includeInCodeCompletion && edit->isModified())
                others.append(edit);
        }
        // Two other modified documents give three entries, with the others at indexes 1 and 2.
        unsavedFilesCount = unsigned(others.size()) + 1;
        unsavedFilesCache = new CXUnsavedFile[unsavedFilesCount];
        unsavedFilesCache[0] = {copyOf(editor->path().toString().toUtf8()), nullptr, 0};
        for (int i = 0; i < others.size(); ++i) {
            CXUnsavedFile& entry = unsavedFilesCache[i + 1];
            entry.Filename = copyOf(others.at(i)->path().toString().toUtf8());
            setContents(entry, others.at(i));
        }
    }
    // Entry 0 gets fresh text on every call that reaches here, while the others keep the text from
    // when the array was built. On the first call its Contents is null, which std::free ignores.
    std::free(const_cast<char*>(unsavedFilesCache[0].Contents));
    setContents(unsavedFilesCache[0], editor);
    *count = unsavedFilesCount;
    return unsavedFilesCache;
}

void CodeEdit::releaseClangUnsavedFiles()
{
    if (!unsavedFilesCache)
        return;
    for (unsigned i = 0; i < unsavedFilesCount; ++i) {
        std::free(const_cast<char*>(unsavedFilesCache[i].Contents));
        std::free(const_cast<char*>(unsavedFilesCache[i].Filename));
    }
    // The array came from new[], the strings inside it from malloc, hence the two ways of
    // releasing them.
    delete[] unsavedFilesCache;
    unsavedFilesCache = nullptr;
    unsavedFilesCount = 0;
}

// Returns an empty list when the document has no project element, there is no project system, or
// indexing is inhibited for it.
QStringList CodeEdit::clangCommandLine()
{
    ProjectElement* element = languageFileElement(documentPath);
    if (!element || !g_projectSystem)
        return {};
    const QString configuration = languageBuildConfiguration();
    if (const PropertyClass* inhibit = g_projectSystem->findPropertyClass(QStringLiteral("project_inhibit_indexing"))) {
        if (g_projectSystem->inheritedPropertyValue(element, inhibit, configuration) == QLatin1String("Yes"))
            return {};
    }
    QStringList list = g_projectSystem->languageOptions(element, configuration);
    // Lets clang resolve relative paths in the options against the project's directory rather than
    // the process's current one.
    if (ProjectElement* project = ProjectSystem::enclosingProject(element)) {
        project->resolveFilePath(QStringLiteral("Common"));
        list.append(QStringLiteral("-working-directory=") + project->baseDirectory());
    }
    list.append(documentPath.toString());
    return list;
}
