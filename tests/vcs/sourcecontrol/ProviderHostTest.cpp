// The provider host: reading the provider list, loading libraries only from
// the bin folder, options at load and on change, the first accepting
// provider, the command services with their log lines, and extra commands
// in groups of the "Version Control" log.
#include "SourceControlTestSupport.h"

#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroTable.h"
#include "project/options/PropertyClass.h"
#include "vcs/sourcecontrol/SourceControlInstaller.h"

#include "MainWindowTestSupport.h"
#include "app/mainwindow/WindowSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

using namespace sctest;

QMap<QString, QString> fakeLibraries()
{
    return {{QStringLiteral("libfake.so"), QString::fromStdString(ZQ_FAKE_PROVIDER)},
            {QStringLiteral("libnull.so"), QString::fromStdString(ZQ_FAKE_NULL_PROVIDER)},
            {QStringLiteral("libnoalloc.so"), QString::fromStdString(ZQ_FAKE_NOALLOC_PROVIDER)},
            {QStringLiteral("libsecond.so"), QString::fromStdString(ZQ_FAKE_PROVIDER)}};
}

// Gives the provider tests a known starting point in state that outlives a single test: the system
// macro table, the version control log and the message box hook. The macro table is created once
// and reused, while the two macros are defined again for each test. Most tests then build a
// HostFixture from a provider list in XML, or a bare SourceCodeControlSystem when only the command
// services matter.
class ProviderHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        systemMacroTable->defineMacro(QStringLiteral("RezovoDir"), QStringLiteral("/opt/rezovo"), QString());
        // A library name made of this macro looks harmless until it is expanded, when it leads out
        // of the bin folder.
        systemMacroTable->defineMacro(QStringLiteral("Escape"), QStringLiteral("../escaped/libfake.so"), QString());
        sourceControl().clearLog();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT between beginGroup() and endGroup() would leave its
        // group open, and the next test would log into it.
        while (sourceControl().hasOpenGroup())
            sourceControl().endGroup(QString());
        // A hook may capture locals of the test by reference, so it must not outlive the test.
        setMessageBoxTestHook({});
    }
};

TEST_F(ProviderHostTest, ReadsAnyElementNamesAndPutsOptionsInTheSourceControlGroup)
{
    // The list mixes element names, a child that is not a property and loose text. Only the
    // attributes of the second-level elements and their property children may have an effect.
    HostFixture fixture("<anything>"
                        "<first name=\"One\" dll=\"libfake.so\" repositoryname=\"R\" browse=\"B\">"
                        "<property name=\"path\" type=\"FileName\" group=\"Elsewhere\" short=\"Path\" "
                        "default=\"$(RezovoDir)/x\"/>"
                        "<other name=\"ignored\"/>"
                        "</first>"
                        "<second name=\"Two\" dll=\"libsecond.so\"/>"
                        "text between"
                        "</anything>",
                        fakeLibraries());
    const auto& providers = fixture.host->providers();
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0]->name, QStringLiteral("One"));
    EXPECT_EQ(providers[0]->repositoryName, QStringLiteral("R"));
    EXPECT_EQ(providers[0]->browse, QStringLiteral("B"));
    EXPECT_EQ(providers[1]->name, QStringLiteral("Two"));
    ASSERT_EQ(providers[0]->options.size(), 1);
    // The list asks for the group "Elsewhere"; the host overrides it.
    EXPECT_EQ(providers[0]->options[0]->propertyClass()->group(), QStringLiteral("Source Control"));
    EXPECT_TRUE(providers[1]->options.isEmpty());

    // Expanded at load, as the user wrote it after a change.
    SourceCodeControlSystemInterface* one = fixture.current("One");
    ASSERT_TRUE(one);
    // The fake provider's lastCommand() accumulates what it was told, so each check shows the
    // whole sequence of calls and not just the latest one.
    EXPECT_STREQ(one->lastCommand(), "init;path=/opt/rezovo/x;");
    providers[0]->options[0]->setPropertyValue(QStringLiteral("$(RezovoDir)/y"));
    fixture.host->settingChanged(QStringLiteral("path"));
    // A name that is no option of the provider is ignored: the command text gains one entry from
    // these two calls, not two.
    fixture.host->settingChanged(QStringLiteral("unknown"));
    EXPECT_STREQ(one->lastCommand(), "init;path=/opt/rezovo/x;path=$(RezovoDir)/y;");
    // Provider names are matched with case, so "one" does not find "One".
    EXPECT_EQ(fixture.host->findSourceControlProvider(QStringLiteral("one")), nullptr);
}

