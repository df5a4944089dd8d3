// The register and bit-field rows, the bit-field list view and the
// registers window's rows on the real main window over a scripted register
// file; CMSDK_CM3.svd with the core peripherals through SVDFile gives the
// descriptions of SCB, and xmllint counts the data sheet's registers.

#include "FakeTraceSource.h"
#include "MainWindowTestSupport.h"

#include "app/mainwindow/StartUp.h"
#include "base/XMLElement.h"
#include "gui/widgets/RezovoListBox.h"
#include "toolchains/CorePeripherals.h"
#include "toolchains/SVDFile.h"
#include "windows/debug/registers/BitFieldListView.h"
#include "windows/debug/registers/DatasheetPane.h"
#include "windows/debug/registers/RegistersWindowRows.h"
#include "windows/outline/XMLOutlineListViewItem.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QToolButton>

#include <climits>
#include <cstring>
#include <functional>
#include <random>

using windowtest::MainWindowTest;

namespace {

// The pane with its painting at hand.
class ProbedPane : public DatasheetPane {
public:
    using DatasheetPane::DatasheetPane;
    using DatasheetPane::drawContents;
};

QString svdFile()
{
    return QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/ARM_SAMPLE/CMSDK_CM3.svd");
}

// Puts a registers list view with one group, "Core", on a window whose debugger is a scripted
// register map. Tests set regs().registers, refresh rows and look at what was read, written and
// shown. The view has no parent, so the fixture owns it and deletes it.
class RegisterRowsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Has to come before makeWindow(), because the cast to FakeTraceWindow below depends on
        // this factory.
        StartUp::setWindowFactory([] { return new FakeTraceWindow; });
        makeWindow(false);
        target = static_cast<FakeTraceWindow*>(window.get());
        view = new RegistersWindowListView(nullptr);
        group = view->groupItem(QStringLiteral("Core"));
    }
    void TearDown() override
    {
        // The view goes first, while the window and its register source still exist.
        delete view;
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    FakeTraceSource& regs() { return target->source; }
    // Adds a register named after its id in hex, such as "R100" for 0x100. The array of
    // descriptions lives only for this call, while the strings and choices it points to belong to
    // the caller.
    RegistersWindowListViewItem* registerRow(quint32 id, int size, int access,
                                             std::vector<BitFieldListView::FieldDescription> fields = {})
    {
        return static_cast<RegistersWindowListViewItem*>(view->addRegister(
            group, int(id), QStringLiteral("R%1").arg(id, 0, 16), access, size, int(fields.size()), fields.data()));
    }
    // Walks to the child at the given index. Null means either too few children or a row of
    // another class, so a null check also tests which kind of row a field was given.
    template <typename T> T* field(Q3ListViewItem* reg, int index)
    {
        Q3ListViewItem* row = reg->firstChild();
        for (int i = 0; i < index && row; ++i)
            row = row->nextSibling();
        return dynamic_cast<T*>(row);
    }

    FakeTraceWindow* target = nullptr;
    RegistersWindowListView* view = nullptr;
    RegisterGroupListItem* group = nullptr;
};

// Returns a word instead of a bool so that a failed comparison prints the colours. A brush other
// than plain red counts as grey.
const char* isRed(Q3ListViewItem* row)
{
    return static_cast<RezovoListViewItem*>(row)->columnBrush(1) == QColor(Qt::red) ? "red" : "grey";
}

} // namespace

