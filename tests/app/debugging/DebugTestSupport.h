/*
 * Gives debugging tests a main window whose debugger, editors and program are under their control.
 * BuiltProgram compiles C sources and loads the line table; a test points DebuggerDouble at that
 * table and sets the frames, so that plain addresses become real files and lines. EditionWindow
 * hands this debugger to the main window and logs the operations it receives, while
 * DebugDocumentFactory supplies editors that remember what was set on them. The debugger and the
 * line table are held by bare pointers, so the objects behind them must outlive their use.
 */
#pragma once

// The debugging tests' edition window and debugger: the window records the
// debug operations the main window hands over; the debugger's call frames
// are given by the test, and their source lines come from the line table of
// a real program that arm-none-eabi-gcc built.

#include "MainWindowTestSupport.h"
#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/services/DocumentFactories.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/DwarfFile.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "objfile/ElfFile.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "QtTestSupport.h"
#include "TestSupport.h"
#include "Tools.h"

#include <memory>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the global namespace
// with the Qt string types; inside debugtest a failed list comparison would not use it.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    for (const QString& text : list)
        *out << '"' << text.toStdString() << "\" ";
    *out << '}';
}

namespace debugtest {

// A frame reduced to its program counter. The type also serves as a mark: frameSourceLocation
// accepts a frame when a dynamic_cast to this class succeeds.
class FrameDouble : public DebuggerCallFrame {
public:
    explicit FrameDouble(quint32 pc) : address(pc) {}
    quint32 address;
};

// Answers from the frames and the line table a test sets. Function names, locals and
// evaluateExpression stay blank, so a test that needs them has to extend this class.
class DebuggerDouble : public SymbolicDebuggerInterface {
public:
    // The frames' program counters, the innermost first.
    void setFrames(const std::vector<quint32>& pcs)
    {
        // The old frames are destroyed here, so a pointer obtained from callFrame before this call
        // must not be used after it.
        frames.clear();
        for (quint32 pc : pcs)
            frames.push_back(std::make_unique<FrameDouble>(pc));
    }

    int frameCount() override { return int(frames.size()); }
    quint32 frameAddress(int frame) override
    {
        // An index outside the stack gives address 0 where callFrame gives null: with two frames,
        // 0 and 1 are valid, and -1 and 2 are not.
        return frame >= 0 && frame < frameCount() ? frames[size_t(frame)]->address : 0;
    }
    void functionNameAt(quint32, QString& name, quint32& functionAddress) override
    {
        name.clear();
        functionAddress = 0;
    }
    // Leaves every output as the caller passed it, unlike functionNameAt, which clears its
    // outputs.
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int frame) override
    {
        return frame >= 0 && frame < frameCount() ? frames[size_t(frame)].get() : nullptr;
    }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    // The row of the line table that holds the frame's address.
    bool frameSourceLocation(DebuggerCallFrame* frame, Path& objectFile, Path& source, int& line, quint32& start,
                             quint32& end) override
    {
        // A null frame or one of another class ends here, before the outputs are touched.
        auto* ours = dynamic_cast<FrameDouble*>(frame);
        if (!ours)
            return false;
        // The range is the single address of the frame, not the extent of the row found below.
        start = ours->address;
        end = ours->address;
        objectFile = Path();
        source = Path();
        line = 0;
        if (!lines)
            return false;
        const SourceLine* best = nullptr;
        // Keeps the last row, in table order, that does not lie above the address, which is the
        // nearest one when the rows ascend. With rows at 0x10, 0x14 and 0x20, address 0x16 gives
        // the row at 0x14. Of several rows at one address the last wins, and an address past the
        // end still gets the final row.
        for (const SourceLine* row : lines->rows())
            if (row->address <= ours->address)
                best = row;
        if (!best)
            return false;
        source = best->file->path;
        line = best->line;
        return true;
    }
    // Replaces the whole stack by one frame, so frames given earlier through setFrames are gone
    // afterwards.
    void setLocateAddress(quint32 address) override { setFrames({address}); }
    void resetCurrentFrame() override { ++resets; }
    void loadSymbols(const Path& path, quint32 offset) override
    {
        // The offset is written in hexadecimal without a prefix: /p/a.elf loaded at 32768 becomes
        // "/p/a.elf@8000". Unloads go to the same list, which keeps the order of both.
        loads.append(QStringLiteral("%1@%2").arg(path.toString()).arg(offset, 0, 16));
    }
    void unloadSymbols(const Path& path) override { loads.append(QStringLiteral("unload ") + path.toString()); }
    // Numbers only; anything else does not parse.
    bool evaluateValue(const EvaluationContext&, const QString& expression, ExpressionValue& value) override
    {
        bool ok = false;
        // Base 0 follows the C prefixes: "12" is 12, "0x10" is 16 and "010" is 8. Empty text fails
        // and throws below instead of answering false.
        const quint64 number = expression.trimmed().toULongLong(&ok, 0);
        if (!ok)
            throw ParserException(QStringLiteral("Syntax error"));
        value = ExpressionValue(number, 8);
        return true;
    }

