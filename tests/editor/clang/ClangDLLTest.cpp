// The in-process client's own parts: the completion filter and the entries
// it fills, on completion strings made up here; loading the library; and
// the factory that picks a client from the configuration.
#include "ClangTestSupport.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// A completion string of our own making.
struct FakeCompletion {
    // The defaults are those of an ordinary candidate, so a test that changes one field knows that
    // this field alone decides the outcome.
    CXAvailabilityKind availability = CXAvailability_Available;
    unsigned priority = 50;
    // The chunks stand in display order; their positions are the chunk numbers the client asks
    // for.
    std::vector<std::pair<CXCompletionChunkKind, QString>> chunks;
};

// The in-process client over made-up completion strings.
class FakeStrings : public ClangDLL {
public:
    // The constructor loads the real library, since ClangDLL cannot be built without one. The
    // overrides below then answer the questions about completion strings, which lets these tests
    // choose availability, priority and chunks freely.
    FakeStrings() : ClangDLL(QStringLiteral(ZQ_LIBCLANG)) {}

    CXAvailabilityKind getCompletionAvailability(CXCompletionString completion) override
    {
        return fake(completion).availability;
    }
    unsigned getCompletionPriority(CXCompletionString completion) override { return fake(completion).priority; }
    unsigned getNumCompletionChunks(CXCompletionString completion) override
    {
        return unsigned(fake(completion).chunks.size());
    }
    CXCompletionChunkKind getCompletionChunkKind(CXCompletionString completion, unsigned chunk) override
    {
        // at() throws on a chunk number past the end, so a client that ignores
        // getNumCompletionChunks fails the test instead of reading stray memory.
        return fake(completion).chunks.at(chunk).first;
    }
    QString completionChunkText(CXCompletionString completion, unsigned chunk) override
    {
        return fake(completion).chunks.at(chunk).second;
    }

private:
    // CXCompletionString is an untyped pointer, and this cast relies on each one that reaches the
    // client being the address of a live FakeCompletion. A string from the real library must not
    // be passed to this class.
    static const FakeCompletion& fake(CXCompletionString completion)
    {
        return *static_cast<const FakeCompletion*>(completion);
    }
};

FakeCompletion typed(const char* text)
{
    return {CXAvailability_Available, 50, {{CXCompletionChunk_TypedText, QString::fromLatin1(text)}}};
}

// One filter setting, one candidate and the verdict expected from acceptCompletion.
struct FilterCase {
    const char* prefix;
    bool showAllWhenPrefixEmpty;
    bool includeMacros;
    FakeCompletion completion;
    bool accepted;
};

TEST(CompletionFilter, AcceptsAsTheRulesSay)
{
    FakeCompletion unavailable = typed("max");
    unavailable.availability = CXAvailability_NotAvailable;
    FakeCompletion inaccessible = typed("max");
    inaccessible.availability = CXAvailability_NotAccessible;
    FakeCompletion deprecated = typed("max");
    deprecated.availability = CXAvailability_Deprecated;
    FakeCompletion priority69 = typed("max");
    priority69.priority = 69;
    FakeCompletion priority70 = typed("max");
    priority70.priority = 70;
    // Neither of these two has a typed-text chunk, so there is nothing to hold against the prefix.
    // The table expects them to pass where typed("max") is refused for an empty prefix, and the
    // "x" to pass even for the prefix "m".
    const FakeCompletion untyped{CXAvailability_Available, 50, {{CXCompletionChunk_Text, QStringLiteral("x")}}};
    const FakeCompletion empty{CXAvailability_Available, 50, {}};

    // The prefix is compared without regard to case ("MA" takes "max"), must match from the start
    // ("mx" does not take "max") and may not be longer than the text ("maxi"). Priority 69 is the
    // last one accepted without macros; 70 needs includeMacros. Unavailable and inaccessible
    // candidates are refused even with includeMacros, while deprecated ones pass. An empty prefix
    // with showAllWhenPrefixEmpty lets through even what these rules refuse.
    const std::vector<FilterCase> cases = {
        {"", true, false, unavailable, true}, // everything when the prefix is empty and all are wanted
        {"", true, false, priority70, true},         {"", false, false, typed("max"), false},
        {"", false, false, untyped, true},           {"", false, false, empty, true},
        {"MA", false, false, typed("max"), true},    {"MA", false, false, typed("MAXLEN"), true},
        {"maxi", false, false, typed("max"), false}, {"mx", false, false, typed("max"), false},
        {"m", false, false, priority69, true},       {"m", false, false, priority70, false},
        {"m", false, true, priority70, true},        {"m", false, false, unavailable, false},
        {"m", false, true, unavailable, false},      {"m", false, false, inaccessible, false},
        {"m", false, false, deprecated, true},       {"m", false, false, untyped, true},
    };
    // One client serves the whole table, so each setCompletionFilter call must fully replace the
    // filter of the case before.
    FakeStrings clang;
    for (const FilterCase& c : cases) {
        clang.setCompletionFilter(c.prefix, c.showAllWhenPrefixEmpty, c.includeMacros);
        // The library's struct holds a non-const pointer, hence the const_cast; the fake accessors
        // just read through it.
        CXCompletionResult result{CXCursor_FunctionDecl, const_cast<FakeCompletion*>(&c.completion)};
        EXPECT_EQ(clang.acceptCompletion(&result), c.accepted)
            << "prefix \"" << c.prefix << "\" text \""
            << (c.completion.chunks.empty() ? "" : c.completion.chunks[0].second.toStdString()) << "\" priority "
            << c.completion.priority << " availability " << c.completion.availability;
    }

    // A null prefix is an empty one; a long one is cut to 1023 bytes.
    clang.setCompletionFilter(nullptr, false, false);
    // cases[2] is "max" with an empty prefix and showAllWhenPrefixEmpty off, which the table
    // expects to be refused. A null prefix must give the same answer. Inserting rows before it in
    // the table would change what this index means.
    CXCompletionResult result{CXCursor_FunctionDecl, const_cast<FakeCompletion*>(&cases[2].completion)};
    EXPECT_FALSE(clang.acceptCompletion(&result));
    const std::string longName(2000, 'a');
    // The text is 1023 letters long and the prefix given is 2000. Uncut, the prefix would be
    // longer than the text and refuse it, as "maxi" refuses "max"; acceptance shows that the cut
    // was made.
    const FakeCompletion exact1023 = typed(longName.substr(0, 1023).c_str());
    clang.setCompletionFilter(longName.c_str(), false, false);
    result.CompletionString = const_cast<FakeCompletion*>(&exact1023);
    EXPECT_TRUE(clang.acceptCompletion(&result));
}

