#include "RezovoBuilder.h"

#include "BuildLog.h"
#include "BuildLogItem.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/MainWindowInterface.h"
#include "project/builder/Bookmark.h"
#include "project/builder/DiagnosticParser.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "qtx/FileHelpers.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <list>
#include <thread>
#include <vector>

namespace {

// Log flags of an echoed command line: word-wrapped, alternate font.
constexpr int kEchoFlags = 0x100400;
// Log flags of an idler's project row: timed, counted in targets.
constexpr int kOperationFlags = 0x14000;
constexpr int kIdleTickMs = 100;
constexpr int kEventTickMs = 500;
constexpr int kEventSliceMs = 100;
constexpr int kBuilderWaitMs = 20;
constexpr int kGuiFrameMs = 40;
// Between two steps the GUI waits longer: the next command should start.
constexpr int kIdleFrameMs = 250;
// While commands run, the waits for them take the frames: between two steps
// a frame then comes only when none came for the slowest interval.
constexpr int kSlowestFrameMs = 1000;
// A frame's cost times this is the least time to the next one.
constexpr int kFrameSpacing = 40;

// When a builder last started a command.
QElapsedTimer lastCommandStart;

void setBuildFailed()
{
    if (g_projectSystem)
        g_projectSystem->buildFailed = true;
}

// GUI events, and with them the painting of the log, at most once a frame:
// taken after every line or every wait they would fill the time between one
// command's end and the next one's start. A frame that took long (the
// layout of a log of thousands of rows) spaces the next ones out, so that
// the GUI's share of the build's time stays small; a frame comes at least
// once a second.
void processGuiEvents(int frameMs = kGuiFrameMs)
{
    static QElapsedTimer lastFrame;
    static qint64 lastCostMs = 0;
    const qint64 interval = std::max<qint64>(frameMs, std::min<qint64>(kSlowestFrameMs, lastCostMs * kFrameSpacing));
    if (lastFrame.isValid() && lastFrame.elapsed() < interval)
        return;
    QElapsedTimer cost;
    cost.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs);
    lastCostMs = cost.elapsed();
    lastFrame.start();
}

} // namespace

BuildLog* mainBuildLogWidget()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? dynamic_cast<BuildLog*>(window->mainBuildLog()) : nullptr;
}

void markElementBuilt(ProjectElement* element, const QString& configuration)
{
    MainWindowInterface* window = mainWindowInterface();
    if (element && window && configuration == window->buildConfiguration())
        window->markElementBuilt(element);
}

RezovoBuilder::RezovoBuilder(int buildIndex, DiagnosticParser* diagnosticParser, BuildLog* buildLog, RezovoIdler* idler,
                             int flags)
    : codec(QTextCodec::codecForName("utf-8")), index(buildIndex), parser(diagnosticParser),
      log(buildLog ? buildLog : mainBuildLogWidget()), buildFlags(flags), rezovoIdler(idler)
{
    if (log)
        clearedConnection = QObject::connect(log, &BuildLog::cleared, [this] { dropRows(); });
}

RezovoBuilder::~RezovoBuilder()
{
    QObject::disconnect(clearedConnection);
    delete parser;
}

void RezovoBuilder::dropRows()
{
    for (BuildLogItem*& row : groups)
        row = nullptr;
    elementGroup = nullptr;
}

BuildLogItem* RezovoBuilder::innermostGroup() const
{
    return groups.isEmpty() ? nullptr : groups.last();
}

void RezovoBuilder::addMessage(const QString& text, int flags)
{
    if (log)
        log->addMessage(index, innermostGroup(), text, flags);
}

void RezovoBuilder::dropGroups()
{
    groups.clear();
}

void RezovoBuilder::beginGroup(ProjectElement* element, const QString& title, const QString&, int logFlags)
{
    BuildLogItem* row = log ? log->beginGroup(innermostGroup(), title, logFlags, index) : nullptr;
    groups.append(row);
    if (element)
        elementGroup = row;
}

