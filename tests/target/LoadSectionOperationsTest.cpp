// The load-section workers on a RAM memory: log lines, progress, blocks,
// erased ranges, incremental loads, no-load sections, the fit check and the
// upload.
#include "LoadTestSupport.h"
#include "TestTarget.h"

#include "TestSupport.h"

#include "target/LoadSectionOperations.h"
#include "target/RezovoCancelException.h"

#include <gtest/gtest.h>

namespace {

// Runs the unlock, erase, program, verify, lock, upload and fit-check functions on a simulated
// memory and checks what they did and what they reported. A test builds a section list, passes it
// on with a progress total, then reads the calls, flags and bytes kept by the memory and the
// events kept by the helper. Erase, program and verify share a list of erased ranges: erase fills
// it, and in an incremental load the other two limit their work to it, so they run in that order.
// Recordings pile up until a test clears them.
constexpr uint32_t kFlash = 0x08000000;

// GoogleTest builds a new fixture for each test, so settings and recordings do not carry over. The
// helper is declared before the target because the target takes its address.
class LoadSections : public ::testing::Test {
protected:
    // The workers get the memory as a parameter, but checkLoadFileFits does not, so the target
    // needs its own pointer.
    LoadSections() { target.program = &memory; }

    // The reference points into a file owned by files. Growing that vector moves only the
    // unique_ptrs, so lists from earlier calls stay where they are.
    const LoadFileSections::List& sectionsOf(std::vector<MemoryLoadFile::Part> parts)
    {
        files.push_back(std::make_unique<MemoryLoadFile>(std::move(parts)));
        return files.back()->sections().programList();
    }
    // Turns a target address into an index by subtracting base: 0x08000100 becomes 0x100. The
    // range must lie inside the memory, as nothing here checks it.
    std::vector<uint8_t> memoryAt(uint32_t address, uint32_t length) const
    {
        return {memory.bytes.begin() + (address - memory.base),
                memory.bytes.begin() + (address - memory.base) + length};
    }