TEST(CompletionEntry, TextsChunksAndTheCurrentParameter)
{
    FakeStrings clang;
    struct Case {
        const char* name;
        FakeCompletion completion;
        std::string text;
        std::string insertText;
        std::vector<std::string> chunks;
        int currentParameter; // -2: left as it was
    };
    // Result types, placeholders and commas stay out of the text, and each placeholder leaves one
    // bar in the insert text: two of them give "max(||)". A current parameter leaves no bar, so
    // the signature gives "max(|)". In this table the chunk list is filled just where a current
    // parameter occurs, and it leaves out the result type: max is 0, the parenthesis 1, "int a" 2,
    // the comma 3 and "int b" 4, hence the 4. Without a parenthesis before it the parameter is
    // reported as -1.
    const std::vector<Case> cases = {
        {"function",
         {CXAvailability_Available,
          50,
          {{CXCompletionChunk_ResultType, QStringLiteral("int")},
           {CXCompletionChunk_TypedText, QStringLiteral("max")},
           {CXCompletionChunk_LeftParen, QStringLiteral("(")},
           {CXCompletionChunk_Placeholder, QStringLiteral("int a")},
           {CXCompletionChunk_Comma, QStringLiteral(",")},
           {CXCompletionChunk_Placeholder, QStringLiteral("int b")},
           {CXCompletionChunk_RightParen, QStringLiteral(")")}}},
         "max()",
         "max(||)",
         {},
         -2},
        {"signature",
         {CXAvailability_Available,
          50,
          {{CXCompletionChunk_ResultType, QStringLiteral("int")},
           {CXCompletionChunk_Text, QStringLiteral("max")},
           {CXCompletionChunk_LeftParen, QStringLiteral("(")},
           {CXCompletionChunk_Placeholder, QStringLiteral("int a")},
           {CXCompletionChunk_Comma, QStringLiteral(", ")},
           {CXCompletionChunk_CurrentParameter, QStringLiteral("int b")},
           {CXCompletionChunk_RightParen, QStringLiteral(")")}}},
         "max()",
         "max(|)",
         {"max", "(", "int a", ", ", "int b", ")"},
         4},
        {"parameter after no parenthesis",
         {CXAvailability_Available,
          50,
          {{CXCompletionChunk_CurrentParameter, QStringLiteral("int a")},
           {CXCompletionChunk_HorizontalSpace, QStringLiteral(" ")}}},
         " ",
         " ",
         {"int a", " "},
         -1},
        {"no chunks", {CXAvailability_Available, 50, {}}, "", "", {}, -2},
    };
    for (const Case& c : cases) {
        // The outputs start with leftovers so that the "no chunks" case can tell clearing from
        // leaving alone: both texts and the list must come back empty, while the parameter must
        // keep its -2.
        QString text = QStringLiteral("old");
        QString insertText = QStringLiteral("old");
        QStringList chunks = {QStringLiteral("old")};
        int currentParameter = -2;
        clang.fillCompletionEntry(const_cast<FakeCompletion*>(&c.completion), &text, &insertText, &chunks,
                                  &currentParameter);
        EXPECT_EQ(text.toStdString(), c.text) << c.name;
        EXPECT_EQ(insertText.toStdString(), c.insertText) << c.name;
        // Converted to standard strings so that a mismatch is printed as readable text.
        std::vector<std::string> got;
        for (const QString& chunk : chunks)
            got.push_back(chunk.toStdString());
        EXPECT_EQ(got, c.chunks) << c.name;
        EXPECT_EQ(currentParameter, c.currentParameter) << c.name;
    }
}