    std::vector<std::unique_ptr<FrameDouble>> frames;
    // Not owned; it usually points into a BuiltProgram, which must live as long as the debugger is
    // asked. While it is null, no frame has a source line.
    const SourceAddressMap* lines = nullptr;
    int resets = 0;
    QStringList loads;
};

// Records the operations of the edition window.
class EditionWindow : public PlainRezovoWindow {
    Q_OBJECT
public:
    using RezovoWindow::focusWindow;
    using RezovoWindow::showWindow;

    // Null until the test sets debuggerDouble, which the window does not own.
    SymbolicDebuggerInterface* debugger() override { return debuggerDouble; }
    QString debuggedProjectName() override { return QStringLiteral("Blinky"); }
    void debugStart(ProjectElement* project, const QString& configuration, int mode) override
    {
        // The project appears by its role from nameOf, so an entry reads like "start active Debug
        // 0" whatever the project is called.
        calls.append(QStringLiteral("start %1 %2 %3").arg(nameOf(project), configuration).arg(mode));
    }
    void debugExecute(ProjectElement* project, const QString& configuration) override
    {
        calls.append(QStringLiteral("execute %1 %2").arg(nameOf(project), configuration));
    }
    void debugVerify(ProjectElement* project, const QString& configuration) override
    {
        calls.append(QStringLiteral("verify %1 %2").arg(nameOf(project), configuration));
    }
    // Object files are tokens the window only keeps and hands back.
    ObjectFileInterface* loadObjectFile(const QString& path, bool flag) override
    {
        loadsOfObjects.append(QStringLiteral("%1 %2").arg(path).arg(flag));
        // The size is taken after the append, so the first load gets token 1, the eighth token 0
        // and the ninth token 1 again. Up to eight loads can be told apart. The pointer refers to
        // an int and must not be used as an object file, just compared.
        return reinterpret_cast<ObjectFileInterface*>(&objectTokens[loadsOfObjects.size() % 8]);
    }
    void releaseObjectFile(ObjectFileInterface* objectFile) override { released.append(objectFile); }
    QString activeProjectOutputFile() override { return outputFile; }
    void debugGo() override { calls.append(QStringLiteral("go")); }
    void debugBreak() override { calls.append(QStringLiteral("break")); }
    void debugStep(bool stepInto, bool instruction) override
    {
        calls.append(QStringLiteral("step %1 %2").arg(stepInto ? "into" : "over").arg(instruction));
        // The call is recorded before the throw, so a failing step still appears in calls, but
        // onStep does not run.
        if (!stepFailure.isEmpty())
            throw DebuggerBreakpointFailure(stepFailure);
        if (onStep)
            onStep();
    }
    void debugStepOut(DebuggerCallFrame* frame) override
    {
        // Ends in 1 when the frame handed over is what the debugger gives as frame 1, else in 0.
        // The debugger must be set before this is called.
        calls.append(QStringLiteral("step out %1").arg(frame == debuggerDouble->frame(1)));
    }
    void showWindow(QWidget* window) override
    {
        // Recorded before the base class acts, so the order in shown is the order of the requests.
        // The pointers do not keep the widgets alive; compare them and do not follow them after a
        // widget is gone.
        shown.append(window);
        RezovoWindow::showWindow(window);
    }

    void focusWindow(QWidget* window) override
    {
        focused.append(window);
        RezovoWindow::focusWindow(window);
    }

    QString nameOf(ProjectElement* project) const
    {
        // The active project is tested first, so one that is both active and selected reads
        // "active". The null check keeps a null project from matching the fields, which are null
        // by default.
        if (project && project == activeProject)
            return QStringLiteral("active");
        return project && project == selectedProject ? QStringLiteral("selected") : QStringLiteral("none");
    }

    DebuggerDouble* debuggerDouble = nullptr;
    ProjectElement* activeProject = nullptr;
    ProjectElement* selectedProject = nullptr;
    QStringList calls;
    QList<QWidget*> shown;
    QList<QWidget*> focused;
    QString stepFailure;
    QString outputFile;
    QStringList loadsOfObjects;
    QList<ObjectFileInterface*> released;
    int objectTokens[8] = {};
    std::function<void()> onStep;
};

