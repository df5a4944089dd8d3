#include "ScriptSystem.h"

#include "ScriptEnvironment.h"

#include "base/HException.h"
#include "project/builder/Bookmark.h"
#include "project/environment/PunctuationProvider.h"
#include "qtx/Directories.h"
#include "qtx/Path.h"
#include "script/engine/ESNatives.h"

#include <QCoreApplication>

#include <cstdio>

ScriptSystem* scriptSystem = nullptr;

ScriptSystem::~ScriptSystem() = default;

QStringList ScriptSystem::runScriptOutput(const QString&, bool, const QString&, const QString&)
{
    return QStringList();
}

MyESContext::MyESContext(ScriptSystem* owner, bool processEventsFlag) : system(owner), processEvents(processEventsFlag)
{
    eventClock.start();
}

bool MyESContext::poll()
{
    // Events are dispatched every 10 ms: a dispatch costs as much as a
    // hundred instructions, and the clock is read every 256 polls.
    if (processEvents && (++pollCount & 0xFF) == 0 && eventClock.hasExpired(10) && QCoreApplication::instance()) {
        QCoreApplication::processEvents();
        eventClock.start();
    }
    return !system->stopRequested();
}

RezovoScriptSystem::RezovoScriptSystem() = default;

RezovoScriptSystem::~RezovoScriptSystem()
{
    delete context;
}

void RezovoScriptSystem::requestStop()
{
    stopFlag = true;
}

bool RezovoScriptSystem::runScript(const QString& text, bool processEvents, const QString& fileName,
                                   const QString& title)
{
    return execute(text, processEvents, fileName, title, nullptr);
}

QStringList RezovoScriptSystem::runScriptOutput(const QString& text, bool processEvents, const QString& fileName,
                                                const QString& title)
{
    QStringList lines;
    if (!execute(text, processEvents, fileName, title, &lines))
        lines.clear();
    return lines;
}

void RezovoScriptSystem::enterScript(bool processEvents)
{
    if (depth >= MaximumDepth)
        throw HException("script recursion limit reached");
    if (depth++ > 0)
        return;
    stopFlag = false;
    try {
        context = new MyESContext(this, processEvents);
        ESContext::initialize(context);
        context->globalClass->addLoadPath(rezovoDir() + QStringLiteral("/bin"));
        if (scriptMainWindow) {
            scriptMainWindow->setScriptRunning(true);
            scriptMainWindow->initializeScriptContext(context);
        }
    } catch (...) {
        leaveScript();
        throw;
    }
}

void RezovoScriptSystem::leaveScript()
{
    if (--depth > 0)
        return;
    delete context;
    context = nullptr;
    if (scriptMainWindow)
        scriptMainWindow->setScriptRunning(false);
}

bool RezovoScriptSystem::execute(const QString& text, bool processEvents, const QString& fileName, const QString& title,
                                 QStringList* output)
{
    enterScript(processEvents);
    struct Leave {
        RezovoScriptSystem* system;
        ~Leave() { system->leaveScript(); }
    } leave{this};
    try {
        const ESCompletion completion = context->evaluate(fileName, text);
        if (completion.kind != ESCompletion::Normal) {
            reportThrow(completion.value, title);
            return false;
        }
        // A stopped run did not complete: no result, no box.
        if (stopFlag)
            return false;
        if (output)
            *output = outputLines(completion.value);
        return true;
    } catch (const ESFatalError& error) {
        const QString heading = QStringLiteral("Script Fatal Error");
        if (scriptDialogs)
            scriptDialogs->showMessageBox(
                ScriptDialogs::ErrorBadge, QString(), heading, error.message,
                ScriptDialogs::OkButton | ScriptDialogs::DefaultButton | ScriptDialogs::EscapeButton, 0, 0);
        else
            std::fprintf(stderr, "%s: %s\n", qPrintable(heading), qPrintable(error.message));
        return false;
    }
}

QString RezovoScriptSystem::safeText(const ESValue& value)
{
    try {
        return context->toString(value);
    } catch (const ESException&) {
        return QString();
    }
}

QStringList RezovoScriptSystem::outputLines(const ESValue& value)
{
    QStringList lines;
    if (value.isUndefined())
        return lines;
    if (!value.isObject()) {
        lines.append(safeText(value));
        return lines;
    }
    // A toString of a value may change the object: walk a copy.
    const std::vector<ESSlot> entries = value.object->properties;
    for (const ESSlot& slot : entries) {
        if (!slot.atom)
            continue;
        lines.append(slot.atom->name);
        lines.append(safeText(slot.value));
    }
    return lines;
}

void RezovoScriptSystem::reportThrow(const ESValue& thrown, const QString& title)
{
    QString heading;
    QString text;
    bool atLine = false;
    int line = 0;
    QString message;
    QString errorFile;
    if (ESContext::isInstanceOf(context->errorClass->prototypeObject(), thrown)) {
        ESObject* error = thrown.object;
        auto property = [&](const char* name) {
            return error->esClass->get(context, error, internAtom(QString::fromLatin1(name)));
        };
        int32_t lineNumber = 0;
        QString sourceLine;
        try {
            lineNumber = context->toInt32(property("lineNumber"));
        } catch (const ESException&) {
        }
        errorFile = safeText(property("fileName"));
        sourceLine = safeText(property("sourceLine"));
        message = safeText(property("message"));
        if (lineNumber > 0 && !errorFile.isEmpty() && errorFile != QLatin1String("undefined")) {
            text = QStringLiteral("At line ") + QString::number(lineNumber) + QStringLiteral(" of ") +
                   Path::normalised(errorFile);
            atLine = true;
            line = lineNumber;
        }
        if (!sourceLine.isEmpty())
            text += QStringLiteral("\n\nSource line in error: ") + sourceLine;
        while (text.startsWith(QLatin1Char('\n')))
            text.remove(0, 1);
        heading = title + QStringLiteral(" Script runtime error ") + g_punctuationProvider.dash() + QLatin1Char(' ') +
                  message;
    } else {
        heading = QStringLiteral("Script runtime error");
        text = QStringLiteral("Uncaught exception: ") + safeText(thrown);
    }

    if (!scriptDialogs) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(heading), qPrintable(text));
        return;
    }
    const int ok = ScriptDialogs::OkButton | ScriptDialogs::DefaultButton | ScriptDialogs::EscapeButton;
    const int answer =
        atLine ? scriptDialogs->showMessageBox(ScriptDialogs::ErrorBadge, QString(), heading, text,
                                               ScriptDialogs::GoToButton, ok, 0)
               : scriptDialogs->showMessageBox(ScriptDialogs::ErrorBadge, QString(), heading, text, ok, 0, 0);
    if (atLine && (answer & 0xff) == ScriptDialogs::GoToButton && scriptMainWindow) {
        const Bookmark bookmark(errorFile, line - 1, -1, message, 4, 0, 0, heading, 0);
        scriptMainWindow->locateBookmark(bookmark);
    }
}
