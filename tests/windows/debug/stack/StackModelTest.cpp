// The widget-free parts of the stack and variable windows: the autos line
// scanner, the call stack's arithmetic, the call-graph builder over a call
// graph the test describes, and the locate dialog's number reading.

#include "gui/core/GuiUtilities.h"
#include "objfile/ObjectFileInterface.h"
#include "windows/debug/DebugLocateDialog.h"
#include "windows/debug/stack/CallGraphBuilder.h"
#include "windows/debug/stack/CallStackUsage.h"
#include "windows/debug/variables/AutosScanner.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(AutosScanner, FindsIdentifiersMemberChainsAndConstantIndexes)
{
    const QSet<QString> keywords = {"return", "sizeof", "int", "if"};
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"x = a[i] + b[0];", "x|a|i|b|b[0]"},
        {"p->next = s.f(v);", "p|next|s|s.f|v"},
        {"return sizeof(x);", "x"},
        {"y = a[(i)];", "y|a|i|a[(i)]"},
        {"  s.inner.deep = 0x10 + 3u;", "s|s.inner|s.inner.deep"},
        {"f(g(h));", "h"},
        {"if (count > 10) total += m[2][3];", "count|total|m|m[2]|m[2][3]"},
        {"int 9abc = _under_1;", "_under_1"},
        {"", ""},
        {"   \t ", ""},
        {"q . ;", "q"},
        {"a[", "a"},
        {"x = ((((y))));", "x|y"},
    };
    for (const auto& c : cases) {
        AutosScanner scanner(keywords);
        EXPECT_EQ(scanner.scan(QString::fromLatin1(c.line)).join(QLatin1Char('|')), QString::fromLatin1(c.expected))
            << c.line;
    }
}

TEST(AutosScanner, StopsAtNulAndBoundsNestingOfHostileLines)
{
    AutosScanner scanner;
    QString withNul = QStringLiteral("a b");
    withNul[1] = QChar(0);
    EXPECT_EQ(scanner.scan(withNul), QStringList{"a"});

    // A million brackets neither exhaust the stack nor take quadratic time.
    const QString deep = QString(1000000, QLatin1Char('(')) + QStringLiteral("x") + QString(1000000, QLatin1Char(')'));
    const QString indexed = QStringLiteral("v") + QString(500000, QLatin1Char('[')) + QStringLiteral("0") +
                            QString(500000, QLatin1Char(']'));
    const std::clock_t start = std::clock();
    EXPECT_EQ(scanner.scan(deep), QStringList{"x"});
    EXPECT_EQ(scanner.scan(indexed).value(0), QStringLiteral("v"));
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 10.0);
}

TEST(CallStackUsage, FrameSizesAndStackUsedFromStackPointers)
{
    const CallStackUsage usage = CallStackUsage::fromStackPointers({1000, 1064, 1160});
    EXPECT_EQ(usage.frameSizes, (QVector<int>{64, 96, 0}));
    EXPECT_EQ(usage.stackUsed, (QVector<int>{160, 96, 0}));
    EXPECT_EQ(CallStackUsage::text(64, false, 4), QStringLiteral("16 words "));
    EXPECT_EQ(CallStackUsage::text(96, false, 4), QStringLiteral("24 words "));
    EXPECT_EQ(CallStackUsage::text(0, false, 4), QStringLiteral("0 words "));
    EXPECT_EQ(CallStackUsage::text(1234, true, 4), QStringLiteral("1,234 bytes "));
    EXPECT_EQ(CallStackUsage::text(7, false, 4), QStringLiteral("1 words "));

    // An outer frame below an inner one (a corrupt stack) wraps as the
    // 32-bit difference, read as a signed size.
    const CallStackUsage wrapped = CallStackUsage::fromStackPointers({2000, 1000});
    EXPECT_EQ(wrapped.frameSizes.value(0), -1000);
    EXPECT_TRUE(CallStackUsage::fromStackPointers({}).frameSizes.isEmpty());
    EXPECT_EQ(CallStackUsage::fromStackPointers({500}).frameSizes, QVector<int>{0});
}

