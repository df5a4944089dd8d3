/*
 * Turns one build item into a list of recorded calls and plays that list back later, so that
 * several items can share a scheduler loop without threads. generate hands the object to the
 * project system as both builder and idler, and the overrides append steps instead of acting.
 * stepBuildThread then walks the list from a cursor, passing each step to the real builder and
 * idler and returning whenever a command has been started or is still running. In keep-order mode
 * messages and failures become steps as well, so the shared build-failed flag changes during
 * replay and not during generation.
 */
#include "BuildThread.h"

#include "project/model/ProjectSystem.h"
#include "qtx/FileHelpers.h"

namespace {

void deliver(Builder* builder, int kind, const QString& text)
{
    switch (kind) {
    case BuildThread::ErrorMessage:
        builder->error(text);
        break;
    case BuildThread::WarningMessage:
        builder->warning(text);
        break;
    case BuildThread::NoteMessage:
        builder->note(text);
        break;
    case BuildThread::VerboseMessage:
        builder->verboseMessage(text);
        break;
    default:
        builder->message(text);
        break;
    }
}

} // namespace

// The parser is fetched once here, so the generator gets the real builder's parser although it
// talks to the recorder.
BuildThread::BuildThread(ProjectElement* element, const QString& configuration, Builder* builder, Idler* idler,
                         int flags)
    : m_element(element), m_configuration(configuration), m_builder(builder), m_idler(idler),
      m_parser(builder ? builder->diagnosticParser() : nullptr), m_flags(flags)
{
}

void BuildThread::generate()
{
    m_steps.clear();
    m_failsOnReplay = false;
    // This is the generator's own answer, not a test for an empty step list; without a project
    // system it is false and the replay finishes at its first call.
    m_hasSteps =
        g_projectSystem && g_projectSystem->generateBuildSteps(m_element, m_configuration, this, this, m_flags);
    m_cursor = 0;
    if (m_keepOrder && g_projectSystem) {
        // Catches a failure reported after the last recorded step. The flag is then cleared
        // because other slots read it; the FailStep raises it again in its turn.
        recordFailure();
        g_projectSystem->buildFailed = false;
    }
}

// The flag stays set for the rest of the generation, so m_failsOnReplay limits the item to one
// FailStep. A flag already set before generate would be recorded as this item's failure.
void BuildThread::recordFailure()
{
    if (!m_keepOrder || m_failsOnReplay || !g_projectSystem || !g_projectSystem->buildFailed)
        return;
    m_failsOnReplay = true;
    m_steps.emplace_back();
    m_steps.back().kind = FailStep;
}

// A pending failure goes in first, so it precedes the step recorded after it. The returned
// reference lasts only until the next record call, which may reallocate the vector.
BuildThread::Step& BuildThread::record(int kind, ProjectElement* element, const QString& configuration)
{
    recordFailure();
    m_steps.emplace_back();
    Step& step = m_steps.back();
    step.kind = kind;
    step.element = element;
    step.configuration = configuration;
    return step;
}

void BuildThread::dropGroups() {}

void BuildThread::beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int logFlags)
{
    Step& step = record(BeginGroupStep, element, configuration);
    step.text = title;
    step.value = logFlags;
}

void BuildThread::endGroup(ProjectElement* element, const QString& configuration)
{
    record(EndGroupStep, element, configuration);
}

void BuildThread::runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile)
{
    // All of start's fields must be filled before the second record call below.
    Step& start = record(StartCommandStep, nullptr, QString());
    start.workingDirectory = directory;
    start.arguments = arguments;
    start.outputFile = outputFile;
    record(FinishCommandStep, m_element, m_configuration).outputFile = outputFile;
}

void BuildThread::startCommand(const QString&, const QStringList&, const QString&) {}

bool BuildThread::commandFinished(ProjectElement*, const QString&)
{
    return false;
}

