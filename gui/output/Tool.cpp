/*
 * Runs menu actions on one of two targets: a project element in a build configuration, or a
 * located document. Setting either target drops the other and recomputes the enabled state.
 * Activation reaches the virtual execute, which asks before large runs, opens a log group, walks
 * the element's tree and hands each included, matching file to executeOn. The built-in tools
 * replace that with a shorter path: a location goes to executeOnCurrent, otherwise the same tree
 * walk runs without a log group. Members such as m_configuration are read throughout the walk, so
 * they have to be set before it starts.
 */
#include "Tool.h"

#include "ToolRezovoBuilder.h"
#include "gui/core/FileType.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/builder/BuildLogInterface.h"
#include "project/builder/StandardDiagnosticParser.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectSystem.h"
#include "qtx/HostDesktop.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QRegExp>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The local file a location names: a plain path or a "file" URL; empty for
// any other URL.
QString toolLocalPath(const QString& text)
{
    if (text.isEmpty())
        return QString();
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    const QUrl url(text);
    if (url.scheme().size() > 1)
        return QString();
    return text;
}

QString toolResolvedPath(ProjectElement* file, const QString& configuration)
{
    // resolvedPath takes no configuration, so the element has to be resolved for the wanted one
    // first.
    file->resolveFilePath(configuration);
    return file->resolvedPath().toString();
}

} // namespace

Tool::Tool(const QPixmap& pixmap, QObject* parent, const char* name) : RezovoAction(pixmap, parent, name)
{
    // execute is virtual, so the connection reaches the override of the derived tool.
    connect(this, &Q3Action::activated, this, &Tool::execute);
}

Tool::Tool(QObject* parent, const char* name) : RezovoAction(parent, name)
{
    connect(this, &Q3Action::activated, this, &Tool::execute);
}

Tool::~Tool()
{
    // Null unless prepareOutputPane made a pane. The log itself comes from the main window and is
    // not deleted here.
    delete m_builder;
}

void Tool::setTarget(ProjectElement* element, const QString& configuration)
{
    // InternalTool::execute looks at the location first, so an old one left here would win over
    // the new element. The fields are set before isEnabledFor because it reads them.
    m_location = Bookmark();
    m_element = element;
    m_configuration = configuration;
    setEnabled(isEnabledFor());
}

void Tool::setLocation(const Bookmark& location)
{
    m_location = location;
    m_element = nullptr;
    m_configuration.clear();
    setEnabled(isEnabledFor());
}

// Drops the element but keeps m_location, so the base isEnabledFor then depends on the location
// alone.
void Tool::clearTarget()
{
    m_element = nullptr;
    m_configuration.clear();
    setEnabled(isEnabledFor());
}

bool Tool::isEnabledFor()
{
    return m_element || !toolLocalPath(m_location.path).isEmpty();
}

bool Tool::appliesTo(ProjectElement* file)
{
    // Patterns see the file name without its directory, after resolving in the targeted
    // configuration.
    return matchesPattern(QFileInfo(toolResolvedPath(file, m_configuration)).fileName());
}

bool Tool::matchesPattern(const QString& fileName)
{
    const QString pattern = filePattern();
    if (pattern.isEmpty())
        return true;
    // Whole names: "*.c" selects a.c, not a.cpp or b.c.bak.
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // With "*.c;*.cpp", main.cpp fails the first part, since the match must cover the whole
        // name, and passes the second. Case counts, so MAIN.CPP passes neither. Parts are not
        // trimmed: a blank after a semicolon belongs to the pattern.
        QRegExp expression(part, Qt::CaseSensitive, QRegExp::Wildcard);
        if (expression.exactMatch(fileName))
            return true;
    }
    return false;
}

bool Tool::isIncluded(ProjectElement* file, const QString& configuration)
{
    // Without a project system or its exclusion property no file counts as included, so counts are
    // 0 and runs process nothing.
    ProjectSystem* system = g_projectSystem;
    if (!system || !system->builtin.build_exclude_from_build)
        return false;
    // The property says whether a file is excluded, hence "No" means included. An empty or other
    // value leaves the file out.
    return system->inheritedPropertyValue(file, system->builtin.build_exclude_from_build, configuration) ==
           QLatin1String("No");
}

// Sums over the tree with the same two file tests as runOn. A folder of three files, one excluded
// from the build and one not matching the pattern, counts 1. Null counts 0.
int Tool::countItems(ProjectElement* element)
{
    if (!element)
        return 0;
    if (element->isFile())
        return isIncluded(element, m_configuration) && appliesTo(element) ? 1 : 0;
    int count = 0;
    for (ProjectElement* child : element->childElements())
        count += countItems(child);
    return count;
}

void Tool::runOn(ProjectElement* element)
{
    if (!element || element->isConfiguration())
        return;
    if (element->isFile()) {
        // The run takes the configuration it counted in.
        if (isIncluded(element, m_configuration) && appliesTo(element))
            executeOn(element);
        return;
    }
    for (ProjectElement* child : element->childElements())
        runOn(child);
}

