// Edit scripts decoded from random and mutated bytes, from fixed seeds so
// that every run reads the same scripts; each must keep the editor's
// promises and end within a second.
#include "ByteMutator.h"
#include "EditorTestSupport.h"

#include "tests/fuzz/EditScriptHarness.h"

#include <ctime>
#include <random>

namespace {

TEST_F(EditorTest, EditScriptsKeepTheEditorsPromises)
{
    const unsigned seed =
        qEnvironmentVariableIsSet("ZQ_EDIT_SEED") ? qEnvironmentVariableIntValue("ZQ_EDIT_SEED") : 20261217u;
    std::mt19937 random(seed);
    std::vector<QByteArray> seeds;
    for (int i = 0; i < 40; ++i) {
        QByteArray bytes;
        for (int n = 0; n < 600; ++n)
            bytes.append(char(random() & 0xff));
        seeds.push_back(bytes);
    }
    ByteMutator mutator({"\x00", "\x01", "\x03", "\x0b", "\x0c", "\xff", "\x10\x10\x10"}, {32, 20}, seed, &seeds);
    for (int i = 0; i < 400; ++i) {
        const QByteArray input =
            i < int(seeds.size()) ? seeds[size_t(i)] : mutator.mutate(seeds[size_t(i) % seeds.size()]);
        const std::clock_t start = std::clock();
        QString failure;
        ASSERT_TRUE(editscript::runEditScript(input, &failure))
            << "script " << i << ": " << failure.toStdString() << "\n"
            << input.toHex().toStdString();
        // CPU time, so that a loaded machine does not fail the bound.
        ASSERT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.0) << "script " << i;
        resetEditorState();
    }
}

// A block selection over every line takes a text of six line breaks at each
// of its lines and grows with it, so each insert multiplies the lines by
// seven: twelve would make billions. The script ends once its document is
// large, within the same second.
TEST_F(EditorTest, AnEditScriptThatMultipliesItsLinesEnds)
{
    QByteArray input("\x05\x02\x03\x06\x03\x01", 6);
    for (int i = 0; i < 12; ++i)
        input += QByteArray("\x10\x00\x06\x0b\x0b\x0b\x0b\x0b\x0b", 9);
    const std::clock_t start = std::clock();
    QString failure;
    EXPECT_TRUE(editscript::runEditScript(input, &failure)) << failure.toStdString();
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.0);
}

} // namespace
