// The seams of the subsystems above the window: service defaults and
// registration, tool-window roles, session names, document factories, the
// cancel flag and the builders it hangs up, and a GUI definition with its
// menus removed.

#include "MainWindowTestSupport.h"
#include "app/services/DocumentFactories.h"
#include "app/services/SessionNames.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/output/BuildLog.h"
#include "gui/output/RezovoBuilder.h"
#include "project/model/ProjectSystem.h"

#include "tests/support/ZqPaths.h"
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace windowtest {
namespace {

// Adds nothing to the base fixture. Tests that need a main window make it themselves, so the
// service tests also show that the services work before a window is made.
class ServicesTest : public MainWindowTest {};

TEST_F(ServicesTest, DefaultsAnswerEmptyUntilAServiceRegisters)
{
    // The accessors are used without a null check throughout: with nothing registered, a default
    // object answers with null, false or an empty list.
    EXPECT_EQ(services().projectExplorer()->activeProjectElement(), nullptr);
    EXPECT_FALSE(services().projectExplorer()->loadSolution(Path(QStringLiteral("/tmp/x.qvProject")), nullptr));
    EXPECT_FALSE(services().language()->codeIndexAvailable());
    EXPECT_EQ(services().debugViews()->disassemblyEditor(), nullptr);
    EXPECT_EQ(services().packages()->findPackage(QStringLiteral("CMSIS")), nullptr);
    EXPECT_TRUE(services().help()->crashDumpList().isEmpty());
    EXPECT_EQ(services().codeEditor()->macroState(), CodeEditorService::MacroIdle);

    // Overrides a single method; the others keep the empty answers of the base class.
    class Explorer : public ProjectExplorerService {
    public:
        bool canCut() const override { return true; }
    } explorer;
    services().setProjectExplorer(&explorer);
    EXPECT_TRUE(services().projectExplorer()->canCut());
    // Registering null brings the default object back, so the accessor still returns something
    // that can be called.
    services().setProjectExplorer(nullptr);
    EXPECT_FALSE(services().projectExplorer()->canCut());
    services().setProjectExplorer(&explorer);
    // reset() must drop the registration as well. The explorer is a local object, and a pointer
    // kept beyond this test would dangle.
    services().reset();
    EXPECT_FALSE(services().projectExplorer()->canCut());
}

TEST_F(ServicesTest, DebugViewsOfSeveralWindowGroupsAnswerTogether)
{
    // This class and the next override one method each, so every answer shows which of the two
    // objects gave it.
    class Breakpoints : public DebugViewsService {
    public:
        int applyBreakpoints() override { return 2; }
    } breakpoints;
    class Memory : public DebugViewsService {
    public:
        QString dataTipText(const QString& expression) override { return expression + QStringLiteral(" = 1"); }
    } memory;
    services().setDebugViews(&breakpoints);
    services().setDebugViews(&memory);
    // Registering again (a second main window) must not make a loop.
    services().setDebugViews(&breakpoints);
    services().setDebugViews(&memory);
    // Both answer through one accessor although the second was registered after the first: 2 comes
    // from the breakpoints, the text from the memory view. What neither overrides falls through to
    // the default, null.
    EXPECT_EQ(services().debugViews()->applyBreakpoints(), 2);
    EXPECT_EQ(services().debugViews()->dataTipText(QStringLiteral("x")).toStdString(), "x = 1");
    EXPECT_EQ(services().debugViews()->disassemblyEditor(), nullptr);

    // Null clears the whole set, not just the service registered last.
    services().setDebugViews(nullptr);
    EXPECT_EQ(services().debugViews()->applyBreakpoints(), 0);
    services().setDebugViews(&memory);
    // Only the memory view is back. A link left over from the earlier set would still answer 2
    // here.
    EXPECT_EQ(services().debugViews()->applyBreakpoints(), 0);
    EXPECT_EQ(services().debugViews()->dataTipText(QStringLiteral("y")).toStdString(), "y = 1");
    services().reset();
    EXPECT_TRUE(services().debugViews()->dataTipText(QStringLiteral("y")).isEmpty());
}

TEST_F(ServicesTest, ToolWindowsBySessionNamesAndRoles)
{
    makeWindow();
    // The count is fixed on purpose: adding or removing a role means changing this number too.
    EXPECT_EQ(ToolWindowRoles::all().size(), 34);
    EXPECT_TRUE(ToolWindowRoles::isRole(QStringLiteral("Watch3")));
    EXPECT_FALSE(ToolWindowRoles::isRole(QStringLiteral("Watch5")));
    // A valid role with no window registered gives null, so callers have to check the result.
    EXPECT_EQ(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Outline)), nullptr);

    auto* outline = new TestToolWindow(QStringLiteral("OutlineWindow"), QStringLiteral("DockRightTop"), window.get());
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Outline), outline);
    EXPECT_EQ(window->toolWindow(QStringLiteral("Outline")), static_cast<QWidget*>(outline));
    // The toolkit's requests by name reach it by role or by its window name.
    window->hideWindow(QStringLiteral("Outline"));
    EXPECT_FALSE(outline->isVisible());
    // Destroying the window has to clear its role, or the lookup would return a dangling pointer.
    delete outline;
    EXPECT_EQ(window->toolWindow(QStringLiteral("Outline")), nullptr);

    // Works on a copy because removeDuplicates() changes the list. It returns how many entries it
    // removed, so 0 proves that the names are unique.
    QStringList names = SessionNames::all();
    EXPECT_EQ(names.removeDuplicates(), 0);
    for (const QString& name : names) {
        // The names serve as XML element names. The pattern below is the stricter check: a letter
        // first, then only letters and digits, so a space, a colon or a dash fails.
        QDomDocument document;
        EXPECT_FALSE(document.createElement(name).isNull()) << name.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$")).match(name).hasMatch());
    }
    class Session : public SessionObject {
    public:
        void saveSession(QDomDocument&, QDomElement&, const QString&) override {}
        void restoreSession(QDomDocument&, QDomElement&, const QString&) override {}
    } breakpoints;
    window->registerSessionObject(QString::fromLatin1(SessionNames::Breakpoints), &breakpoints);
    EXPECT_EQ(window->sessionObjects().value(QStringLiteral("Breakpoints")), &breakpoints);
    // Null takes the entry out of the map and does not store a null value, which is why the map is
    // empty afterwards.
    window->registerSessionObject(QString::fromLatin1(SessionNames::Breakpoints), nullptr);
    EXPECT_TRUE(window->sessionObjects().isEmpty());
}

