// The markup outlines without widgets: the XML tree against xmllint on a
// corpus register description, the device-tree reader against dtc and
// fdtget on a tree generated from a corpus SVD, the documentation-markup
// reader, and hostile input (deep nesting, huge documents, long lines).
#include "ProcessRun.h"
#include "ReadWithin.h"
#include "SanitizerOptions.h"
#include "SvdDeviceTree.h"

#include "base/XMLDocument.h"
#include "windows/search/core/OutlineTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace outlinetreetest {

// Outlines are built from XML, device-tree and documentation text and compared with what
// command-line tools print for the same input, or with hand-written rows for small inputs. For
// XML, the text is parsed into an XMLDocument whose root goes to appendXmlOutline, which hangs
// OutlineNode rows under a caller's empty root. For a device tree, DeviceTreeOutline must read its
// text first, and its firstElement then takes the place of the document root in the same call.
// DocMarkupOutline instead writes into the root given to its constructor, one line at a time. The
// caller's root is a container and not a row, so the walks and counts here leave it out.
const QString corpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR));

// The path must come without a leading slash, since one is added here.
QString svdPath(const char* relative)
{
    return corpus + QStringLiteral("/svd/") + QString::fromLatin1(relative);
}

// A file that does not open looks the same as an empty one. The callers catch that by asserting on
// the parse and on a minimum number of rows.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only standard output is returned. Without a status pointer a failed tool goes unreported here,
// and its empty output has to show up in the comparison that follows. A test that wants the error
// text calls runProcess itself.
QString run(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    const ProcessRun result = runProcess(process, program, arguments, 120000);
    if (status)
        *status = result.status;
    return QString::fromUtf8(result.out);
}

struct RowCounts {
    int elements = 0;
    int attributes = 0;
    int comments = 0;
    int texts = 0;
};

// The switch looks at children only, so the root passed in is not counted. The stack hands rows
// back in no useful order, which does not matter for sums.
RowCounts countRows(const OutlineNode& root)
{
    RowCounts counts;
    std::vector<const OutlineNode*> pending{&root};
    while (!pending.empty()) {
        const OutlineNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            pending.push_back(child.get());
            switch (child->kind) {
            case OutlineNode::Element:
                ++counts.elements;
                break;
            case OutlineNode::Attribute:
                ++counts.attributes;
                break;
            case OutlineNode::Comment:
                ++counts.comments;
                break;
            // Whatever is not an element, attribute or comment lands here, so the text count means
            // text rows only for outlines made from XML.
            default:
                ++counts.texts;
                break;
            }
        }
    }
    return counts;
}

// Looks at direct children only and keeps their order. An attribute row's name includes its value,
// as in a=1, so callers that want the bare name have to cut it.
QStringList childNames(const OutlineNode& node, int kind)
{
    QStringList names;
    for (const auto& child : node.children)
        if (child->kind == kind)
            names << child->name;
    return names;
}

// Runs the function on a thread with a small stack: a walk that recursed
// per nesting level would overflow it.
void onSmallStack(const std::function<void()>& function)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 512 KiB shared among 100,000 nested nodes is about 5 bytes per level, and among 1,000 levels
    // about 524 bytes, so recursion with a frame of ordinary size runs out quickly.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    // pthread_create takes a plain function pointer, so the lambda must capture nothing. The
    // function to run travels through the void pointer instead.
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    // The cast only drops const to fit the void pointer, and the thread body puts it back before
    // the call.
    ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&function)), 0);
    // Joining before the return keeps the function and the locals it captured by reference alive
    // while the thread uses them. It also means results written by the thread can be read
    // afterwards. An ASSERT inside the passed lambda leaves only that lambda, and the calling test
    // goes on.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Counts processor time of the whole process, threads included, so work done in onSmallStack is
// measured while waiting is not. Only the difference between two calls has a meaning.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

