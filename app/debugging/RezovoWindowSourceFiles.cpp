// The main window's side of source files named by debug information: the
// lookup of a name as a local file (asking the user at most once at a
// time), single lines for mixed displays, the editor of a name, and the
// move to the program counter.

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyValue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace {

// Names of debug information are outside input: longer ones are refused
// (no file system takes them).
const int longestDebugName = 4096;

// Set while the file dialog or the question about a missing file is open.
bool locateInProgress = false;

// A mixed display asks for the same few files thousands of times in a row:
// a file seen a moment ago is taken as still there (if it went meanwhile,
// opening it fails cleanly). Files not found are looked for every time.
bool isExistingFile(const QString& text)
{
    if (text.isEmpty())
        return false;
    static QHash<QString, qint64> seen;
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    const auto found = seen.constFind(text);
    if (found != seen.constEnd() && now - *found < 1000)
        return true;
    if (!QFileInfo(text).isFile())
        return false;
    if (seen.size() >= 256)
        seen.clear();
    seen.insert(text, now);
    return true;
}

bool acceptableName(const QString& text)
{
    return !text.isEmpty() && text.size() <= longestDebugName && !text.contains(QChar(0));
}

// Depth first, the first file element whose resolved file equals the text
// ignoring letter case.
ProjectElement* findFileElementByText(ProjectElement* element, const QString& configuration, const QString& text,
                                      int depth)
{
    if (!element || depth > 64)
        return nullptr;
    if (g_projectSystem->isFileElement(element) &&
        g_projectSystem->elementFilePath(element, configuration).compare(text, Qt::CaseInsensitive) == 0)
        return element;
    for (ProjectElement* child : element->childElements())
        if (ProjectElement* found = findFileElementByText(child, configuration, text, depth + 1))
            return found;
    return nullptr;
}

// Holds the window's editor-focus tracking off while it lives.
class FocusTrackingHold {
public:
    explicit FocusTrackingHold(int& count) : m_count(count) { ++m_count; }
    ~FocusTrackingHold() { --m_count; }
    FocusTrackingHold(const FocusTrackingHold&) = delete;
    FocusTrackingHold& operator=(const FocusTrackingHold&) = delete;

private:
    int& m_count;
};

} // namespace

bool RezovoWindow::missingSourceAnswer() const
{
    return m_missingSourceAnswer->boolValue();
}

void RezovoWindow::setMissingSourceAnswer(bool answer)
{
    m_missingSourceAnswer->setBoolValue(answer);
}

Path RezovoWindow::resolveSourceFile(const Path& debugName)
{
    const QString nameText = debugName.toString();
    if (!acceptableName(nameText))
        return Path();

    Path mapped;
    if (m_debugFileMap.lookup(debugName, mapped)) {
        if (mapped.isEmpty())
            return Path();
        if (isExistingFile(mapped.toString()))
            return mapped;
    }
    if (!debugName.isRelative() && isExistingFile(nameText))
        return debugName;

    Path candidate;
    if (g_projectSystem && g_projectSystem->hasSolution()) {
        const QString configuration = buildConfiguration();
        ProjectElement* solution = g_projectSystem->solution();
        ProjectElement* element = g_projectSystem->findElementByPath(solution, configuration, nameText);
        if (!element)
            element = findFileElementByText(solution, configuration, nameText, 0);
        if (element) {
            const QString file = g_projectSystem->elementFilePath(element, configuration);
            if (isExistingFile(file))
                return Path(file);
        }
        const QString solutionFile = g_projectSystem->commonFilePath(solution);
        candidate = Path(QFileInfo(solutionFile).path() + QLatin1Char('/') + nameText);
        if (isExistingFile(candidate.toString()))
            return candidate;
    }
    if (m_useMatchingRoots) {
        const QString rewritten = m_debugFileMap.rewrite(debugName);
        if (!rewritten.isEmpty()) {
            candidate = Path(rewritten);
            if (isExistingFile(rewritten))
                return candidate;
        }
    }
    Path found;
    if (findSourceInDirectories(debugName, m_debugSearchPath, found))
        return found;
    if (!found.isEmpty())
        candidate = found;
    found = Path();
    EnvironmentPropertyValue* global = windowSetting(QStringLiteral("Environment/Debugger/Source Path"));
    if (global && findSourceInDirectories(debugName, global->valueOrDefault(false), found))
        return found;
    if (!found.isEmpty())
        candidate = found;

    if (missingSourceAnswer()) {
        m_debugFileMap.addMapping(debugName, candidate, false);
        return candidate;
    }
    if (locateInProgress)
        return candidate;

    locateInProgress = true;
    struct Clear {
        ~Clear() { locateInProgress = false; }
    } clear;
    const QString chosen =
        askForSourceFile(QString(), debugName.fileName(), QStringLiteral("Locate ") + debugName.filePath(), QString());
    if (!chosen.isEmpty()) {
        const Path local(chosen);
        m_debugFileMap.addMapping(debugName, local, m_useMatchingRoots);
        return local;
    }
    const int answer =
        showRezovoMessageBox(RezovoMessageBox::Warning, this, QString(), QStringLiteral("Can't find source file"),
                             QStringLiteral("Ignore searches for '%1' in future?").arg(escapeMessageText(nameText)),
                             3 | 0x100 | RezovoMessageBox::answerWhenTrue, 4, 0, m_missingSourceAnswer.get());
    if (answer == 3)
        m_debugFileMap.addMapping(debugName, Path(), false);
    return Path();
}