// An element already targeted keeps its own configuration; otherwise element and configuration are
// taken together, so they belong to the same moment. Returns false when the explorer has no
// current element or there is no main window.
bool Tool::takeExplorerElement()
{
    if (m_element)
        return true;
    if (MainWindowInterface* window = mainWindowInterface()) {
        m_element = window->currentExplorerElement();
        m_configuration = window->buildConfiguration();
    }
    return m_element != nullptr;
}

bool Tool::confirmLargeRun(int count)
{
    MainWindowInterface* window = mainWindowInterface();
    // The second button is both default and escape, so Enter on the untouched box or Escape does
    // not start the run.
    const int answer = showRezovoMessageBox(
        2, window ? window->mainWidget() : nullptr, QStringLiteral("Tool"), QStringLiteral("Confirm tool execution"),
        QStringLiteral("This action will run on at least %1 items.  Proceed?").arg(count), 1,
        2 | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton);
    return answer == 1;
}

bool Tool::prepareRun()
{
    if (!takeExplorerElement())
        return false;
    // Asked first, so tools that never confirm skip the walk over the tree. A count of 19 runs at
    // once, 20 brings up the box.
    if (confirmsLargeRuns()) {
        const int count = countItems(m_element);
        if (count >= kConfirmationCount)
            return confirmLargeRun(count);
    }
    return true;
}

void Tool::stepProgress()
{
    // execute sets m_hasGroup just for solution, project and folder runs, so a single file has no
    // progress to step. At 3 done of 3 the count stays at 3.
    if (m_hasGroup && m_log && m_log->groupDone() < m_log->groupTotal())
        m_log->setGroupDone(m_log->groupDone() + 1);
}

void Tool::prepareOutputPane(const QString& paneName)
{
    MainWindowInterface* window = mainWindowInterface();
    // The pane and its builder are made together, once. If the window returned no pane, m_log
    // stays null and the next run tries again.
    if (!m_log && window) {
        m_log = window->createBuildLogPane(paneName);
        if (m_log) {
            // A parser of the standard kind, or derived from it, is kept; another kind or none is
            // replaced.
            if (!dynamic_cast<StandardDiagnosticParser*>(m_log->diagnosticParser()))
                m_log->setDiagnosticParser(new StandardDiagnosticParser);
            m_builder = new ToolRezovoBuilder(m_log);
        }
    }
    if (!m_log)
        return;
    m_log->clear();
    window->showOutputPane(paneName);
}

void Tool::execute()
{
    if (!prepareRun())
        return;
    // Has to come before the logging below: an override can set m_log here. The base version does
    // nothing, and with a null m_log the tool still runs, just without rows.
    createOutputParser();
    m_hasGroup = false;
    m_itemTotal = 0;
    m_itemsDone = 0;
    // Taken after prepareRun, so time spent in the confirmation box is not part of the run.
    const QDateTime start = QDateTime::currentDateTime();
    ProjectElement* element = m_element;
    if (element->isSolution() || element->isProject() || element->isFolder()) {
        m_itemTotal = countItems(element);
        if (m_log) {
            m_log->beginGroup(m_title + QLatin1Char(' ') + g_punctuationProvider.singleQuoted(element->name()) +
                                  QStringLiteral(" in configuration ") +
                                  g_punctuationProvider.singleQuoted(m_configuration),
                              0x24000);
            m_hasGroup = true;
            // The total belongs to the group just begun, so it is set after beginGroup, and before
            // the walk so that stepProgress has room to count.
            if (m_log->groupTotal() != m_itemTotal)
                m_log->setGroupTotal(m_itemTotal);
        }
        runOn(element);
        if (m_log)
            m_log->endGroup();
    } else if (element->isFile()) {
        // m_hasGroup stays false and m_itemTotal stays 0 for a single file.
        if (m_log)
            m_log->beginGroup(m_title, 0);
        runOn(element);
        if (m_log)
            m_log->endGroup();
    } else {
        // For a configuration element runOn returns at once; other kinds have their children
        // walked without a group.
        runOn(element);
    }
    m_hasGroup = false;
    if (m_log) {
        m_log->addSuccess(QStringLiteral("Finished ") + m_title.simplified(), 0x426000, start, m_itemsDone);
        m_log->showFirstRow();
    }
}

void InternalTool::execute()
{
    // A location runs without confirmation and stays set, so the tool can be run on it again.
    if (!m_location.path.isEmpty()) {
        executeOnCurrent();
        return;
    }
    if (!takeExplorerElement())
        return;
    // prepareRun finds the element already taken and goes on to the size check. After the run the
    // element is dropped; a declined confirmation leaves it targeted.
    if (prepareRun()) {
        runOn(m_element);
        clearTarget();
    }
}

bool CodeEditorTool::isEnabledFor()
{
    // Unlike the base test, a folder or project as target disables the tool.
    if (m_element)
        return m_element->isFile();
    return !toolLocalPath(m_location.path).isEmpty();
}