TEST_F(ProviderHostTest, LoadsOnlyLibrariesInsideTheBinFolder)
{
    HostFixture fixture("<p>"
                        "<a name=\"Up\" dll=\"../bin/../libfake.so\"/>"
                        "<a name=\"Macro\" dll=\"$(Escape)\"/>"
                        "<a name=\"Missing\" dll=\"nothing.so\"/>"
                        "<a name=\"Null\" dll=\"libnull.so\"/>"
                        "<a name=\"NoAlloc\" dll=\"libnoalloc.so\"/>"
                        "<a name=\"Good\" dll=\"libfake.so\"/>"
                        "</p>",
                        fakeLibraries());
    // Real libraries are put where "Up" and "Macro" lead before anything is loaded. Otherwise a
    // missing file would explain the null pointers and the folder check would go untested.
    QDir().mkpath(fixture.temp.path() + "/escaped");
    QFile::copy(QString::fromStdString(ZQ_FAKE_PROVIDER), fixture.temp.path() + "/escaped/libfake.so");
    QFile::copy(QString::fromStdString(ZQ_FAKE_PROVIDER), fixture.temp.path() + "/libfake.so");
    // A link inside the folder to a library outside it is outside too.
    QFile::link(fixture.temp.path() + "/libfake.so", fixture.bin + "/link.so");
    fixture.host->loadAllSourceControlProviders();

    // A refused or unusable library still leaves its provider in the list, with both pointers
    // null. Callers therefore have to check the interface after finding a provider by name.
    for (const char* name : {"Up", "Macro", "Missing", "Null"}) {
        SourceControlProvider* provider = fixture.host->findSourceControlProvider(QString::fromLatin1(name));
        ASSERT_TRUE(provider) << name;
        EXPECT_EQ(provider->library, nullptr) << name;
        EXPECT_EQ(provider->interface, nullptr) << name;
    }
    SourceControlProvider* noAllocation = fixture.host->findSourceControlProvider(QStringLiteral("NoAlloc"));
    // Here the library stays loaded although it yields no interface, so a non-null library does
    // not mean the provider can be used.
    EXPECT_NE(noAllocation->library, nullptr);
    EXPECT_EQ(noAllocation->interface, nullptr);
    EXPECT_NE(fixture.host->findSourceControlProvider(QStringLiteral("Good"))->interface, nullptr);

    // A second host gets a link in its own bin folder to the first fixture's library. The link's
    // path lies inside the folder, but its target does not, and the target decides.
    HostFixture linked("<p><a name=\"Link\" dll=\"link.so\"/></p>");
    QFile::link(fixture.temp.path() + "/libfake.so", linked.bin + "/link.so");
    linked.host->loadAllSourceControlProviders();
    EXPECT_EQ(linked.host->findSourceControlProvider(QStringLiteral("Link"))->library, nullptr);
}

TEST_F(ProviderHostTest, TheEarlierAcceptingProviderWinsAndNoListMeansNoProviders)
{
    // "Refuses" has no accept option and is passed over although it comes first. "First" and
    // "Second" both accept, so only their order in the list can decide between them.
    HostFixture fixture("<p>"
                        "<a name=\"Refuses\" dll=\"libfake.so\"/>"
                        "<a name=\"First\" dll=\"libsecond.so\"><property name=\"accept\" type=\"Boolean\" "
                        "default=\"Yes\"/><property name=\"name\" type=\"String\" default=\"first\"/></a>"
                        "<a name=\"Second\" dll=\"libfake.so\"><property name=\"accept\" type=\"Boolean\" "
                        "default=\"Yes\"/><property name=\"name\" type=\"String\" default=\"second\"/></a>"
                        "</p>",
                        fakeLibraries());
    SourceControlRepositoryInfo info;
    SourceControlProvider* found = fixture.host->findProviderFor(QStringLiteral("/any"), &info);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("First"));
    // The name option of "First" comes back in the repository info, which shows that the info was
    // filled in by the provider that was chosen.
    EXPECT_EQ(info.workingCopyRoot, "first");
    fixture.host->setCurrentProvider(found);
    EXPECT_EQ(activeSourceControlProvider(), found->interface);
    fixture.host->setCurrentProvider(nullptr);
    EXPECT_EQ(activeSourceControlProvider(), nullptr);

    // A list file that does not exist is an ordinary case: it gives no providers and leaves no
    // message.
    SourceCodeControlSystem empty;
    empty.loadSourceControlProviders(fixture.temp.path() + "/none.xml", fixture.bin);
    EXPECT_TRUE(empty.providers().empty());
    EXPECT_TRUE(empty.takeMessages().isEmpty());
}