TEST_F(ServicesTest, DocumentFactoriesByKind)
{
    EXPECT_EQ(createDocument(QString::fromLatin1(DocumentKinds::Text), nullptr), nullptr);
    class TextFactory : public DocumentFactory {
    public:
        // Passes on the parent and the object name, so the caller decides who owns the document
        // and what it is called.
        Edit* createDocument(QWidget* parent, const QString& objectName) override
        {
            auto* document = new TestCodeDocument(QStringLiteral("/tmp/untitled.c"), parent);
            document->setObjectName(objectName);
            return document;
        }
    } factory;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &factory);
    // Registered through the constant and looked up by the literal: both must mean the same kind.
    Edit* made = createDocument(QStringLiteral("text"), nullptr, QStringLiteral("File1.txt"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->editWidget()->objectName().toStdString(), "File1.txt");
    EXPECT_NE(codeDocumentOf(made->editWidget()), nullptr);
    // Made without a parent, so the test owns the document and deletes it through its widget.
    delete made->editWidget();
    // The factory is a local object and has to be unregistered before it goes out of scope. The
    // empty list then shows that no other kind was registered.
    registerDocumentFactory(QStringLiteral("text"), nullptr);
    EXPECT_TRUE(documentKinds().isEmpty());
}

TEST_F(ServicesTest, CancelWhileIdleSetsOnlyTheFlag)
{
    makeWindow(true);
    window->setState(RezovoWindow::Idle);
    // The project system is global and may carry the flag from earlier work, so it is set to a
    // known value first.
    g_projectSystem->buildCancelled = false;
    EXPECT_FALSE(window->operationCancelled());
    window->cancelOperation();
    EXPECT_TRUE(window->operationCancelled());
    // With no build running, the request stays in the window and must not mark the project's build
    // as cancelled.
    EXPECT_FALSE(g_projectSystem->buildCancelled);
    window->clearCancelFlag();
    EXPECT_FALSE(window->operationCancelled());
}