void CodeEditorTool::executeOnCurrent()
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->openTextFile(toolLocalPath(m_location.path), false);
}

void CodeEditorTool::executeOn(ProjectElement* file)
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->openTextFile(toolResolvedPath(file, m_configuration), false);
}

bool ExternalEditorTool::isEnabledFor()
{
    MainWindowInterface* window = mainWindowInterface();
    // Without a configured editor the tool is disabled whatever the target is.
    if (!window || !window->externalEditorSpecified())
        return false;
    if (m_element)
        return m_element->isFile();
    return !toolLocalPath(m_location.path).isEmpty();
}

void ExternalEditorTool::executeOnCurrent()
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->openWithExternalEditor(toolLocalPath(m_location.path));
}

void ExternalEditorTool::executeOn(ProjectElement* file)
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->openWithExternalEditor(toolResolvedPath(file, m_configuration));
}

bool DisassemblerTool::isEnabledFor()
{
    QString path;
    if (m_element) {
        // The element's output file is examined, not its source, so elements other than files can
        // qualify as well.
        if (g_projectSystem)
            path = g_projectSystem->elementOutputFile(m_element, m_configuration, 1);
    } else {
        path = toolLocalPath(m_location.path);
    }
    if (path.isEmpty())
        return false;
    MainWindowInterface* window = mainWindowInterface();
    FileType* type = window ? window->fileTypeFor(path) : nullptr;
    // The type's actions must include the bit of value 2: 3 & 2 gives 2 and passes, 5 & 2 gives 0
    // and disables the tool.
    if (!type || !(type->actions() & 2))
        return false;
    // Checked when the target is set, so an output file built afterwards shows up with the next
    // targeting.
    const QFileInfo info(path);
    return info.exists() && info.isReadable();
}

void DisassemblerTool::disassemble(const QString& path, ProjectElement* project)
{
    MainWindowInterface* window = mainWindowInterface();
    // When focusEdit returns true for the path, nothing is disassembled again.
    if (!window || window->focusEdit(path))
        return;
    if (FileType* type = window->fileTypeFor(path))
        type->disassemble(Path(path), project);
}

void DisassemblerTool::executeOnCurrent()
{
    MainWindowInterface* window = mainWindowInterface();
    // A bare location has no element of its own, so the active project stands in; executeOn passes
    // the element itself.
    disassemble(toolLocalPath(m_location.path), window ? window->activeProjectElement() : nullptr);
}

void DisassemblerTool::executeOn(ProjectElement* file)
{
    if (g_projectSystem)
        disassemble(g_projectSystem->elementOutputFile(file, m_configuration, 1), file);
}

bool BinaryEditorTool::isEnabledFor()
{
    if (m_element)
        return m_element->isFile();
    return !toolLocalPath(m_location.path).isEmpty();
}

void BinaryEditorTool::executeOnCurrent()
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->openBinaryFile(toolLocalPath(m_location.path), true);
}

void BinaryEditorTool::executeOn(ProjectElement* file)
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->openBinaryFile(toolResolvedPath(file, m_configuration), true);
}

bool PreprocessorTool::isEnabledFor()
{
    // Needs an element, so a location alone leaves the tool disabled and executeOnCurrent keeps
    // its empty base version.
    if (!m_element || !m_element->isFile() || !g_projectSystem)
        return false;
    const QString kind = g_projectSystem->classifyFileByExtension(m_element, m_configuration);
    return kind == QLatin1String("C") || kind == QLatin1String("C++");
}

void PreprocessorTool::executeOn(ProjectElement* file)
{
    MainWindowInterface* window = mainWindowInterface();
    if (!g_projectSystem || !window)
        return;
    // Reports go to the main build log rather than a pane of this tool, and the builder lives just
    // for this call.
    ToolRezovoBuilder builder(window->mainBuildLog());
    const QString output = g_projectSystem->preprocessFile(file, m_configuration, &builder);
    if (output.isEmpty())
        return;
    // An editor still open on the output from an earlier run would hold the old text without the
    // reload.
    if (QWidget* editor = window->openTextFile(output, true))
        window->reloadIfChanged(editor);
}

bool DefaultBrowserTool::isEnabledFor()
{
    // Tests the raw location rather than toolLocalPath, so web URLs enable this tool too.
    return !m_element && !m_location.path.isEmpty();
}

void DefaultBrowserTool::executeOnCurrent()
{
    openUrl(m_location.path);
}

// The query is looked up during construction, so its message must be entered beforehand, as
// readSearchProviders does.
WebSearchTool::WebSearchTool(const QPixmap& pixmap, QObject* parent, const char* name)
    : InternalTool(pixmap, parent, name), m_query(guiMessage(QString::fromUtf8(name) + QStringLiteral(".query")))
{
}

// Ignores the target and works on the active code editor; without one nothing happens.
void WebSearchTool::execute()
{
    MainWindowInterface* window = mainWindowInterface();
    QWidget* editor = window ? window->activeCodeEdit() : nullptr;
    if (editor)
        window->executeQuery(editor, m_query);
}
