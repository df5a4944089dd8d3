// The stack windows on the real program: the call graph of the program
// built with -fstack-usage -fcallgraph-info beside GCC's own .su and .ci
// files (and under mutations of its call relocations), and the call stack
// and locals of the program halted on qemu beside gdb-multiarch on a second
// qemu.

#include "StackProgramFixture.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "editor/CodeEdit.h"
#include "gui/lists/RezovoListView.h"
#include "windows/debug/DebugLocateDialog.h"
#include "windows/debug/stack/CallGraphBuilder.h"
#include "windows/debug/stack/CallGraphWindow.h"
#include "windows/debug/stack/CallsWindow.h"
#include "windows/debug/variables/AutosWindow.h"
#include "windows/debug/variables/LocalsWindows.h"

#include "MainWindowTestSupport.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>

using namespace stackprogram;

namespace {

// Function name to frame size from GCC's .su files.
QMap<QString, int> stackUsage()
{
    QMap<QString, int> sizes;
    for (const char* name : {"stack.su", "vectors.su"}) {
        QFile file(fixture(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            // The name is what follows the last colon of the first field, and the size is the
            // second: "stack.c:12:5:inner", tab, "24" gives inner 24. An unreadable file adds
            // nothing, so callers must check that the map was filled.
            if (fields.size() >= 2)
                sizes.insert(fields[0].section(QLatin1Char(':'), -1), fields[1].toInt());
        }
    }
    return sizes;
}

// Caller to callees from GCC's .ci files.
QMap<QString, QStringList> callGraph()
{
    QMap<QString, QStringList> edges;
    const QRegularExpression edge(QStringLiteral("edge: \\{ sourcename: \"([^\"]+)\" targetname: \"([^\"]+)\""));
    for (const char* name : {"stack.ci", "vectors.ci"}) {
        QFile file(fixture(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto matches = edge.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            const auto match = matches.next();
            // A caller that calls the same function from several places gets one entry for it. The
            // deepest path takes a maximum over the callees, so a repeated edge would add work to
            // the walk without changing its result.
            if (!edges[match.captured(1)].contains(match.captured(2)))
                edges[match.captured(1)] << match.captured(2);
        }
    }
    return edges;
}

// Looks at the direct children only and returns null when none has the name, so each step down the
// tree has to be checked before the next one dereferences it.
const CallGraphNode* childNamed(const CallGraphNode& node, const QString& name)
{
    for (const auto& child : node.children)
        if (child->name() == name)
            return child.get();
    return nullptr;
}

TEST(StackProgramCallGraph, FrameSizesAndTotalsAgreeWithGcc)
{
    if (!QFile::exists(fixture("stack.elf")))
        GTEST_SKIP() << "the stack program was not built";
    const QMap<QString, int> su = stackUsage();
    const QMap<QString, QStringList> ci = callGraph();
    // A missing .su file leaves the map empty, and value() would then answer 0 for every function.
    // This stops the test before it compares against nothing.
    ASSERT_TRUE(su.contains("inner"));
    OpenedProgramFile program(fixture("stack.elf"));
    const auto roots = CallGraphBuilder::build(program.objects.get());
    ASSERT_FALSE(roots.empty());

    // Every row of a function GCC measured shows GCC's frame size.
    QMap<QString, int> sizes;
    // A function may have several rows, and the size of the row visited last is the one kept. The
    // lambda is held in a std::function because it has to call itself by name.
    std::function<void(const CallGraphNode&)> collect = [&](const CallGraphNode& node) {
        sizes.insert(node.name(), node.frameSize());
        for (const auto& child : node.children)
            collect(*child);
    };
    for (const auto& root : roots)
        collect(*root);
    for (const char* function : {"main", "outer", "inner", "stop_here", "depth", "Reset_Handler"}) {
        const QString name = QString::fromLatin1(function);
        // Presence is asserted first, because value() gives 0 for an absent name and could agree
        // with a measured size of 0.
        ASSERT_TRUE(sizes.contains(name)) << qPrintable(name);
        EXPECT_EQ(sizes.value(name), su.value(name)) << qPrintable(name);
    }

    // Each root's total is the deepest path of GCC's graph over the .su
    // sizes (a routine of the C library, which GCC does not measure, counts
    // with the size the program's frame information gives it).
    std::function<int(const QString&, QStringList)> deepest = [&](const QString& name, QStringList chain) {
        if (chain.contains(name))
            return 0;
        chain << name;
        int most = 0;
        for (const QString& callee : ci.value(name))
            most = qMax(most, deepest(callee, chain));
        // A function that GCC did not measure takes the size collected from the rows. A negative
        // size, which stands for an unknown frame, counts as 0, and so does a name without a row.
        const int own = su.contains(name) ? su.value(name) : qMax(sizes.value(name, 0), 0);
        return most + own;
    };
    for (const auto& root : roots)
        EXPECT_EQ(int(root->total), deepest(root->name(), {})) << qPrintable(root->name());

    // depth under itself is cut.
    const auto reset = std::find_if(roots.begin(), roots.end(),
                                    [](const auto& root) { return root->name() == QLatin1String("Reset_Handler"); });
    ASSERT_NE(reset, roots.end());
    const CallGraphNode* mainRow = childNamed(**reset, "main");
    ASSERT_NE(mainRow, nullptr);
    const CallGraphNode* outer = childNamed(*mainRow, "outer");
    ASSERT_NE(outer, nullptr);
    const CallGraphNode* depthRow = childNamed(*outer, "depth");
    ASSERT_NE(depthRow, nullptr);
    const CallGraphNode* cut = childNamed(*depthRow, "depth");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->cycle);
    EXPECT_FALSE(cut->numbered);
}

// Bytes of the program's call relocations changed at random: the builder
// ends in bounded time whatever calls, cycles and targets they make.
TEST(StackProgramCallGraph, MutatedRelocationsStayBounded)
{
    if (!QFile::exists(fixture("stack.elf")))
        GTEST_SKIP() << "the stack program was not built";
    QFile original(fixture("stack.elf"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray image = original.readAll();
    // The relocation section of .text from the ELF32 section headers.
    auto word = [&](int offset) {
        return offset + 4 <= image.size() ? qFromLittleEndian<quint32>(image.constData() + offset) : 0u;
    };
    auto half = [&](int offset) {
        return offset + 2 <= image.size() ? qFromLittleEndian<quint16>(image.constData() + offset) : 0u;
    };
    // In the ELF32 header the section table's offset is at 0x20, the size of one entry at 0x2e and
    // the number of entries at 0x30.
    const quint32 sections = word(0x20);
    const int count = int(half(0x30));
    const int entry = int(half(0x2e));
    quint32 relOffset = 0, relSize = 0;
    for (int i = 0; i < count; ++i) {
        const int header = int(sections) + i * entry;
        // The section is chosen by size and not by name: the largest SHT_REL section wins, and the
        // first of several equally large ones. Within a section header the type is at 4, the file
        // offset at 16 and the size at 20.
        if (word(header + 4) == 9 /* SHT_REL */ && word(header + 20) > relSize) {
            relOffset = word(header + 16);
            relSize = word(header + 20);
        }
    }
    // The size is the divisor of the remainder below, so it must not be zero.
    ASSERT_GT(relSize, 0u);
    QTemporaryDir dir;
    // The fixed seed gives the same mutations on each run, so a failure can be repeated.
    std::mt19937 random(93);
    const std::clock_t start = std::clock();
    for (int round = 0; round < 40; ++round) {
        QByteArray mutated = image;
        for (int n = 0; n < 8; ++n) {
            // An ELF32 REL entry is 8 bytes, a place followed by a word holding symbol and type. A
            // random byte can therefore move a call, redirect it to another symbol or change its
            // kind. The offset stays inside the section, so headers and code keep their bytes.
            const quint32 at = relOffset + random() % relSize;
            mutated[int(at)] = char(random());
        }
        const QString path = dir.filePath(QStringLiteral("mutated%1.elf").arg(round));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(mutated);
        out.close();
        // Opened inside the loop so that the reader and its view are gone before the next round.
        // The roots are declared after it and are destroyed first.
        OpenedProgramFile program(path);
        const auto roots = CallGraphBuilder::build(program.objects.get());
        // The totals get a ceiling of 1 << 24, or 16,777,216 bytes. No exact value can be
        // expected, since the mutated calls are arbitrary.
        for (const auto& root : roots)
            EXPECT_LE(root->total, 1u << 24);
    }
    // std::clock counts processor time, so waiting for the disk or for other processes is not
    // meant to use up the limit.
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 60.0);
}

// Uses a file that the test opened itself and lent to the window as its cached object file. The
// rows are then checked in three states: as built, narrowed to the deepest path, and restored
// after the button is released.
TEST_F(StackWindowsOnProgram, CallGraphWindowCutsTheRecursionAndShowsTheDeepestPath)
{
    OpenedProgramFile program(fixture("stack.elf"));
    window->setCachedObjectFile(program.objects.get());
    CallGraphWindow graph(QStringLiteral("Call Graph"), window.get(), "CallGraph");
    graph.update();
    RezovoListView* list = graph.callList();
    ASSERT_NE(list->firstChild(), nullptr);
    // Searches one level only. The parent must not be null, so the nested calls below depend on
    // the inner search finding its row.
    auto find = [](Q3ListViewItem* parent, const QString& name) -> Q3ListViewItem* {
        for (Q3ListViewItem* item = parent->firstChild(); item; item = item->nextSibling())
            if (item->text(0) == name)
                return item;
        return nullptr;
    };
    Q3ListViewItem* reset = list->firstChild();
    while (reset && reset->text(0) != QLatin1String("Reset_Handler"))
        reset = reset->nextSibling();
    ASSERT_NE(reset, nullptr);
    Q3ListViewItem* outer = find(find(reset, "main"), "outer");
    ASSERT_NE(outer, nullptr);
    Q3ListViewItem* cut = find(find(outer, "depth"), "depth (cycle detected)");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->text(1).isEmpty());
    EXPECT_TRUE(cut->text(2).isEmpty());
    auto* cutRow = static_cast<RezovoListViewItem*>(cut);
    // The marking starts at character 5, which is the length of "depth": the name keeps its normal
    // colour and the cycle note after it is red.
    EXPECT_EQ(cutRow->markedStart(), 5);
    EXPECT_EQ(cutRow->markedColour(), QColor(Qt::red));
    // The number in the frame size column is followed by a space, which the expected text has to
    // include.
    EXPECT_EQ(find(outer, "inner")->text(1), QString::number(stackUsage().value("inner")) + QLatin1Char(' '));

    // Without a current row the deepest path has nothing to narrow.
    list->setCurrentItem(nullptr);
    // The slot is invoked by name through the meta-object, which works whatever access the class
    // gives it. Calling it directly also avoids the button, which is checked for being enabled
    // only once a row is selected.
    QMetaObject::invokeMethod(&graph, "showLargest", Q_ARG(bool, true));
    for (Q3ListViewItem* root = list->firstChild(); root; root = root->nextSibling())
        EXPECT_TRUE(root->isVisible()) << root->text(0).toStdString();
    EXPECT_TRUE(find(outer, "depth")->isVisible());

    // The deepest path under the root: main, outer, inner, stop_here.
    list->setCurrentItem(reset);
    QMetaObject::invokeMethod(&graph, "selectionChanged", Q_ARG(Q3ListViewItem*, reset));
    ASSERT_TRUE(graph.deepestPathButton()->isEnabled());
    graph.deepestPathButton()->setChecked(true);
    QStringList path;
    // Follows the visible child from level to level until a row has none. With the path narrowed
    // there may be at most one per level, so a second visible child is reported, and the walk then
    // goes on from the last one found.
    for (Q3ListViewItem* item = reset; item;) {
        path << item->text(0);
        Q3ListViewItem* shown = nullptr;
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            if (child->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two visible children under " << qPrintable(item->text(0));
                shown = child;
            }
        item = shown;
    }
    // Only the first five names are compared; whatever stop_here itself may call is left open.
    EXPECT_EQ(path.mid(0, 5), (QStringList{"Reset_Handler", "main", "outer", "inner", "stop_here"}));
    graph.deepestPathButton()->setChecked(false);
    // Releasing the button has to bring back the hidden sibling and close the root again, not just
    // show the path differently.
    EXPECT_TRUE(find(outer, "depth")->isVisible());
    EXPECT_FALSE(reset->isOpen());

    // Of two callees with the same largest total the first stays.
    Q3ListViewItem* tie = list->firstChild();
    // tie is looked for among the roots, and the loop ends with null when no root has that name.
    while (tie && tie->text(0) != QLatin1String("tie"))
        tie = tie->nextSibling();
    ASSERT_NE(tie, nullptr);
    Q3ListViewItem* twinA = find(tie, "twin_a");
    Q3ListViewItem* twinB = find(tie, "twin_b");
    Q3ListViewItem* single = find(tie, "single");
    ASSERT_TRUE(twinA && twinB && single);
    // These assertions check the program and not the window. The choice between equals is
    // exercised only if both twins have the same total, single has a smaller one and twin_a comes
    // directly before twin_b. A compiler that laid out the frames differently would otherwise turn
    // this into an ordinary comparison.
    ASSERT_EQ(twinA->text(2), twinB->text(2));
    ASSERT_GT(twinA->text(2).toInt(), single->text(2).toInt());
    ASSERT_EQ(twinA->nextSibling(), twinB) << "twin_a is not the first of the pair";
    list->setCurrentItem(tie);
    QMetaObject::invokeMethod(&graph, "selectionChanged", Q_ARG(Q3ListViewItem*, tie));
    ASSERT_TRUE(graph.deepestPathButton()->isEnabled());
    graph.deepestPathButton()->setChecked(true);
    EXPECT_TRUE(twinA->isVisible());
    EXPECT_FALSE(twinB->isVisible());
    EXPECT_FALSE(single->isVisible());
    graph.deepestPathButton()->setChecked(false);
    // The window holds a plain pointer to the view owned by program, so it is taken back before
    // program leaves the scope.
    window->setCachedObjectFile(nullptr);
}

// Without a cached file the window reads the active project's program with
// its frame information: the frame sizes are GCC's.
TEST_F(StackWindowsOnProgram, CallGraphWindowReadsTheProjectsProgramWithItsFrames)
{
    auto* programWindow = static_cast<StackProgramWindow*>(window.get());
    // A non-empty path does two things in the window class: it becomes the active project's output
    // file, and it lets loadObjectFile succeed, which returns null without it.
    programWindow->program = fixture("stack.elf");
    CallGraphWindow graph(QStringLiteral("Call Graph"), window.get(), "CallGraph");
    graph.update();
    const QMap<QString, int> su = stackUsage();
    QMap<QString, QString> shown;
    // Walks the siblings in a loop and the children by recursion; a row without children passes
    // null, which ends at once. The cut row has the text "depth (cycle detected)", so its empty
    // size is stored under another key and does not replace the size of depth.
    std::function<void(Q3ListViewItem*)> collect = [&](Q3ListViewItem* item) {
        for (; item; item = item->nextSibling()) {
            shown.insert(item->text(0), item->text(1).trimmed());
            collect(item->firstChild());
        }
    };
    collect(graph.callList()->firstChild());
    for (const char* function : {"main", "outer", "inner", "stop_here", "depth"})
        EXPECT_EQ(shown.value(QLatin1String(function)), QString::number(su.value(QLatin1String(function)))) << function;
    window->releaseCachedObjectFile();
    programWindow->program.clear();
}

// The same program is halted at the same line under two debuggers, each on its own qemu, and gdb's
// output is the reference for frames, arguments, stack pointers, locals and globals.
TEST_F(StackWindowsOnProgram, CallStackAndLocalsAgreeWithGdb)
{
    REQUIRE_QEMU_SESSION();
    ASSERT_TRUE(startSession());
    // The settings fix the text that is parsed below. With the most recent frame at the top, row i
    // is gdb's frame i; column 0 then reads like "outer(a=11, b=-4)" and column 1 holds the call
    // location.
    setting("Environment/Call Stack/Most Recent At Top")->setBoolValue(true);
    setting("Environment/Call Stack/Show Parameter Types")->setBoolValue(false);
    setting("Environment/Call Stack/Show Parameter Names")->setBoolValue(true);
    setting("Environment/Call Stack/Show Parameter Values")->setBoolValue(true);
    setting("Environment/Call Stack/Show Call Location")->setBoolValue(true);
    setting("Environment/Call Stack/Show Stack Pointer")->setBoolValue(false);
    setting("Environment/Call Stack/Show Stack Usage")->setBoolValue(false);
    setting("Environment/Call Stack/Show Call Address")->setBoolValue(false);
    setting("Environment/Call Stack/Show Cumulative Stack Usage")->setBoolValue(false);
    CallsWindow calls(QStringLiteral("Call Stack"), window.get(), "CallStack");
    QMetaObject::invokeMethod(&calls, "refresh");
    QStringList functions, locations;
    QVector<quint32> pointers;
    for (Q3ListViewItem* item = calls.frameList()->firstChild(); item; item = item->nextSibling()) {
        auto* row = static_cast<CallStackItem*>(item);
        functions << row->text(0);
        locations << row->text(1);
        // The stack pointer column is switched off, so the value is taken from the row item
        // itself.
        pointers << row->stackPointer;
    }
    // The loop below indexes these lists for frames 0 to 3.
    ASSERT_GE(functions.size(), 4);

    // Each mark names the section of output that follows it, which is later fetched from the
    // result under that name. The breakpoint line comes from lineOf, as in startSession, so an
    // edit of the source moves both stops together.
    std::vector<std::string> commands = {"break stack.c:" + std::to_string(lineOf("stop: here")), "continue",
                                         qemusession::Reference::mark("bt"), "bt"};
    for (int i = 0; i < 4; ++i) {
        commands.push_back(qemusession::Reference::mark("sp" + std::to_string(i)));
        // Selecting the frame first makes gdb print $sp as unwound for that frame and not the
        // current register.
        commands.push_back("frame " + std::to_string(i));
        commands.push_back("print/x $sp");
    }
    commands.push_back(qemusession::Reference::mark("locals"));
    commands.push_back("frame 2");
    commands.push_back("info args");
    commands.push_back("info locals");
    commands.push_back(qemusession::Reference::mark("globals"));
    commands.push_back("print global_counter");
    commands.push_back("print sink");
    qemusession::Reference reference(fixture("stack.elf").toStdString());
    const auto gdb = reference.run(commands);
    ASSERT_TRUE(gdb.count("bt")) << (gdb.count("error") ? gdb.at("error") : "no bt");
    // The groups are frame number, function, arguments, file and line. The address is optional
    // because gdb leaves it out when a frame's pc is at the start of a line.
    const QRegularExpression frameLine(
        QStringLiteral("^#(\\d+)\\s+(?:0x[0-9a-f]+ in )?(\\w+) \\((.*)\\) at (\\S+):(\\d+)"),
        QRegularExpression::MultilineOption);
    auto matches = frameLine.globalMatch(QString::fromStdString(gdb.at("bt")));
    int index = 0;
    while (matches.hasNext() && index < 4) {
        const auto match = matches.next();
        // Row and frame are paired by position, so a line that the expression failed to match must
        // stop the test here. Otherwise each later row would be compared with the wrong frame.
        ASSERT_EQ(match.captured(1).toInt(), index);
        EXPECT_TRUE(functions[index].startsWith(match.captured(2) + QLatin1Char('('))) << qPrintable(functions[index]);
        // The same arguments in the same order.
        QStringList names;
        for (const QString& argument : match.captured(3).split(QStringLiteral(", "), Qt::SkipEmptyParts))
            names << argument.section(QLatin1Char('='), 0, 0);
        for (const QString& name : names)
            EXPECT_TRUE(functions[index].contains(name + QLatin1Char('='))) << qPrintable(functions[index]);
        // Numbers and pointers read as gdb reads them; aggregates as "{...}".
        for (const QString& argument : match.captured(3).split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const QString name = argument.section(QLatin1Char('='), 0, 0);
            const QString value = argument.section(QLatin1Char('='), 1);
            // Only a plain decimal or hexadecimal number is compared by value, and a value that
            // opens with a brace only by its placeholder. Any other form, such as a character or a
            // string, is covered by the check of its name above.
            if (QRegularExpression(QStringLiteral("^(-?\\d+|0x[0-9a-f]+)$")).match(value).hasMatch()) {
                const QRegularExpression shownValue(QRegularExpression::escape(name) +
                                                    QStringLiteral("=(-?\\d+|0x[0-9a-fA-F]+)"));
                const auto shownMatch = shownValue.match(functions[index]);
                ASSERT_TRUE(shownMatch.hasMatch()) << qPrintable(functions[index]);
                // Base 0 lets the prefix decide, so 0x10 on one side equals 16 on the other and
                // the two debuggers need not print in the same notation.
                EXPECT_EQ(shownMatch.captured(1).toLongLong(nullptr, 0), value.toLongLong(nullptr, 0))
                    << qPrintable(name) << " in " << qPrintable(functions[index]);
            } else if (value.startsWith(QLatin1Char('{'))) {
                EXPECT_TRUE(functions[index].contains(name + QStringLiteral("={...}"))) << qPrintable(functions[index]);
            }
        }
        // A caller's line is its call's, as gdb names it.
        const int gdbLine = match.captured(5).toInt();
        EXPECT_TRUE(locations[index].startsWith(QLatin1String("stack.c : "))) << qPrintable(locations[index]);
        const int line = locations[index].section(QLatin1Char(' '), -1).toInt();
        EXPECT_EQ(line, gdbLine) << "frame " << index;
        // A missing section becomes an empty string. The match below then fails as a normal
        // assertion, where at() would throw.
        const std::string sp = gdb.count("sp" + std::to_string(index)) ? gdb.at("sp" + std::to_string(index)) : "";
        const QRegularExpression value(QStringLiteral("= (0x[0-9a-f]+)"));
        const auto spMatch = value.match(QString::fromStdString(sp));
        ASSERT_TRUE(spMatch.hasMatch()) << sp;
        EXPECT_EQ(pointers[index], spMatch.captured(1).toUInt(nullptr, 16)) << "frame " << index;
        ++index;
    }
    // The loop also ends when gdb's backtrace yields fewer matches, so the count shows that all
    // four frames were compared.
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(functions[2].startsWith(QLatin1String("outer(a=11, b=-4)"))) << qPrintable(functions[2]);

    // Frame 2 (outer) in the locals window: gdb's args and locals.
    window->setCurrentFrame(2);
    LocalsWindow locals(QStringLiteral("Locals"), window.get(), "Locals");
    QMetaObject::invokeMethod(&locals, "refresh");
    QStringList shown;
    for (Q3ListViewItem* item = locals.view()->firstChild(); item; item = item->nextSibling())
        shown << item->text(0);
    const QString gdbLocals = QString::fromStdString(gdb.at("locals"));
    for (const char* name : {"s", "local", "result"}) {
        // gdb's side is checked as well: if a variable is missing there, the program has changed
        // and the window is not to blame.
        EXPECT_TRUE(gdbLocals.contains(QLatin1String(name) + QStringLiteral(" = "))) << name;
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << name << " in " << qPrintable(shown.join(","));
    }
    // Their numbers are gdb's.
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Decimal"));
    // The first refresh came before the display mode was set to decimal, so the values are read
    // again.
    QMetaObject::invokeMethod(&locals, "refresh");
    // A name without a row gives a null string, which can't equal gdb's digits and therefore fails
    // the comparison.
    auto rowValue = [](Q3ListView* list, const QString& name) {
        for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
            if (item->text(0) == name)
                return item->text(1);
        return QString();
    };
    // Accepts only lines that consist entirely of a name and an integer. Structures, pointers and
    // characters are passed over. The section also holds the output of "info args", so a = 11 and
    // b = -4 count here and must have rows in the locals window too.
    const QRegularExpression scalar(QStringLiteral("^(\\w+) = (-?\\d+)$"), QRegularExpression::MultilineOption);
    int compared = 0;
    for (auto found = scalar.globalMatch(gdbLocals); found.hasNext(); ++compared) {
        const auto match = found.next();
        EXPECT_EQ(rowValue(locals.view(), match.captured(1)).trimmed(), match.captured(2))
            << qPrintable(match.captured(1));
    }
    // Lines that don't match are skipped silently, so a minimum count keeps the loop from passing
    // with nothing compared.
    EXPECT_GE(compared, 3) << qPrintable(gdbLocals);

    // The globals window shows what gdb prints of each global.
    GlobalsWindow globals(QStringLiteral("Globals"), window.get(), "Globals");
    QMetaObject::invokeMethod(&globals, "refresh");
    const QString gdbGlobals = QString::fromStdString(gdb.at("globals"));
    const QRegularExpression printed(QStringLiteral("^\\$\\d+ = (-?\\d+)$"), QRegularExpression::MultilineOption);
    QStringList values;
    for (auto found = printed.globalMatch(gdbGlobals); found.hasNext();)
        values << found.next().captured(1);
    // The values are known only by their order, global_counter first and sink second as in the
    // script, so there must be exactly two.
    ASSERT_EQ(values.size(), 2) << qPrintable(gdbGlobals);
    EXPECT_EQ(rowValue(globals.view(), QStringLiteral("global_counter")).trimmed(), values[0]);
    EXPECT_EQ(rowValue(globals.view(), QStringLiteral("sink")).trimmed(), values[1]);
}

// The autos of the stop line, each beside gdb's print of the same text in
// the same frame.
TEST_F(StackWindowsOnProgram, AutosOfTheStopLineAreWhatGdbPrints)
{
    REQUIRE_QEMU_SESSION();
    ASSERT_TRUE(startSession());
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Decimal"));
    QFile source(QString::fromStdString(std::string(ZQ_STACK_SOURCE)));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    auto* editor = new CodeEdit(window.get(), "stack-source");
    editor->setText(QString::fromUtf8(source.readAll()));
    window->addEditor(editor);
    // The autos depend on the editor the window regards as active, so the test makes sure that it
    // is this one before placing the caret on the stop line.
    ASSERT_EQ(window->activeCodeEdit(true), editor);
    editor->moveCaretTo(lineOf("stop: here"), 0);
    AutosWindow autos(QStringLiteral("Autos"), window.get(), "Autos");
    QMetaObject::invokeMethod(&autos, "refresh");
    QStringList texts, values;
    for (Q3ListViewItem* item = autos.view()->firstChild(); item; item = item->nextSibling()) {
        texts << item->text(0);
        values << item->text(1).trimmed();
    }
    // Names what must be among the rows, including array elements with a constant index. The
    // comparison with gdb alone would not notice a row that is absent.
    for (const char* expected : {"sink", "values[2]", "name[0]", "ratio"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected << " not in " << qPrintable(texts.join(','));

    std::vector<std::string> commands = {"break stack.c:" + std::to_string(lineOf("stop: here")), "continue"};
    for (int i = 0; i < texts.size(); ++i) {
        commands.push_back(qemusession::Reference::mark("auto" + std::to_string(i)));
        // The text of each row is given to gdb as an expression, and the row's index is part of
        // the mark, so row i is later compared with section "auto" followed by i.
        commands.push_back("print " + texts[i].toStdString());
    }
    qemusession::Reference reference(fixture("stack.elf").toStdString());
    const auto gdb = reference.run(commands);
    ASSERT_FALSE(gdb.count("error")) << gdb.at("error");
    // Numbers as numbers (a char as its code), a float as its value, a
    // typed pointer as its address; anything else only by its presence.
    const QRegularExpression number(QStringLiteral("^\\$\\d+ = (-?\\d+(?:\\.\\d+)?)(?: '.*')?$"));
    int compared = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const std::string key = "auto" + std::to_string(i);
        ASSERT_TRUE(gdb.count(key)) << qPrintable(texts[i]);
        QString printed;
        // Takes the first line that starts with a dollar sign, since other output may surround the
        // printed value.
        for (const QString& line : QString::fromStdString(gdb.at(key)).split(QLatin1Char('\n')))
            if (printed.isEmpty() && line.startsWith(QLatin1Char('$')))
                printed = line.trimmed();
        // Typed pointers come first because the number expression doesn't match them: "$5 = (char
        // *) 0x20000010" gives the address after the cast. On the window's side the first word is
        // used, which drops any text shown after the address.
        const auto pointer =
            QRegularExpression(QStringLiteral("^\\$\\d+ = \\([^)]*\\*\\) (0x[0-9a-f]+)")).match(printed);
        if (pointer.hasMatch()) {
            EXPECT_EQ(values[i].section(QLatin1Char(' '), 0, 0).toULongLong(nullptr, 0),
                      pointer.captured(1).toULongLong(nullptr, 16))
                << qPrintable(texts[i]) << ": shown " << qPrintable(values[i]) << ", gdb " << qPrintable(printed);
            ++compared;
            continue;
        }
        const auto match = number.match(printed);
        if (!match.hasMatch())
            continue;
        const QString shown = values[i].section(QLatin1Char(' '), 0, 0);
        EXPECT_DOUBLE_EQ(shown.toDouble(), match.captured(1).toDouble())
            << qPrintable(texts[i]) << ": shown " << qPrintable(values[i]) << ", gdb " << gdb.at(key);
        ++compared;
    }
    // Results of other forms are skipped, so at least six must have reached one of the two
    // comparisons.
    EXPECT_GE(compared, 6);
}

// The locate dialog lists frame 0's registers as gdb's info registers does;
// with the program counter, stack pointer and frame pointer edited to
// stop_here's entry at the call, the call stack is the one gdb shows after
// setting the same.
TEST_F(StackWindowsOnProgram, LocateDialogListsTheRegistersAndLocatesFromEditedOnes)
{
    REQUIRE_QEMU_SESSION();
    ASSERT_TRUE(startSession());
    setting("Environment/Call Stack/Most Recent At Top")->setBoolValue(true);
    setting("Environment/Call Stack/Show Call Location")->setBoolValue(true);
    for (const char* hidden :
         {"Show Stack Pointer", "Show Stack Usage", "Show Call Address", "Show Cumulative Stack Usage"})
        setting((QStringLiteral("Environment/Call Stack/") + QLatin1String(hidden)).toLatin1().constData())
            ->setBoolValue(false);
    CallsWindow calls(QStringLiteral("Call Stack"), window.get(), "CallStack");
    QMetaObject::invokeMethod(&calls, "refresh");
    ASSERT_NE(calls.frameList()->firstChild(), nullptr);
    Q3ListViewItem* caller = calls.frameList()->firstChild()->nextSibling();
    ASSERT_NE(caller, nullptr);
    // On Arm a call puts the return address in lr and pushes nothing. The caller's stack pointer
    // at the call is therefore also the callee's at its first instruction, before its prologue
    // lowers it.
    const quint32 callSp = static_cast<CallStackItem*>(caller)->stackPointer;
    QProcess nm;
    nm.start(QStringLiteral("arm-none-eabi-nm"), {fixture("stack.elf")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    const auto symbol =
        QRegularExpression(QStringLiteral("^([0-9a-f]{8}) T stop_here$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(nm.readAllStandardOutput()));
    ASSERT_TRUE(symbol.hasMatch());
    // Bit 0 of a Thumb function's symbol value marks the instruction set and is not part of the
    // address, so it is cleared: 0x08000101 would become 0x08000100.
    const quint32 entry = symbol.captured(1).toUInt(nullptr, 16) & ~1u;

    const QString hexEntry = QStringLiteral("0x%1").arg(entry, 0, 16);
    const QString hexSp = QStringLiteral("0x%1").arg(callSp, 0, 16);
    qemusession::Reference reference(fixture("stack.elf").toStdString());
    // The order matters. The registers are listed before anything is changed, and r7 is saved in
    // frame 1 while gdb still unwinds from the original values. Frame 0 is then selected again, so
    // that the edits apply to the innermost frame, and the backtrace comes last.
    const auto gdb = reference.run(
        {"break stack.c:" + std::to_string(lineOf("stop: here")), "continue", qemusession::Reference::mark("registers"),
         "info registers", "frame 1", "set $caller_r7 = $r7", "frame 0", "set $r7 = $caller_r7",
         "set $pc = " + hexEntry.toStdString(), "set $sp = " + hexSp.toStdString(), qemusession::Reference::mark("r7"),
         "print/x $r7", qemusession::Reference::mark("bt"), "bt"});
    ASSERT_TRUE(gdb.count("registers") && gdb.count("bt")) << (gdb.count("error") ? gdb.at("error") : "");
    QMap<QString, quint32> gdbRegisters;
    const QRegularExpression registerLine(QStringLiteral("^(\\w+)\\s+0x([0-9a-f]+)"),
                                          QRegularExpression::MultilineOption);
    for (auto found = registerLine.globalMatch(QString::fromStdString(gdb.at("registers"))); found.hasNext();) {
        const auto match = found.next();
        gdbRegisters.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    ASSERT_TRUE(gdbRegisters.contains(QStringLiteral("pc")));
    // The caller's frame pointer too: at -O0 the caller's frame is found from r7.
    const auto callerR7 = QRegularExpression(QStringLiteral("= (0x[0-9a-f]+)"))
                              .match(QString::fromStdString(gdb.count("r7") ? gdb.at("r7") : std::string()));
    ASSERT_TRUE(callerR7.hasMatch());

    DebugLocateDialog dialog(window.get());
    // The dialog's rows may use the numbered names where gdb prints sp, lr and pc. Other names
    // pass through unchanged, as value() returns its second argument when the key is absent.
    const QMap<QString, QString> aliases{{"r13", "sp"}, {"r14", "lr"}, {"r15", "pc"}};
    int compared = 0;
    Q3ListViewItem* pcRow = nullptr;
    Q3ListViewItem* spRow = nullptr;
    Q3ListViewItem* r7Row = nullptr;
    for (Q3ListViewItem* item = dialog.registerList()->firstChild(); item; item = item->nextSibling()) {
        const QString name = aliases.value(item->text(0), item->text(0));
        if (name == QLatin1String("pc"))
            pcRow = item;
        if (name == QLatin1String("sp"))
            spRow = item;
        if (name == QLatin1String("r7"))
            r7Row = item;
        if (!gdbRegisters.contains(name))
            continue;
        // The row's text goes through the dialog's own number reading, so the test also covers how
        // that text is interpreted.
        EXPECT_EQ(DebugLocateDialog::registerValue(item->text(1)), gdbRegisters.value(name)) << qPrintable(name);
        ++compared;
    }
    // Sixteen is the number of core registers: r0 to r12, sp, lr and pc.
    EXPECT_GE(compared, 16);
    ASSERT_TRUE(pcRow && spRow && r7Row);
    // Only the text of these three rows is edited; the other registers keep the values listed at
    // the stop. The stack pointer and r7 have to change together with the pc, since both must
    // belong to the caller's frame at the moment of the call.
    pcRow->setText(1, hexEntry);
    spRow->setText(1, hexSp);
    r7Row->setText(1, callerR7.captured(1));
    // The dialog is accepted without having been shown, and the call stack is refreshed afterwards
    // to pick up the edited registers.
    dialog.accept();

    QMetaObject::invokeMethod(&calls, "refresh");
    QStringList functions, lines;
    for (Q3ListViewItem* item = calls.frameList()->firstChild(); item; item = item->nextSibling()) {
        // Cuts the row at the opening parenthesis, so functions are compared by name only and
        // argument values play no part.
        functions << item->text(0).section(QLatin1Char('('), 0, 0);
        lines << item->text(1).section(QLatin1Char(' '), -1);
    }
    const QRegularExpression frameLine(QStringLiteral("^#(\\d+)\\s+(?:0x[0-9a-f]+ in )?(\\w+) \\(.*\\) at \\S+:(\\d+)"),
                                       QRegularExpression::MultilineOption);
    QStringList gdbFunctions, gdbLines;
    for (auto found = frameLine.globalMatch(QString::fromStdString(gdb.at("bt"))); found.hasNext();) {
        const auto match = found.next();
        gdbFunctions << match.captured(2);
        gdbLines << match.captured(3);
    }
    // Without four frames on gdb's side, mid(0, 4) would return shorter lists and the comparison
    // would cover less than intended.
    ASSERT_GE(gdbFunctions.size(), 4) << gdb.at("bt");
    EXPECT_EQ(functions.mid(0, 4), gdbFunctions.mid(0, 4))
        << qPrintable(functions.join(',')) << " against " << gdb.at("bt");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), gdbLines.first()) << "frame 0's line at stop_here's entry";
    EXPECT_EQ(window->debugger()->frameAddress(0), entry);
    window->debugger()->locateWithTargetRegisters();
}

} // namespace