bool RezovoWindow::findSourceInDirectories(const Path& debugName, const QStringList& directories, Path& found)
{
    ProjectElement* active = services().projectExplorer()->activeProjectElement();
    const QString configuration = buildConfiguration();
    const QString nameText = debugName.toString();
    const QString fileName = debugName.fileName();
    for (const QString& directory : directories) {
        const QString expanded =
            g_projectSystem ? g_projectSystem->expandMacros(active, directory, configuration) : directory;
        for (const QString& tail : {nameText, fileName}) {
            found = Path(expanded + QLatin1Char('/') + tail);
            if (isExistingFile(found.toString()))
                return true;
        }
    }
    return false;
}

QString RezovoWindow::askForSourceFile(const QString& directory, const QString& fileName, const QString& caption,
                                       const QString& okText)
{
    const QStringList chosen = askForExistingFiles(directory, fileName, caption, okText);
    return chosen.isEmpty() ? QString() : chosen.first();
}

// Mixed displays of inlined code move between a few files line by line: the
// cache keeps the last eight files read, each until a line past its end is
// asked for.
QString RezovoWindow::sourceFileLine(const Path& debugName, int line)
{
    if (line < 1)
        return QString();
    const QString nameText = debugName.toString();
    int cached = -1;
    for (int i = 0; i < m_lineCache.size() && cached < 0; ++i) {
        if (m_lineCache.at(i).first == nameText)
            cached = i;
    }
    if (cached >= 0 && line <= m_lineCache.at(cached).second.size())
        return m_lineCache.at(cached).second.at(line - 1);
    const Path local = resolveSourceFile(debugName);
    if (local.isEmpty())
        return QString();
    QFile file(local.toString());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // One read and one decoding of the whole file, split at the line ends
    // the text mode left (a last line without one counts too).
    const QString text = QTextCodec::codecForLocale()->toUnicode(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    if (cached >= 0)
        m_lineCache.removeAt(cached);
    else if (m_lineCache.size() >= 8)
        m_lineCache.removeLast();
    m_lineCache.prepend({nameText, lines});
    return line <= lines.size() ? lines.at(line - 1) : QString();
}

CodeDocument* RezovoWindow::openSourceLocation(const Path& debugName)
{
    CodeDocument* debugEditor = findDebugSourceEditor(debugName);
    if (debugEditor && debugEditor->editorKind() == CodeDocument::SourceEditor)
        return debugEditor;
    const Path local = resolveSourceFile(debugName);
    if (local.isEmpty())
        return nullptr;
    CodeDocument* editor = findCodeEdit(local, CodeDocument::SourceEditor);
    if (!editor)
        editor = openTextFile(local, Edit::Editable, QString(), QPixmap(), nullptr);
    if (!editor)
        return nullptr;
    editor->setAlternatePath(debugName);
    editor->setProjectTag(debuggedProjectName());
    return editor;
}

void RezovoWindow::locateToAddress()
{
    if (services().debugViews()->runDebugLocateDialog(this))
        updateDebugState();
}

void RezovoWindow::locateToPC(uint pc)
{
    clearExecutionMarkers();
    DebugViewsService* views = services().debugViews();
    CodeDocument* disassembly = views->disassemblyEditor();
    QWidget* focus = QApplication::focusWidget();
    const bool disassemblyHadFocus =
        disassembly && disassembly->editWidget() && focus &&
        (focus == disassembly->editWidget() || disassembly->editWidget()->isAncestorOf(focus));
    Path objectFile;
    Path source;
    int line = 0;
    if (SymbolicDebuggerInterface* symbolic = debugger()) {
        symbolic->setLocateAddress(pc);
        quint32 start = 0;
        quint32 end = 0;
        symbolic->frameSourceLocation(symbolic->frame(0), objectFile, source, line, start, end);
    }
    setCurrentFrame(-1);
    FocusTrackingHold hold(m_focusTrackingHeld);
    views->locateAddress(pc, true);
    auto showDisassembly = [&] {
        QWidget* window = toolWindow(QString::fromLatin1(ToolWindowRoles::Disassembly));
        if (!window && disassembly)
            window = disassembly->editWidget();
        if (window)
            showWindow(window);
    };
    if (source.isEmpty()) {
        showDisassembly();
        return;
    }
    if (CodeDocument* editor = openSourceLocation(source)) {
        if (editor->isModified()) {
            showDisassembly();
            return;
        }
        showWindow(editor->editWidget());
        editor->setExecutionLine(line);
    }
    if (disassemblyHadFocus)
        showDisassembly();
}