void RezovoBuilder::endGroup(ProjectElement* element, const QString& configuration)
{
    BuildLogItem* row = groups.isEmpty() ? nullptr : groups.takeLast();
    if (log)
        log->endGroup(row, QString(), QString());
    markElementBuilt(element, configuration);
    elementGroup = nullptr;
}

void RezovoBuilder::runCommand(const QString& directory, const QStringList& arguments, const QString& file)
{
    command(directory, arguments, file, true);
}

void RezovoBuilder::startCommand(const QString& directory, const QStringList& arguments, const QString& file)
{
    command(directory, arguments, file, false);
}

void RezovoBuilder::command(const QString& directory, const QStringList& arguments, const QString& file, bool wait)
{
    outputFile = file;
    if (!file.isEmpty()) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder)) {
            error(QStringLiteral("Error creating directory ") + folder);
            setBuildFailed();
            return;
        }
    }
    if (buildFlags & BuildFlag::EchoCommands) {
        QStringList shown = arguments;
        for (QString& word : shown)
            word = quoteIfBlank(word);
        addMessage(shown.join(QLatin1Char(' ')), kEchoFlags);
    }
    if (arguments.isEmpty()) {
        error(QStringLiteral("Error starting process "));
        setBuildFailed();
        return;
    }
    if (parser) {
        parser->directory = directory;
        parser->toolName = QFileInfo(arguments.first()).fileName();
    }

    const std::vector<QByteArray> words = commandWords(arguments);
    std::list<const char*> argv;
    for (const QByteArray& word : words)
        argv.push_back(word.constData());
    const QByteArray workingDirectory = directory.toLocal8Bit();

    terminated = false;
    lastCommandStart.start();
    idleTick.start();
    eventTick.start();
    const int result = run(argv, wait, directory.isEmpty() ? nullptr : workingDirectory.constData(), true, true);
    pending = !wait && result == 0;
    if (result == -1)
        error(QStringLiteral("Error starting process ") + arguments.first());
    if (result != 0 || terminated)
        commandFailed();
}

void RezovoBuilder::commandFailed()
{
    if (!outputFile.isEmpty())
        removeFile(outputFile);
    setBuildFailed();
    if (terminated && !groups.isEmpty() && groups.first())
        groups.first()->setTerminated();
}

bool RezovoBuilder::commandFinished(ProjectElement* element, const QString& configuration)
{
    // A command that was waited for, or that could not start, was judged already.
    if (!pending)
        return true;
    // A quiet child is left alone: poll would wait for it and hold back the
    // other slots and the GUI; waitForBuilders waits for all of them.
    if (!isReady())
        return false;
    int status = 0;
    if (poll(&status))
        return false;
    pending = false;
    if (!terminated && status == 0) {
        if (parser)
            parser->commandSucceeded(element, configuration, outputFile);
        return true;
    }
    commandFailed();
    return true;
}

void RezovoBuilder::error(const QString& text)
{
    addMessage(text, BookmarkError);
}

void RezovoBuilder::warning(const QString& text)
{
    addMessage(text, BookmarkWarning);
}

void RezovoBuilder::note(const QString& text)
{
    addMessage(text, BookmarkNote);
}

void RezovoBuilder::verboseMessage(const QString& text)
{
    addMessage(text, 0x800000);
}

void RezovoBuilder::message(const QString& text)
{
    addMessage(text, BookmarkNote);
}

void RezovoBuilder::terminateGroup()
{
    if (!groups.isEmpty() && groups.first())
        groups.first()->setTerminated();
}

void RezovoBuilder::resumeGroup(ProjectElement* element, const QString& configuration)
{
    if (!rezovoIdler)
        return;
    const RezovoIdler::Operation* operation = rezovoIdler->findOperation(element, configuration);
    groups.append(operation ? operation->row : nullptr);
}