TEST_F(RegisterRowsTest, FieldsShowTheirBitsAndWriteOnlyThem)
{
    struct Case {
        const char* what;
        int low, width;
        quint32 value;
        const char* shown;
    };
    // For the nibble, 0x12345678 shifted right by 4 and masked with 0xF is 7. The field at bit 28
    // with width 8 keeps only bits 28 to 31, giving 0xF, yet prints two digits because its
    // declared width is 8. At bit 40 no bits are left, so the value is 0.
    const Case cases[] = {
        {"nibble at bit 4", 4, 4, 0x12345678, "0x7"},
        {"whole register", 0, 32, 0x12345678, "0x12345678"},
        {"top byte", 24, 8, 0xA5000000, "0xA5"},
        // A field reaching past bit 31 is cut at bit 31.
        {"past bit 31", 28, 8, 0xF0000000, "0x0F"},
        {"low bit beyond the register", 40, 4, 0xFFFFFFFF, "0x0"},
    };
    for (const Case& c : cases) {
        regs().registers[0x100] = c.value;
        // The order is name, description, low bit, width, low bit and width of a second part,
        // number of choices, choices.
        const BitFieldListView::FieldDescription fields[] = {{"F", nullptr, c.low, c.width, 0, 0, 0, nullptr}};
        auto* reg = registerRow(0x100, 4, 0, {fields[0]});
        reg->refresh(false);
        auto* f = field<RegistersWindowBitFieldListItem>(reg, 0);
        ASSERT_NE(f, nullptr) << c.what;
        // The qualified call reaches the base class's text even where the row's own class
        // overrides it.
        EXPECT_EQ(f->BitFieldListItem::valueText(), QString::fromLatin1(c.shown)) << c.what;
        // The next case adds a register with the same id, so this row is removed first.
        delete reg;
    }

    // Writing 0xF into bits 4..7 changes only those bits.
    regs().registers[0x100] = 0x12345678;
    const BitFieldListView::FieldDescription nibble = {"N", "nibble", 4, 4, 0, 0, 0, nullptr};
    auto* reg = registerRow(0x100, 4, 0, {nibble});
    reg->refresh(false);
    auto* f = field<BitFieldListItem>(reg, 0);
    EXPECT_EQ(f->description(), QStringLiteral("nibble"));
    // This field is created after the register was read and has had no refresh of its own, so it
    // shows 0. The temporary leaves the register's children again at the end of the statement.
    EXPECT_EQ(BitFieldListItem(reg, nullptr, 4, 4, QStringLiteral("plain"), 0).valueText(), QStringLiteral("0x0"));
    f->writeFieldValue(0xF);
    // 0x12345678 with bits 4 to 7 cleared is 0x12345608, and 0xF shifted left by 4 adds 0xF0. The
    // register's own row shows the new value without another refresh.
    EXPECT_EQ(regs().registers[0x100], 0x123456F8u);
    EXPECT_EQ(reg->text(1), QStringLiteral("0x123456f8"));

    // First reading grey, a change red, an unchanged reading grey again.
    regs().registers[0x200] = 1;
    auto* colours = registerRow(0x200, 4, 0);
    std::vector<std::string> seen;
    // Refreshes once for each value: 1 is the first reading, 2 differs from it, and the second 2
    // equals the reading before.
    for (quint64 v : {1, 2, 2}) {
        regs().registers[0x200] = v;
        colours->refresh(false);
        seen.push_back(isRed(colours));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"grey", "red", "grey"}));

    // A failed read leaves the row as it was.
    regs().registers.remove(0x200);
    // Refreshing with force does not help either: the id is gone from the map, so the row keeps
    // the 2 it read last.
    colours->refresh(true);
    EXPECT_EQ(colours->value(), 2u);
}

TEST_F(RegisterRowsTest, AccessDecidesWhatIsReadAndWritten)
{
    // Gives each register a different value, 0x10 to 0x40, under ids 1 to 4.
    for (quint32 id : {1u, 2u, 3u, 4u})
        regs().registers[id] = 0x10 * id;
    auto* readWrite = registerRow(1, 4, BitFieldListViewItemBase::ReadWrite);
    auto* readOnly = registerRow(2, 4, BitFieldListViewItemBase::ReadOnly);
    auto* writeOnly = registerRow(3, 4, BitFieldListViewItemBase::WriteOnly);
    auto* sensitive = registerRow(4, 4, BitFieldListViewItemBase::ReadSensitive);
    // Refreshing twice shows that readable registers are read again on each refresh, while the
    // write-only and the read-sensitive one are left out both times.
    view->refreshAll();
    view->refreshAll();
    EXPECT_EQ(regs().reads.value(1), 2);
    EXPECT_EQ(regs().reads.value(2), 2);
    EXPECT_EQ(regs().reads.value(3), 0);
    EXPECT_EQ(regs().reads.value(4), 0);

    // A write-only register shows what was written; forced, it is read.
    writeOnly->writeFieldValue(0x77);
    // Still no read: the value shown below comes from the write itself and not from reading the
    // register back.
    EXPECT_EQ(regs().reads.value(3), 0);
    EXPECT_EQ(writeOnly->value(), 0x77u);
    // Passing true overrides the access check that made refreshAll() skip this row.
    writeOnly->refresh(true);
    EXPECT_EQ(regs().reads.value(3), 1);

    // A read-only register is not editable and a write request only reads.
    EXPECT_FALSE(readOnly->renameEnabled(1));
    EXPECT_TRUE(readWrite->renameEnabled(1));
    readOnly->writeFieldValue(0x99);
    EXPECT_TRUE(std::none_of(regs().writes.begin(), regs().writes.end(), [](auto& w) { return w.first == 2; }));
    // Two reads come from the refreshAll() calls and the third from the refused write.
    EXPECT_EQ(regs().reads.value(2), 3);

    // Typed text goes through the row's own parser.
    emit view->itemRenamed(readWrite, 1, QStringLiteral("0x1F"));
    EXPECT_EQ(regs().registers[1], 0x1Fu);

    EXPECT_EQ(sensitive->accessText(), QStringLiteral("None"));
    EXPECT_EQ(sensitive->badgeText(0, 0), QStringLiteral("Read-Sensitive"));
    EXPECT_EQ(readWrite->badgeText(0, 0), QString());

    // A size of 0 reads with the debugger's default register size.
    auto* defaultSize = registerRow(5, 0, 0);
    regs().registers[5] = 5;
    defaultSize->refresh(false);
    // The row does not pass its size of 0 on to the read; the request arrives with 4 bytes.
    EXPECT_EQ(regs().lastReadSize, 4);
}

