// Mutated threads scripts, session elements and register descriptions: no
// crash, no more rows than the maximum, bounded time.
#include "ThreadsScriptHarness.h"

#include "ByteMutator.h"

#include "windows/debug/registers/BitFieldListView.h"
#include "windows/debug/registers/DatasheetPane.h"
#include "windows/outline/XMLOutlineListViewItem.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

namespace {

// The three tests that use this pass different seeds, 95 to 97; the kernel walk builds its own
// mutator with tokens that suit its script.
ByteMutator mutatorWith(unsigned seed)
{
    return ByteMutator({"Threads.add(", "Threads.newqueue(", "Threads.setColumns2(", "[", "{}", "\"", ";", "while(1){}",
                        "-1", "99999999999", "", "function update() {", "}"},
                       {40, 8}, seed);
}

// The script only defines update(), because runThreadsScript appends the call. Its loop asks for
// 40 rows against a Maximum of 25, so even the unmutated text tests the row limit.
const char* const seedScript = "function update() {\n"
                               "  Threads.newqueue(\"Ready\");\n"
                               "  for (var i = 0; i < 40; i++) Threads.add(\"t\" + i, i, \"runnable\", i + 1);\n"
                               "  Threads.setColumns2(\"Q\", \"a\", \"b\");\n"
                               "  Threads.add2(\"Q\", 1, 2);\n"
                               "  Threads.add(\"r\", [1, 2, 3]);\n"
                               "}\n";

} // namespace

TEST(ThreadsScriptMutation, MutatedScriptsStayBounded)
{
    ByteMutator mutator = mutatorWith(95);
    const QByteArray seed(seedScript);
    EXPECT_TRUE(threadsscript::runThreadsScript(seed));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(threadsscript::runThreadsScript(mutator.mutate(seed))) << i;
    // The loop sits at the top level, so the appended update() is never reached and the call
    // returns only if the run is cut off from outside the script.
    EXPECT_TRUE(threadsscript::runThreadsScript("while (1) { Threads.add(\"x\", 1); }"));
    // The timer started after the plain seed run, so the two minutes cover the 150 mutated runs
    // and the endless script.
    EXPECT_LT(timer.elapsed(), 120000);
}

// The tests' FreeRTOS script walking the kernel lists in memory: the five
// tasks; mutated, and over lists whose counts lie or that loop, it stays
// within the maximum and the poll limit.
TEST(ThreadsScriptMutation, KernelListsInMemoryAndMutatedWalks)
{
    QFile file(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/threads_script/freertos.js"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray seed = file.readAll();
    QStringList rows;
    ASSERT_TRUE(threadsscript::runThreadsScript(seed, &rows));
    // Rows arrive in the order of the window's lists; sorting makes the comparison independent of
    // that order.
    rows.sort();
    // Work is both in ready list 3 and the task pxCurrentTCB points to, yet it must give a single
    // row, as executing.
    EXPECT_EQ(rows, (QStringList{"IDLE 0 runnable", "Low 1 runnable", "Recv 4 wait", "Susp 2 suspended",
                                 "Work 3 executing"}));

    // The number tokens hit address wrapping: KernelImage narrows an address to 32 bits, so -1 and
    // 4294967295 both read at 0xFFFFFFFF.
    ByteMutator mutator({"num(", "walk(", "+ 1", "* 1000", "-1", "4294967295", "pxNext", "pvOwner", "(", ")", ";",
                         "Threads.add(", "getregs(", ""},
                        {40, 8}, 98);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(threadsscript::runThreadsScript(mutator.mutate(seed))) << i;

    threadsscript::KernelImage& kernel = threadsscript::kernel();
    // kernel() returns one object for the whole process, so its words, symbols and names are
    // copied before the damage below and put back afterwards.
    const threadsscript::KernelMemory kept = kernel;
    // A ready list claiming a billion tasks, its item leading to itself.
    kernel.words[0x20000000 + 16 * 3] = 1000000000;
    // 0x20001020 is Work's list item, the task address plus 0x20. Its next pointer led to the end
    // marker at 0x20000038; now a walk that waits for the marker never meets it.
    kernel.words[0x20001020] = 0x20001020;
    ASSERT_TRUE(threadsscript::runThreadsScript(seed, &rows));
    EXPECT_LE(rows.size(), threadsscript::Maximum);
    // A delayed-list pointer into nothing.
    kernel.words[0x20000100] = 0xFFFFFFF0;
    // No word is stored near that address, so the list's count and first item both read 0. The
    // damaged ready list is still in place here.
    EXPECT_TRUE(threadsscript::runThreadsScript(seed));
    static_cast<threadsscript::KernelMemory&>(kernel) = kept;
    EXPECT_LT(timer.elapsed(), 120000);
}

TEST(ThreadsScriptMutation, MutatedSessionElementsRoundTrip)
{
    ByteMutator mutator = mutatorWith(96);
    const QByteArray seed("<s><ThreadsWindow showLists=\"a;;b\"/><Trace enabled=\"Yes\"/></s>");
    // A mutation that is no longer well-formed XML passes at once; only those that still parse are
    // restored and saved.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(threadsscript::runSessionElements(mutator.mutate(seed))) << i;
}

TEST(ThreadsScriptMutation, HostileRegisterDescriptionsLayOut)
{
    ByteMutator mutator = mutatorWith(97);
    // Semicolons separate elements and spaces separate attributes. Field G spans bits 30 to 37,
    // past the 32 bits a register entry may have.
    const QByteArray seed("Register name=R size=4 access=ReadOnly;BitField name=F start=3 size=5;"
                          "BitField name=G start=30 size=8;Register name=S size=1;BitField name=E start=0 size=1");
    DatasheetPane pane(nullptr);
    pane.resize(800, 400);
    for (int i = 0; i < 300; ++i) {
        const QByteArray text = mutator.mutate(seed);
        Q3ListView outline;
        auto* root =
            new XMLOutlineListViewItem(&outline, nullptr, QStringLiteral("Root"), XMLOutlineListViewItem::Element);
        XMLOutlineListViewItem* reg = nullptr;
        for (const QByteArray& part : text.split(';')) {
            const QList<QByteArray> words = part.trimmed().split(' ');
            const QString element = QString::fromLatin1(words.value(0));
            // The first part becomes the current register whatever its name, since a bit field
            // needs a parent. Later parts go under the latest register unless they are named
            // Register themselves.
            XMLOutlineListViewItem* item =
                element == QLatin1String("Register") || !reg
                    ? (reg = new XMLOutlineListViewItem(root, lastChildOf(root), element,
                                                        XMLOutlineListViewItem::Element))
                    : new XMLOutlineListViewItem(reg, lastChildOf(reg), element, XMLOutlineListViewItem::Element);
            for (int w = 1; w < words.size(); ++w) {
                const QList<QByteArray> pair = words[w].split('=');
                // value() gives an empty array for a missing piece, so a mutated word without an
                // equals sign sets an empty attribute instead of reading out of range.
                item->setAttribute(QString::fromLatin1(pair.value(0)), QString::fromLatin1(pair.value(1)));
            }
        }
        pane.setContents(root);
        for (const DatasheetRegister& r : pane.registerEntries()) {
            ASSERT_GE(r.bitCount, 0);
            ASSERT_LE(r.bitCount, 32);
        }
        // Grabbing the viewport forces a paint, so the drawing code also runs on each mutated
        // layout.
        ASSERT_FALSE(pane.viewport()->grab().isNull());
    }
}
