/*
 * Runs build commands as child processes and prints their output, along with titles and messages,
 * to the console or to a BuildOutput set in its place. Waited-for and started commands share one
 * launch path; a waited-for command is judged at once, while a started one stays pending until
 * commandFinished sees it end. Either kind of failure removes the command's output file, raises
 * the project system's buildFailed flag and adds to the failure count. The group calls set the
 * indentation and the project and configuration that tagged lines name.
 */
#include "KelmarqBuilder.h"

#include "project/builder/DiagnosticParser.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "qtx/FileHelpers.h"

#include <QFileInfo>

#include <chrono>
#include <list>
#include <thread>
#include <vector>

namespace {

const QString kNullName = QStringLiteral("<NULL>");

} // namespace

KelmarqBuilder::KelmarqBuilder(const KelmarqBuilderOptions& options)
    : m_slot(options.slot), m_parser(options.parser), m_echo(options.echo), m_dryRun(options.dryRun),
      m_errorStream(options.errorsToStandardOutput ? stdout : stderr), m_waitOnBuilders(options.waitOnBuilders),
      m_showGroups(options.showGroups), m_tagProject(options.tagProject)
{
}

// The values must follow the field order of KelmarqBuilderOptions; most are bool, so a swapped
// pair would still compile.
KelmarqBuilder::KelmarqBuilder(int slot, bool echo, bool dryRun, bool errorsToStandardOutput, DiagnosticParser* parser,
                               bool waitOnBuilders, bool showGroups, bool tagProject)
    : KelmarqBuilder(KelmarqBuilderOptions{slot, echo, dryRun, errorsToStandardOutput, parser, waitOnBuilders,
                                           showGroups, tagProject})
{
}

KelmarqBuilder::~KelmarqBuilder() = default;

void KelmarqBuilder::print(const QString& text)
{
    QByteArray line;
    // A numbered line is neither indented nor filtered: slot 3 prints "3>text". Going through
    // constData() cuts the text at an embedded null character.
    if (m_slot > 0) {
        line = QByteArray::number(m_slot) + '>' + QByteArray(text.toLocal8Bit().constData());
    } else {
        // Control characters and typographic quotes are dropped; everything
        // else (paths in any script among them) is kept in the local encoding.
        QString kept;
        kept.reserve(text.size());
        for (QChar c : text) {
            const ushort u = c.unicode();
            if (u < 0x20 || (u >= 0x7f && u < 0xa0) || (u >= 0x2018 && u <= 0x201f))
                continue;
            kept.append(c);
        }
        // Each open group adds two spaces, so two nested groups indent by four. The clamp covers
        // an endGroup without a matching beginGroup.
        line = QByteArray(qMax(m_indent, 0), ' ') + kept.toLocal8Bit();
    }
    line.append('\n');
    send(stdout, line);
}

void KelmarqBuilder::send(FILE* stream, const QByteArray& text)
{
    if (m_output) {
        m_output->write(stream, text);
        return;
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}

// Without a remembered project the name is empty and unnamed stays false; unnamed is set only for
// the "<NULL>" name, and callers then leave out the title or the tag.
QString KelmarqBuilder::projectTag(bool& unnamed) const
{
    unnamed = false;
    if (!m_project || !g_projectSystem)
        return QString();
    QString name = g_projectSystem->projectName(g_projectSystem->enclosingProject(m_project));
    unnamed = name == kNullName;
    return name;
}

void KelmarqBuilder::dropGroups() {}

// The project and configuration are remembered even when titles are hidden, because outputLine
// tags lines with them. The indent grows first, so the title itself is already indented.
void KelmarqBuilder::beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int)
{
    m_project = element;
    m_configuration = configuration;
    m_indent += 2;
    if (!m_showGroups)
        return;
    if (!m_tagProject) {
        print(title);
        return;
    }
    bool unnamed;
    QString name = projectTag(unnamed);
    if (unnamed)
        return;
    print(title + QStringLiteral(" from project ") + g_punctuationProvider.singleQuoted(name) +
          QStringLiteral(" in configuration ") + g_punctuationProvider.singleQuoted(configuration));
}

void KelmarqBuilder::endGroup(ProjectElement*, const QString&)
{
    m_project = nullptr;
    m_configuration.clear();
    m_indent -= 2;
}

void KelmarqBuilder::runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile)
{
    command(directory, arguments, outputFile, true);
}

void KelmarqBuilder::startCommand(const QString& directory, const QStringList& arguments, const QString& outputFile)
{
    command(directory, arguments, outputFile, false);
}

