// The built-in tools that open, disassemble, browse or search: when each is
// enabled and what it asks the main window to do.

#include "ToolTestSupport.h"

#include "gui/core/FileType.h"
#include "gui/core/GUIBuilder.h"
#include "gui/output/BuildTools.h"

#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Points the built-in tools at locations or project elements and compares what they asked of a
// recording main window with what is expected. The window double answers from public fields that a
// test sets beforehand, and writes its open, focus and query requests into one list of strings, so
// a single comparison checks both content and order. Tests give a tool its target with setLocation
// or setTarget, read isEnabled, then call execute. After a field of the window changes, the target
// is set again before the enabled state is read. The last tests cover an external command, the
// analyzer and the formatter, which report through named panes.
class InternalToolWindow : public ToolTestWindow {
public:
    bool externalEditor = false;
    // Returned for every path whatever its name, so a test chooses the file type by assigning it
    // and not by the extension.
    FileType* type = nullptr;
    QWidget* codeEditor = nullptr;
    // Requests in the order they arrive, each as a word, a blank and the path or query text; the
    // flags add " editable" or " read-only" at the end.
    QStringList calls;

    bool externalEditorSpecified() const override { return externalEditor; }
    void openWithExternalEditor(const QString& path) override { calls << QStringLiteral("external ") + path; }
    void openBinaryFile(const QString& path, bool editable) override
    {
        calls << QStringLiteral("binary ") + path + (editable ? QStringLiteral(" editable") : QString());
    }
    QWidget* openTextFile(const QString& path, bool readOnly) override
    {
        calls << QStringLiteral("text ") + path + (readOnly ? QStringLiteral(" read-only") : QString());
        // There is no editor to hand back, so the tools under test have to manage with a null
        // widget.
        return nullptr;
    }
    bool focusEdit(const QString& path) override
    {
        calls << QStringLiteral("focus ") + path;
        // Answers that no open editor took the focus, so the disassembler test can see the request
        // go on to the file type's handler.
        return false;
    }
    FileType* fileTypeFor(const QString&) override { return type; }
    QWidget* activeCodeEdit() const override { return codeEditor; }
    // The editor widget is ignored, which lets a test pass a plain QWidget as the active editor.
    void executeQuery(QWidget*, const QString& query) override { calls << QStringLiteral("query ") + query; }
};

class DisassemblingHandler : public FileTypeHandler {
public:
    QStringList paths;
    bool onFileDisassemble(FileType*, const Path& path, ProjectElement*) override
    {
        paths << path.toString();
        // True reports the file as handled; the path list is what shows that the handler was
        // reached.
        return true;
    }
};

// Fills in the path alone and leaves the other fields at their defaults, so the tools are judged
// by the path.
Bookmark internalToolLocation(const QString& path)
{
    Bookmark location;
    location.path = path;
    return location;
}

} // namespace

TEST(InternalTools, EnabledStatesFollowTheTarget)
{
    ToolTestWorkspace w;
    InternalToolWindow window;
    ProjectElement* file = w.addFile(QStringLiteral("a.c"));
    CodeEditorTool editor(nullptr, "Tool.CodeEditor");
    ExternalEditorTool external(nullptr, "Tool.ExternalEditor");
    BinaryEditorTool binary(nullptr, "Tool.BinaryEditor");
    DefaultBrowserTool browser(nullptr, "Tool.SystemWebBrowser");
    // A file URL counts as a local file just like a plain path. A web address suits the browser
    // alone, and an empty path disables every tool in the loop.
    const struct {
        const char* location;
        bool editorEnabled;
        bool browserEnabled;
    } cases[] = {{"/tmp/a.c", true, true},
                 {"file:///tmp/a.c", true, true},
                 {"https://example.org/", false, true},
                 {"", false, false}};
    for (const auto& c : cases) {
        const Bookmark location = internalToolLocation(QString::fromUtf8(c.location));
        for (Tool* tool : std::initializer_list<Tool*>{&editor, &binary, &browser, &external})
            tool->setLocation(location);
        EXPECT_EQ(editor.isEnabled(), c.editorEnabled) << c.location;
        // The binary editor shares the text editor's column because both are expected to accept
        // the same locations.
        EXPECT_EQ(binary.isEnabled(), c.editorEnabled) << c.location;
        EXPECT_EQ(browser.isEnabled(), c.browserEnabled) << c.location;
        EXPECT_FALSE(external.isEnabled()) << c.location; // no external editor
    }
    window.externalEditor = true;
    external.setTarget(file, QStringLiteral("Debug"));
    EXPECT_TRUE(external.isEnabled());
    external.setTarget(w.project, QStringLiteral("Debug"));
    EXPECT_FALSE(external.isEnabled()); // not a file
    // The same kind of file that enabled the browser as a location, "/tmp/a.c", does not enable it
    // when given as a project element.
    browser.setTarget(file, QStringLiteral("Debug"));
    EXPECT_FALSE(browser.isEnabled());
}

