// The engine under mutated scripts: each script of the corpus is truncated,
// has bytes flipped, tokens spliced in, spans deleted or duplicated, and
// brackets wrapped around its parts, by a fixed-seed generator so every run
// sees the same inputs. Each run, capped at 100,000 polls and a 64 MiB
// budget on a 2 MiB stack, ends in a completion (normal or thrown), a stop or
// the engine's fatal error, in bounded time.
#include "ScriptRun.h"
#include "SmallStack.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kTokens[] = {
    "(",         ")",       "[",        "]",          "{",     "}",     ";",     ",",        ".",
    "=",         "==",      "===",      "+",          "++",    "--",    "-=",    ">>>=",     "<<",
    "?",         ":",       "!",        "~",          "&&",    "||",    "\"",    "'",        "\\",
    "/*",        "*/",      "//",       "\n",         "\r",    "0x",    "017",   "1e",       "08",
    "'\\x4'",    "\"\\u",   "function", "return",     "var",   "new",   "this",  "delete",   "typeof",
    "void",      "with",    "for",      "in",         "while", "do",    "break", "continue", "switch",
    "case",      "default", "if",       "else",       "try",   "throw", "catch", "null",     "true",
    "undefined", "L:",      "f()",      "4294967296", "65536", "1e308", "-1",    "\xc3\xa9", "\xe2\x80\xa8",
};

struct Seed {
    QString name;
    QByteArray text;
};

std::vector<Seed> corpus()
{
    std::vector<Seed> seeds;
    // The differential scripts, then seeds that call the other built-ins.
    for (const std::string& path :
         {std::string(ZQ_TEST_DATA_DIR) + "/script", std::string(ZQ_TEST_DATA_DIR) + "/script/builtins"}) {
        const QDir dir(QString::fromStdString(path));
        for (const QString& name : dir.entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                seeds.push_back({name, file.readAll()});
        }
    }
    return seeds;
}

class Mutator {
public:
    explicit Mutator(uint32_t seed) : random(seed) {}

    QByteArray mutate(QByteArray text)
    {
        const int steps = 1 + int(below(3));
        for (int i = 0; i < steps; ++i)
            text = step(text);
        return text;
    }

private:
    uint32_t below(uint32_t n) { return n ? uint32_t(random() % n) : 0; }
    int position(const QByteArray& text) { return int(below(uint32_t(text.size()) + 1)); }

    QByteArray step(QByteArray text)
    {
        switch (below(7)) {
        case 0: // truncation
            return text.left(position(text));
        case 1: // byte flips
            for (int n = 1 + int(below(4)); n > 0 && !text.isEmpty(); --n)
                text[int(below(uint32_t(text.size())))] = char(below(256));
            return text;
        case 2: { // a token spliced in
            const char* token = kTokens[below(sizeof kTokens / sizeof kTokens[0])];
            return text.insert(position(text), token);
        }
        case 3: { // a span deleted
            const int from = position(text);
            return text.remove(from, int(below(40)));
        }
        case 4: { // a span duplicated
            const int from = position(text);
            const QByteArray span = text.mid(from, int(below(200)));
            return text.insert(from, span);
        }
        case 5: { // brackets around a span, nested a few levels or many
            static const char* const pairs[][2] = {{"(", ")"}, {"[", "]"}, {"{", "}"}, {"f(", ")"}, {"-", ""}};
            const auto& pair = pairs[below(5)];
            const int depth = below(4) == 0 ? 1000 + int(below(3000)) : 1 + int(below(8));
            const int from = position(text);
            const int to = from + int(below(uint32_t(text.size() - from) + 1));
            const QByteArray open = QByteArray(pair[0]).repeated(depth);
            const QByteArray close = QByteArray(pair[1]).repeated(depth);
            return text.left(from) + open + text.mid(from, to - from) + close + text.mid(to);
        }
        default: { // the text up to one point joined to the text from another
            const int from = position(text);
            return text.left(from) + text.mid(position(text));
        }
        }
    }

    std::mt19937 random;
};

QString printable(const QByteArray& text)
{
    QString out;
    for (const char c : text.left(300))
        out += (c >= 32 && c < 127) ? QChar::fromLatin1(c)
                                    : QStringLiteral("\\x%1").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
    return out;
}

TEST(ScriptMutation, MutatedCorpusEndsCleanly)
{
    const std::vector<Seed> seeds = corpus();
    ASSERT_GE(seeds.size(), 20u);
    const int perSeed = 200;
    int outcomes[4] = {};
    runOnSmallStack([&] {
        Mutator mutator(20261217);
        for (const Seed& seed : seeds) {
            for (int i = 0; i < perSeed; ++i) {
                const QByteArray text = mutator.mutate(seed.text);
                const double start = threadCpuMs() / 1e3;
                ScriptOutcome outcome;
                try {
                    outcome = runScriptText(seed.name, QString::fromUtf8(text), {100000, size_t(64) << 20});
                } catch (...) {
                    ADD_FAILURE() << "an exception other than the engine's from a mutant of " << seed.name.toStdString()
                                  << ": " << printable(text).toStdString();
                    continue;
                }
                ++outcomes[outcome.kind];
                const double seconds = threadCpuMs() / 1e3 - start;
                EXPECT_LT(seconds, 10.0) << seed.name.toStdString() << ": " << printable(text).toStdString();
            }
        }
    });
    printf("%d mutants: %d completed, %d thrown, %d fatal, %d stopped\n", int(seeds.size()) * perSeed,
           outcomes[ScriptOutcome::Completed], outcomes[ScriptOutcome::Thrown], outcomes[ScriptOutcome::Fatal],
           outcomes[ScriptOutcome::Stopped]);
    // The mutants reach the run time, not only the compiler's errors.
    EXPECT_GT(outcomes[ScriptOutcome::Completed], int(seeds.size()) * perSeed / 10);
    EXPECT_GT(outcomes[ScriptOutcome::Thrown], int(seeds.size()) * perSeed / 10);
}

} // namespace
