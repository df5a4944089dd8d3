// The stack windows on the real program: the call graph of the program
// built with -fstack-usage -fcallgraph-info beside GCC's own .su and .ci
// files (and under mutations of its call relocations), and the call stack
// and locals of the program halted on qemu beside gdb-multiarch on a second
// qemu.

#include "StackProgramFixture.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "gui/lists/RezovoListView.h"
#include "windows/debug/stack/CallGraphBuilder.h"
#include "windows/debug/stack/CallGraphWindow.h"
#include "windows/debug/stack/CallsWindow.h"
#include "windows/debug/variables/LocalsWindows.h"

#include "MainWindowTestSupport.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>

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
            if (!edges[match.captured(1)].contains(match.captured(2)))
                edges[match.captured(1)] << match.captured(2);
        }
    }
    return edges;
}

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
    ASSERT_TRUE(su.contains("inner"));
    OpenedProgramFile program(fixture("stack.elf"));
    const auto roots = CallGraphBuilder::build(program.objects.get());
    ASSERT_FALSE(roots.empty());

    // Every row of a function GCC measured shows GCC's frame size.
    QMap<QString, int> sizes;
    std::function<void(const CallGraphNode&)> collect = [&](const CallGraphNode& node) {
        sizes.insert(node.name(), node.frameSize());
        for (const auto& child : node.children)
            collect(*child);
    };
    for (const auto& root : roots)
        collect(*root);
    for (const char* function : {"main", "outer", "inner", "stop_here", "depth", "Reset_Handler"}) {
        const QString name = QString::fromLatin1(function);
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
        const int own = su.contains(name) ? su.value(name) : qMax(sizes.value(name, 0), 0);
        return most + own;
    };
    for (const auto& root : roots)
        EXPECT_EQ(int(root->total), deepest(root->name(), {})) << qPrintable(root->name());

    // depth under itself is cut.
    const CallGraphNode* reset = roots.front().get();
    const CallGraphNode* outer = childNamed(*childNamed(*reset, "main"), "outer");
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
    const quint32 sections = word(0x20);
    const int count = int(half(0x30));
    const int entry = int(half(0x2e));
    quint32 relOffset = 0, relSize = 0;
    for (int i = 0; i < count; ++i) {
        const int header = int(sections) + i * entry;
        if (word(header + 4) == 9 /* SHT_REL */ && word(header + 20) > relSize) {
            relOffset = word(header + 16);
            relSize = word(header + 20);
        }
    }
    ASSERT_GT(relSize, 0u);
    QTemporaryDir dir;
    std::mt19937 random(93);
    const std::clock_t start = std::clock();
    for (int round = 0; round < 40; ++round) {
        QByteArray mutated = image;
        for (int n = 0; n < 8; ++n) {
            const quint32 at = relOffset + random() % relSize;
            mutated[int(at)] = char(random());
        }
        const QString path = dir.filePath(QStringLiteral("mutated%1.elf").arg(round));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(mutated);
        out.close();
        OpenedProgramFile program(path);
        const auto roots = CallGraphBuilder::build(program.objects.get());
        for (const auto& root : roots)
            EXPECT_LE(root->total, 1u << 24);
    }
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 60.0);
}

TEST_F(StackWindowsOnProgram, CallGraphWindowCutsTheRecursionAndShowsTheDeepestPath)
{
    OpenedProgramFile program(fixture("stack.elf"));
    window->setCachedObjectFile(program.objects.get());
    CallGraphWindow graph(QStringLiteral("Call Graph"), window.get(), "CallGraph");
    graph.update();
    RezovoListView* list = graph.callList();
    ASSERT_NE(list->firstChild(), nullptr);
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
    EXPECT_EQ(cutRow->markedStart(), 5);
    EXPECT_EQ(cutRow->markedColour(), QColor(Qt::red));
    EXPECT_EQ(find(outer, "inner")->text(1), QString::number(stackUsage().value("inner")) + QLatin1Char(' '));

    // Without a current row the deepest path has nothing to narrow.
    list->setCurrentItem(nullptr);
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
    EXPECT_EQ(path.mid(0, 5), (QStringList{"Reset_Handler", "main", "outer", "inner", "stop_here"}));
    graph.deepestPathButton()->setChecked(false);
    EXPECT_TRUE(find(outer, "depth")->isVisible());
    EXPECT_FALSE(reset->isOpen());
    window->setCachedObjectFile(nullptr);
}