void RezovoBuilder::outputLine(bool standardOutput, const char* line)
{
    const QString text = codec->toUnicode(line);
    if (parser && parser->isIgnoredLine(text))
        return;
    if (log)
        log->addPlainOutput(index, text);
    if (parser) {
        Bookmark diagnostic;
        if (parser->parseLine(text, diagnostic, !standardOutput)) {
            diagnostic.project = QStringLiteral("PROJECT_NAME");
            BuildLogItem* parent = elementGroup ? elementGroup : innermostGroup();
            if (log)
                log->addProcessedOutput(0, parent, diagnostic);
        }
    }
    if (rezovoIdler && (!eventTick.isValid() || eventTick.elapsed() > kEventTickMs)) {
        processGuiEvents();
        eventTick.start();
    }
}

void RezovoBuilder::idle()
{
    if (!idleTick.isValid() || idleTick.elapsed() > kIdleTickMs) {
        idleTick.start();
        message(QStringLiteral("Idle"));
    }
    if (rezovoIdler) {
        processGuiEvents();
        eventTick.start();
    } else {
        Process::idle();
    }
}

void RezovoBuilder::terminate()
{
    terminated = true;
    kill();
}

RezovoIdler::RezovoIdler(BuildLog* buildLog) : log(buildLog ? buildLog : mainBuildLogWidget())
{
    if (log)
        clearedConnection = QObject::connect(log, &BuildLog::cleared, [this] {
            for (Operation& operation : operations)
                operation.row = nullptr;
        });
}

RezovoIdler::~RezovoIdler()
{
    QObject::disconnect(clearedConnection);
}

void RezovoIdler::idle()
{
    const bool commandsRun = lastCommandStart.isValid() && lastCommandStart.elapsed() < kSlowestFrameMs;
    processGuiEvents(commandsRun ? kSlowestFrameMs : kIdleFrameMs);
}

void RezovoIdler::beginOperation(ProjectElement* element, const QString& title, const QString& configuration, int total)
{
    BuildLogItem* row = log ? log->beginGroup(nullptr, title, kOperationFlags, 0) : nullptr;
    operations.append(Operation{element, configuration, row});
    if (row)
        row->changeTotal(total);
}

const RezovoIdler::Operation* RezovoIdler::findOperation(ProjectElement* element, const QString& configuration) const
{
    for (ProjectElement* up = element; up; up = up->parentElement())
        for (const Operation& operation : operations)
            if (operation.element == up && operation.configuration == configuration)
                return &operation;
    return nullptr;
}

void RezovoIdler::updateOperation(ProjectElement* element, const QString& configuration)
{
    const Operation* operation = findOperation(element, configuration);
    if (operation && operation->row) {
        operation->row->step();
        operation->row->repaint();
    }
}

void RezovoIdler::endOperation(ProjectElement* element, const QString& configuration)
{
    const Operation* operation = findOperation(element, configuration);
    if (operation && log)
        log->endGroup(operation->row, QString(), QString());
    markElementBuilt(element, configuration);
    for (int i = 0; i < operations.size(); ++i)
        if (operations[i].element == element && operations[i].configuration == configuration) {
            operations.removeAt(i);
            break;
        }
}

void RezovoIdler::dropOperations()
{
    operations.clear();
}

void RezovoIdler::waitForBuilders(int count, Builder** builders)
{
    // The builders' children run meanwhile.
    processGuiEvents();
    // The wait ends the moment a child ends, so that the next command starts
    // without the latency of sleeping in steps. Output is read after each
    // wait: woken by every line, the GUI thread would be placed on the CPU
    // of the child that wrote it and hold the child back.
    ProcessList children(count);
    for (int i = 0; i < count; ++i) {
        auto* builder = dynamic_cast<RezovoBuilder*>(builders[i]);
        if (!builder || builder->isReady())
            return;
        children.add(builder);
    }
    if (count > 0)
        waitForProcessEnds(children, kBuilderWaitMs);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(kBuilderWaitMs));
}