TEST_F(RegisterRowsTest, NamedValuesAreChosenFromAList)
{
    view->resize(400, 300);
    view->show();
    // Puts 1 into bits 2 and 3, the Speed field, and leaves Enable at bit 0 clear.
    regs().registers[0x10] = 1u << 2;
    // Static because the rows live until TearDown deletes the view, after this function has
    // returned, and the descriptions refer to these arrays by pointer.
    static const BitFieldControllerListItem::Choice speeds[] = {{"Off", 0}, {"Slow", 1}, {"Fast", 3}};
    static const BitFieldControllerListItem::Choice twos[] = {{"A", 2}, {"B", 2}};
    // Speed brings its own choices. Enable has none but is one bit wide, and gets False and True
    // by itself, so both turn into rows with a list.
    const BitFieldListView::FieldDescription fields[] = {
        {"Speed", nullptr, 2, 2, 0, 0, 3, speeds},
        {"Enable", nullptr, 0, 1, 0, 0, 0, nullptr},
        {"Mode", nullptr, 4, 2, 0, 0, 0, nullptr},
        {"Dup", nullptr, 8, 2, 0, 0, 2, twos},
    };
    auto* reg = registerRow(0x10, 4, 0, {fields[0], fields[1], fields[2], fields[3]});
    reg->setOpen(true);
    reg->refresh(false);
    auto* speed = field<BitFieldControllerListItem>(reg, 0);
    auto* enable = field<BitFieldControllerListItem>(reg, 1);
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->choiceNames(), (QStringList{"False", "True"}));
    EXPECT_NE(field<BitFieldListItem>(reg, 2), nullptr);
    EXPECT_EQ(speed->text(1), QStringLiteral("1"));
    // The value's name is the value column's tip, for index 0 only.
    EXPECT_EQ(speed->tipText(1, 0), QStringLiteral("Slow"));
    EXPECT_EQ(speed->tipText(1, 1), QString());
    EXPECT_EQ(speed->tipText(0, 0), QString());
    EXPECT_EQ(enable->tipText(1, 0), QStringLiteral("False"));

    // The tool tip names the value; the list opens on it; choosing Fast
    // writes 3 into the field's bits.
    view->setCurrentItem(speed);
    // Checked after the row was made current and before the list is opened.
    ASSERT_NE(speed->editButton(), nullptr);
    speed->editProperty();
    RezovoListBox* box = speed->choiceList();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("Slow"));
    // The list index and the value differ here: entry 2 is Fast, whose value is 3. setValue() has
    // to write the choice's value and not its index.
    box->setCurrentItem(2);
    speed->setValue();
    // 3 shifted to bit 2 gives 0xC. Setting the value also closes the list, as the last check of
    // this group shows.
    EXPECT_EQ(regs().registers[0x10], 3u << 2);
    EXPECT_EQ(speed->text(1), QStringLiteral("3"));
    EXPECT_EQ(speed->tipText(1, 0), QStringLiteral("Fast"));
    EXPECT_EQ(speed->choiceList(), nullptr);

    // With two names for one value the list opens on the last.
    auto* dup = field<BitFieldControllerListItem>(reg, 3);
    // Puts 2 into Dup at bit 8 and 2 into Speed at bit 2. Speed's choices are 0, 1 and 3, so its
    // value has no name now.
    regs().registers[0x10] = (2u << 8) | (2u << 2);
    reg->refresh(false);
    // The tip names the first of them; a value without a name has none.
    EXPECT_EQ(dup->tipText(1, 0), QStringLiteral("A"));
    EXPECT_EQ(speed->tipText(1, 0), QString());
    view->setCurrentItem(dup);
    dup->editProperty();
    ASSERT_NE(dup->choiceList(), nullptr);
    EXPECT_EQ(dup->choiceList()->currentText(), QStringLiteral("B"));
    // Cancelling drops the list just as choosing does, so no list is left open on the row.
    dup->cancelChoice();
    EXPECT_EQ(dup->choiceList(), nullptr);

    // Group look-up stops at the first top-level row that is no group.
    EXPECT_EQ(view->groupItem(QStringLiteral("Core")), group);
    // The plain row becomes the last top-level row, so a group added after it lies beyond the
    // point where the look-up stops. That is why asking for "Later" twice gives two different
    // rows.
    new RezovoListViewItem(view, lastTopLevelItem(view), QStringLiteral("plain"));
    RegisterGroupListItem* later = view->groupItem(QStringLiteral("Later"));
    EXPECT_NE(view->groupItem(QStringLiteral("Later")), later);
}