TEST_F(ProviderHostTest, CommandServicesKeepTheLastCommandsLinesAndLogInsideGroups)
{
    SourceCodeControlSystem host;
    EXPECT_TRUE(host.standardOutput().empty());
    EXPECT_TRUE(host.standardError().empty());

    // Turns the lines into strings, since comparing the char pointers themselves would compare
    // addresses and not text.
    auto lines = [](const std::list<const char*>& list) {
        QStringList texts;
        for (const char* line : list)
            texts << QString::fromUtf8(line);
        return texts;
    };
    // Nothing is recorded without an open group.
    EXPECT_EQ(host.runCommand({"sh", "-c", "echo one; echo two; echo bad >&2; exit 3"}, ""), 3);
    EXPECT_EQ(lines(host.standardOutput()), QStringList({"one", "two"}));
    EXPECT_EQ(lines(host.standardError()), QStringList({"bad"}));
    EXPECT_TRUE(host.takeMessages().isEmpty());

    sourceControl().beginGroup(QStringLiteral("group"), 0);
    // Standard input is empty, so cat ends at once.
    EXPECT_EQ(host.runCommand({"cat"}, ""), 0);
    // The lines of the earlier command are gone although cat printed nothing, so the lists
    // describe the last command alone.
    EXPECT_TRUE(host.standardOutput().empty());
    EXPECT_EQ(host.runCommand({"pwd"}, "/tmp"), 0);
    EXPECT_EQ(lines(host.standardOutput()), QStringList({"/tmp"}));
    host.addMessage("note");
    sourceControl().endGroup(QString());
    // A command with a folder logs a cd line first, while one without logs only itself. The
    // program's output is not among the messages, and they can still be taken after the group has
    // closed.
    EXPECT_EQ(host.takeMessages(), QStringList({"cat", "cd /tmp", "pwd", "note"}));
    // Taking the messages empties the store, so each is handed out once.
    EXPECT_TRUE(host.takeMessages().isEmpty());
}

TEST_F(ProviderHostTest, EnvAssignmentsRunTheProgramWithTheVariablesSet)
{
    SourceCodeControlSystem host;
    const auto output = [&] {
        QStringList texts;
        for (const char* line : host.standardOutput())
            texts << QString::fromUtf8(line);
        return texts;
    };
    // What env itself would give, the program found on PATH.
    EXPECT_EQ(
        host.runCommand(
            {"env", "ZQ_HOST_A=one", "ZQ_HOST_B=two words", "sh", "-c", "echo \"$ZQ_HOST_A/$ZQ_HOST_B\"; exit 4"}, ""),
        4);
    EXPECT_EQ(output(), QStringList({"one/two words"}));
    // The assignment is meant for the child alone; setting it in this process would leak into
    // later commands.
    EXPECT_FALSE(qEnvironmentVariableIsSet("ZQ_HOST_A"));
    // Forms that only env understands go to env: an option, a PATH of its
    // own, no program.
    EXPECT_EQ(host.runCommand({"env", "-u", "HOME", "ZQ_HOST_A=1", "sh", "-c", "echo \"${HOME-unset}$ZQ_HOST_A\""}, ""),
              0);
    EXPECT_EQ(output(), QStringList({"unset1"}));
    // The replaced PATH applies to finding sh as well, so the program is not found and 127 comes
    // back, as env reports it.
    EXPECT_EQ(host.runCommand({"env", "PATH=/zq-no-such-folder", "sh", "-c", "echo ran"}, ""), 127);
    EXPECT_EQ(host.runCommand({"env", "ZQ_HOST_C=only"}, ""), 0);
    EXPECT_TRUE(output().contains(QStringLiteral("ZQ_HOST_C=only")));
    QTemporaryDir temp;
    const QByteArray listing = QFile::encodeName(temp.filePath(QStringLiteral("listing")));
    // A ">" argument followed by a name sends the output to that file. With no program to run, env
    // lists its variables, so the assignment can be read back from the file.
    EXPECT_EQ(host.runCommand({"env", "ZQ_HOST_D=to a file", ">", listing.constData()}, ""), 0);
    QFile written(QFile::decodeName(listing));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("ZQ_HOST_D=to a file\n"));
    // A program that is missing fails, and says so, as under env.
    EXPECT_NE(host.runCommand({"env", "ZQ_HOST_A=1", "zq-no-such-program"}, ""), 0);
    // front() on an empty list is undefined, so the size is asserted first; it also fixes that
    // there is exactly one error line.
    ASSERT_EQ(host.standardError().size(), 1u);
    EXPECT_STREQ(host.standardError().front(), "env: 'zq-no-such-program': No such file or directory");
}

