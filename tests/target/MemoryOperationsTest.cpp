// The target interface's memory operations as transcripts of what they show
// through the helper and do to a RAM memory: whole-memory, range and
// load-file operations, the load frame, cancel and failure paths.
#include "LoadTestSupport.h"
#include "TestTarget.h"

#include "TestSupport.h"

#include "project/environment/PunctuationProvider.h"

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so helper exists when target takes its address, and
// target is destroyed before the memories it points to. A new fixture is made for each test, so
// call lists and counters do not carry over.
class MemoryOperations : public ::testing::Test {
protected:
    MemoryOperations()
    {
        target.program = &program;
        target.data = &data;
    }

    OptionHelper helper;
    FlaggedRamMemory program{0, 0x10000};
    FlaggedRamMemory data{0xF000000, 0x100};
    TestTarget target{&helper};
};

TEST_F(MemoryOperations, LockRangeCutsIntoLockBlocks)
{
    program.lockSize = 1024;
    // Four blocks of 1024 cover 4096 bytes, and the last call takes the remaining 904. The log
    // line names the last address, 4999 or 0x1387, not the one after it.
    target.lockRange(&program, 0, 5000);
    EXPECT_EQ(program.calls, (QStringList{"lock 00000000 1024", "lock 00000400 1024", "lock 00000800 1024",
                                          "lock 00000c00 1024", "lock 00001000 904"}));
    EXPECT_EQ(
        helper.events,
        (QStringList{"group Locking memory range", "log Locking 5.0 kB of addresses 00000000 " + dash() + " 00001387",
                     "progress 0/5000 Locking bytes", progressStep(1024), progressStep(2048), progressStep(3072),
                     progressStep(4096), progressStep(5000), "end Lock successful"}));
    // The range operation opens a load frame of its own and closes it: one begin, one end and the
    // depth back at 0.
    EXPECT_EQ(target.loadDepth, 0);
    EXPECT_EQ(target.loadBegins, 1);
    EXPECT_EQ(target.loadEnds, 1);
}

TEST_F(MemoryOperations, UnlockRangeUsesUnlockBlocks)
{
    program.unlockSize = 0x800;
    // If unlocking used the lock size by mistake, this 1 would show up as 4096 calls.
    program.lockSize = 1;
    target.unlockRange(&program, 0x100, 0x1000);
    // Blocks are counted from the start address, not from multiples of the block size: 0x100, then
    // 0x100 + 0x800 = 0x900.
    EXPECT_EQ(program.calls, (QStringList{"unlock 00000100 2048", "unlock 00000900 2048"}));
    EXPECT_EQ(helper.events.first(), "group Unlocking memory range");
    EXPECT_EQ(helper.events.at(1), "log Unlocking 4.0 kB of addresses 00000100 " + dash() + " 000010ff");
    EXPECT_EQ(helper.events.last(), "end Unlock successful");
}

