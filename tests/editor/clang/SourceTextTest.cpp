// Source text reaches libclang from any file the user opens: mutated small C
// texts, seeded from the corpus and from texts written here, are walked in
// every mode and asked for the declaration and the references at every
// token, within bounded time.
#include "ByteMutator.h"
#include "ClangTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

const char kWritten[] = R"(#include <stdarg.h>
#define SQUARE(x) ((x) * (x))
#define LIMIT 10
struct point { int x, y; };
typedef struct point point_t;
static int count = LIMIT;
/*! Sums the values. */
int sum(int n, ...) { va_list a; va_start(a, n); int s = 0; while (n--) s += va_arg(a, int); va_end(a); return s; }
#if LIMIT > 5
int big(point_t p) { return SQUARE(p.x) + p.y; }
#else
int small(void);
#endif
int main(void) { point_t p = {1, 2}; return sum(2, big(p), count) + ({ int t = 3; t; }); }
)";

std::vector<QByteArray> seedTexts()
{
    std::vector<QByteArray> seeds = {QByteArray(kWritten)};
    for (const QString& path : {cube::example() + QStringLiteral("/Src/stm32f0xx_it.c"), cube::mainSource(),
                                cube::hal("stm32f0xx_hal_gpio.c")}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.read(2500));
    }
    return seeds;
}

// The 1-based line and column of every token start of the text.
std::vector<std::pair<unsigned, unsigned>> tokenStarts(const QByteArray& text)
{
    std::vector<std::pair<unsigned, unsigned>> starts;
    unsigned line = 1;
    unsigned column = 1;
    bool inWord = false;
    for (char c : text) {
        const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        if (!std::isspace(static_cast<unsigned char>(c)) && (!word || !inWord))
            starts.emplace_back(line, column);
        inWord = word;
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return starts;
}

TEST(SourceText, EveryTokenOfMutatedTextsIsAnsweredInBoundedTime)
{
    ClangDLL clang(QStringLiteral(ZQ_LIBCLANG));
    const std::vector<QByteArray> seeds = seedTexts();
    ASSERT_EQ(seeds.size(), 4u);
    ByteMutator mutator({"{",  "}",  "(",  ")",  ";",   "#",  "#define ", "#if ", "#endif\n", "\n", "\"", "'",
                         "/*", "*/", "//", "\\", "...", "->", "struct ",  "int ", "({",       "})", ""},
                        {40, 8}, 20240611, &seeds);
    const QString name = QStringLiteral("/virtual/mutated.c");
    const double start = processCpuMs();
    size_t tokens = 0;
    for (int round = 0; round < 24; ++round) {
        const QByteArray text =
            round < int(seeds.size()) ? seeds[size_t(round)] : mutator.mutate(seeds[size_t(round) % seeds.size()]);
        const UnsavedBuffer buffer{name.toUtf8(), text};
        const CXUnsavedFile unsaved = buffer.file();
        CXTranslationUnit tu = clang.parseTranslationUnit(
            &unsaved, 1, {QStringLiteral("-x"), QStringLiteral("c"), name}, true, false, true);
        if (!tu)
            continue;
        for (auto [definitions, outline] : {std::pair(true, false), std::pair(false, true), std::pair(false, false)}) {
            clang.visitFile(tu, definitions, outline, name);
            while (clang.nextSymbol()) {
            }
        }
        clang.skippedRanges(tu, name);
        while (clang.nextSkippedRange(nullptr, nullptr)) {
        }
        for (auto [line, column] : tokenStarts(text)) {
            const CXCursor cursor = clang.cursorAt(tu, name, line, column);
            clang.declarationText(tu, cursor);
            clang.findReferences(tu, clang.cursorUSR(clang.cursorReferenced(cursor)));
            while (clang.nextLocation()) {
            }
            CXCursor definition = clang.cursorReferenced(cursor);
            clang.findDefinition(tu, &definition);
            ++tokens;
        }
        clang.disposeTranslationUnit(tu);
    }
    EXPECT_GT(tokens, 5000u);
    EXPECT_LT(processCpuMs() - start, 60000.0);
}

} // namespace