TEST_F(ProviderHostTest, HostileCommandOutputStaysBoundedAndFails)
{
    SourceCodeControlSystem host;
    // Counts one byte per line on top of its text for the terminator. strlen() ends at the first
    // NUL, so random bytes behind one are not counted.
    const auto kept = [](const std::list<const char*>& list) {
        size_t bytes = 0;
        for (const char* line : list)
            bytes += std::strlen(line) + 1;
        return bytes;
    };
    // Binary bytes and a 20 MB line without end: every byte up to a NUL
    // is kept, and the command's own result stands.
    EXPECT_EQ(host.runCommand(
                  {"sh", "-c", "head -c 1000000 /dev/urandom; echo; head -c 20000000 /dev/zero | tr '\\0' a"}, ""),
              0);
    // The long line alone gives 20,000,001 bytes, so the lower bound fails if it was cut. The
    // random part can add up to about 1,000,000, and the upper bound leaves 100,000 to spare.
    EXPECT_GT(kept(host.standardOutput()), size_t(20000000));
    EXPECT_LE(kept(host.standardOutput()), size_t(21000000 + 100000));

    // Endless output stops at the limit with a failure and one reason line.
    QElapsedTimer clock;
    clock.start();
    // yes does not end by itself, so this call returns only if the host stops it.
    EXPECT_NE(host.runCommand({"sh", "-c", "yes 0123456789abcdef0123456789abcdef"}, ""), 0);
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_LE(kept(host.standardOutput()), SourceCodeControlSystemProcess::DefaultOutputLimit);
    // The lower bound makes sure the stop comes from the limit and not from giving up early: at
    // least a quarter of the allowed output must have been kept.
    EXPECT_GT(kept(host.standardOutput()), SourceCodeControlSystemProcess::DefaultOutputLimit / 4);
    ASSERT_FALSE(host.standardError().empty());
    EXPECT_STREQ(host.standardError().back(), "the command's output passed the limit; it was stopped");

    // The next command starts afresh.
    EXPECT_EQ(host.runCommand({"sh", "-c", "echo fine"}, ""), 0);
    ASSERT_EQ(host.standardOutput().size(), 1u);
    EXPECT_STREQ(host.standardOutput().front(), "fine");
    // The reason line of the stopped command must not linger in the error list.
    EXPECT_TRUE(host.standardError().empty());
}