// Each whole-memory operation: its group, the progress texts of the memories
// it works on, its closing text and the memory calls.
TEST_F(MemoryOperations, WholeMemoryOperationsKeepTheirTexts)
{
    // run receives the target and the program memory; the operations on all memories ignore the
    // second argument. dataCalls is empty in the rows that work on one memory.
    struct Case {
        std::function<void(TestTarget&, TargetMemoryInterface*)> run;
        QString title;
        QStringList progressTexts;
        QString closing;
        QStringList programCalls;
        QStringList dataCalls;
    };
    // Titles and texts differ from row to row in capitals and spelling. They are compared exactly,
    // so changing a text in the interface needs the same change here.
    const Case cases[] = {
        {[](TestTarget& t, TargetMemoryInterface*) { t.eraseAll(); },
         "Erasing all memory",
         {"Erasing entire Flash memory", "Erasing entire EEPROM memory"},
         "Erase successful",
         {"eraseAll 00000000 65536"},
         {"eraseAll 0f000000 256"}},
        {[](TestTarget& t, TargetMemoryInterface* m) { t.erase(m, QStringLiteral("Flash")); },
         "Erasing all memory",
         {"Erasing entire Flash memory"},
         "Erase successful",
         {"eraseAll 00000000 65536"},
         {}},
        {[](TestTarget& t, TargetMemoryInterface*) { t.lockAll(); },
         "Locking All Memory",
         {"Locking entire FLASH memory", "Locking entire EEPROM memory"},
         "Lock successful",
         {"lockAll 00000000 65536"},
         {"lockAll 0f000000 256"}},
        {[](TestTarget& t, TargetMemoryInterface* m) { t.lock(m, QStringLiteral("Flash")); },
         "Locking all memory",
         {"Locking entire Flash memory"},
         "Lock succesful",
         {"lockAll 00000000 65536"},
         {}},
        {[](TestTarget& t, TargetMemoryInterface*) { t.unlockAll(); },
         "Unlocking all memory",
         {"Unlocking entire FLASH memory", "Unlocking entire EEPROM memory"},
         "Unlock successful",
         {"unlockAll 00000000 65536"},
         {"unlockAll 0f000000 256"}},
        {[](TestTarget& t, TargetMemoryInterface* m) { t.unlock(m, QStringLiteral("Flash")); },
         "Unlocking all memory",
         {"Unlocking entire Flash memory"},
         "Unlock successful",
         {"unlockAll 00000000 65536"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " / " + c.closing.toStdString());
        helper.events.clear();
        program.calls.clear();
        data.calls.clear();
        c.run(target, &program);
        QStringList expected{"group " + c.title};
        // A whole memory counts as 10 steps, shown as one jump from 0 to 10. The expected text
        // carries a trailing space, which the range operations' texts lack.
        for (const QString& text : c.progressTexts)
            expected << "progress 0/10 " + text + " " << progressStep(10);
        expected << "end " + c.closing;
        EXPECT_EQ(helper.events, expected);
        EXPECT_EQ(program.calls, c.programCalls);
        EXPECT_EQ(data.calls, c.dataCalls);
        EXPECT_EQ(target.loadDepth, 0);
    }
}

TEST_F(MemoryOperations, EraseAllWithoutErasableMemoriesStillReportsSuccess)
{
    // The last argument makes this memory not erasable. eraseAll has to pass over it just as over
    // a null memory, with no progress shown, and still end as a success.
    FlaggedRamMemory locked(0, 0x100, false, 4, false);
    for (TargetMemoryInterface* memory :
         {static_cast<TargetMemoryInterface*>(nullptr), static_cast<TargetMemoryInterface*>(&locked)}) {
        helper.events.clear();
        target.program = memory;
        target.data = nullptr;
        target.eraseAll();
        EXPECT_EQ(helper.events, (QStringList{"group Erasing all memory", "end Erase successful"}));
    }
    EXPECT_TRUE(locked.calls.isEmpty());
}

TEST_F(MemoryOperations, EraseAllMarksEverythingErasedForTheFrame)
{
    // The test's own frame keeps erasedRanges valid between the two operations; without it
    // eraseAll would close the outermost frame and its marks would not carry over.
    target.beginLoadOperation();
    target.eraseAll();
    program.calls.clear();
    helper.events.clear();
    // Everything is marked erased, so no erase call is made, yet progress still runs to 4096 and
    // the memory still gets its beginErase and endErase.
    target.eraseRange(&program, &target.erasedRanges, 0, 0x1000);
    EXPECT_TRUE(program.callsOf("erase").isEmpty());
    EXPECT_EQ(helper.progressValues.back(), 0x1000);
    EXPECT_EQ(helper.eventsStartingWith("progress"),
              (QStringList{"progress 0/4096 Erasing bytes", progressStep(4096)}));
    EXPECT_EQ(program.beginErases, 1);
    EXPECT_EQ(program.endErases, 1);
    target.endLoadOperation();
    EXPECT_EQ(target.loadDepth, 0);

    // The next outermost frame starts with nothing erased.
    target.eraseRange(&program, &target.erasedRanges, 0, 0x1000);
    EXPECT_EQ(program.callsOf("erase"), (QStringList{"erase 00000000 4096"}));
}

TEST_F(MemoryOperations, EraseRangeErasesEachSectorOnce)
{
    program.eraseSize = 1024;
    program.sectorSize = 4096;
    MemoryRangeList erased;
    // The range is 0x100 to 0x20FF. Erasing at 0x100 clears the sector 0 to 0xFFF, so work resumes
    // at 0x1000 and after that at 0x2000, where 256 bytes remain.
    target.eraseRange(&program, &erased, 0x100, 0x2000);
    EXPECT_EQ(program.callsOf("erase"),
              (QStringList{"erase 00000100 1024", "erase 00001000 1024", "erase 00002000 256"}));
    // Whole sectors are recorded, not just the bytes asked for, and the three adjoining ones merge
    // into 0 to 0x2FFF.
    ASSERT_EQ(erased.count(), 1);
    EXPECT_EQ(erased.at(0)->low(), 0u);
    EXPECT_EQ(erased.at(0)->high(), 0x2FFFu);
    // Progress is the offset from 0x100. After the first 0x400 bytes the rest of the sector is
    // skipped, giving 0x1000 - 0x100 = 0xF00; the next erase ends at 0x1400, giving 0x1300.
    EXPECT_EQ(helper.progressValues, (std::vector<int>{0, 0x400, 0xF00, 0x1300, 0x1F00, 0x2000}));
}

TEST_F(MemoryOperations, EraseRangeOfNothingStillBracketsTheMemory)
{
    // With length 0 the logged last address is 0x100 - 1 = 0xff, below the start.
    target.eraseRange(&program, &target.erasedRanges, 0x100, 0);
    EXPECT_EQ(helper.events, (QStringList{"group Erasing memory range",
                                          "log Erasing 0.0 kB of addresses 00000100 " + dash() + " 000000ff",
                                          "progress 0/0 Erasing bytes", "end Erase successful"}));
    EXPECT_EQ(program.beginErases, 1);
    EXPECT_EQ(program.endErases, 1);
    EXPECT_TRUE(program.calls.isEmpty());
}

TEST_F(MemoryOperations, FailingEraseEndsTheEraseBeforeReporting)
{
    // Writes into the helper's event list, so that the end of the erase and the messages stand in
    // one sequence and their order can be checked.
    struct EventMemory : FlaggedRamMemory {
        explicit EventMemory(QStringList* log) : FlaggedRamMemory(0, 0x1000), events(log) {}
        void endErase() override
        {
            FlaggedRamMemory::endErase();
            *events << QStringLiteral("endErase");
        }
        QStringList* events;
    } memory(&helper.events);
    memory.failOn = QStringLiteral("erase");
    EXPECT_EQ(messageOf([&] { target.eraseRange(&memory, &target.erasedRanges, 0, 0x100); }), "RAM failure");
    EXPECT_EQ(helper.events.mid(helper.events.size() - 3),
              (QStringList{"endErase", "message1 Erase failed", "end Erase failed"}));
    EXPECT_EQ(memory.beginErases, 1);
    EXPECT_EQ(memory.endErases, 1);
    EXPECT_EQ(target.loadDepth, 0);
}

// A block size of 0 would never finish, and a range past the top of the
// address space would wrap to address 0: both fail before any memory call.
TEST_F(MemoryOperations, ZeroBlocksAndWrappingRangesFail)
{
    program.lockSize = 0;
    // messageOf gives "(no exception)" when nothing is thrown, so this checks that some error
    // came, whatever its text.
    EXPECT_NE(messageOf([&] { target.lockRange(&program, 0, 16); }), "(no exception)");
    EXPECT_EQ(helper.events.last(), "end Lock failed");

    program.unlockSize = 0;
    EXPECT_NE(messageOf([&] { target.unlockRange(&program, 0, 16); }), "(no exception)");
    EXPECT_EQ(helper.events.last(), "end Unlock failed");

    program.eraseSize = 0;
    EXPECT_NE(messageOf([&] { target.eraseRange(&program, nullptr, 0, 16); }), "(no exception)");
    EXPECT_EQ(helper.events.last(), "end Erase failed");
    // Whether or not beginErase ran before the error, the two counts have to match.
    EXPECT_EQ(program.beginErases, program.endErases);

    // Back to no limit, so that the next failures come from the ranges and not from a block size
    // of 0.
    program.eraseSize = TargetMemoryInterface::NoLimit;
    program.lockSize = TargetMemoryInterface::NoLimit;
    const int begins = program.beginErases;
    // 0xFFFFF000 + 0x2000 wraps to 0x1000. The unchanged begin count below shows that the range is
    // refused before beginErase.
    EXPECT_NE(messageOf([&] { target.eraseRange(&program, nullptr, 0xFFFFF000, 0x2000); }), "(no exception)");
    EXPECT_EQ(helper.events.last(), "end Erase failed");
    EXPECT_EQ(program.beginErases, begins);
    EXPECT_NE(messageOf([&] { target.lockRange(&program, 0xFFFFFFFF, 2); }), "(no exception)");
    EXPECT_TRUE(program.calls.isEmpty());

    // Up to the last address is fine.
    target.lockRange(&program, 0xFFFFFF00, 0x100);
    // The range ends exactly at 2^32. Its address lies far beyond program's 64 KiB, so what counts
    // here is the recorded call.
    EXPECT_EQ(program.calls, (QStringList{"lock ffffff00 256"}));
    EXPECT_EQ(target.loadDepth, 0);
}

TEST_F(MemoryOperations, CancelledDownloadRunsTheLoadEndOnce)
{
    helper.options["target_load_begin_script"] = "begin()";
    helper.options["target_load_end_script"] = "end()";
    program.writeSize = 1024;
    MemoryLoadFile file({{"text", 0, 4096, countingBytes(4096)}});
    helper.cancelAfterProgress = 2;
    EXPECT_EQ(messageOf([&] { target.download(&file, "/work/out/app.hex", false, false); }), "Download cancelled");
    // One of the four blocks of 1024 is written before the cancel takes effect.
    EXPECT_EQ(program.callsOf("write"), (QStringList{"write 00000000 1024"}));
    // The load end script runs before the cancel is reported, so the frame is already closed when
    // the operation's own group ends.
    EXPECT_EQ(helper.events.mid(helper.events.size() - 5),
              (QStringList{"group Executing load end script", "log Executing Load End script end()", "end ",
                           "message1 Download cancelled", "end Download cancelled"}));
    EXPECT_TRUE(
        helper.events.contains("group Downloading " + g_punctuationProvider.quoted("app.hex") + " to Test Target"));
    // Exactly two scripts: the failure path must not run the end script a second time. The helper
    // gets the script text with a newline in front.
    ASSERT_EQ(helper.scripts.size(), 2u);
    EXPECT_EQ(helper.scripts[0].script, "\nbegin()");
    EXPECT_EQ(helper.scripts[1].script, "\nend()");
    EXPECT_EQ(helper.scripts[1].name, "Load End");
    EXPECT_EQ(target.loadBegins, 1);
    EXPECT_EQ(target.loadEnds, 1);
    EXPECT_EQ(target.loadDepth, 0);
}

TEST_F(MemoryOperations, OperationsInsideACallersFrameShareIt)
{
    MemoryLoadFile file({{"text", 0x100, 0x100, countingBytes(0x100)}});
    // The caller's frame does the load begin. The three operations below nest inside it, so the
    // begin count stays 1 and the load end waits for the caller's endLoadOperation.
    target.beginLoadOperation();
    EXPECT_EQ(target.loadBegins, 1);
    target.eraseLoadFile(&file, "app.hex", false, true);
    target.download(&file, "app.hex", false, true);
    EXPECT_TRUE(target.verify(&file, "app.hex", false, true));
    EXPECT_EQ(target.loadBegins, 1);
    EXPECT_EQ(target.loadEnds, 0);
    EXPECT_EQ(target.loadDepth, 1);
    ASSERT_EQ(target.erasedRanges.count(), 1);
    target.endLoadOperation();
    EXPECT_EQ(target.loadEnds, 1);
    EXPECT_EQ(target.loadDepth, 0);
    EXPECT_EQ(std::vector<uint8_t>(program.bytes.begin() + 0x100, program.bytes.begin() + 0x200), countingBytes(0x100));
}

TEST_F(MemoryOperations, LoadFileTitlesNameTheFileWithoutItsDirectories)
{
    MemoryLoadFile file({{"text", 0, 16, countingBytes(16)}});
    const QString quoted = g_punctuationProvider.quoted("app.hex");
    // The rows run in order on the same memory: verify can succeed because the row before it
    // downloaded the file. The upload title is the one without quotation marks.
    const struct {
        std::function<void()> run;
        QString title;
        QString closing;
    } cases[] = {
        {[&] { target.eraseLoadFile(&file, "/a/b/app.hex", false, false); }, "Erasing " + quoted + " on Test Target",
         "Erase successful"},
        {[&] { target.download(&file, "/a/b/app.hex", false, false); }, "Downloading " + quoted + " to Test Target",
         "Download successful"},
        {[&] { target.verify(&file, "/a/b/app.hex", false, false); }, "Verifying " + quoted + " on Test Target",
         "Verify successful"},
        {[&] {
             LoadFileSections result;
             target.upload(&file, "/a/b/app.hex", &result);
         },
         "Uploading app.hex from Test Target", "Upload successful"},
    };
    for (const auto& c : cases) {
        helper.events.clear();
        c.run();
        EXPECT_EQ(helper.eventsStartingWith("group "), QStringList{"group " + c.title});
        EXPECT_EQ(helper.events.last(), "end " + c.closing);
    }
}

TEST_F(MemoryOperations, VerifyReportsAMismatchWithoutThrowing)
{
    MemoryLoadFile file({{"text", 0, 2500, countingBytes(2500)}});
    target.download(&file, "app.hex", false, false);
    helper.events.clear();
    EXPECT_TRUE(target.verify(&file, "app.hex", false, false));
    // Changes one byte inside the section, so verify finds a real difference. A mismatch is
    // answered with false and shown through the helper as a failure, but no exception is thrown.
    program.bytes[1500] ^= 0xFF;
    helper.events.clear();
    EXPECT_FALSE(target.verify(&file, "app.hex", false, false));
    EXPECT_EQ(helper.events.mid(helper.events.size() - 2),
              (QStringList{"message1 Verify failed", "end Verify failed"}));
    EXPECT_EQ(target.loadDepth, 0);

    file.setEnabled(false);
    helper.events.clear();
    EXPECT_TRUE(target.verify(&file, "app.hex", false, false));
    EXPECT_TRUE(helper.events.isEmpty());
}

TEST_F(MemoryOperations, DataSectionsGoToTheDataMemory)
{
    // The second list holds the data sections. 0xF000010 is offset 0x10 in the data memory, which
    // starts at 0xF000000.
    MemoryLoadFile file({{"text", 0x20, 8, countingBytes(8)}}, {{"eeprom", 0xF000010, 4, {9, 8, 7, 6}}});
    target.download(&file, "app.hex", false, false);
    EXPECT_EQ(data.callsOf("write"), QStringList{"write 0f000010 4"});
    EXPECT_EQ(data.bytes[0x10], 9);
    EXPECT_TRUE(target.verify(&file, "app.hex", false, false));
    data.bytes[0x13] = 0;
    EXPECT_FALSE(target.verify(&file, "app.hex", false, false));

    LoadFileSections result;
    target.upload(&file, "app.hex", &result);
    ASSERT_EQ(result.programList().size(), 1u);
    ASSERT_EQ(result.dataList().size(), 1u);
    // Upload reads the memory, not the file: the byte cleared above comes back as 0 where the file
    // has 6.
    EXPECT_EQ(std::vector<uint8_t>(result.dataList()[0]->data(false), result.dataList()[0]->data(false) + 4),
              (std::vector<uint8_t>{9, 8, 7, 0}));
    EXPECT_EQ(helper.events.mid(helper.events.size() - 2),
              (QStringList{"message0 Upload complete", "end Upload successful"}));
}

// A load end that fails (a FLASH programming the server refuses at its end)
// fails the operation; after an earlier failure the earlier one is reported.
TEST_F(MemoryOperations, AFailingLoadEndLeavesNoFrameOpen)
{
    target.failLoadEnd = true;
    MemoryLoadFile file({{"text", 0, 16, countingBytes(16)}});
    EXPECT_EQ(messageOf([&] { target.download(&file, "app.hex", false, false); }), "load end failed");
    EXPECT_EQ(target.loadDepth, 0);
    EXPECT_EQ(helper.events.mid(helper.events.size() - 2),
              (QStringList{"message1 Download failed", "end Download failed"}));
    // Success must not be announced before the load end has run, since that can still fail the
    // download.
    EXPECT_FALSE(helper.events.contains("end Download successful"));

    // On a failure path too.
    program.failOn = QStringLiteral("write");
    // Now the write and the load end both fail; the write came first, so its message reaches the
    // caller.
    EXPECT_EQ(messageOf([&] { target.download(&file, "app.hex", false, false); }), "RAM failure");
    EXPECT_EQ(target.loadDepth, 0);
    EXPECT_EQ(target.loadEnds, 2);
}

TEST_F(MemoryOperations, UnreadableSectionsFailTheOperation)
{
    struct BrokenFile : MemoryLoadFile {
        // With load() answering false the download stops with a message about the sections, yet it
        // ends with the same closing texts as other failures and leaves no frame open.
        bool load() override { return false; }
    } file;
    EXPECT_EQ(messageOf([&] { target.download(&file, "app.hex", false, false); }),
              "cannot read sections from load file");
    EXPECT_EQ(helper.events.mid(helper.events.size() - 2),
              (QStringList{"message1 Download failed", "end Download failed"}));
    EXPECT_EQ(target.loadDepth, 0);
}

} // namespace