void KelmarqBuilder::command(const QString& directory, const QStringList& arguments, const QString& outputFile,
                             bool wait)
{
    // Kept beyond this call: failed() removes this file, and commandFinished hands it to the
    // parser.
    m_outputFile = outputFile;
    if (!outputFile.isEmpty())
        makeParentDirectory(outputFile);
    if (m_echo)
        print(arguments.join(QLatin1Char(' ')));
    if (m_dryRun)
        return;
    if (m_parser) {
        m_parser->directory = directory;
        m_parser->toolName = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    }

    // argv only points into words, so words must stay alive and unchanged until run returns.
    const std::vector<QByteArray> words = commandWords(arguments);
    std::list<const char*> argv;
    for (const QByteArray& word : words)
        argv.push_back(word.constData());
    QByteArray workingDirectory = directory.toLocal8Bit();

    m_command = arguments.join(QLatin1Char(' '));
    int result = run(argv, wait, directory.isEmpty() ? nullptr : workingDirectory.constData(), true, true);
    // For a waited-for command 0 means it succeeded; for a started one it only means the child is
    // running, so the verdict is left to commandFinished.
    if (result == 0) {
        m_pending = !wait;
        return;
    }
    failed(result);
}

void KelmarqBuilder::failed(int result)
{
    if (result == -1)
        print(QStringLiteral("can't execute command \"") + m_command + QLatin1Char('"'));
    failed();
}

// Removing the output keeps a partly written file from being taken for a finished one. The flag is
// what stops the link step in a slotted build.
void KelmarqBuilder::failed()
{
    if (!m_outputFile.isEmpty())
        removeFile(m_outputFile);
    if (g_projectSystem)
        g_projectSystem->buildFailed = true;
    ++m_failures;
}

// True means that no child is outstanding, not that the command succeeded; failures show in
// buildFailed and failureCount.
bool KelmarqBuilder::commandFinished(ProjectElement* element, const QString& configuration)
{
    if (!m_pending)
        return true;
    // A quiet child is left alone: waiting here would hold back the other
    // slots, and waitForBuilders does the waiting for all of them.
    if (!isReady())
        return false;
    int status = 0;
    if (poll(&status))
        return false;
    // Cleared before judging, so a further call returns at once and counts no failure twice.
    m_pending = false;
    // A started command that cannot run says so as a waited-for one does.
    if (status != 0)
        failed(status);
    else if (m_parser)
        m_parser->commandSucceeded(element, configuration, m_outputFile);
    return true;
}

// Only prints; it adds nothing to the failure count and leaves buildFailed alone.
void KelmarqBuilder::error(const QString& text)
{
    print(text);
}

void KelmarqBuilder::warning(const QString&) {}

void KelmarqBuilder::note(const QString& text)
{
    print(text);
}

void KelmarqBuilder::verboseMessage(const QString& text)
{
    print(text);
}

void KelmarqBuilder::message(const QString& text)
{
    print(text);
}

void KelmarqBuilder::terminateGroup() {}

DiagnosticParser* KelmarqBuilder::diagnosticParser()
{
    return m_parser;
}

bool KelmarqBuilder::acceptOutput(const QString&)
{
    return true;
}

void KelmarqBuilder::resumeGroup(ProjectElement*, const QString&) {}

void KelmarqBuilder::outputLine(bool standardOutput, const char* line)
{
    if (m_parser && m_parser->isIgnoredLine(QString::fromLocal8Bit(line)))
        return;
    QByteArray text;
    // Child output is numbered only when groups are shown too, unlike print(), which numbers
    // whenever the slot is above 0.
    if (m_slot > 0 && m_showGroups)
        text = QByteArray::number(m_slot) + '>';
    text.append(line);
    bool unnamed = false;
    QString name = m_tagProject ? projectTag(unnamed) : QString();
    if (!m_tagProject || unnamed)
        text.append('\n');
    else
        text += " from project '" + QByteArray(name.toLocal8Bit().constData()) + "' in configuration '" +
                QByteArray(m_configuration.toLocal8Bit().constData()) + "'\n";
    send(standardOutput ? stdout : m_errorStream, text);
}

// The short sleep keeps a polling loop from using a whole processor.
void KelmarqBuilder::idle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void KelmarqBuilder::beginOperation(ProjectElement*, const QString&, const QString&, int) {}

void KelmarqBuilder::updateOperation(ProjectElement*, const QString&) {}

void KelmarqBuilder::endOperation(ProjectElement*, const QString&) {}

void KelmarqBuilder::dropOperations() {}

// Null entries and builders of other types fail the cast and are skipped; they neither join the
// wait nor end it.
void KelmarqBuilder::waitForBuilders(int count, Builder** builders)
{
    if (count <= 0 || !m_waitOnBuilders)
        return;
    ProcessList processes(count);
    for (int i = 0; i < count; ++i) {
        auto* builder = dynamic_cast<KelmarqBuilder*>(builders[i]);
        if (!builder)
            continue;
        // A builder without a running child can go on at once: waiting on
        // the others would hold back the command it is about to start.
        if (!builder->m_pending)
            return;
        processes.add(builder);
    }
    // Any negative time is passed on as -1, the wait without a limit.
    pollProcesses(processes, m_waitTimeout < 0 ? -1 : m_waitTimeout);
}