TEST(XmlOutline, RowsOfARegisterDescriptionMatchXmllint)
{
    QTemporaryDir directory;
    const QString xml = directory.filePath(QStringLiteral("STM32F407.xml"));
    ASSERT_TRUE(QFile::copy(svdPath("cmsis-svd-data/data/STMicro/STM32F407.svd"), xml));
    XMLDocument document(1);
    // The byte array is a temporary that dies at the end of this statement, yet the outline is
    // built from the document afterwards. The test therefore relies on the document not pointing
    // into the text it parsed.
    ASSERT_TRUE(document.parse(readAll(xml).constData())) << document.errorText();
    OutlineNode root;
    appendXmlOutline(&root, document.root(), false, false);
    const RowCounts counts = countRows(root);

    // xmllint ends the number with a line feed, hence the trim. Output that is not a number
    // becomes 0, which the minimum of 1,000 elements below keeps from passing as a match.
    const auto xpathCount = [&xml](const char* expression) {
        return run(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QString::fromLatin1(expression), xml})
            .trimmed()
            .toInt();
    };
    EXPECT_EQ(counts.elements, xpathCount("count(//*)"));
    // XPath does not count namespace declarations as attributes.
    EXPECT_EQ(counts.attributes, xpathCount("count(//@*)") + xpathCount("count(/*/namespace::*[name() != 'xml'])"));
    EXPECT_EQ(counts.comments, xpathCount("count(//comment())"));
    // normalize-space() turns a text of blanks into an empty string, which XPath treats as false.
    // Indentation between tags is thus not counted, and the outline must make no row for it.
    EXPECT_EQ(counts.texts, xpathCount("count(//text()[normalize-space()])"));
    // Guards against agreement by accident, such as an empty outline next to a tool that printed
    // nothing.
    ASSERT_GT(counts.elements, 1000);

    // xmllint prints the root's child elements one after the other.
    const QString children = run(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("/*/*"), xml});
    QStringList expected;
    QRegExp tag(QStringLiteral("<([A-Za-z_][\\w.-]*)[ >/]"));
    // Nesting depth relative to the printed children. For <a><b/></a><c/> the loop records a at
    // depth 0 and goes to 1, passes b without a change, returns to 0 at </a> and records c, which
    // gives a, c.
    int depth = 0;
    // The pattern wants a letter or underscore after the bracket, so comments and processing
    // instructions are skipped. The loop has no step of its own and moves on through the
    // assignment at its end.
    for (int at = 0; (at = children.indexOf(QRegExp(QStringLiteral("</?[A-Za-z_]")), at)) >= 0;) {
        const bool closing = children[at + 1] == QLatin1Char('/');
        const int end = children.indexOf(QLatin1Char('>'), at);
        const bool empty = children[end - 1] == QLatin1Char('/');
        // The depth is tested before this tag changes it, so a start tag at the outermost level
        // still sees 0.
        if (!closing && tag.indexIn(children, at) == at && depth == 0)
            expected << tag.cap(1);
        if (!closing && !empty)
            ++depth;
        else if (closing)
            --depth;
        // Resuming at the closing bracket is enough to make progress, because the next match has
        // to begin with an opening one.
        at = end;
    }
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(childNames(*root.children.front(), OutlineNode::Element), expected);
}

TEST(XmlOutline, ElementRowsSummariseAttributesAndTextAndOrderTheirChildren)
{
    XMLDocument document(1);
    ASSERT_TRUE(document.parse("<reg b=\"2\" a=\"1\">text</reg>"));
    OutlineNode root;
    appendXmlOutline(&root, document.root(), false, false);
    ASSERT_EQ(root.children.size(), 1u);
    const OutlineNode& reg = *root.children.front();
    EXPECT_EQ(reg.name, QStringLiteral("reg"));
    // The summary keeps the attributes in document order and with quotes, followed by the text.
    // The child rows below are sorted by name instead and carry no quotes, so b comes first here
    // and second there.
    EXPECT_EQ(reg.summary, QStringLiteral("b=\"2\" a=\"1\" text"));
    QStringList children;
    for (const auto& child : reg.children)
        children << child->name;
    EXPECT_EQ(children, QStringList({"a=1", "b=2", "text"}));
    EXPECT_EQ(reg.children[0]->kind, OutlineNode::Attribute);
    EXPECT_EQ(reg.children[2]->kind, OutlineNode::Text);
}