TEST(InternalTools, LocationsAndElementsOpenInTheirEditors)
{
    ToolTestWorkspace w;
    InternalToolWindow window;
    window.externalEditor = true;
    w.addFile(QStringLiteral("a.c"));
    ProjectElement* excluded = w.addFile(QStringLiteral("b.c"));
    // The exclusion is set for "Common" while the tool is later targeted at "Debug", so the file
    // is left out only if the common value also applies to Debug.
    w.system.setProperty(excluded, QStringLiteral("build_exclude_from_build"), QStringLiteral("Common"),
                         QStringLiteral("Yes"));

    CodeEditorTool editor(nullptr, "Tool.CodeEditor");
    editor.setLocation(internalToolLocation(QStringLiteral("file:///tmp/x.c")));
    editor.execute();
    BinaryEditorTool binary(nullptr, "Tool.BinaryEditor");
    binary.setLocation(internalToolLocation(QStringLiteral("/tmp/y.bin")));
    binary.execute();
    // On a project every included file opens and the target is cleared.
    ExternalEditorTool external(nullptr, "Tool.ExternalEditor");
    external.setTarget(w.project, QStringLiteral("Debug"));
    external.execute();
    EXPECT_EQ(external.element(), nullptr);
    // Comparing the whole list also proves what did not happen: b.c would appear as a fourth entry
    // if its exclusion were ignored.
    EXPECT_EQ(window.calls, (QStringList{QStringLiteral("text /tmp/x.c"), QStringLiteral("binary /tmp/y.bin editable"),
                                         QStringLiteral("external ") + w.path(QStringLiteral("a.c"))}));
}

TEST(InternalTools, DisassemblerNeedsAnExistingFileOfADisassemblableType)
{
    QTemporaryDir dir;
    InternalToolWindow window;
    DisassemblingHandler handler;
    // Both types share one handler, so a disassembly asked for under either type would land in the
    // same path list.
    FileType elf(QStringLiteral("ELF"), true, 2 | 1, 2, true, &handler);
    FileType text(QStringLiteral("Text"), false, 4, 4, false, &handler);
    const QString existing = dir.path() + QStringLiteral("/app.elf");
    // An empty file is enough, because the type comes from the window double and not from the
    // contents.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    DisassemblerTool tool(nullptr, "Tool.Disassembler");
    EXPECT_FALSE(tool.confirmsLargeRuns());
    window.type = &elf;
    // The type is already the disassemblable one, so the missing file is the sole reason for the
    // tool to be disabled here.
    tool.setLocation(internalToolLocation(dir.path() + QStringLiteral("/missing.elf")));
    EXPECT_FALSE(tool.isEnabled());
    tool.setLocation(internalToolLocation(existing));
    EXPECT_TRUE(tool.isEnabled());
    window.type = &text;
    // The path is unchanged; setting it again makes the tool judge it under the new type.
    tool.setLocation(internalToolLocation(existing));
    EXPECT_FALSE(tool.isEnabled());

    window.type = &elf;
    tool.setLocation(internalToolLocation(existing));
    tool.execute();
    // The window is first asked to focus an editor for the file, and the handler still receives
    // the path once.
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus ") + existing});
    EXPECT_EQ(handler.paths, QStringList{existing});
}

TEST(InternalTools, WebSearchNeedsACodeEditor)
{
    GUIBuilder builder;
    // The builder is a local object behind a global pointer, so the old pointer must be put back
    // before the test ends or later tests would use a destroyed object.
    GUIBuilder* saved = currentGUIBuilder;
    currentGUIBuilder = &builder;
    InternalToolWindow window;
    WebSearchTool search(QPixmap(), nullptr, "Search.None");
    search.execute(); // no editor: nothing
    EXPECT_TRUE(window.calls.isEmpty());
    QWidget editor;
    window.codeEditor = &editor;
    search.execute();
    // The plain widget offers no text to search for, so the query after the blank is empty.
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("query ")});
    // Only EXPECT checks come before this line. They do not leave the function on failure, so the
    // pointer is restored even then.
    currentGUIBuilder = saved;
}