TEST(DebugLocateDialog, ReadsRegisterTextsWithAutomaticBase)
{
    const struct {
        const char* text;
        quint32 value;
    } cases[] = {
        {"0x100", 256},     {"010", 8}, {"12", 12}, {"PC", 0},   {"", 0}, {" 0x20 ", 32}, {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"0x100000000", 0}, {"-1", 0},  {"09", 0},  {"0X1f", 31}};
    for (const auto& c : cases)
        EXPECT_EQ(DebugLocateDialog::registerValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

// A call graph the test describes: function address to name, frame size
// and callees.
class GraphObjectFile : public ObjectFileInterface {
public:
    struct Function {
        QString name;
        int frameSize;
        std::vector<uint32_t> callees;
    };
    unsigned codeSize() override { return 0; }
    unsigned dataSize() override { return 0; }
    unsigned constSize() override { return 0; }
    void rewindSymbols() override {}
    std::unique_ptr<SymbolInformation> nextSymbol() override { return nullptr; }
    std::unique_ptr<SymbolInformation> findSymbol(const QString&) override { return nullptr; }
    bool segments(std::vector<std::unique_ptr<SegmentInformation>>&) override { return false; }
    bool sections(std::vector<std::unique_ptr<SectionInformation>>&) override { return false; }
    Path path() override { return Path(); }
    void rewindCallGraph() override { m_next = 0; }
    std::unique_ptr<SymbolInformation> nextCallGraphRoot() override
    {
        return m_next < roots.size() ? symbol(roots[m_next++]) : nullptr;
    }
    bool callees(uint32_t address, std::vector<CallSite>& calls) override
    {
        ++calleeQueries;
        for (uint32_t callee : functions.value(address).callees)
            calls.emplace_back(address + 4, symbol(callee));
        return true;
    }
    std::unique_ptr<SymbolInformation> symbol(uint32_t address) const
    {
        const Function function = functions.value(address);
        return std::make_unique<SymbolInformation>(SymbolKindFunction, function.name, address, 4, QString(), QString(),
                                                   QString(), 0, false, function.frameSize);
    }

    QMap<uint32_t, Function> functions;
    std::vector<uint32_t> roots;
    int calleeQueries = 0;

private:
    size_t m_next = 0;
};

// name[/c]{total}(children) for a numbered row, name! for a cut row,
// name@ for a row that refers to another.
QString shape(const CallGraphNode& node)
{
    QString text = node.name();
    if (node.cycle)
        return text + QLatin1Char('!');
    if (node.numbered)
        text += QStringLiteral("{%1}").arg(node.total);
    if (node.reference)
        text += QLatin1Char('@');
    if (!node.children.empty()) {
        QStringList children;
        for (const auto& child : node.children)
            children << shape(*child);
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text;
}

QString shapes(const std::vector<std::unique_ptr<CallGraphNode>>& roots)
{
    QStringList texts;
    for (const auto& root : roots)
        texts << shape(*root);
    return texts.join(QLatin1Char(' '));
}

TEST(CallGraphBuilder, TotalsCyclesAndSharedCallees)
{
    const struct {
        const char* name;
        QMap<uint32_t, GraphObjectFile::Function> functions;
        std::vector<uint32_t> roots;
        const char* expected;
    } cases[] = {
        {"chain", {{1, {"A", 16, {2}}}, {2, {"B", 8, {3}}}, {3, {"C", 24, {}}}}, {1}, "A{48}(B{32}(C{24}))"},
        {"mutual recursion", {{1, {"A", 16, {2}}}, {2, {"B", 8, {1}}}}, {1}, "A{24}(B{8}(A!))"},
        {"self call", {{9, {"R", 4, {5}}}, {5, {"F", 12, {5}}}}, {9}, "R{16}(F{12}(F!))"},
        {"unknown frame size",
         {{1, {"A", -1, {2, 3}}}, {2, {"B", 8, {}}}, {3, {"C", 24, {}}}},
         {1},
         "A{24}(B{8},C{24})"},
        {"two roots share a callee",
         {{1, {"R1", 4, {3}}}, {2, {"R2", 8, {3}}}, {3, {"X", 16, {4}}}, {4, {"Y", 2, {}}}},
         {1, 2},
         "R1{22}(X{18}(Y{2})) R2{26}(X{18}@)"},
        {"leaf callee shared, no reference",
         {{1, {"A", 1, {3, 2}}}, {2, {"B", 2, {3}}}, {3, {"L", 5, {}}}},
         {1},
         "A{8}(L{5},B{7}(L{5}))"},
    };
    for (const auto& c : cases) {
        GraphObjectFile file;
        file.functions = c.functions;
        file.roots = c.roots;
        EXPECT_EQ(shapes(CallGraphBuilder::build(&file)), QString::fromLatin1(c.expected)) << c.name;
    }
}

// A function first reached through a cycle must still hand its whole
// subtree to later callers: the cut row stands for no walk.
TEST(CallGraphBuilder, CutRowIsNotEnteredForLaterCallers)
{
    // R calls A and Z; A calls B, which calls A back (cut) and W; Z calls A
    // again and must see A's whole walk (64), not the cut row's nothing.
    GraphObjectFile file;
    file.functions = {
        {1, {"R", 4, {2, 5}}}, {2, {"A", 16, {3}}}, {3, {"B", 8, {2, 6}}}, {5, {"Z", 2, {2}}}, {6, {"W", 40, {}}}};
    file.roots = {1};
    EXPECT_EQ(shapes(CallGraphBuilder::build(&file)), QStringLiteral("R{70}(A{64}(B{48}(A!,W{40})),Z{66}(A{64}@))"));

    // The cut function called from elsewhere first, then from the cycle: a
    // later caller of the cut function sees its full total, not 0.
    GraphObjectFile second;
    second.functions = {{1, {"R", 4, {2, 4}}}, {2, {"F", 10, {2}}}, {4, {"G", 1, {2}}}};
    second.roots = {1};
    EXPECT_EQ(shapes(CallGraphBuilder::build(&second)), QStringLiteral("R{15}(F{10}(F!),G{11}(F{10}@))"));
}

TEST(CallGraphBuilder, DepthLimitLeavesNameOnlyAndBoundsWork)
{
    GraphObjectFile file;
    const uint32_t length = 150;
    for (uint32_t i = 1; i <= length; ++i)
        file.functions.insert(
            i, {QStringLiteral("f%1").arg(i), 4, i < length ? std::vector<uint32_t>{i + 1} : std::vector<uint32_t>{}});
    file.roots = {1};
    const auto roots = CallGraphBuilder::build(&file);
    const CallGraphNode* node = roots.front().get();
    int depth = 0;
    while (!node->children.empty()) {
        node = node->children.front().get();
        ++depth;
    }
    // Rows at depth 0..100 are walked; the row at depth 101 shows its name
    // only, without numbers or children.
    EXPECT_EQ(depth, 101);
    EXPECT_FALSE(node->numbered);
    EXPECT_FALSE(node->expandable);
    EXPECT_EQ(roots.front()->total, 101u * 4);

    // A dense graph (every function calls every later one) is walked once
    // per function thanks to the table.
    GraphObjectFile dense;
    const uint32_t count = 60;
    for (uint32_t i = 1; i <= count; ++i) {
        std::vector<uint32_t> callees;
        for (uint32_t j = i + 1; j <= count; ++j)
            callees.push_back(j);
        dense.functions.insert(i, {QStringLiteral("d%1").arg(i), 1, callees});
    }
    dense.roots = {1};
    const auto denseRoots = CallGraphBuilder::build(&dense);
    EXPECT_EQ(denseRoots.front()->total, count);
    EXPECT_LE(dense.calleeQueries, int(count));
}

TEST(CombinePixmaps, FrontOverOpaqueBackPixels)
{
    QImage back(16, 16, QImage::Format_ARGB32);
    back.fill(qRgba(200, 0, 0, 255));
    back.setPixel(0, 0, qRgba(200, 0, 0, 100));
    QImage front(8, 8, QImage::Format_ARGB32);
    front.fill(qRgba(255, 255, 0, 255));
    front.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const QImage centred = combinePixmaps(QPixmap::fromImage(front), QPixmap::fromImage(back), 0).toImage();
    ASSERT_EQ(centred.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(centred.pixel(0, 0)), 0);               // half-transparent back pixel dropped
    EXPECT_EQ(centred.pixel(1, 1), qRgba(200, 0, 0, 255));   // back
    EXPECT_EQ(centred.pixel(4, 4), qRgba(200, 0, 0, 255));   // front's transparent corner
    EXPECT_EQ(centred.pixel(5, 5), qRgba(255, 255, 0, 255)); // front, centred at 4
    const QImage corner = combinePixmaps(QPixmap::fromImage(front), QPixmap::fromImage(back), 0x2 | 0x40).toImage();
    EXPECT_EQ(corner.pixel(15, 15), qRgba(255, 255, 0, 255));
    EXPECT_EQ(corner.pixel(7, 7), qRgba(200, 0, 0, 255));
}

} // namespace