TEST(XmlOutline, SummariesStopGrowingCommentsAreCutTextsKeptWhole)
{
    const QByteArray sixty(60, 'x');
    const QByteArray long150(150, 'c');
    // The children of r are a, b, c, the comment and t, in that order, which gives the indexes 3
    // and 4 used below.
    const QByteArray text = "<r><a>" + sixty + "</a><b>" + sixty + "</b><c>never</c><!-- " + long150 +
                            "\n second line --><t>" + long150 + "\n" + long150 + "</t></r>";
    XMLDocument document(1);
    ASSERT_TRUE(document.parse(text.constData()));
    OutlineNode root;
    appendXmlOutline(&root, document.root(), false, false);
    const OutlineNode& r = *root.children.front();
    // The test comes before each node: the second run passes 100, the third
    // is never read.
    EXPECT_EQ(r.summary, QString::fromLatin1(sixty + " " + sixty));
    const OutlineNode& comment = *r.children[3];
    EXPECT_EQ(comment.kind, OutlineNode::Comment);
    // The comment starts with a space, yet the 100 characters kept are all c, so the leading blank
    // is removed before the cut.
    EXPECT_EQ(comment.name, QString::fromLatin1(long150.left(100)));
    const OutlineNode& t = *r.children[4]->children.front();
    // The text row is a child of t. Its 301 characters stay uncut, and the line feed between the
    // two halves becomes a single space.
    EXPECT_EQ(t.name, QString::fromLatin1(long150 + " " + long150));
}

// The elements of a document in pre-order, as their rows are made.
std::vector<const XMLElement*> elementsInOrder(const XMLNode* root)
{
    std::vector<const XMLElement*> elements;
    std::vector<const XMLNode*> pending{root};
    while (!pending.empty()) {
        const XMLNode* node = pending.back();
        pending.pop_back();
        // The sibling goes on the stack before the first child, so the child is taken first and
        // the order is that of the start tags. For <r><a><b/></a><c/></r> this gives r, a, b, c.
        // The test against root keeps the walk from leaving the subtree.
        if (node->nextSibling() && node != root)
            pending.push_back(node->nextSibling());
        if (auto* element = dynamic_cast<const XMLElement*>(node)) {
            elements.push_back(element);
            if (node->firstChild())
                pending.push_back(node->firstChild());
        }
    }
    return elements;
}

// Must visit rows in the same pre-order as elementsInOrder, because the caller pairs the two lists
// by index. Children are pushed from last to first so that the first one is popped next.
std::vector<const OutlineNode*> elementRowsInOrder(const OutlineNode& root)
{
    std::vector<const OutlineNode*> rows;
    std::vector<const OutlineNode*> pending{&root};
    while (!pending.empty()) {
        const OutlineNode* node = pending.back();
        pending.pop_back();
        if (node->kind == OutlineNode::Element && node != &root)
            rows.push_back(node);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.push_back(child->get());
    }
    return rows;
}