TEST(LoadingLibclang, AMissingLibraryIsReportedWithTheLoaderText)
{
    // What follows "libclang.dll " is the C library's own dlerror text, path included, so the
    // comparison depends on its exact wording.
    EXPECT_EQ(messageOf([] { ClangDLL clang(QStringLiteral("/no/such/libclang.so")); }),
              "Failed to load libclang.dll /no/such/libclang.so: cannot open shared object file: No such file or "
              "directory");
}

TEST(LoadingLibclang, ALibraryWithoutACalledFunctionIsRefused)
{
    // Nothing is called on the client here: constructing it is enough to find the missing
    // function, so the failure comes at load time and not in the middle of a later parse.
    EXPECT_EQ(messageOf([] { ClangDLL clang(QString::fromStdString(ZQ_PARTIAL_LIBCLANG)); }),
              "Failed to load libclang.dll " + std::string(ZQ_PARTIAL_LIBCLANG) +
                  ": undefined symbol: clang_disposeTranslationUnit");
}

TEST(LoadingLibclang, TheFactoryBuildsTheConfiguredClientOrNone)
{
    // The server client starts its program from the installation directory, so that directory has
    // to be set before the factory runs.
    useStagedInstallation();
    struct Case {
        bool useServer;
        QString location;
        const char* expected; // "none", "in process", "server"
    };
    // An empty location gives no client with either setting. The two libraries that make the
    // ClangDLL constructor throw in the tests above give a null pointer here, so callers of the
    // factory need to test for null, not catch.
    const std::vector<Case> cases = {
        {false, QString(), "none"},
        {true, QString(), "none"},
        {false, QStringLiteral(ZQ_LIBCLANG), "in process"},
        {false, QStringLiteral("/no/such/libclang.so"), "none"},
        {false, QString::fromStdString(ZQ_PARTIAL_LIBCLANG), "none"},
        {true, QStringLiteral(ZQ_LIBCLANG), "server"},
    };
    for (const Case& c : cases) {
        setClangConfiguration(c.useServer, c.location);
        std::unique_ptr<ClangInterface> clang(createClangInterface());
        // A client of neither class is named "other", which no case expects, so it fails the
        // comparison.
        const char* built = !clang                                    ? "none"
                            : dynamic_cast<ClangServer*>(clang.get()) ? "server"
                            : dynamic_cast<ClangDLL*>(clang.get())    ? "in process"
                                                                      : "other";
        EXPECT_STREQ(built, c.expected) << c.useServer << " " << c.location.toStdString();
        if (clang) {
            // A client that the factory hands out must already have its index, ready for parsing.
            EXPECT_TRUE(clang->index());
        }
    }
    // The configuration is shared by the whole process; it is put back to "no client" for the
    // tests that run afterwards.
    setClangConfiguration(false, QString());
}

// The server client of a library the server cannot load: the program ends
// at once and every operation answers empty.
TEST(LoadingLibclang, AServerWithoutItsLibraryIsDeadFromTheStart)
{
    useStagedInstallation();
    // The capture has to begin before the client is constructed, because the program it starts
    // inherits the standard error stream of that moment.
    testing::internal::CaptureStderr();
    ClangServer server{QStringLiteral("/no/such/libclang.so")};
    const std::string said = testing::internal::GetCapturedStderr();
    // The client is asked straight after construction, so the constructor itself must have noticed
    // that the program ended; unlike ClangDLL, it does not throw for a library that will not load.
    EXPECT_TRUE(server.isDead());
    EXPECT_FALSE(server.isBusy());
    EXPECT_NE(said.find("index: Failed to load libclang.dll /no/such/libclang.so"), std::string::npos) << said;
    EXPECT_EQ(server.parseTranslationUnit(nullptr, 0, {QStringLiteral("u.c")}, false, false, false), nullptr);
}

} // namespace