TEST(Tools, DetachedCommandRunsWithoutCapture)
{
    ToolTestWorkspace w;
    ToolTestWindow window;
    ProjectElement* file = w.addFile(QStringLiteral("d.c"));
    // The command both prints and creates a file: the print shows whether output is captured, the
    // file shows that the command ran at all.
    ExternalTool tool(QPixmap(), QStringLiteral("Detached"), QStringLiteral("sh -c \"echo out; touch done.mark\""),
                      QString(), false, nullptr, "Tool.Detached");
    tool.setText(QStringLiteral("Detached"));
    tool.setTarget(file, QStringLiteral("Debug"));
    tool.execute();
    RecordingBuildLog* log = window.panes[QStringLiteral("Detached")].get();
    // Ends the test when the pane was not made, since the next line dereferences it.
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->rawLines.isEmpty());
    const QString mark = w.path(QStringLiteral("done.mark"));
    // execute does not wait for the detached command, so its file is polled for up to 500 times 10
    // ms, or 5 seconds. No event loop is needed, as the child runs on its own.
    for (int i = 0; i < 500 && !QFileInfo::exists(mark); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(mark)); // ran in the project's directory
}

TEST(InternalBuildTools, AnalyzerReportsThroughItsBuilder)
{
    ToolTestWorkspace w;
    InternalToolWindow window;
    // An argument after the script of "sh -c" becomes $0, so a file path appended to this list
    // yields a line such as "a.c:3:1: warning: unused". The note goes to standard error to show
    // that this stream is read too.
    w.system.analyzer = QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("echo \"$0:3:1: warning: unused\"; echo note >&2")};
    w.addFile(QStringLiteral("a.c"));
    w.addFile(QStringLiteral("b.c"));
    w.addFile(QStringLiteral("notes.txt"));
    CodeAnalyzerTool analyzer(nullptr);
    analyzer.setTarget(w.project, QStringLiteral("Debug"));
    EXPECT_TRUE(analyzer.isEnabled());
    EXPECT_EQ(analyzer.paneName(), QStringLiteral("Code Analyzer"));
    analyzer.execute();
    RecordingBuildLog* log = window.panes[QStringLiteral("Code Analyzer")].get();
    ASSERT_TRUE(log);
    // Three files were added, but notes.txt is not analyzed, which leaves two runs, two warnings
    // and two notes.
    EXPECT_EQ(analyzer.itemsDone(), 2);
    int warnings = 0;
    for (const auto& row : log->rows) {
        if (row.isEntry) {
            ++warnings;
            EXPECT_EQ(row.entry.line, 3);
            EXPECT_EQ(row.entry.kind, 3);
        }
    }
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(log->rawLines.count(QStringLiteral("note")), 2);
    EXPECT_EQ(log->rows.back().text, QStringLiteral("Finished Analyzing"));

    // Nothing to analyze: disabled.
    w.system.analyzer.clear();
    // The target is set again so that the enabled state is worked out with the now empty command.
    analyzer.setTarget(w.project, QStringLiteral("Debug"));
    EXPECT_FALSE(analyzer.isEnabled());
}

TEST(InternalBuildTools, FormatterOpensFilesReadOnly)
{
    ToolTestWorkspace w;
    InternalToolWindow window;
    ProjectElement* source = w.addFile(QStringLiteral("a.c"));
    ProjectElement* text = w.addFile(QStringLiteral("a.txt"));
    CodeFormatterTool formatter(nullptr);
    formatter.setTarget(text, QStringLiteral("Debug"));
    EXPECT_FALSE(formatter.isEnabled());
    formatter.setTarget(source, QStringLiteral("Debug"));
    EXPECT_TRUE(formatter.isEnabled());
    formatter.execute();
    // The source is opened read-only before it is formatted, and the text file refused above
    // leaves no entry.
    EXPECT_EQ(window.calls,
              QStringList{QStringLiteral("text ") + w.path(QStringLiteral("a.c")) + QStringLiteral(" read-only")});
    // The window double returned no editor widget, yet the file still counts as done.
    EXPECT_EQ(formatter.itemsDone(), 1);
    EXPECT_EQ(window.shownPanes, QStringList{QStringLiteral("Code Formatter")});
}