TEST(XmlOutline, SummariesGatheredInOneWalkEqualEachElementsOwn)
{
    // White space of every kind is folded: ASCII runs and Unicode spaces.
    {
        XMLDocument document(1);
        ASSERT_TRUE(document.parse(QStringLiteral("<r a=\"  x \t y \"> \u00a0Grüße\u2003 welt <!--c--><i>  more "
                                                  "</i></r>")
                                       .toUtf8()
                                       .constData()));
        OutlineNode root;
        appendXmlOutline(&root, document.root(), false, false);
        // An attribute value keeps one space at either end, while a text run loses its ends and is
        // joined to the next by one space. The comment between the runs adds nothing.
        EXPECT_EQ(root.children.front()->summary, QStringLiteral("a=\" x y \" Grüße welt more"));
    }
    // The outline reads the document once and hands each text to the
    // summaries still open around it; each must equal the element's own walk,
    // also where the row cap ends the outline inside open elements.
    QByteArray nested = "<root>";
    // Opens 300 elements inside one another. Every seventh holds a comment, and every fifth a
    // CDATA section plus a b element with nothing but white space, a no-break space included. With
    // the s elements added on the way out that makes 1 + 300 + 60 + 300 = 661 elements.
    for (int i = 0; i < 300; ++i)
        nested += "<e k=\"" + QByteArray::number(i) + "\"> t" + QByteArray::number(i) + (i % 7 ? " " : "<!-- c -->") +
                  (i % 5 ? "" : "<![CDATA[ cdata ]]><b>  \xc2\xa0</b>");
    // The innermost text is longer than 100 characters by itself, so it can fill a summary that is
    // still open at that depth.
    nested += QByteArray(150, 'x');
    // The s after an end tag belongs to the element around it, so the enclosing elements receive
    // more text after a nested one has closed. The zero to two blanks in between vary the white
    // space to be folded.
    for (int i = 0; i < 300; ++i)
        nested += "</e>" + QByteArray(i % 3, ' ') + "<s>" + QByteArray::number(i) + "</s>";
    nested += "</root>";
    const QByteArray documents[] = {readAll(svdPath("cmsis-svd-data/data/STMicro/STM32F407.svd")), nested};
    for (const QByteArray& text : documents) {
        XMLDocument document(1);
        ASSERT_TRUE(document.parse(text.constData())) << document.errorText();
        const std::vector<const XMLElement*> elements = elementsInOrder(document.root());
        // 37 and 1,000 rows both run out within the nested document: its 661 elements and 300
        // attributes already take 961 rows before the 600 and more texts.
        for (const size_t limit : {maximumOutlineRows, size_t(1000), size_t(37)}) {
            OutlineNode root;
            appendXmlOutline(&root, document.root(), false, false, limit);
            const std::vector<const OutlineNode*> rows = elementRowsInOrder(root);
            ASSERT_LE(rows.size(), elements.size());
            ASSERT_GT(rows.size(), 0u);
            // Under the default cap no element may be missing, so both documents have to fit below
            // it. Under the smaller caps a shorter list is expected.
            if (limit == maximumOutlineRows) {
                EXPECT_EQ(rows.size(), elements.size());
            }
            for (size_t i = 0; i < rows.size(); ++i) {
                // Index i names the same element in both lists because a capped outline is a
                // beginning of the full pre-order. outlineElementSummary gathers the text for one
                // element alone and serves as the reference, which must also hold for elements
                // whose later rows were cut off.
                ASSERT_EQ(rows[i]->summary, outlineElementSummary(elements[i]))
                    << "element " << i << " of " << elements.size() << ", row cap " << limit;
            }
        }
    }
}

TEST(XmlOutline, RegisterModeReadsNumbersAndTextStaysUtf8)
{
    XMLDocument document(1);
    const QByteArray text = QStringLiteral("<Processor name=\"CPU\" access=\"read-only\" size=\"0x20\" start=\"010\" "
                                           "address=\"4294967295\"><d>Температура 温度</d></Processor>")
                                .toUtf8();
    ASSERT_TRUE(document.parse(text.constData()));
    OutlineNode root;
    appendXmlOutline(&root, document.root(), true, false);
    const OutlineNode& processor = *root.children.front();
    EXPECT_EQ(processor.registerName, QStringLiteral("CPU"));
    EXPECT_EQ(processor.access, QStringLiteral("read-only"));
    EXPECT_EQ(processor.size, 32u);
    // A leading zero makes the number octal, so 010 is 8 and not 10.
    EXPECT_EQ(processor.start, 8u);
    // 4294967295 is the largest value of 32 bits, so reading it through a signed int would lose
    // it.
    EXPECT_EQ(processor.address, 0xFFFFFFFFu);
    // The d element follows the five attribute rows, so it is the last child, and its text is a
    // row below it.
    EXPECT_EQ(processor.children.back()->children.front()->name, QStringLiteral("Температура 温度"));
}