TEST_F(StackWindowsOnProgram, CallStackAndLocalsAgreeWithGdb)
{
    REQUIRE_QEMU_SESSION();
    ASSERT_TRUE(startSession());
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
        pointers << row->stackPointer;
    }
    ASSERT_GE(functions.size(), 4);

    std::vector<std::string> commands = {"break stack.c:" + std::to_string(lineOf("stop: here")), "continue",
                                         qemusession::Reference::mark("bt"), "bt"};
    for (int i = 0; i < 4; ++i) {
        commands.push_back(qemusession::Reference::mark("sp" + std::to_string(i)));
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
    const QRegularExpression frameLine(
        QStringLiteral("^#(\\d+)\\s+(?:0x[0-9a-f]+ in )?(\\w+) \\((.*)\\) at (\\S+):(\\d+)"),
        QRegularExpression::MultilineOption);
    auto matches = frameLine.globalMatch(QString::fromStdString(gdb.at("bt")));
    int index = 0;
    while (matches.hasNext() && index < 4) {
        const auto match = matches.next();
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
            if (QRegularExpression(QStringLiteral("^(-?\\d+|0x[0-9a-f]+)$")).match(value).hasMatch()) {
                const QRegularExpression shownValue(QRegularExpression::escape(name) +
                                                    QStringLiteral("=(-?\\d+|0x[0-9a-fA-F]+)"));
                const auto shownMatch = shownValue.match(functions[index]);
                ASSERT_TRUE(shownMatch.hasMatch()) << qPrintable(functions[index]);
                EXPECT_EQ(shownMatch.captured(1).toLongLong(nullptr, 0), value.toLongLong(nullptr, 0))
                    << qPrintable(name) << " in " << qPrintable(functions[index]);
            } else if (value.startsWith(QLatin1Char('{'))) {
                EXPECT_TRUE(functions[index].contains(name + QStringLiteral("={...}"))) << qPrintable(functions[index]);
            }
        }
        // gdb names a caller's line by its call; the debugger by the return
        // address, which may be the next line.
        const int gdbLine = match.captured(5).toInt();
        EXPECT_TRUE(locations[index].startsWith(QLatin1String("stack.c : "))) << qPrintable(locations[index]);
        const int line = locations[index].section(QLatin1Char(' '), -1).toInt();
        if (index == 0)
            EXPECT_EQ(line, gdbLine);
        else
            EXPECT_TRUE(line == gdbLine || line == gdbLine + 1) << line << " vs gdb " << gdbLine;
        const std::string sp = gdb.count("sp" + std::to_string(index)) ? gdb.at("sp" + std::to_string(index)) : "";
        const QRegularExpression value(QStringLiteral("= (0x[0-9a-f]+)"));
        const auto spMatch = value.match(QString::fromStdString(sp));
        ASSERT_TRUE(spMatch.hasMatch()) << sp;
        EXPECT_EQ(pointers[index], spMatch.captured(1).toUInt(nullptr, 16)) << "frame " << index;
        ++index;
    }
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
        EXPECT_TRUE(gdbLocals.contains(QLatin1String(name) + QStringLiteral(" = "))) << name;
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << name << " in " << qPrintable(shown.join(","));
    }
    // Their numbers are gdb's.
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Decimal"));
    QMetaObject::invokeMethod(&locals, "refresh");
    auto rowValue = [](Q3ListView* list, const QString& name) {
        for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
            if (item->text(0) == name)
                return item->text(1);
        return QString();
    };
    const QRegularExpression scalar(QStringLiteral("^(\\w+) = (-?\\d+)$"), QRegularExpression::MultilineOption);
    int compared = 0;
    for (auto found = scalar.globalMatch(gdbLocals); found.hasNext(); ++compared) {
        const auto match = found.next();
        EXPECT_EQ(rowValue(locals.view(), match.captured(1)).trimmed(), match.captured(2))
            << qPrintable(match.captured(1));
    }
    EXPECT_GE(compared, 3) << qPrintable(gdbLocals);

    // The globals window shows what gdb prints of each global.
    GlobalsWindow globals(QStringLiteral("Globals"), window.get(), "Globals");
    QMetaObject::invokeMethod(&globals, "refresh");
    const QString gdbGlobals = QString::fromStdString(gdb.at("globals"));
    const QRegularExpression printed(QStringLiteral("^\\$\\d+ = (-?\\d+)$"), QRegularExpression::MultilineOption);
    QStringList values;
    for (auto found = printed.globalMatch(gdbGlobals); found.hasNext();)
        values << found.next().captured(1);
    ASSERT_EQ(values.size(), 2) << qPrintable(gdbGlobals);
    EXPECT_EQ(rowValue(globals.view(), QStringLiteral("global_counter")).trimmed(), values[0]);
    EXPECT_EQ(rowValue(globals.view(), QStringLiteral("sink")).trimmed(), values[1]);
}

} // namespace