TEST_F(RegisterRowsTest, RadixTextsAndFloatingPointEntry)
{
    regs().registers[7] = 0xFFFFFFFE;
    auto* reg = registerRow(7, 4, 0);
    reg->refresh(false);
    struct Case {
        int radix;
        const char* text;
    };
    // Radix 10 is signed, so 0xFFFFFFFE reads as -2. Radix 11 is not base 11 but unsigned decimal,
    // giving 4294967294.
    for (const Case& c : {Case{16, "0xfffffffe"}, Case{10, "-2"}, Case{11, "4294967294"},
                          Case{2, "0b11111111111111111111111111111110"}}) {
        reg->setRadix(c.radix);
        EXPECT_EQ(reg->text(1), QString::fromLatin1(c.text)) << c.radix;
    }
    // A never-read register stays empty; a never-read field shows 0.
    auto* unread = registerRow(8, 4, 0, {{"F", nullptr, 0, 4, 0, 0, 0, nullptr}});
    // Choosing a radix must not make a number appear for a register without a reading.
    unread->setRadix(10);
    EXPECT_EQ(unread->text(1), QString());
    auto* f = field<RegistersWindowBitFieldListItem>(unread, 0);
    f->setRadix(10);
    EXPECT_EQ(f->text(1), QStringLiteral("0"));

    // Eight bytes wide, to hold a double. Only the parser is used, so register 9 needs no value in
    // the map.
    auto* fp = registerRow(9, 8, 0);
    fp->setFloatingPoint(true);
    fp->setRadix(10);
    const quint64 pattern = fp->parseValue(QStringLiteral("1.5"));
    // parseValue() returns the bits of the number; memcpy turns them back into a double without
    // breaking the aliasing rules.
    double d;
    std::memcpy(&d, &pattern, sizeof d);
    EXPECT_EQ(d, 1.5);
}

namespace {

// A missing attribute gives "", which strcmp accepts and strtol reads as 0, so callers need no
// null checks.
const char* attributeOf(const XMLElement* element, const char* name)
{
    const char* value = element->attribute(name);
    return value ? value : "";
}

// Searches direct children only and skips nodes that are not elements. A null parent gives null,
// so a failed look-up can be passed on to the next.
const XMLElement* childNamed(const XMLNode* parent, const char* tag, const char* name)
{
    for (const XMLNode* node = parent ? parent->firstChild() : nullptr; node; node = node->nextSibling()) {
        auto* element = dynamic_cast<const XMLElement*>(node);
        if (element && std::strcmp(element->name(), tag) == 0 && std::strcmp(attributeOf(element, "name"), name) == 0)
            return element;
    }
    return nullptr;
}

// The outline items of an element tree, as the outline window makes them.
void addOutline(const XMLNode* node, Q3ListViewItem* parent, Q3ListView* list)
{
    // The previous sibling. Each new item is inserted after it, which keeps the document's order;
    // without it a Q3ListView item goes in front of its siblings.
    Q3ListViewItem* after = nullptr;
    for (; node; node = node->nextSibling()) {
        auto* element = dynamic_cast<const XMLElement*>(node);
        if (!element)
            continue;
        const QString name = QString::fromLatin1(element->name());
        // A null parent marks the top level, where the item hangs on the list itself. In the
        // recursive call the parent is set, so the list is merely passed along.
        auto* item = parent ? new XMLOutlineListViewItem(parent, after, name, XMLOutlineListViewItem::Element)
                            : new XMLOutlineListViewItem(list, after, name, XMLOutlineListViewItem::Element);
        for (const XMLAttribute& a : element->attributes())
            item->setAttribute(QString::fromLatin1(a.name), QString::fromUtf8(a.value));
        addOutline(element->firstChild(), item, list);
        after = item;
    }
}

} // namespace