TEST(XmlOutline, DeepAndHugeDocumentsCostBoundedStackTimeAndMemory)
{
    // The reader refuses 100,000 levels; the deepest it accepts builds on a
    // small stack.
    const auto nested = [](int depth) {
        QByteArray text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    XMLDocument refused(1);
    EXPECT_FALSE(refused.parse(nested(100000).constData()));
    XMLDocument deep(1);
    ASSERT_TRUE(deep.parse(nested(1000).constData()));
    size_t rows = 0;
    // The document was parsed on the normal stack. Only the outline is built here, and since root
    // is local to the lambda its chain of 1,000 nodes is also freed on the small stack.
    onSmallStack([&] {
        OutlineNode root;
        rows = appendXmlOutline(&root, deep.root(), false, false);
        EXPECT_EQ(root.descendantCount(), 1000u);
    });
    EXPECT_EQ(rows, 1000u);

    // 50 MB of rows: the outline stops at its cap.
    QByteArray huge = "<r>";
    // 23 bytes that make three rows: the element, its attribute and its text. 50 MB hold about
    // 2.28 million of them, or some 6.8 million rows, and the cap has to lie below that for the
    // equalities to hold.
    const QByteArray row = "<i a=\"1\">some text</i>\n";
    while (huge.size() < 50 * 1024 * 1024)
        huge += row;
    huge += "</r>";
    const double start = cpuSeconds();
    XMLDocument document(1);
    ASSERT_TRUE(document.parse(huge.constData()));
    OutlineNode root;
    EXPECT_EQ(appendXmlOutline(&root, document.root(), false, false), maximumOutlineRows);
    EXPECT_EQ(root.descendantCount(), maximumOutlineRows);
    // The time covers the parse as well as the outline.
    EXPECT_LT(cpuSeconds() - start, 60.0);
}

TEST(DeviceTreeOutline, NodesAndPropertiesMatchFdtget)
{
    QTemporaryDir directory;
    const QString dts = directory.filePath(QStringLiteral("x.dts"));
    const QString dtb = directory.filePath(QStringLiteral("x.dtb"));
    const QString compiled = directory.filePath(QStringLiteral("x.dts_compiled"));
    {
        // The inner block closes the file, which flushes it before dtc reads it.
        QFile file(dts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(deviceTreeFromSvd(svdPath("cmsis-svd-data/data/STMicro/STM32F407.svd")));
    }
    int status = -1;
    QProcess dtc;
    // Called directly rather than through run, because a failure here should show dtc's error
    // output.
    const ProcessRun compile =
        runProcess(dtc, QStringLiteral("dtc"), {"-q", "-I", "dts", "-O", "dtb", "-o", dtb, dts}, 120000);
    ASSERT_EQ(compile.status, 0) << compile.err.toStdString();
    // Turning the blob back into source gives the reader dtc's own layout, while fdtget answers
    // from the same blob, so both sides describe one tree.
    run(QStringLiteral("dtc"), {"-q", "-I", "dtb", "-O", "dts", "-o", compiled, dtb}, &status);
    ASSERT_EQ(status, 0);

    DeviceTreeOutline reader;
    ASSERT_TRUE(reader.readFile(compiled));
    OutlineNode root;
    appendXmlOutline(&root, reader.firstElement(), false, true);
    ASSERT_EQ(root.children.size(), 1u);
    const OutlineNode& slash = *root.children.front();
    EXPECT_EQ(slash.name, QStringLiteral("/"));
    EXPECT_FALSE(slash.markup);

    const QStringList nodes = run(QStringLiteral("fdtget"), {"-l", dtb, "/"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(nodes.size(), 50);
    // Compared without sorting: node rows have to keep the order in which fdtget lists them.
    EXPECT_EQ(childNames(slash, OutlineNode::Element), nodes);

    // Cuts a row at its first equals sign, so model="corpus {svd}" gives model. A property without
    // a value has no such sign and passes through whole.
    const auto propertyNames = [](const OutlineNode& node) {
        QStringList names;
        for (const QString& row : childNames(node, OutlineNode::Attribute))
            names << row.section(QLatin1Char('='), 0, 0);
        return names;
    };
    // fdtget prints properties in the blob's order while attribute rows are sorted by name, so the
    // expected list is sorted before the comparison.
    QStringList slashProperties = run(QStringLiteral("fdtget"), {"-p", dtb, "/"}).split('\n', Qt::SkipEmptyParts);
    slashProperties.sort();
    EXPECT_EQ(propertyNames(slash), slashProperties);
    EXPECT_TRUE(childNames(slash, OutlineNode::Attribute).contains(QStringLiteral("model=\"corpus {svd}\"")));
    for (const auto& peripheral : slash.children) {
        if (peripheral->kind != OutlineNode::Element)
            continue;
        QStringList expected =
            run(QStringLiteral("fdtget"), {"-p", dtb, "/" + peripheral->name}).split('\n', Qt::SkipEmptyParts);
        expected.sort();
        ASSERT_EQ(propertyNames(*peripheral), expected) << peripheral->name.toStdString();
        const QStringList registers =
            run(QStringLiteral("fdtget"), {"-l", dtb, "/" + peripheral->name}).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(childNames(*peripheral, OutlineNode::Element), registers) << peripheral->name.toStdString();
    }
}

TEST(DeviceTreeOutline, QuotedBracesSeveralTopLevelNodesAndBadLines)
{
    // topLevel lists the rows directly under the root, firstAttributes the attributes of the first
    // of them only. A property outside a node and surplus closing braces leave no trace, and a
    // node still open when the text ends is kept with what it has.
    struct Case {
        const char* name;
        QByteArray text;
        QStringList topLevel;
        QStringList firstAttributes;
    } cases[] = {
        {"braces in a quoted value",
         "/ {\n\tmodel = \"a { b } c\";\n\tx = <1>;\n};\n",
         {"/"},
         {"model=\"a { b } c\"", "x=<1>"}},
        {"second top-level node", "/ {\n\ta = <1>;\n};\n&label {\n\tb = <2>;\n};\n", {"/", "&label"}, {"a=<1>"}},
        {"property before any node", "p = <1>;\n/dts-v1/;\n/ {\n};\n", {"/"}, {}},
        {"unbalanced closing braces", "};\n}\n/ {\n\ta = \"x\";\n};\n};\n", {"/"}, {"a=\"x\""}},
        {"value without semicolon", "n {\n\tv =   text to the end\n", {"n"}, {"v=text to the end"}},
    };
    for (const Case& c : cases) {
        DeviceTreeOutline reader;
        reader.readText(c.text);
        OutlineNode root;
        appendXmlOutline(&root, reader.firstElement(), false, true);
        QStringList names;
        // Takes rows of whatever kind, unlike childNames, so a stray property that ended up at the
        // top would make the lists differ.
        for (const auto& child : root.children)
            names << child->name;
        EXPECT_EQ(names, c.topLevel) << c.name;
        // The comparison above does not end the test when it fails, and front() on an empty list
        // would be undefined.
        if (!root.children.empty()) {
            EXPECT_EQ(childNames(*root.children.front(), OutlineNode::Attribute), c.firstAttributes) << c.name;
        }
    }
}

// A file with a 200 MB line (sparse, so it costs no disk) is read in pieces:
// the line is cut and the lines after it keep their indexes.
TEST(DeviceTreeOutline, HugeLineInAFileIsCut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.dts_compiled"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/ {\n\tbig = \"");
        // Seeking past the end leaves a hole that reads as zero bytes, so the value of big spans
        // almost 200 MB before its closing quote.
        ASSERT_TRUE(file.seek(200 * 1024 * 1024));
        file.write("\";\n\tnext = <1>;\n\tchild {\n\t};\n};\n");
    }
    // ru_maxrss is the highest memory use of the process so far, so the difference shows how far
    // reading pushed it up. The limit of 64 MB is well below the length of the line and fails a
    // reader that holds it whole.
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    DeviceTreeOutline reader;
    ASSERT_TRUE(reader.readFile(path));
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is in kilobytes.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
    OutlineNode root;
    appendXmlOutline(&root, reader.firstElement(), false, true);
    ASSERT_EQ(root.children.size(), 1u);
    const OutlineNode& slash = *root.children.front();
    const QStringList attributes = childNames(slash, OutlineNode::Attribute);
    ASSERT_EQ(attributes.size(), 2);
    EXPECT_TRUE(attributes[0].startsWith(QStringLiteral("big=\"")));
    EXPECT_LE(attributes[0].size(), DeviceTreeOutline::maximumLineBytes);
    EXPECT_EQ(attributes[1], QStringLiteral("next=<1>"));
    // The node after the long line keeps its own index.
    EXPECT_EQ(slash.children.back()->name, QStringLiteral("child"));
    EXPECT_EQ(slash.children.back()->line, 3);
}

// The outlined document's path may name a FIFO or a device by the time it
// is read: neither opens, rather than waiting for a writer or reading
// /dev/zero without end.
TEST(DeviceTreeOutline, FifoAndDeviceAreNotRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("board.dts"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        const std::optional<bool> read = readWithin(
            [path] {
                DeviceTreeOutline reader;
                return reader.readFile(path);
            },
            fifo, std::chrono::seconds(20));
        if (!read) {
            // No value means the read did not finish in time. There is nothing to dereference
            // then, so the loop goes on to the next path.
            ADD_FAILURE() << path.toStdString() << " was waited on";
            continue;
        }
        EXPECT_FALSE(*read) << path.toStdString();
    }
}

TEST(DeviceTreeOutline, LongLinesAndDeepNestingStayBounded)
{
    QByteArray text = "/ {\n\tbig = \"" + QByteArray(100000, 'x') + "\";\n\tnext = <1>;\n";
    for (int i = 0; i < 100000; ++i)
        text += "n {\n";
    // Placed in the innermost of the 100,000 nodes, beyond the depth limit, so it must not turn up
    // in the top node.
    text += "deep = <2>;\n";
    for (int i = 0; i < 100000; ++i)
        text += "};\n";
    // Belongs to the top node again. It is attributed correctly only if the end of a node that was
    // left out is still matched with its beginning.
    text += "after = <3>;\n};\n";
    const double start = cpuSeconds();
    onSmallStack([&] {
        DeviceTreeOutline reader;
        reader.readText(text);
        OutlineNode root;
        appendXmlOutline(&root, reader.firstElement(), false, true);
        const OutlineNode& slash = *root.children.front();
        const QStringList attributes = childNames(slash, OutlineNode::Attribute);
        ASSERT_EQ(attributes.size(), 3);
        EXPECT_EQ(attributes[0], QStringLiteral("after=<3>"));
        // 4 characters for big= plus 100,000 x and two quotes: a line of this length is kept
        // whole.
        EXPECT_EQ(attributes[1].size(), 4 + 100002);
        EXPECT_EQ(attributes[2], QStringLiteral("next=<1>"));
        // The line after the long one keeps its own index.
        EXPECT_EQ(slash.children.back()->line, 3);
        // Nodes beyond the depth limit are left out.
        EXPECT_EQ(root.descendantCount(), size_t(DeviceTreeOutline::maximumDepth + 3));
    });
    EXPECT_LT(cpuSeconds() - start, 30.0);
}

TEST(DocMarkupOutline, ChaptersSectionsAndTasks)
{
    const QStringList lines = {
        "\\section before any chapter", // 0
        "\\split",                      // 1
        "\\title Getting Started",      // 2
        "\\section Install",            // 3
        "\\contents up",                // 4: empty stack, ignored
        "\\task Run it",                // 5
        "\\contents down",              // 6
        "\\split",                      // 7
        "\\title Details",              // 8
        "\\subsection Inner",           // 9
        "\\contents up",                // 10
        "\\subsection Back out",        // 11
        "\\split",                      // 12
        "plain text",                   // 13
    };
    OutlineNode root;
    DocMarkupOutline reader(&root);
    // The reader receives no line numbers and counts the calls itself, so lines without a
    // directive have to be passed too.
    for (const QString& line : lines)
        reader.readLine(line);
    ASSERT_EQ(root.children.size(), 2u);
    const OutlineNode& first = *root.children[0];
    EXPECT_EQ(first.kind, OutlineNode::Chapter);
    EXPECT_EQ(first.name, QStringLiteral("Getting Started"));
    EXPECT_EQ(first.line, 2);
    QStringList rows;
    for (const auto& child : first.children)
        rows << QStringLiteral("%1:%2:%3").arg(child->kind).arg(child->line).arg(child->name);
    // The rows read kind, line, name. After \contents down the next \split opens Details inside
    // the first chapter, and Inner goes below Details. \contents up returns to the first chapter,
    // so Back out is its child again.
    EXPECT_EQ(rows, QStringList({"3:3:Install", "0:5:Run it", "4:8:Details", "2:11:Back out"}));
    EXPECT_EQ(first.children[2]->children.front()->name, QStringLiteral("Inner"));
    EXPECT_EQ(root.children[1]->line, 13);
    EXPECT_TRUE(root.children[1]->name.isEmpty());
}

TEST(DocMarkupOutline, DirectivesOnlyAndDeepStacksStayBounded)
{
    OutlineNode root;
    onSmallStack([&] {
        DocMarkupOutline reader(&root);
        // A \split followed by \contents down goes one level further in each time, so the reader's
        // stack grows to 100,000 entries.
        for (int i = 0; i < 100000; ++i) {
            reader.readLine(QStringLiteral("\\split"));
            reader.readLine(QStringLiteral("\\contents down"));
        }
        // Directives without an argument. \section, \subsection and \task still make a row each,
        // which are the 3 added below, while the other lines make none.
        for (const char* line : {"\\title", "\\section", "\\subsection", "\\task", "\\contents up", "\\"})
            reader.readLine(QString::fromLatin1(line));
    });
    EXPECT_EQ(root.descendantCount(), 100000u + 3);
}

} // namespace outlinetreetest
