// The session file of 100 open editors written and read back by the main
// window, beside xmllint formatting the same file. CPU seconds on both
// sides; the ratio counter is ours over the anchor's (target: at most 2.0,
// and under 100 ms for the round trip).
#include "BenchMainWindow.h"
#include "BenchSupport.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "app/services/CodeDocument.h"
#include "app/services/DocumentFactories.h"
#include "app/session/MainWindowSessionHost.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

// A text document that loads its file; enough for the session's records.
class PlainDocument : public QPlainTextEdit, public CodeDocument {
public:
    explicit PlainDocument(QWidget* parent) : QPlainTextEdit(parent) {}
    using CodeDocument::load;
    QWidget* editWidget() override { return this; }
    // Kept as a Path, as the code editor keeps it.
    Path path() const override { return m_path; }
    void setPath(const Path& path, bool) override { m_path = path; }
    // The document always counts as unmodified, so save has nothing to write and reports success.
    bool isModified() const override { return false; }
    bool save() override { return true; }
    // The base is named explicitly because this overload hides QWidget::close() inside the class.
    bool close(bool) override { return QWidget::close(); }
    // If the file cannot be opened, the path and text stay as they were. The second argument is
    // ignored and the bytes are read as UTF-8.
    bool load(const Path& file, const QString&) override
    {
        QFile in(file.toString());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        m_path = file;
        setPlainText(QString::fromUtf8(in.readAll()));
        return true;
    }
    // Block numbers start at 0 and caret lines at 1, so a caret in the first block gives 1.
    int caretLine() const override { return textCursor().blockNumber() + 1; }

private:
    Path m_path;
};

class PlainFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString&) override { return new PlainDocument(parent); }
};

// The editors are collected into a separate list first, so closing one does not disturb the
// iteration.
void closeAll(RezovoWindow* window)
{
    QList<Edit*> editors;
    window->collectEditors(editors);
    for (Edit* editor : editors)
        editor->close(false);
    // No event loop runs between the steps of an iteration, so deletions posted by closing are
    // delivered here; otherwise they would still be pending when the session is read back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_SessionRoundTrip(benchmark::State& state)
{
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    PlainFactory factory;
    // Registered before any file is opened, so that the window can create its text documents
    // through this factory.
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &factory);
    RezovoWindow* window = main.createWindow();

    const int count = fullOrSmoke(100, 10);
    for (int i = 0; i < count; ++i) {
        const QString file = main.userFile(QStringLiteral("src%1.c").arg(i));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("int x;\nint y;\n");
        out.close();
        window->openTextFile(Path(file), Edit::Editable);
    }
    const QString session = main.userFile(QStringLiteral("bench.qvSession"));
    MainWindowSessionHost host(window);
    // This untimed write shows that the file can be written and gives xmllint its input.
    if (!writeSessionFile(host, session)) {
        state.SkipWithError("the session file cannot be written");
        return;
    }
    const double anchor = bestChildCpuSeconds({"xmllint", "--format", session.toStdString()}, fullOrSmoke(5, 1));
    double seconds = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        // The order matters: the state is saved while the editors are open, and they are closed
        // before reading so that the session has to open them again. The next iteration then
        // starts with those reopened editors.
        writeSessionFile(host, session);
        closeAll(window);
        readSessionFile(host, session);
        // Overwritten each time, so the ratio below uses the last iteration, while the benchmark's
        // own time covers all of them.
        seconds = threadCpuSeconds() - start;
        state.SetIterationTime(seconds);
    }
    // Counts what the last read brought back; a full run in which every file reopens shows 100.
    QList<Edit*> reopened;
    window->collectEditors(reopened);
    state.counters["editors"] = reopened.size();
    state.counters["ratio"] = anchor > 0 ? seconds / anchor : -1;
    state.SetLabel("anchor: xmllint --format of the same session file");
    main.destroyWindow();
    // The factory is a local of this function, so its registration is replaced by null before it
    // goes out of scope, after the window is destroyed.
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}
BENCHMARK(BM_SessionRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