TEST_F(RegisterRowsTest, CoreRegistersOfTheSvdBecomeRows)
{
    SVDFile svd;
    ASSERT_TRUE(svd.readFile(svdFile(), 0, nullptr));
    // Adds the processor's own register groups to those of the file, and the document then holds
    // SCB, which is looked up next.
    addCorePeripherals(&svd);
    const XMLElement* scb = childNamed(svd.root(), "RegisterGroup", "SCB");
    ASSERT_NE(scb, nullptr);
    const XMLElement* cpuid = childNamed(scb, "Register", "CPUID");
    ASSERT_NE(cpuid, nullptr);
    // Owns the field names, because a description keeps just a character pointer.
    std::vector<QByteArray> names;
    std::vector<BitFieldListView::FieldDescription> fields;
    for (const XMLNode* node = cpuid->firstChild(); node; node = node->nextSibling())
        if (auto* f = dynamic_cast<const XMLElement*>(node))
            names.push_back(attributeOf(f, "name"));
    // Both loops visit the same elements in the same order, so i pairs each field with its name.
    int i = 0;
    for (const XMLNode* node = cpuid->firstChild(); node; node = node->nextSibling())
        if (auto* f = dynamic_cast<const XMLElement*>(node))
            fields.push_back({names[size_t(i++)].constData(), nullptr,
                              int(std::strtol(attributeOf(f, "start"), nullptr, 0)),
                              int(std::strtol(attributeOf(f, "size"), nullptr, 0)), 0, 0, 0, nullptr});
    // What qemu's mps2-an385 reads at 0xE000ED00.
    regs().registers[0xE000ED00] = 0x410FC231;
    auto* reg = registerRow(0xE000ED00, 4, BitFieldListViewItemBase::ReadOnly, fields);
    reg->refresh(false);
    QMap<QString, QString> shown;
    for (Q3ListViewItem* row = reg->firstChild(); row; row = row->nextSibling())
        shown.insert(row->text(0), row->text(1));
    // In 0x410FC231, bits 31 to 24 are 0x41, bits 15 to 4 are 0xC23 and bits 3 to 0 are 1.
    EXPECT_EQ(shown.value("IMPLEMENTER"), QStringLiteral("0x41"));
    EXPECT_EQ(shown.value("PARTNO"), QStringLiteral("0xc23"));
    EXPECT_EQ(shown.value("REVISION"), QStringLiteral("0x1"));

    // The data sheet: one entry per Register element, in document order.
    Q3ListView outline;
    // The pane takes outline items rather than XML nodes, so the tree is copied first.
    addOutline(svd.root(), nullptr, &outline);
    DatasheetPane pane(nullptr);
    pane.resize(1000, 600);
    auto* root = dynamic_cast<XMLOutlineListViewItem*>(outline.firstChild());
    pane.setContents(root);
    std::vector<QString> expected;
    // A std::function because the lambda calls itself. It does not descend into a Register, so the
    // names come out in document order, ready to be compared with the pane's titles.
    std::function<void(const XMLNode*)> collect = [&](const XMLNode* node) {
        for (; node; node = node->nextSibling())
            if (auto* e = dynamic_cast<const XMLElement*>(node)) {
                if (std::strcmp(e->name(), "Register") == 0)
                    expected.push_back(QString::fromUtf8(attributeOf(e, "name")));
                else
                    collect(e->firstChild());
            }
    };
    collect(svd.root());
    std::vector<QString> titles;
    for (const DatasheetRegister& r : pane.registerEntries())
        titles.push_back(r.title);
    EXPECT_EQ(titles, expected);

    // xmllint counts the file's own registers; the core groups come on top.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--xpath"), QStringLiteral("count(//register)"), svdFile()});
    // If xmllint cannot be run or fails, this extra check is left out and the test goes on.
    if (xmllint.waitForFinished(30000) && xmllint.exitCode() == 0) {
        const int fileRegisters = QString::fromLatin1(xmllint.readAllStandardOutput()).trimmed().toInt();
        EXPECT_GE(int(titles.size()), fileRegisters);
        EXPECT_GT(fileRegisters, 0);
    }

    // Grabbing the viewport makes the pane paint its contents.
    const QImage shot = pane.viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Home and End go to the first and last register; Left does nothing.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    // sendEvent() returns after the key has been handled, so the scroll bar can be checked at
    // once.
    QApplication::sendEvent(&pane, &end);
    EXPECT_EQ(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&pane, &left);
    // Left is tried at the far end, where a jump to the start would show.
    EXPECT_EQ(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(&pane, &home);
    EXPECT_EQ(pane.verticalScrollBar()->value(), 0);
}

TEST_F(RegisterRowsTest, DatasheetLaysOutBitBoxes)
{
    Q3ListView outline;
    auto* root = new XMLOutlineListViewItem(&outline, nullptr, QStringLiteral("Root"), XMLOutlineListViewItem::Element);
    // Size is in bytes. Each field is a name, its first bit and its width in bits.
    struct Reg {
        const char* name;
        int size;
        const char* access;
        std::vector<std::tuple<const char*, int, int>> fields;
    };
    const QString longName = QStringLiteral("AVeryLongFieldNameThatCannotFit");
    // Holds the bytes that the BYTE entry below points to, so it has to outlive the list.
    const QByteArray longLatin = longName.toLatin1();
    // ZERO has no size and a field running past bit 31. HOSTILE has an enormous size, a field
    // starting below bit 0, one with a huge width and one overlapping it.
    const std::vector<Reg> regsList = {
        {"ONE", 4, "", {{"EN", 0, 1}}},
        {"HALF", 2, "ReadOnly", {{"A", 0, 4}}},
        {"BYTE", 1, "Read/Write", {{longLatin.constData(), 0, 1}}},
        {"ZERO", 0, "ReadWrite", {{"HIGH", 30, 4}}},
        {"HOSTILE", 99999, "x", {{"NEG", -5, 3}, {"HUGE", 2, 1 << 30}, {"OVER", 1, 4}}},
    };
    Q3ListViewItem* after = nullptr;
    for (const Reg& r : regsList) {
        auto* reg =
            new XMLOutlineListViewItem(root, after, QStringLiteral("Register"), XMLOutlineListViewItem::Element);
        reg->setAttribute(QStringLiteral("name"), QString::fromLatin1(r.name));
        reg->setAttribute(QStringLiteral("size"), QString::number(r.size));
        reg->setAttribute(QStringLiteral("access"), QString::fromLatin1(r.access));
        Q3ListViewItem* fieldAfter = nullptr;
        for (const auto& [name, start, size] : r.fields) {
            auto* f = new XMLOutlineListViewItem(reg, fieldAfter, QStringLiteral("BitField"),
                                                 XMLOutlineListViewItem::Element);
            f->setAttribute(QStringLiteral("name"), QString::fromLatin1(name));
            f->setAttribute(QStringLiteral("start"), QString::number(start));
            f->setAttribute(QStringLiteral("size"), QString::number(size));
            fieldAfter = f;
        }
        after = reg;
    }
    ProbedPane pane(nullptr);
    pane.resize(1000, 400);
    pane.setContents(root);
    const auto& entries = pane.registerEntries();
    // Has to stop the test on a mismatch, since the entries are indexed below.
    ASSERT_EQ(entries.size(), 5);
    // One-bit field at bit 0 of 32: a reserved run of 31 bits over it.
    EXPECT_EQ(entries[0].bitCount, 32);
    EXPECT_EQ(entries[0].cellWidth, 30);
    // Each bit holds the length of the run it belongs to, so both ends of the reserved run, bits
    // 31 and 1, say 31. EN at bit 0 is a run of one.
    EXPECT_EQ(entries[0].spans[31], 31);
    EXPECT_EQ(entries[0].spans[1], 31);
    EXPECT_EQ(entries[0].spans[0], 1);
    // An empty access text counts as "Read/Write".
    EXPECT_EQ(entries[0].access, QStringLiteral("Read/Write"));
    // Size 2 gives 16 bits, and its cells are twice as wide as those of the 32-bit register.
    EXPECT_EQ(entries[1].cellWidth, 60);
    EXPECT_EQ(entries[1].bitCount, 16);
    // An overlong name widens the cells of an 8-bit register and raises the
    // row to the name's width + 28.
    EXPECT_EQ(entries[2].cellWidth, 60);
    EXPECT_EQ(entries[2].rowHeight, entries[2].textWidths[0] + 28);
    EXPECT_EQ(entries[3].bitCount, 32);
    // HIGH would cover bits 30 to 33 and is cut at 31. A field's name is kept at its highest bit,
    // here 31; bit 29 lies outside the field and has none.
    EXPECT_EQ(entries[3].fieldNames[31], QStringLiteral("HIGH"));
    EXPECT_EQ(entries[3].fieldNames[29], QString());
    // The size of 99999 bytes is limited to 32 bits.
    EXPECT_EQ(entries[4].bitCount, 32);
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(entries[i].top, 0);
    // Painting every entry, hostile ones included, does not fail.
    EXPECT_FALSE(pane.viewport()->grab().isNull());
    // Only other access texts get a badge, drawn from textPixmap right of
    // the title box (above the bit boxes): "ReadOnly" and "x", not "",
    // "Read/Write" or "ReadWrite".
    const QPixmap badge = textPixmap(0xF01, QStringLiteral("ReadOnly"), pane.font(), 5, 0, 7);
    // Makes sure that a badge is wide enough to be found by the pixel search below.
    EXPECT_GT(badge.width(), 10);
    // Paints the whole contents into an image instead of grabbing the viewport, so entries below
    // the visible part are covered too. The image starts in the base colour, and a pixel of
    // another colour means something was drawn there.
    QImage painted(pane.contentsWidth(), pane.contentsHeight(), QImage::Format_RGB32);
    const QRgb base = pane.palette().color(QPalette::Base).rgb();
    painted.fill(base);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&painted);
        pane.drawContents(&painter, 0, 0, painted.width(), painted.height());
    }
    // The pane's title font.
    const QFontMetrics titleMetrics(QFont(QStringLiteral("Arial,helvetica"), 10));
    QStringList badged;
    for (const DatasheetRegister& entry : entries) {
        const QRect right(titleMetrics.horizontalAdvance(entry.title) + 62, entry.top, 200, titleMetrics.height() - 2);
        int marked = 0;
        // The strip may reach past the painted image, so both loops also stop at its edges.
        for (int y = right.top(); y <= right.bottom() && y < painted.height(); ++y)
            for (int x = right.left(); x <= right.right() && x < painted.width(); ++x)
                marked += painted.pixel(x, y) != base;
        if (marked > 0)
            badged << entry.title;
    }
    EXPECT_EQ(badged, (QStringList{"HALF", "HOSTILE"}));
    pane.clear();
    EXPECT_TRUE(pane.registerEntries().isEmpty());
    // Clearing removes the height but keeps the width of the pane.
    EXPECT_EQ(pane.contentsWidth(), 1000);
    EXPECT_EQ(pane.contentsHeight(), 0);
}