void BuildThread::pass(int kind, const QString& text)
{
    // Without keep order the text reaches the real builder during generation, ahead of the group
    // steps still waiting for replay.
    if (!m_keepOrder) {
        deliver(m_builder, kind, text);
        return;
    }
    Step& step = record(MessageStep, nullptr, QString());
    step.value = kind;
    step.text = text;
}

void BuildThread::error(const QString& text)
{
    pass(ErrorMessage, text);
}

void BuildThread::warning(const QString& text)
{
    pass(WarningMessage, text);
}

void BuildThread::note(const QString& text)
{
    pass(NoteMessage, text);
}

void BuildThread::verboseMessage(const QString& text)
{
    pass(VerboseMessage, text);
}

void BuildThread::message(const QString& text)
{
    pass(PlainMessage, text);
}

void BuildThread::terminateGroup() {}

DiagnosticParser* BuildThread::diagnosticParser()
{
    return m_parser;
}

// The real verdict comes only at replay, so the generator is told yes for now.
bool BuildThread::acceptOutput(const QString& path)
{
    record(AcceptOutputStep, nullptr, QString()).text = path;
    return true;
}

void BuildThread::resumeGroup(ProjectElement*, const QString&) {}

void BuildThread::idle() {}

void BuildThread::beginOperation(ProjectElement* element, const QString& title, const QString& configuration, int total)
{
    Step& step = record(BeginOperationStep, element, configuration);
    step.text = title;
    step.value = total;
}

void BuildThread::updateOperation(ProjectElement* element, const QString& configuration)
{
    record(UpdateOperationStep, element, configuration);
}

void BuildThread::endOperation(ProjectElement* element, const QString& configuration)
{
    record(EndOperationStep, element, configuration);
}

void BuildThread::dropOperations() {}

// For the steps begin group, start, finish, end group, the first call replays two and returns
// false with the cursor at 2. Later calls ask about the finish step until the command ends, then
// replay the end group and return true.
bool stepBuildThread(BuildThread* thread)
{
    std::vector<BuildThread::Step>& steps = thread->m_steps;
    while (thread->m_cursor < steps.size()) {
        const BuildThread::Step& step = steps[thread->m_cursor];
        switch (step.kind) {
        case BuildThread::BeginGroupStep:
            thread->m_builder->beginGroup(step.element, step.text, step.configuration, step.value);
            break;
        case BuildThread::EndGroupStep:
            thread->m_builder->endGroup(step.element, step.configuration);
            break;
        case BuildThread::StartCommandStep:
            thread->m_builder->startCommand(step.workingDirectory, step.arguments, step.outputFile);
            // Moves on before returning, or the next call would start the same command again.
            ++thread->m_cursor;
            return false;
        case BuildThread::FinishCommandStep:
            if (!thread->m_builder->commandFinished(step.element, step.configuration))
                return false;
            if (g_projectSystem && (g_projectSystem->buildFailed || g_projectSystem->buildCancelled)) {
                // The remaining steps are skipped, including any recorded end of the operation, so
                // it is closed here.
                thread->m_idler->endOperation(step.element, step.configuration);
                thread->m_cursor = steps.size();
                return true;
            }
            break;
        case BuildThread::BeginOperationStep:
            thread->m_idler->beginOperation(step.element, step.text, step.configuration, step.value);
            break;
        case BuildThread::UpdateOperationStep:
            thread->m_idler->updateOperation(step.element, step.configuration);
            break;
        case BuildThread::EndOperationStep:
            thread->m_idler->endOperation(step.element, step.configuration);
            break;
        case BuildThread::AcceptOutputStep:
            if (!thread->m_builder->acceptOutput(step.text)) {
                // A rejected output is deleted and fails the build, but the replay goes on until
                // the next finished command sees the flag.
                removeFile(step.text);
                if (g_projectSystem)
                    g_projectSystem->buildFailed = true;
            }
            break;
        case BuildThread::MessageStep:
            deliver(thread->m_builder, step.value, step.text);
            break;
        case BuildThread::FailStep:
            if (g_projectSystem)
                g_projectSystem->buildFailed = true;
            break;
        }
        ++thread->m_cursor;
    }
    return true;
}
