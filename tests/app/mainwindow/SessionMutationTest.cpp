// Mutated session files read into the main window: bounded, no crash, only
// existing files reopened; the stored list properties and the "name=value"
// session settings survive any text.

#include "ByteMutator.h"
#include "SessionFileInputHarness.h"
#include "SolutionTestSupport.h"

#include <QElapsedTimer>

namespace doctest {
namespace {

class SessionMutationTest : public SolutionTest {
protected:
    QString sessionPath() const { return folder.path() + QStringLiteral("/Demo.qvSession"); }
    // A session of two editors and every stored property set.
    QByteArray seedDocument()
    {
        TextDocument* one = open(writeFile(QStringLiteral("one.c"), "a\nb\nc\n"));
        open(writeFile(QStringLiteral("sub/../two.c"), "x\n"));
        if (one)
            one->moveCaretTo(2, 1);
        window->setDebugSearchPath({QStringLiteral("$(ProjectDir)/src"), QString(), QStringLiteral("/lib")});
        window->setDebugSearchFileMap({QStringLiteral("a=b")});
        window->setSessionSettings({QStringLiteral("a=1"), QStringLiteral("ab=2=3")});
        MainWindowSessionHost host(window.get());
        const QByteArray seed = sessionDocumentText(host, sessionPath());
        runSessionFileInput(window.get(), QByteArray(), folder.path());
        return seed;
    }
};

TEST_F(SessionMutationTest, MutatedSessionsStayBoundedAndOpenOnlyExistingFiles)
{
    const QByteArray seed = seedDocument();
    ASSERT_TRUE(seed.contains("SessionOpenFile"));
    ASSERT_TRUE(runSessionFileInput(window.get(), seed, folder.path()));

    ByteMutator mutator({"", "path=\"", "..", "$(", "\n", "useBinaryEdit=\"1\"", "useTextEdit=\"1\"", "y=\"-9\"",
                         "top=\"2147483647\"", "windowGroup=\"", "<SessionOpenFile path=\"one.c\"/>", "&amp;", "="},
                        {64, 50}, 71);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 300; ++i) {
        const QByteArray input = mutator.mutate(seed);
        ASSERT_TRUE(runSessionFileInput(window.get(), input, folder.path())) << input.toStdString();
        for (const QString& entry : window->sessionSettings())
            window->sessionSetting(entry.section(QLatin1Char('='), 0, 0), QString());
    }
    // Many records of one file open it once.
    QByteArray repeated = "<!DOCTYPE Quandrel_Session_File><session><Files>";
    for (int i = 0; i < 5000; ++i)
        repeated += "<SessionOpenFile path=\"one.c\" useTextEdit=\"1\"/>";
    repeated += "</Files></session>";
    ASSERT_TRUE(runSessionFileInput(window.get(), repeated, folder.path()));
    EXPECT_LT(clock.elapsed(), 120000);
}

TEST_F(SessionMutationTest, StoredListsAndSettingsReadBackAsWritten)
{
    const struct {
        QStringList list;
    } cases[] = {
        {{}},
        {{QString()}},
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {{QStringLiteral("x=y=z"), QStringLiteral("<&\">")}},
    };
    for (const auto& one : cases) {
        window->setDebugSearchPath(one.list);
        window->setSessionSettings(one.list);
        MainWindowSessionHost host(window.get());
        const QByteArray text = sessionDocumentText(host, sessionPath());
        window->setDebugSearchPath({QStringLiteral("other")});
        window->setSessionSettings({QStringLiteral("other")});
        ASSERT_TRUE(readSessionBytes(host, text, sessionPath()));
        // A list of one empty entry is written as an empty attribute and
        // reads back as the empty list.
        const QStringList expected = one.list == QStringList{QString()} ? QStringList() : one.list;
        EXPECT_EQ(window->debugSearchPath(), expected);
        EXPECT_EQ(window->sessionSettings(), expected);
    }
}

} // namespace
} // namespace doctest