TEST_F(ProviderHostTest, ExtraCommandsRunInClosedSiblingGroupsAndShowFailures)
{
    HostFixture fixture("<p><a name=\"Fake\" dll=\"libfake.so\"/></p>", fakeLibraries());
    ASSERT_TRUE(fixture.current("Fake"));
    EXPECT_EQ(fixture.host->extraCommands(), QStringList({"Echo", "Fail"}));

    // Forwards just the two calls this test needs to the fixture's host, so that sourceControl(),
    // which works through the registered service, reaches the fake provider.
    class Service : public SourceControlService {
    public:
        explicit Service(SourceCodeControlSystem* host) : m_host(host) {}
        bool runProviderExtraCommand(const QString& name) override { return m_host->runExtraCommand(name); }
        QStringList takeMessages() override { return m_host->takeMessages(); }
        SourceCodeControlSystem* m_host;
    } service(fixture.host.get());
    services().setSourceControl(&service);
    QStringList boxes;
    setMessageBoxTestHook([&](const QString& heading, const QString& text) {
        boxes << heading + QLatin1Char('|') + text;
        // The returned number is the answer to the box, so the test goes on without a user.
        return 1;
    });

    sourceControl().runExtraCommand(QStringLiteral("Echo"));
    sourceControl().runExtraCommand(QStringLiteral("Fail"));
    // The service is a local object, so it is unregistered while it still exists.
    services().setSourceControl(nullptr);

    EXPECT_FALSE(sourceControl().hasOpenGroup());
    // Echo succeeds without a box, so the single box belongs to Fail.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(QStringLiteral("Fail failed|Command:<br><br>init;<br><br>Returned:<br><br>error after")))
        << boxes[0].toStdString();

    BuildLog* log = sourceControl().log();
    ASSERT_TRUE(log);
    QStringList groups;
    // Walks the top level only. Had the Echo group been left open, the Fail group would lie inside
    // it and not appear here as a sibling.
    for (Q3ListViewItem* item = log->listView()->firstChild(); item; item = item->nextSibling()) {
        auto* group = static_cast<BuildLogItem*>(item);
        EXPECT_NE(group->flags() & 0x4000, 0);
        QStringList children;
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            children << static_cast<BuildLogItem*>(child)->text();
        groups << group->text() + QLatin1Char(':') + children.join(QLatin1Char(','));
    }
    // In each group the first child is the command line with its arguments joined by spaces, and
    // the second is the provider's message. The last argument is the command's name, which sh
    // takes as $0. The space before the colon belongs to the group's text.
    EXPECT_EQ(groups, QStringList({"Running Echo command :sh -c echo out-$0; echo err-$0 >&2 Echo,ran Echo",
                                   "Running Fail command :sh -c echo out-$0; echo err-$0 >&2 Fail,ran Fail"}));
}

// Provider options are settings like any other: registered on the source
// control page, and a user's change reaches the provider through the main
// window, unexpanded.
class ProviderOptionsTest : public windowtest::MainWindowTest {};

TEST_F(ProviderOptionsTest, OptionsAreSettingsAndChangesReachTheProvider)
{
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    systemMacroTable->defineMacro(QStringLiteral("RezovoDir"), QStringLiteral("/opt/rezovo"), QString());
    ASSERT_TRUE(makeWindow(true));
    // As at start-up: the window follows the settings from here on.
    window->restoreSettings();
    // The option's name is the full settings key, so the provider and the settings refer to it by
    // the same string.
    const QString key = QStringLiteral("Environment/Source Code Control/Fake Path");
    HostFixture fixture("<p><a name=\"Fake\" dll=\"libfake.so\"><property name=\"" + key.toUtf8() +
                            "\" type=\"FileName\" short=\"Fake Path\" default=\"$(RezovoDir)/x\"/></a></p>",
                        fakeLibraries());
    SourceCodeControlSystemInterface* provider = fixture.current("Fake");
    ASSERT_TRUE(provider);
    SourceControlServiceImplementation service(fixture.host.get());
    // The service has to be registered before the setting changes, since the change finds the
    // provider through it.
    services().setSourceControl(&service);

    EnvironmentPropertyValue* setting = windowSetting(key);
    ASSERT_NE(setting, nullptr) << "not registered with the settings";
    EXPECT_EQ(setting->propertyClass()->page(), QStringLiteral("Source Control"));
    EXPECT_EQ(setting->propertyClass()->group(), QStringLiteral("Source Control"));
    EXPECT_STREQ(provider->lastCommand(), ("init;" + key.toStdString() + "=/opt/rezovo/x;").c_str());

    // Nothing calls settingChanged() here, unlike in the host test above: changing the value alone
    // must get through to the provider. The default was sent expanded at load, while this value
    // arrives with its macro intact.
    setting->setPropertyValue(QStringLiteral("$(RezovoDir)/y"));
    EXPECT_STREQ(provider->lastCommand(),
                 ("init;" + key.toStdString() + "=/opt/rezovo/x;" + key.toStdString() + "=$(RezovoDir)/y;").c_str());
    // Puts the default back so that the test's value does not stay in the settings, then
    // unregisters the local service.
    setting->setPropertyValue(setting->propertyClass()->defaultValue());
    services().setSourceControl(nullptr);
}

} // namespace