    OptionHelper helper;
    FlaggedRamMemory memory{kFlash, 0x4000};
    TestTarget target{&helper};
    // Every file made stays, so that the section lists stay valid.
    std::vector<std::unique_ptr<MemoryLoadFile>> files;
    MemoryRangeList erased;
};

TEST_F(LoadSections, NullMemoryDoesNothing)
{
    const auto& sections = sectionsOf({{"text", kFlash, 16, countingBytes(16)}});
    LoadFileSections::List uploaded;
    unlockSections(&target, nullptr, sections, 16);
    eraseSections(&target, nullptr, &erased, sections, 16, false, true, true);
    programSections(&target, nullptr, &erased, sections, 16, false, false);
    // With no memory there is nothing to compare, and that counts as a match.
    EXPECT_TRUE(verifySections(&target, nullptr, &erased, sections, 16, false, false));
    uploadSections(&target, nullptr, sections, 16, uploaded);
    lockSections(&target, nullptr, sections, 16);
    checkSectionsFit(&target, nullptr, sections);
    EXPECT_TRUE(helper.events.isEmpty());
    EXPECT_TRUE(uploaded.empty());
}

TEST_F(LoadSections, ProgressStartsOnlyWithATotal)
{
    const auto& sections = sectionsOf({{"text", kFlash, 16, countingBytes(16)}});
    // A total of 0 keeps erase from touching the memory, while program below still writes and only
    // leaves out its progress.
    eraseSections(&target, &memory, &erased, sections, 0, false, false, false);
    EXPECT_TRUE(memory.calls.isEmpty());
    EXPECT_EQ(memory.beginErases, 0);
    programSections(&target, &memory, &erased, sections, 0, false, false);
    EXPECT_EQ(memory.callsOf("write"), QStringList{"write 08000000 16"});
    for (const QString& event : helper.events)
        EXPECT_FALSE(event.contains(" Programming bytes")) << event.toStdString();

    // An empty list with a total reports the total at once.
    const LoadFileSections::List none;
    const std::function<void()> workers[] = {
        [&] { unlockSections(&target, &memory, none, 100); },
        [&] { programSections(&target, &memory, &erased, none, 100, false, false); },
        [&] { verifySections(&target, &memory, &erased, none, 100, false, false); },
        [&] { lockSections(&target, &memory, none, 100); },
    };
    for (const auto& run : workers) {
        helper.events.clear();
        run();
        // Stops on a wrong count, because the next lines index into the list.
        ASSERT_EQ(helper.events.size(), 2);
        EXPECT_TRUE(helper.events[0].startsWith("progress 0/100 "));
        EXPECT_EQ(helper.events[1], progressStep(100));
    }
}

TEST_F(LoadSections, LogLinesNameTheSectionAndItsAddresses)
{
    // Each section is 0x100 bytes, 0.25 in units of 1024, printed as 0.2. The second has no name,
    // so its line goes straight from "of" to "addresses". End addresses are inclusive: 0x08000000
    // + 0x100 - 1 is 080000ff.
    const auto& sections =
        sectionsOf({{"text", kFlash, 0x100, countingBytes(0x100)}, {"", kFlash + 0x100, 0x100, countingBytes(0x100)}});
    programSections(&target, &memory, &erased, sections, 0x200, false, false);
    EXPECT_EQ(helper.eventsStartingWith("log "),
              (QStringList{"log Programming 0.2 kB of text addresses 08000000 " + dash() + " 080000ff",
                           "log Programming 0.2 kB of addresses 08000100 " + dash() + " 080001ff"}));
    helper.events.clear();
    verifySections(&target, &memory, &erased, sections, 0x200, false, false);
    EXPECT_EQ(helper.eventsStartingWith("log "),
              (QStringList{"log Verifying 0.2 kB of text addresses 08000000 " + dash() + " 080000ff",
                           "log Verifying 0.2 kB of addresses 08000100 " + dash() + " 080001ff"}));
    helper.events.clear();
    lockSections(&target, &memory, sections, 0x200);
    unlockSections(&target, &memory, sections, 0x200);
    EXPECT_EQ(helper.eventsStartingWith("log "),
              (QStringList{"log Locking 0.2 kB of text addresses 08000000 " + dash() + " 080000ff",
                           "log Locking 0.2 kB of addresses 08000100 " + dash() + " 080001ff",
                           "log Unlocking 0.2 kB of text addresses 08000000 " + dash() + " 080000ff",
                           "log Unlocking 0.2 kB of addresses 08000100 " + dash() + " 080001ff"}));
}

TEST_F(LoadSections, EmptySectionIsLoggedButNotTouched)
{
    const auto& sections = sectionsOf({{"empty", kFlash + 0x100, 0, {}}});
    // The total is 1 although the section has no bytes, because erase does nothing when the total
    // is 0.
    eraseSections(&target, &memory, &erased, sections, 1, false, false, false);
    programSections(&target, &memory, &erased, sections, 1, false, false);
    EXPECT_TRUE(verifySections(&target, &memory, &erased, sections, 1, false, false));
    LoadFileSections::List uploaded;
    uploadSections(&target, &memory, sections, 1, uploaded);
    EXPECT_TRUE(memory.calls.isEmpty());
    // One line each from erase, program, verify and upload.
    EXPECT_EQ(helper.eventsStartingWith("log ").size(), 4);
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(uploaded[0]->size(), 0u);
}

TEST_F(LoadSections, SectionWithoutDataIsProgrammedAsZeros)
{
    // With 0xAA everywhere at the start, zeros can only come from the fills, and stray writes show
    // up.
    std::fill(memory.bytes.begin(), memory.bytes.end(), 0xAA);
    memory.programSize = 0x300;
    const auto& sections = sectionsOf({{"bss", kFlash + 0x100, 0x800, {}}});
    programSections(&target, &memory, &erased, sections, 0x800, false, false);
    // 0x800 is 2048 bytes, cut by the program size of 0x300 into 768 + 768 + 512.
    EXPECT_EQ(memory.fills, (QStringList{"fill 08000100 768", "fill 08000400 768", "fill 08000700 512"}));
    EXPECT_EQ(memoryAt(kFlash + 0x100, 0x800), std::vector<uint8_t>(0x800, 0));
    // These are the neighbours of the section, at 0x100 - 1 and 0x100 + 0x800.
    EXPECT_EQ(memory.bytes[0xFF], 0xAA);
    EXPECT_EQ(memory.bytes[0x900], 0xAA);
    // Fills bypass writeBlockChecked, so they leave no last flag.
    EXPECT_TRUE(memory.lastFlags.empty());
    EXPECT_TRUE(verifySections(&target, &memory, &erased, sections, 0x800, false, false));
    // The section's last byte, 0x100 + 0x800 - 1: verify has to compare with zeros right to the
    // end.
    memory.bytes[0x8FF] = 1;
    EXPECT_FALSE(verifySections(&target, &memory, &erased, sections, 0x800, false, false));
}

// 1 KiB erase blocks on 4 KiB sectors: each sector is erased once, and the
// blocks inside an erased sector still count towards the progress.
TEST_F(LoadSections, EachSectorIsErasedOnce)
{
    memory.eraseSize = 1024;
    memory.sectorSize = 4096;
    const auto& sections = sectionsOf({{"text", kFlash + 0x100, 0x2000, countingBytes(0x2000)},
                                       {"more", kFlash + 0x2800, 0x100, countingBytes(0x100)}});
    // The final true says that programming follows. That alone does not suppress the erase; the
    // memory must also need no erase before programming, as in the next test.
    eraseSections(&target, &memory, &erased, sections, 0x2100, false, false, true);
    // The first section covers offsets 0x100 to 0x20FF and touches three sectors, so each gets one
    // erase. The third is 256 bytes because the section ends there. The second section lies in
    // that same sector and needs no erase.
    EXPECT_EQ(memory.callsOf("erase"),
              (QStringList{"erase 08000100 1024", "erase 08001000 1024", "erase 08002000 256"}));
    // The first erase brings progress to 0x400, and the rest of its sector is passed in one step
    // to 0x1000 - 0x100 = 0xF00. The second sector gives 0x1300 and 0x1F00, the third erase adds
    // 0x100, and the second section adds its 0x100 without an erase.
    EXPECT_EQ(helper.progressValues, (std::vector<int>{0, 0x400, 0xF00, 0x1300, 0x1F00, 0x2000, 0x2100}));
    EXPECT_EQ(memory.beginErases, 1);
    EXPECT_EQ(memory.endErases, 1);
    // The record holds whole sectors, and adjoining ones join into a single range.
    ASSERT_EQ(erased.count(), 1);
    EXPECT_EQ(erased.at(0)->low(), kFlash);
    EXPECT_EQ(erased.at(0)->high(), kFlash + 0x2FFF);
}

TEST_F(LoadSections, EraseIsOnlyRecordedWhenProgrammingErasesItself)
{
    memory.eraseBeforeProgram = false;
    const auto& sections = sectionsOf({{"text", kFlash + 0x100, 0x100, countingBytes(0x100)}});
    eraseSections(&target, &memory, &erased, sections, 0x100, false, false, true);
    EXPECT_TRUE(memory.callsOf("erase").isEmpty());
    ASSERT_EQ(erased.count(), 1);
    EXPECT_EQ(erased.at(0)->low(), kFlash + 0x100);
    EXPECT_EQ(erased.at(0)->high(), kFlash + 0x1FF);

    // Without programming to follow, the erase is real.
    MemoryRangeList other;
    // A separate list, since erased already holds this range from the call above.
    eraseSections(&target, &memory, &other, sections, 0x100, false, false, false);
    EXPECT_EQ(memory.callsOf("erase"), QStringList{"erase 08000100 256"});
}

TEST_F(LoadSections, NoLoadSectionsAreSkippedAndCounted)
{
    // The semicolons at either end do not keep the name from matching.
    helper.options["target_loader_no_load_sections"] = ";skip;";
    const auto& sections = sectionsOf({{"text", kFlash, 0x10, countingBytes(0x10)},
                                       {"skip", kFlash + 0x10, 0x10, countingBytes(0x10)},
                                       {"data", kFlash + 0x20, 0x10, countingBytes(0x10)}});
    eraseSections(&target, &memory, &erased, sections, 0x30, false, false, false);
    programSections(&target, &memory, &erased, sections, 0x30, false, false);
    EXPECT_TRUE(verifySections(&target, &memory, &erased, sections, 0x30, false, false));
    EXPECT_EQ(helper.eventsStartingWith("log Not"),
              (QStringList{"log Not erasing section skip", "log Not loading section skip",
                           "log Not verifying section skip"}));
    for (const QString& kind : {QStringLiteral("erase"), QStringLiteral("write"), QStringLiteral("read")})
        EXPECT_EQ(memory.callsOf(kind).size(), 2) << kind.toStdString();
    EXPECT_EQ(memory.bytes[0x10], 0);
    // The total includes the skipped section, so its 0x10 bytes have to be added or progress would
    // stop at 0x20.
    EXPECT_EQ(helper.progressValues.back(), 0x30);
}

// The last flag marks the block that ends the load, also when a no-load
// section or a section without data comes after it.
TEST_F(LoadSections, TheFinalWrittenBlockCarriesTheLastFlag)
{
    memory.writeSize = 1024;
    // 2500 bytes in blocks of 1024 give 1024, 1024 and 452, so the third write ends the load.
    programSections(&target, &memory, &erased, sectionsOf({{"text", kFlash, 2500, countingBytes(2500)}}), 2500, false,
                    false);
    EXPECT_EQ(memory.lastFlags, (std::vector<bool>{false, false, true}));

    memory.lastFlags.clear();
    helper.options["target_loader_no_load_sections"] = "tail";
    // The first section takes two blocks. The no-load section writes nothing and the last one is
    // filled, so the second block is the final checked write although 80 bytes of the total are
    // still to come.
    programSections(&target, &memory, &erased,
                    sectionsOf({{"text", kFlash, 2048, countingBytes(2048)},
                                {"tail", kFlash + 0x1000, 16, countingBytes(16)},
                                {"bss", kFlash + 0x2000, 64, {}}}),
                    2048 + 16 + 64, false, false);
    EXPECT_EQ(memory.lastFlags, (std::vector<bool>{false, true}));

    // A progress total that is not these sections' own (a larger or smaller
    // main file's) moves the flag nowhere.
    for (uint32_t total : {1024u, 2048u, 100000u}) {
        // The written count goes 1024, 2048, 2500. The first two totals are reached too early and
        // 100000 is not reached, so a flag worked out from the total would be wrong each time.
        memory.lastFlags.clear();
        programSections(&target, &memory, &erased, sectionsOf({{"text", kFlash, 2500, countingBytes(2500)}}), total,
                        false, false);
        EXPECT_EQ(memory.lastFlags, (std::vector<bool>{false, false, true})) << total;
    }
}

// With both skip permissions, erase compares first, and program and verify
// keep to what this load erased.
TEST_F(LoadSections, IncrementalLoadKeepsToErasedRanges)
{
    helper.skipUnchanged = true;
    memory.skipUnchanged = true;
    memory.verifySize = 0x100;
    const std::vector<uint8_t> bytes = countingBytes(0x400);
    // The first 0x100 bytes already match, so erase leaves them out and 0x400 - 0x100 = 768 bytes
    // remain.
    std::copy(bytes.begin(), bytes.begin() + 0x100, memory.bytes.begin());
    const auto& sections = sectionsOf({{"text", kFlash, 0x400, bytes}});

    eraseSections(&target, &memory, &erased, sections, 0x400, false, true, false);
    EXPECT_EQ(memory.callsOf("erase"), (QStringList{"erase 08000100 768"}));
    ASSERT_EQ(erased.count(), 1);
    EXPECT_EQ(erased.at(0)->low(), kFlash + 0x100);

    memory.calls.clear();
    programSections(&target, &memory, &erased, sections, 0x400, false, true);
    EXPECT_EQ(memory.callsOf("write"), (QStringList{"write 08000100 768"}));
    // The single write is also the final one, so it carries the flag.
    EXPECT_EQ(memory.lastFlags, std::vector<bool>{true});
    EXPECT_EQ(memoryAt(kFlash, 0x400), bytes);

    memory.calls.clear();
    EXPECT_TRUE(verifySections(&target, &memory, &erased, sections, 0x400, false, true));
    EXPECT_EQ(memory.callsOf("read"), (QStringList{"read 08000100 256", "read 08000200 256", "read 08000300 256"}));
    // Offset 0x250 lies inside the erased range, so verify must notice the flipped bit.
    memory.bytes[0x250] ^= 1;
    EXPECT_FALSE(verifySections(&target, &memory, &erased, sections, 0x400, false, true));
    EXPECT_EQ(helper.progressValues.back(), 0x400);

    // Without the environment's permission everything is done.
    helper.skipUnchanged = false;
    // The memory still allows skipping and the erased list is unchanged, yet all 1024 bytes are
    // written: one refusal is enough.
    memory.calls.clear();
    programSections(&target, &memory, &erased, sections, 0x400, false, true);
    EXPECT_EQ(memory.callsOf("write"), (QStringList{"write 08000000 1024"}));
}

TEST_F(LoadSections, CancelIsSeenBetweenBlocks)
{
    memory.unlockSize = 0x100;
    const auto& sections = sectionsOf({{"text", kFlash, 0x400, countingBytes(0x400)}});
    helper.cancelAfterProgress = 2;
    EXPECT_THROW(unlockSections(&target, &memory, sections, 0x400), RezovoCancelException);
    // The block before the check is done.
    EXPECT_EQ(memory.callsOf("unlock"), (QStringList{"unlock 08000000 256", "unlock 08000100 256"}));

    memory.eraseSize = 0x100;
    // The unlock run has used up the count, so it starts again for erase.
    helper.progressCalls = 0;
    EXPECT_THROW(eraseSections(&target, &memory, &erased, sections, 0x400, false, false, false), RezovoCancelException);
    EXPECT_EQ(memory.callsOf("erase").size(), 1);
    EXPECT_EQ(memory.beginErases, 1);
    // The closing call is made even though the erase ends in an exception.
    EXPECT_EQ(memory.endErases, 1);

    // Upload has no cancel check.
    LoadFileSections::List uploaded;
    uploadSections(&target, &memory, sections, 0x400, uploaded);
    EXPECT_EQ(uploaded.size(), 1u);
}

TEST_F(LoadSections, UploadReadsEachSectionInReadBlocks)
{
    memory.readSize = 100;
    // The temporary vector lives until the end of this statement, long enough for the copy.
    std::copy_n(countingBytes(0x300, 7).begin(), 0x300, memory.bytes.begin() + 0x1000);
    const auto& sections = sectionsOf({{"text", kFlash + 0x1000, 0x100, {}}, {"rodata", kFlash + 0x1100, 0x200, {}}});
    LoadFileSections::List uploaded;
    uploadSections(&target, &memory, sections, 0x300, uploaded);
    EXPECT_EQ(helper.eventsStartingWith("log "),
              (QStringList{"log uploading section text: size 0x100, addr 0x8001000",
                           "log uploading section rodata: size 0x200, addr 0x8001100"}));
    // 256 bytes in blocks of 100 take 3 reads (100, 100, 56) and 512 take 6 (five of 100, then
    // 12). Blocks do not run across sections.
    EXPECT_EQ(memory.callsOf("read").size(), 3 + 6);
    ASSERT_EQ(uploaded.size(), 2u);
    EXPECT_STREQ(uploaded[1]->name(), "rodata");
    EXPECT_EQ(uploaded[1]->address(), kFlash + 0x1100);
    const std::vector<uint8_t> expected = countingBytes(0x300, 7);
    EXPECT_EQ(std::vector<uint8_t>(uploaded[1]->data(false), uploaded[1]->data(false) + 0x200),
              std::vector<uint8_t>(expected.begin() + 0x100, expected.end()));

    // A read the memory cannot answer fails rather than giving made-up bytes.
    const auto& outside = sectionsOf({{"text", kFlash + 0x3F00, 0x200, {}}});
    // The memory ends at offset 0x4000. Reads at 0x3F00 and 0x3F64 fit, but the third starts at
    // 0x3FC8 with 56 bytes left, so the message names that block.
    EXPECT_EQ(messageOf([&] { uploadSections(&target, &memory, outside, 0x200, uploaded); }),
              "Cannot read 100 bytes of target memory at 0x08003fc8");
}

TEST_F(LoadSections, SectionsPastTheTopOfTheAddressSpaceAreRejected)
{
    memory.base = 0xFFFFF000;
    // 0xFFFFFF00 + 0x200 does not fit in 32 bits and would wrap to 0x100.
    const auto& sections = sectionsOf({{"wrap", 0xFFFFFF00, 0x200, countingBytes(0x200)}});
    LoadFileSections::List uploaded;
    const std::function<void()> workers[] = {
        [&] { unlockSections(&target, &memory, sections, 0x200); },
        [&] { eraseSections(&target, &memory, &erased, sections, 0x200, false, false, false); },
        [&] { programSections(&target, &memory, &erased, sections, 0x200, false, false); },
        [&] { verifySections(&target, &memory, &erased, sections, 0x200, false, false); },
        [&] { uploadSections(&target, &memory, sections, 0x200, uploaded); },
        [&] { lockSections(&target, &memory, sections, 0x200); },
    };
    for (const auto& run : workers)
        EXPECT_NE(messageOf(run), "(no exception)");
    // The refusal comes before the first block, so even the 0x100 bytes that do exist below the
    // top stay untouched.
    EXPECT_TRUE(memory.calls.isEmpty());
    EXPECT_EQ(memory.beginErases, memory.endErases);
}

TEST_F(LoadSections, FitCheckFollowsTheDescriptionAndTheOption)
{
    // The two regions meet at 0x1000. The spanning section, 0xF00 to 0x10FF, lies in neither alone
    // but is covered by both together, so it passes.
    memory.memoryDescription().add(kFlash, kFlash + 0xFFF, false);
    memory.memoryDescription().add(kFlash + 0x1000, kFlash + 0x1FFF, false);
    const auto& spanning = sectionsOf({{"text", kFlash + 0xF00, 0x200, countingBytes(0x200)}});
    checkSectionsFit(&target, &memory, spanning);
    const auto& outside = sectionsOf({{"text", kFlash + 0x1F00, 0x200, countingBytes(0x200)}});
    // Unbound, the option answers nothing: the check is off.
    checkSectionsFit(&target, &memory, outside);
    helper.options["target_check_load_sections_fit"] = "Yes";
    checkSectionsFit(&target, &memory, spanning);
    EXPECT_EQ(messageOf([&] { checkSectionsFit(&target, &memory, outside); }),
              "The 0x08001F00 - 0x080020FF load section does not fit the target description.");
    // The last file made is the one behind outside, so the target's own check must give the same
    // message.
    EXPECT_EQ(messageOf([&] { target.checkLoadFileFits(files.back().get()); }),
              "The 0x08001F00 - 0x080020FF load section does not fit the target description.");
    helper.options["target_check_load_sections_fit"] = "No";
    checkSectionsFit(&target, &memory, outside);
    EXPECT_TRUE(helper.events.isEmpty());
}

} // namespace
