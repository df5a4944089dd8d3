// What the editor hands to libclang: the unsaved files of the modified
// documents, checked with Debian's libclang 14 itself, and the command line
// outside any project.
#include "EditorTestSupport.h"
#include "tests/editor/language/ScriptedClang.h"

#include "app/mainwindow/RezovoGlobals.h"

#include <clang-c/Index.h>

#include <QTemporaryDir>

#include <dlfcn.h>

namespace {

// The few functions of libclang the test calls, opened at run time as the
// editor's client opens them.
struct Libclang {
    // If the library cannot be opened, all the pointers stay null and usable() is false, which
    // makes the test skip instead of fail.
    Libclang()
    {
        handle = dlopen(ZQ_LIBCLANG, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        // The cast takes its type from the member itself, so the two cannot disagree. A symbol
        // that is not found leaves null here, which usable() detects.
        createIndex = reinterpret_cast<decltype(createIndex)>(dlsym(handle, "clang_createIndex"));
        disposeIndex = reinterpret_cast<decltype(disposeIndex)>(dlsym(handle, "clang_disposeIndex"));
        parse = reinterpret_cast<decltype(parse)>(dlsym(handle, "clang_parseTranslationUnit"));
        diagnostics = reinterpret_cast<decltype(diagnostics)>(dlsym(handle, "clang_getNumDiagnostics"));
        dispose = reinterpret_cast<decltype(dispose)>(dlsym(handle, "clang_disposeTranslationUnit"));
    }
    ~Libclang()
    {
        if (handle)
            dlclose(handle);
    }
    // diagnosticCount calls through these pointers without checking them, so it may run only after
    // this has returned true.
    bool usable() const { return handle && createIndex && disposeIndex && parse && diagnostics && dispose; }

    // The number of diagnostics of the source with the arguments and files.
    int diagnosticCount(const QString& source, const QStringList& arguments, CXUnsavedFile* files, unsigned count)
    {
        // Owns the UTF-8 bytes that argv merely points into, so it must live until the parse call
        // has returned.
        std::vector<QByteArray> words;
        std::vector<const char*> argv;
        for (const QString& argument : arguments)
            words.push_back(argument.toUtf8());
        for (const QByteArray& word : words)
            argv.push_back(word.constData());
        CXIndex index = createIndex(0, 0);
        CXTranslationUnit unit = parse(index, source.toUtf8().constData(), argv.data(), int(argv.size()), files, count,
                                       CXTranslationUnit_None);
        // A failed parse gives -1, which cannot be mistaken for a source with no diagnostics.
        const int n = unit ? int(diagnostics(unit)) : -1;
        // The unit was created in the index, so it has to go before the index does.
        if (unit)
            dispose(unit);
        disposeIndex(index);
        return n;
    }

    void* handle = nullptr;
    CXIndex (*createIndex)(int, int) = nullptr;
    void (*disposeIndex)(CXIndex) = nullptr;
    CXTranslationUnit (*parse)(CXIndex, const char*, const char* const*, int, CXUnsavedFile*, unsigned,
                               unsigned) = nullptr;
    unsigned (*diagnostics)(CXTranslationUnit) = nullptr;
    void (*dispose)(CXTranslationUnit) = nullptr;
};

// The assertion returns from this helper alone, and the calling test runs on. The file is closed,
// and its bytes written out, when the QFile leaves scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The load is checked with EXPECT because ASSERT needs a function that returns void.
std::unique_ptr<CodeEdit> openEditor(const QString& path)
{
    auto edit = makeEditor({});
    EXPECT_TRUE(edit->load(Path(path)));
    return edit;
}

TEST_F(EditorTest, UnsavedFilesListTheRequesterThenModifiedEditorsInOrder)
{
    // Declared before the editors, so the directory is removed after they are gone.
    QTemporaryDir dir;
    for (const char* name : {"a.c", "b.c", "c.c", "notes.txt"})
        writeFile(dir.filePath(QLatin1String(name)), "int x;\n");
    auto a = openEditor(dir.filePath(QStringLiteral("a.c")));
    auto b = openEditor(dir.filePath(QStringLiteral("b.c")));
    auto notes = openEditor(dir.filePath(QStringLiteral("notes.txt")));
    auto c = openEditor(dir.filePath(QStringLiteral("c.c")));
    // Starts at a wrong value, so the zero below must have been written by the call.
    unsigned count = 99;
    EXPECT_EQ(CodeEdit::clangUnsavedFiles(a.get(), &count), nullptr);
    EXPECT_EQ(count, 0u) << "an unmodified requester gets nothing";
    // The text file is edited too; otherwise its absence from the list could be explained by its
    // being unmodified.
    for (CodeEdit* edit : {a.get(), b.get(), c.get(), notes.get()})
        edit->insertTextAt({0, 0}, QStringLiteral("/* edited */ "), true);
    {
        // The guard holds the array until the end of this block, which is why the request by b
        // comes after it.
        CodeEditUnsavedFiles files(c.get());
        ASSERT_EQ(files.count(), 3u) << "the text file takes no part in completion";
        EXPECT_STREQ(files.data()[0].Filename, dir.filePath(QStringLiteral("c.c")).toUtf8().constData());
        EXPECT_STREQ(files.data()[1].Filename, dir.filePath(QStringLiteral("a.c")).toUtf8().constData());
        EXPECT_STREQ(files.data()[2].Filename, dir.filePath(QStringLiteral("b.c")).toUtf8().constData());
        // The bytes are taken by Length, not up to a zero byte. The file's final line feed leaves
        // an empty last line in the editor, and that line brings a feed of its own, hence two at
        // the end.
        EXPECT_EQ(QByteArray(files.data()[0].Contents, int(files.data()[0].Length)),
                  QByteArray("/* edited */ int x;\n\n"))
            << "every line with its line feed";
        // A second request before the release refreshes only the requester's text.
        c->insertTextAt({0, 0}, QStringLiteral("y"), true);
        unsigned again = 0;
        CXUnsavedFile* same = CodeEdit::clangUnsavedFiles(c.get(), &again);
        EXPECT_EQ(same, files.data());
        EXPECT_EQ(QByteArray(same[0].Contents, 1), QByteArray("y"));
    }
    unsigned after = 0;
    CXUnsavedFile* fresh = CodeEdit::clangUnsavedFiles(b.get(), &after);
    // The requester b, then a and c.
    ASSERT_EQ(after, 3u);
    EXPECT_STREQ(fresh[0].Filename, dir.filePath(QStringLiteral("b.c")).toUtf8().constData())
        << "the guard released the array: the next request builds its own";
    // This request was made without a guard, so the array must be released by hand or it would
    // remain for the next request.
    CodeEdit::releaseClangUnsavedFiles();
}

// A completion request that fails after the unsaved files were built.
class ThrowingClang : public ScriptedClang {
public:
    void startCodeCompletion(const QString&, unsigned, unsigned, const CXUnsavedFile* files, unsigned count,
                             const QStringList&, const QString&, bool, bool) override
    {
        // The name is copied into a QString because the array is released while the exception
        // travels up. A count of zero must not touch files[0].
        handed = count > 0 ? QString::fromUtf8(files[0].Filename) : QString();
        throw std::runtime_error("the index server went away");
    }
    QString handed;
};

TEST_F(EditorTest, AThrowingRequestReleasesTheUnsavedFiles)
{
    QTemporaryDir dir;
    for (const char* name : {"a.c", "b.c"})
        writeFile(dir.filePath(QLatin1String(name)), "int x;\n");
    auto a = openEditor(dir.filePath(QStringLiteral("a.c")));
    auto b = openEditor(dir.filePath(QStringLiteral("b.c")));
    for (CodeEdit* edit : {a.get(), b.get()})
        edit->insertTextAt({0, 0}, QStringLiteral("abc"), true);
    ThrowingClang clang;
    // The global would otherwise keep pointing to a local object after the test. EXPECT_THROW
    // catches the exception, so the line that restores it is reached.
    ClangInterface* saved = g_clangInterface;
    g_clangInterface = &clang;
    EXPECT_THROW(a->findSuggestions(), std::runtime_error);
    g_clangInterface = saved;
    // Shows that the request got as far as the client with its files built, so the exception
    // really came after the building.
    EXPECT_EQ(clang.handed, dir.filePath(QStringLiteral("a.c")));
    // Released on the way out: the next request's entry 0 is its own file
    // with its own text, not the first requester's name over its text.
    unsigned count = 0;
    CXUnsavedFile* files = CodeEdit::clangUnsavedFiles(b.get(), &count);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(files[0].Filename, dir.filePath(QStringLiteral("b.c")).toUtf8().constData());
    EXPECT_STREQ(files[1].Filename, dir.filePath(QStringLiteral("a.c")).toUtf8().constData());
    CodeEdit::releaseClangUnsavedFiles();
}

TEST_F(EditorTest, LibclangReadsTheUnsavedTextInUtf8)
{
    Libclang clang;
    if (!clang.usable())
        GTEST_SKIP() << "libclang 14 is not installed";
    QTemporaryDir dir;
    const QString header = dir.filePath(QStringLiteral("helper.h"));
    const QString source = dir.filePath(QStringLiteral("main.c"));
    writeFile(header, "/* nothing yet */\n");
    writeFile(source, "#include \"helper.h\"\nint main(void) { return helper(); }\n");
    // C99 has no implicit function declarations, so the call of helper() is diagnosed as long as
    // the header does not declare it.
    const QStringList arguments = {QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("-std=c99"),
                                   QStringLiteral("-I") + dir.path()};
    auto headerEditor = openEditor(header);
    auto sourceEditor = openEditor(source);
    // Replaces the whole header in the editor and leaves the file on disk as it was. The text is
    // longer in bytes than in characters, "ü€" being 2 characters but 5 bytes, so a Length counted
    // in characters would cut off its end.
    headerEditor->selectAll();
    headerEditor->replaceSelection(
        QStringLiteral("/* Grüße, € */\nint helper(void);\nstatic const char* g = \"ü€\";\n"));
    // Makes the source a modified document as well, without touching the call that is diagnosed.
    sourceEditor->insertTextAt({1, 0}, QStringLiteral("/* edited */\n"), true);
    // The baseline: with no unsaved files libclang reads the disk, where the header holds nothing
    // but a comment.
    EXPECT_EQ(clang.diagnosticCount(source, arguments, nullptr, 0), 1) << "the implicit declaration";
    CodeEditUnsavedFiles files(sourceEditor.get());
    ASSERT_EQ(files.count(), 2u);
    // Same source path and arguments as before, so the drop from 1 to 0 comes from the unsaved
    // texts alone. A failed parse would give -1 and not pass.
    EXPECT_EQ(clang.diagnosticCount(source, arguments, files.data(), files.count()), 0);
}

TEST_F(EditorTest, CommandLineIsEmptyOutsideAnyProject)
{
    auto edit = makeEditor({"int x;"});
    edit->setPath(Path(QStringLiteral("/tmp/outside.c")), true);
    EXPECT_TRUE(edit->clangCommandLine().isEmpty());
    // An empty command line does not take the file out of completion.
    EXPECT_TRUE(edit->includeFileInCodeCompletion());
}

} // namespace