// A code editor that keeps what the debug commands set on it.
class DebugDocument : public QPlainTextEdit, public CodeDocument {
    Q_OBJECT
public:
    explicit DebugDocument(QWidget* parent) : QPlainTextEdit(parent) {}
    using CodeDocument::load;

    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(filePath); }
    // Reads the flag a test sets, not the state of the text, so typing into the editor or loading
    // a file does not change the answer.
    bool isModified() const override { return modified; }
    bool save() override { return true; }
    // Qualified because close(bool) hides the close() that comes from QWidget.
    bool close(bool) override { return QWidget::close(); }
    bool load(const Path& file, const QString&) override
    {
        QFile in(file.toString());
        // A file that cannot be opened leaves the previous path and text in place.
        if (!in.open(QIODevice::ReadOnly))
            return false;
        filePath = file.toString();
        setPlainText(QString::fromUtf8(in.readAll()));
        return true;
    }
    Path alternatePath() const override { return Path(alternate); }
    void setAlternatePath(const Path& path) override { alternate = path.toString(); }
    bool hasAlternatePath() const override { return !alternate.isEmpty(); }
    QString projectTag() const override { return tag; }
    void setProjectTag(const QString& text) override { tag = text; }
    void setExecutionLine(int line) override { executionLine = line; }
    void clearDebugLineMarks() override { ++markClears; }
    bool runToCursor() override { return cursorResult; }
    bool setNextStatement() override { return cursorResult; }
    void addDataTipText(const QString& text) override
    {
        // Texts are joined by line breaks with none at the start: "a" and then "b" give "a\nb".
        dataTip += (dataTip.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    }

    QString filePath;
    QString alternate;
    QString tag;
    QString dataTip;
    // -1 means that no line has arrived yet; tests put it back to see whether a later command sets
    // one.
    int executionLine = -1;
    int markClears = 0;
    bool modified = false;
    bool cursorResult = true;
};

class DebugDocumentFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString&) override
    {
        auto* document = new DebugDocument(parent);
        created.append(document);
        return document;
    }
    // A QPointer turns null when its editor is destroyed, so the list still counts the editors
    // made, but an entry must be checked before use.
    QList<QPointer<DebugDocument>> created;
};

class BreakpointsDouble : public QWidget {
    Q_OBJECT
public slots:
    void enableAllBreakpoints() { calls.append(QStringLiteral("enable all")); }
    void newSourceCodeBreakpoint() { calls.append(QStringLiteral("source")); }
    void newFunctionBreakpoint() { calls.append(QStringLiteral("function")); }
    void newDataBreakpoint() { calls.append(QStringLiteral("data")); }

public:
    QStringList calls;
};

// A program built from C sources with arm-none-eabi-gcc and its line table.
class BuiltProgram {
public:
    // Empty when built, else why not.
    std::string build(const std::string& directory, const std::vector<std::string>& sources, const std::string& output)
    {
        if (!haveProgram("arm-none-eabi-gcc"))
            return "arm-none-eabi-gcc is not installed";
        // The cd makes the source names and -Iinclude relative to the folder. With -nostdlib there
        // is no start-up code, so the sources must define _start themselves, and -O0 keeps the
        // small functions as code of their own.
        std::string command = "cd " + shellQuote(directory) +
                              " && arm-none-eabi-gcc -gdwarf-4 -O0 -mcpu=cortex-m3 -mthumb -nostdlib -Iinclude";
        for (const std::string& source : sources)
            command += " " + shellQuote(source);
        command += " -o " + shellQuote(output);
        const std::string failure = commandFailure(command);
        if (!failure.empty())
            return failure;
        elfPath = directory + "/" + output;
        elf = std::make_unique<ElfFile>(false);
        elf->load(Path(QString::fromStdString(elfPath)));
        // The byte order is read from the ELF file, so elf must be loaded before this line.
        dwarf = std::make_unique<DwarfFile>(elf->isBigEndian() ? 1 : 0);
        dwarf->load(*elf, 0, false, true);
        return std::string();
    }
    // Valid after build has answered empty, or after a test has filled dwarf itself; before that
    // the pointer is null.
    const SourceAddressMap& lines() const { return dwarf->addressMap(); }

    std::string elfPath;
    std::unique_ptr<ElfFile> elf;
    std::unique_ptr<DwarfFile> dwarf;
};

// A small program of three sources in two folders, as the tests write it.
inline void writeProgramSources(const TempDir& dir)
{
    commandOutput("mkdir -p " + shellQuote(dir.path("src/lib")) + " " + shellQuote(dir.path("include")));
    // Declarations alone produce no code, so the line table names two files, main.c and util.c.
    // Tests count on that number; an inline function here would change it.
    dir.write("include/util.h", "int twice(int value);\nint add(int a, int b);\n");
    dir.write("src/main.c", "#include \"util.h\"\n"
                            "volatile int counter;\n"
                            "int main(void)\n"
                            "{\n"
                            "    int value = 1;\n"
                            "    for (;;) {\n"
                            "        value = twice(value);\n"
                            "        counter = add(counter, value);\n"
                            "    }\n"
                            "}\n"
                            "void _start(void) { main(); }\n");
    dir.write("src/lib/util.c", "#include \"util.h\"\n"
                                "int twice(int value)\n"
                                "{\n"
                                "    return value * 2;\n"
                                "}\n"
                                "int add(int a, int b)\n"
                                "{\n"
                                "    int sum = a + b;\n"
                                "    return sum;\n"
                                "}\n");
}

} // namespace debugtest