TEST_F(RegisterRowsTest, TipsNameTheLocatorValueAndDescription)
{
    regs().registers[0x40001000] = 0x12345678;
    // The single-precision bit pattern of pi, which the floating-point row below shows as a
    // number.
    regs().registers[0x40] = 0x40490FDB;
    // Static for the same reason as the choices above: the row outlives this function.
    static const BitFieldListView::FieldDescription fields[] = {
        {"MODE", "Operating <mode>", 4, 4, 0, 0, 0, nullptr},
    };
    BitFieldListViewItem* reg = view->addRegister(group, 0x40001000, QStringLiteral("CTRL"), QStringLiteral("Control"),
                                                  BitFieldListViewItemBase::ReadWrite, 4, 1, fields);
    // This mark makes the tip show the id as an address. The floating-point row does not get it,
    // and its address cell stays empty.
    reg->setRegisterKind(true);
    BitFieldListViewItem* real = view->addRegister(group, 0x40, QStringLiteral("S0"), QString(),
                                                   BitFieldListViewItemBase::ReadWrite, 4, 0, nullptr);
    real->setFloatingPoint(true);
    // The tips show values the rows have read, so the rows are refreshed first.
    view->refreshAll();

    const QString tip = BitFieldListViewDynamicTip::tipFor(reg);
    // The ">" and "<" around the texts checked below tie them to a whole piece of text between
    // tags, so a longer number containing the same digits does not match.
    EXPECT_TRUE(tip.contains(QLatin1String("<b><u>CTRL</u></b>"))) << qPrintable(tip);
    EXPECT_TRUE(tip.contains(QLatin1String(">0x40001000<"))) << qPrintable(tip);
    EXPECT_TRUE(tip.contains(QLatin1String(">0x12345678<"))) << qPrintable(tip);
    EXPECT_TRUE(tip.contains(QLatin1String(">Control<"))) << qPrintable(tip);
    // A field: its register and bit range, its value, its escaped description.
    const QString fieldTip = BitFieldListViewDynamicTip::tipFor(reg->firstChild());
    // Low bit 4 and width 4 give the range 7:4, and those bits of 0x12345678 hold 7.
    EXPECT_TRUE(fieldTip.contains(QLatin1String(">CTRL [7:4]<"))) << qPrintable(fieldTip);
    EXPECT_TRUE(fieldTip.contains(QLatin1String(">0x7<"))) << qPrintable(fieldTip);
    // The tip is rich text, so an unescaped "<mode>" would be taken for a tag and vanish.
    EXPECT_TRUE(fieldTip.contains(QLatin1String("Operating &lt;mode&gt;"))) << qPrintable(fieldTip);
    // A floating-point register's value as a number; no register kind, no
    // address; a group row has no tip.
    const QString realTip = BitFieldListViewDynamicTip::tipFor(real);
    EXPECT_TRUE(realTip.contains(QLatin1String(">3.14159<"))) << qPrintable(realTip);
    EXPECT_TRUE(realTip.contains(QLatin1String("<td align=\"right\"></td>"))) << qPrintable(realTip);
    EXPECT_EQ(BitFieldListViewDynamicTip::tipFor(group), QString());
}