TEST_F(ServicesTest, CancelWhileBuildingHangsUpTheRunningBuilders)
{
    makeWindow(true);
    window->setState(RezovoWindow::Building);
    g_projectSystem->buildCancelled = false;
    RezovoBuilder* running = window->builder(0);
    ASSERT_NE(running, nullptr);
    // Valid indexes run from 0 to 127; the first one past the end gives null.
    ASSERT_NE(window->builder(127), nullptr);
    EXPECT_EQ(window->builder(128), nullptr);
    QTemporaryDir directory;
    // runCommand() blocks until the command ends, so the cancel has to come from a timer that
    // fires while it waits. The delay gives the process time to start.
    QTimer::singleShot(150, window.get(), &RezovoWindow::cancelOperation);
    QElapsedTimer timer;
    timer.start();
    running->runCommand(directory.path(), {QStringLiteral("sleep"), QStringLiteral("30")}, QString());
    // The command would sleep for 30 seconds. Returning in under 10 shows that it was cut short,
    // with ample room for a slow machine.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(running->isTerminated());
    EXPECT_TRUE(window->operationCancelled());
    EXPECT_TRUE(g_projectSystem->buildCancelled);
    // Lowers the global flag again so that later tests do not start with a cancelled build.
    g_projectSystem->buildCancelled = false;
    window->setState(RezovoWindow::Idle);
}

TEST_F(ServicesTest, DefinitionWithoutMenusBuildsEmptyMenus)
{
    QFile original(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(original.readAll());
    // Each variant removes one more kind of definition.
    const QStringList removals = {QStringLiteral("definemenu"), QStringLiteral("definetoolbar"),
                                  QStringLiteral("definestrip")};
    // Declared outside the loop, so the removals add up: first no menus, then no toolbars either,
    // and last no strips.
    QString changed = text;
    for (const QString& tag : removals) {
        // The match is lazy and ends at the first closing tag, otherwise it would swallow
        // everything between the first and the last definition. The dot has to match line breaks
        // because a definition can span several lines.
        changed.remove(QRegularExpression(QStringLiteral("<%1 [^>]*>.*?</%1>").arg(tag),
                                          QRegularExpression::DotMatchesEverythingOption));
        QTemporaryDir directory;
        QFile file(directory.filePath(QStringLiteral("gui.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(changed.toUtf8());
        // Closing writes out the buffered text before the builder reads the file.
        file.close();
        GUIBuilder bare;
        ASSERT_TRUE(bare.loadMessageScheme(file.fileName())) << tag.toStdString();
        // The window finds its definition through this global pointer, so it is switched before
        // the window is made.
        currentGUIBuilder = &bare;
        makeWindow(true);
        EXPECT_TRUE(window->menuBar()->actions().isEmpty()) << tag.toStdString();
        // The strip is missing in the last pass only, when its definition has been removed as
        // well.
        EXPECT_EQ(window->navigationStrip() == nullptr, tag == QLatin1String("definestrip")) << tag.toStdString();
        window->setDisplayEnabled(true);
        window->setState(RezovoWindow::Idle);
        // The window goes first, while its builder still exists. Then the pointer returns to the
        // shared builder, before the local one is destroyed at the end of the pass.
        window.reset();
        currentGUIBuilder = builder.get();
    }
}

} // namespace
} // namespace windowtest