TEST_F(RegisterRowsTest, HostileStartsAndSizesOverTheCmsdkSvdStayConsistent)
{
    SVDFile svd;
    ASSERT_TRUE(svd.readFile(svdFile(), 0, nullptr));
    addCorePeripherals(&svd);
    Q3ListView outline;
    addOutline(svd.root(), nullptr, &outline);
    auto* root = dynamic_cast<XMLOutlineListViewItem*>(outline.firstChild());
    ASSERT_NE(root, nullptr);
    std::vector<XMLOutlineListViewItem*> registers;
    // Collects Register rows at whatever depth they lie, without looking inside them.
    std::function<void(Q3ListViewItem*)> collect = [&](Q3ListViewItem* row) {
        for (; row; row = row->nextSibling()) {
            // Holds because addOutline() made each row of this list.
            auto* item = static_cast<XMLOutlineListViewItem*>(row);
            if (item->elementName() == QLatin1String("Register"))
                registers.push_back(item);
            collect(row->firstChild());
        }
    };
    collect(root);
    // Guards against an empty or badly read file, and the random choice below needs at least one
    // entry to divide by.
    ASSERT_GT(registers.size(), 50u);

    // A field in two parts (xPSR's ICI/IT: bits 25..26, then 10..15) shows
    // both and writes both.
    regs().registers[0x4000] = 0x0600FC00;
    const BitFieldListView::FieldDescription split = {"IT", nullptr, 25, 2, 10, 6, 0, nullptr};
    auto* xpsr = registerRow(0x4000, 4, BitFieldListViewItemBase::ReadWrite, {split});
    xpsr->refresh(false);
    auto* it = field<BitFieldListItem>(xpsr, 0);
    ASSERT_NE(it, nullptr);
    // As the registers window gives a plain field its second part.
    it->setSecondPart(split.secondLowBit, split.secondWidth);
    xpsr->refresh(false);
    // Bits 25 and 26 give two ones and bits 10 to 15 give six more, together 0xFF.
    EXPECT_EQ(it->value(), 0xFFu);
    it->writeFieldValue(0xFF);
    EXPECT_EQ(regs().registers[0x4000], 0x0600FC00u);
    it->writeFieldValue(0x5);
    // The first part takes the low bits of the value. Of 5, binary 101, the low two bits are 01
    // and set bit 25; the rest, 1, goes to the second part and sets bit 10.
    EXPECT_EQ(regs().registers[0x4000], 0x02000400u);
    delete xpsr;

    // Negative, huge, past-the-end and overlapping starts and sizes in
    // place of the file's own.
    const int hostile[] = {-1, -40, 0, 1, 4, 28, 31, 32, 33, 40, 64, 1 << 30, INT_MAX, INT_MIN};
    // The fixed seed repeats the same sequence in each run, so a failing round can be reproduced.
    std::mt19937 random(95);
    // Keeps the given value about one time in three and otherwise takes one from the table.
    const auto pick = [&](int own) {
        const unsigned roll = random() % 3;
        return roll == 0 ? own : hostile[random() % std::size(hostile)];
    };
    ProbedPane pane(nullptr);
    pane.resize(800, 400);
    for (int round = 0; round < 60; ++round) {
        XMLOutlineListViewItem* reg = registers[random() % registers.size()];
        // Division by 8 turns bits into bytes: 32 becomes 4, 64 becomes 8, -40 becomes -5, and
        // small picks become 0. The attributes stay changed for the rounds that follow.
        reg->setAttribute(QStringLiteral("size"), QString::number(pick(4) / 8));
        std::vector<QByteArray> names;
        std::vector<BitFieldListView::FieldDescription> fields;
        for (Q3ListViewItem* row = reg->firstChild(); row; row = row->nextSibling()) {
            auto* field = static_cast<XMLOutlineListViewItem*>(row);
            const int start = pick(field->start());
            const int size = pick(field->size());
            // The same numbers go into the outline and into the row's description, so the data
            // sheet and the rows meet the same layout.
            field->setAttribute(QStringLiteral("start"), QString::number(start));
            field->setAttribute(QStringLiteral("size"), QString::number(size));
            names.push_back(field->name().toLatin1());
            // A braced list is evaluated from left to right, which keeps the random draws in a
            // fixed order. About one field in four draws a second low bit, and a separate draw
            // does the same for its width.
            fields.push_back(
                {nullptr, nullptr, start, size, random() % 4 ? 0 : pick(8), random() % 4 ? 0 : pick(4), 0, nullptr});
        }
        // The name pointers are filled in once names has stopped growing.
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i].name = names[i].constData();

        // The rows: writing back each field's value leaves the register as
        // it was; a field value never has bits above its width.
        const quint32 value = quint32(random());
        regs().registers[0x4000] = value;
        auto* row = registerRow(0x4000, 4, BitFieldListViewItemBase::ReadWrite, fields);
        int index = 0;
        for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling(), ++index) {
            // Rows and descriptions run in parallel, so index finds the second part. It is set on
            // plain fields alone; the second cast keeps rows with a choice list out.
            auto* plain = dynamic_cast<BitFieldListItem*>(child);
            if (plain && !dynamic_cast<BitFieldControllerListItem*>(child) && fields[size_t(index)].secondWidth != 0)
                plain->setSecondPart(fields[size_t(index)].secondLowBit, fields[size_t(index)].secondWidth);
        }
        row->refresh(false);
        for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling()) {
            auto* field = dynamic_cast<BitFieldListViewItemBase*>(child);
            ASSERT_NE(field, nullptr);
            // A field of full width has no bits above it, and shifting a 32-bit value by 32 is
            // undefined. A field with a second part holds more bits than its first width, so it is
            // left out too.
            if (field->fieldWidth() > 0 && field->fieldWidth() < 32 && field->secondWidth() == 0) {
                EXPECT_EQ(field->value() >> field->fieldWidth(), 0u) << child->text(0).toStdString();
            }
            field->writeFieldValue(field->value());
            // Compared after each field and not once at the end, so the message names the field
            // that changed the register. The test stops there, as the later fields would start
            // from a wrong value.
            ASSERT_EQ(regs().registers[0x4000], value)
                << "round " << round << " " << child->text(0).toStdString() << " at " << field->lowBit() << "+"
                << field->fieldWidth() << ", " << field->secondLowBit() << "+" << field->secondWidth();
        }
        // The next round adds a register with the same id.
        delete row;

        // The data sheet lays every register out within 32 bits and paints.
        pane.setContents(root);
        // Each bit belongs to some run, so even absurd starts and widths must leave no span below
        // 1 and no more than 32 bits.
        for (const DatasheetRegister& entry : pane.registerEntries()) {
            ASSERT_GE(entry.bitCount, 0);
            ASSERT_LE(entry.bitCount, 32);
            for (int i = 0; i < entry.bitCount; ++i)
                ASSERT_GE(entry.spans[i], 1);
        }
        // Painting is costly, so one round in ten does it, and the image height is capped to limit
        // memory. The pixels are not looked at; the painting just has to finish.
        if (round % 10 == 0) {
            QImage painted(pane.contentsWidth(), qMin(pane.contentsHeight(), 20000), QImage::Format_RGB32);
            // Declared after the image, so it is destroyed first; a painter must not outlive what
            // it paints on.
            QPainter painter(&painted);
            pane.drawContents(&painter, 0, 0, painted.width(), painted.height());
        }
    }
}
