/*
 * Runs text searches over the current document, open editors, project files or a folder and lists
 * the hits in a log that a refine box can filter. The widgets and the stored settings are turned
 * into a request, and findInFiles writes that request back to them before it picks the files by
 * scope and passes each one to searchFile. The search runs on the calling thread and takes pending
 * events between files and inside long ones, so a click on Stop, or even the destruction of the
 * window, can happen in the middle of it. For that reason the file loops return false once the
 * window is gone, and their callers must then leave without touching a member. A stopped search
 * unwinds normally, with m_searching false and m_interrupted true.
 */
#include "FindWindow.h"

#include "FindComboBox.h"

#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/HistoryManager.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/core/FileType.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include "qtx/TextFileHelpers.h"
#include "qtx/TextHelpers.h"
#include "qtx/q3/Q3ListView.h"

#include "images/Pixmaps.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The QPointer becomes null by itself when the window is destroyed, so instance() then returns
// null and not a dangling pointer.
QPointer<FindWindow> g_findWindow;

// Stands for an empty folder box: currentParameters puts it in, findInFiles takes it out again,
// and the box shows it as its hint.
const QString kSolutionDir = QStringLiteral("$(SolutionDir)");

// Group and row flags of the results log.
constexpr int kFileGroupFlags = 0x200100;
// This bit is also part of kFileGroupFlags: 0x100 | 0x200000 = 0x200100.
constexpr int kClosingGroupFlags = 0x100;
constexpr int kResultFlags = 0x400;
// Added to kResultFlags when the output has no file groups, which gives 0x8000400 for each row.
constexpr int kFlatResultFlag = 0x8000000;
constexpr int kSpotlightGroupFlags = 0x200000;
// Milliseconds a long file or folder walk runs between event passes.
constexpr qint64 kEventInterval = 50;

// A setting that does not exist (null) counts as off, so callers need no test of their own.
bool settingOn(EnvironmentPropertyValue* value)
{
    return value && value->boolValue();
}

QString settingText(EnvironmentPropertyValue* value)
{
    return value ? value->value() : QString();
}

// The next item in list order, the rows of closed groups included.
Q3ListViewItem* nextItem(Q3ListViewItem* item)
{
    // Goes down first, then to the next sibling, then up until some ancestor has one. From the
    // last row of group A this climbs to A and returns group B; after the last row of the last
    // group it returns null. The item passed in must not be null.
    if (Q3ListViewItem* child = item->firstChild())
        return child;
    for (; item; item = item->parent())
        if (Q3ListViewItem* sibling = item->nextSibling())
            return sibling;
    return nullptr;
}

const QString& dash()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QString text(QChar(0x2014));
    return text;
}

} // namespace

// Reads the options from the settings alone and fills in nothing but the flags; text, scope and
// folder keep their defaults. updateTitle uses it to describe the options while they are hidden.
FindParameters findInFilesParameters()
{
    EnvironmentSettings* settings = environmentSettings();
    FindParameters request;
    if (settingOn(settings->findInFilesUseRegExp))
        request.flags |= FindRegularExpression;
    if (settingOn(settings->findInFilesMatchCase))
        request.flags |= FindMatchCase;
    if (settingOn(settings->findInFilesMatchWholeWord))
        request.flags |= FindWholeWord;
    if (settingOn(settings->findInFilesSearchDependencies))
        request.flags |= FindSearchDependencies;
    if (settingOn(settings->findGreedyRegExp))
        request.flags |= FindGreedy;
    return request;
}

// Builds the widgets from top to bottom, restores the stored state and connects most signals only
// after that, so that restoring a value does not write it back to the settings.
FindWindow::FindWindow(RezovoWindow* mainWindow, QWidget* parent, const char* name)
    : RezovoDockWindow(QStringLiteral("Find"), QIcon(), QStringLiteral("Find"), parent, name), m_mainWindow(mainWindow),
      m_alive(std::make_shared<bool>(true))
{
    g_findWindow = this;
    EnvironmentSettings* settings = environmentSettings();
    auto* top = new QVBoxLayout;
    top->setSpacing(2);
    top->setContentsMargins(4, 4, 4, 4);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(5);
    // This entry and the replace entry below share one regular expression setting but keep
    // separate histories.
    m_findEntry = new FindComboBox(settings->findInFilesFindHistory, settings->findInFilesUseRegExp, this, false,
                                   "find-window-find-combo:flat");
    m_findEntry->setDescription(QStringLiteral("Find"));
    m_findEntry->addRegExpShortcuts();
    // The slot uses m_findButton, which is created further down, so nothing in between may change
    // the text.
    connect(m_findEntry, &FindComboBox::textChanged, this, &FindWindow::findStringChanged);
    if (QLineEdit* edit = m_findEntry->historyCombo()->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &FindWindow::findStringReturnPressed);
    searchRow->addWidget(m_findEntry, 100);
    searchRow->addWidget(new QLabel(QStringLiteral("in:"), this));
    m_lookIn = new RezovoComboBoxQt4(this, "find-window-look-in-combo:flat");
    m_lookIn->setFocusPolicy(Qt::TabFocus);
    // The index in this list is used directly as the request's scope, so the order must match the
    // scope constants that findInFiles switches on. A new entry needs its constant at the same
    // position.
    m_lookIn->addItems({QStringLiteral("Current Document"), QStringLiteral("All Open Documents"),
                        QStringLiteral("Current Project"), QStringLiteral("Entire Solution"),
                        QStringLiteral("Single Folder Only"), QStringLiteral("Folder And Sub-folders"),
                        QStringLiteral("All Orvelle")});
    searchRow->addWidget(m_lookIn);
    m_findButton = new QToolButton(this);
    m_findButton->setObjectName(QStringLiteral("find-all"));
    m_findButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_findButton, &QToolButton::clicked, this, &FindWindow::findAllOrStop);
    searchRow->addWidget(m_findButton);
    top->addLayout(searchRow);

    // The scope is stored as its text, not its index. A text that is no longer in the list gives
    // -1 and leaves the selection as it was.
    const int stored = m_lookIn->findText(settingText(settings->findWindowContext), Qt::MatchExactly);
    if (stored >= 0)
        m_lookIn->setCurrentIndex(stored);

    top->addSpacing(3);
    m_disclosure = new DisclosureWidget(QString(), this);
    m_disclosure->setConcealTooltip(QStringLiteral("Hide Options"));
    m_disclosure->setRevealTooltip(QStringLiteral("Show Options"));
    top->addWidget(m_disclosure);

    m_optionsPanel = new QWidget(this);
    auto* options = new QVBoxLayout(m_optionsPanel);
    options->setContentsMargins(0, 0, 0, 0);
    auto* replaceRow = new QHBoxLayout;
    replaceRow->setSpacing(5);
    m_replaceEntry = new FindComboBox(settings->findInFilesReplaceHistory, settings->findInFilesUseRegExp,
                                      m_optionsPanel, false, "find-window-replace-combo:flat");
    m_replaceEntry->setDescription(QStringLiteral("Replace"));
    m_replaceEntry->addReplacementShortcuts();
    replaceRow->addWidget(m_replaceEntry, 100);
    m_replaceButton = new QToolButton(m_optionsPanel);
    m_replaceButton->setObjectName(QStringLiteral("replace-all"));
    m_replaceButton->setText(QStringLiteral("Replace"));
    m_replaceButton->setToolTip(QStringLiteral("Replace"));
    m_replaceButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_replaceButton, &QToolButton::clicked, this, &FindWindow::replaceAll);
    replaceRow->addWidget(m_replaceButton);
    options->addLayout(replaceRow);

    m_folderAndFileBox = new QWidget(m_optionsPanel);
    auto* box = new QVBoxLayout(m_folderAndFileBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto* folderRow = new QHBoxLayout;
    m_folderLabel = new QLabel(QStringLiteral("Folder:"), m_folderAndFileBox);
    m_folder =
        new FileSelectorComboBox(FileSelectorComboBox::Directory, m_folderAndFileBox, "find-window-folder-combo:flat");
    if (RezovoLineEdit* edit = m_folder->lineEdit()) {
        edit->setDescription(kSolutionDir);
        edit->setHintShownWithFocus(true);
    }
    folderRow->addWidget(m_folderLabel);
    folderRow->addWidget(m_folder, 100);
    box->addLayout(folderRow);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Look in files matching:"), m_folderAndFileBox));
    m_fileMatch = new RezovoComboBoxQt4(true, m_folderAndFileBox, "find-window-file-match-combo:flat");
    for (const QString& filter : fileFilterList.filters) {
        const int bar = filter.indexOf(QLatin1Char('|'));
        // A filter needs a bar between its name and its extensions. For example, "C++|cpp;h" has
        // its bar at 3, splits into cpp and h, and is listed as "C++ (*.cpp *.h)". An entry
        // without a bar is left out.
        if (bar < 0)
            continue;
        const QStringList extensions = filter.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        m_fileMatch->addItem(filter.left(bar) + QStringLiteral(" (*.") + extensions.join(QStringLiteral(" *.")) +
                             QLatin1Char(')'));
    }
    // Adding the first item to an empty combo box selects it, so the text has to be set even when
    // nothing is stored; otherwise the first filter would apply unasked.
    const QString fileType = settingText(settings->findWindowFileType);
    if (!fileType.isEmpty())
        m_fileMatch->setEditText(fileType);
    else
        m_fileMatch->setEditText(QString());
    // Connected after the stored text is set, so only later changes reach the setting. Those
    // include the text findInFiles puts in from a request.
    connect(m_fileMatch, &QComboBox::editTextChanged, this, &FindWindow::fileTypeChanged);
    if (QLineEdit* edit = m_fileMatch->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &FindWindow::findStringReturnPressed);
    fileRow->addWidget(m_fileMatch, 100);
    box->addLayout(fileRow);
    options->addWidget(m_folderAndFileBox);

    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(new QLabel(QStringLiteral("Settings:"), m_optionsPanel));
    auto* checks = new QHBoxLayout;
    checks->setContentsMargins(0, 0, 0, 0);
    checks->setSpacing(5);
    checks->addWidget(
        new PropertyCheckBox(settings->findInFilesMatchCase, QStringLiteral("Match case"), m_optionsPanel));
    checks->addWidget(
        new PropertyCheckBox(settings->findInFilesMatchWholeWord, QStringLiteral("Whole word"), m_optionsPanel));
    checks->addWidget(
        new PropertyCheckBox(settings->findInFilesUseRegExp, QStringLiteral("Use regexp"), m_optionsPanel));
    checks->addWidget(
        new PropertyCheckBox(settings->findInFilesSearchDependencies, QStringLiteral("Dependencies"), m_optionsPanel));
    checks->addStretch();
    settingsRow->addLayout(checks, 100);
    options->addLayout(settingsRow);
    top->addWidget(m_optionsPanel);

    // The check boxes and findInFiles both change these settings, so the title follows the
    // settings and not the boxes. A setting that is null is passed over.
    for (EnvironmentPropertyValue* value : {settings->findInFilesMatchCase, settings->findInFilesMatchWholeWord,
                                            settings->findInFilesUseRegExp, settings->findInFilesSearchDependencies})
        if (value)
            connect(value, &EnvironmentPropertyValue::changed, this, &FindWindow::updateTitle);

    m_refine = new SearchBox(this, "refine-results-line-edit:flat", 2);
    m_refine->setDescription(QStringLiteral("Search within results"));
    m_refine->lineEdit()->setHintShownWithFocus(true);
    // filterResults walks m_log, which is created just below, so the refine text must not change
    // before then.
    connect(m_refine->lineEdit(), &QLineEdit::textChanged, this, &FindWindow::filterResults);
    top->addWidget(m_refine);

    m_log = new BuildLog(this, "find-results");
    auto* results = m_log->listView();
    // Leaves one column; filterResults compares the text of column 0 only.
    if (results->columns() > 1)
        results->removeColumn(1);
    results->setFrameShape(QFrame::NoFrame);
    results->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    results->setEmptyText(QStringLiteral("No results"));
    // Return and Enter in the refine box open the current result.
    m_refine->setListView(results, 1);
    connect(m_log, &BuildLog::locateBookmark, this, &FindWindow::locateBookmark);
    connect(m_log, &BuildLog::message, this, &FindWindow::message);
    connect(m_log, &BuildLog::error, this, &FindWindow::error);
    connect(m_log, &BuildLog::warning, this, &FindWindow::warning);
    connect(m_log, &BuildLog::note, this, &FindWindow::note);

    boxLayout()->addLayout(top);
    boxLayout()->addWidget(m_log, 100);

    // The disclosure and the panel are two separate widgets and must be set to the same state. The
    // signals are connected afterwards, so this does not store the setting again.
    const bool reveal = settingOn(settings->findWindowShowOptions);
    m_disclosure->setConcealed(!reveal);
    m_optionsPanel->setVisible(reveal);
    connect(m_disclosure, &DisclosureWidget::revealed, this, &FindWindow::optionsRevealed);
    connect(m_disclosure, &DisclosureWidget::concealed, this, &FindWindow::optionsConcealed);

    setFocusProxy(m_findEntry);
    // activated is sent for a choice by the user only, so the scope that findInFiles selects for a
    // request does not replace the stored one.
    connect(m_lookIn, QOverload<int>::of(&QComboBox::activated), this, &FindWindow::contextChanged);
    // No text change may have been signalled so far, so the button's first state is worked out
    // here.
    m_findButton->setEnabled(!m_findEntry->currentText().isEmpty());
    setTabOrder(m_findEntry, m_lookIn);
    updateTitle();
    updateAppearance();
}

// Clears the flag but does not free it for a search still on the stack: that search holds its own
// shared pointer to it.
FindWindow::~FindWindow()
{
    // A search inside processEvents sees this and returns without touching
    // the window.
    *m_alive = false;
}

FindWindow* FindWindow::instance()
{
    return g_findWindow;
}

QString FindWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}

void FindWindow::fileLinesChanged(const Path& path, int line, int delta)
{
    m_log->fileLinesChanged(path, line, delta);
}

void FindWindow::locateNext()
{
    m_log->locateNext();
}

void FindWindow::locatePrevious()
{
    m_log->locatePrevious();
}

// The status line is the hint text of the refine box, where updateStatus puts it.
QString FindWindow::statusText() const
{
    return m_refine->lineEdit()->description();
}

// An empty text is ignored, so the last search text stays in the box.
void FindWindow::setFindText(const QString& text)
{
    if (!text.isEmpty())
        selectComboBoxText(m_findEntry->historyCombo(), text);
}

// Resets the request first, so nothing the caller had put into it survives.
void FindWindow::currentParameters(FindParameters& request) const
{
    request = FindParameters();
    request.scope = m_lookIn->currentIndex();
    request.searchText = m_findEntry->currentText();
    request.replaceText = m_replaceEntry->currentText();
    EnvironmentSettings* settings = environmentSettings();
    if (settingOn(settings->findInFilesUseRegExp))
        request.flags |= FindRegularExpression;
    if (settingOn(settings->findInFilesMatchCase))
        request.flags |= FindMatchCase;
    if (settingOn(settings->findInFilesMatchWholeWord))
        request.flags |= FindWholeWord;
    if (settingOn(settings->findInFilesSearchDependencies))
        request.flags |= FindSearchDependencies;
    request.fileTypes = m_fileMatch->currentText();
    const QString folder = m_folder->lineEdit() ? m_folder->lineEdit()->text() : QString();
    // An empty folder box means the solution folder. The macro is expanded later, in findInFiles.
    request.folder = folder.isEmpty() ? kSolutionDir : folder;
}

QString FindWindow::fileNameFilter() const
{
    // The :: is needed: without it the name finds this member, which takes no argument.
    return ::fileNameFilter(m_fileMatch->currentText());
}

// Resets the state of one search. Each call is paired with endSearch, except when the window is
// destroyed before the search returns.
void FindWindow::beginSearch()
{
    m_searching = true;
    m_filesWithMatches = 0;
    m_matches = 0;
    m_filteredOut = 0;
    // Zero means the number of files is unknown, and searchFile then shows no progress.
    // searchFiles sets the real number after this call; a folder walk leaves it at zero.
    m_filesToSearch = 0;
    m_interrupted = false;
    updateAppearance();
    updateStatus();
    // Clearing the box runs filterResults through its textChanged signal. findInFiles has emptied
    // the log by then, so no old rows are walked.
    m_refine->lineEdit()->clear();
}

// Leaves m_interrupted as it is, because the status text and the closing line still have to tell a
// stopped search from a complete one.
void FindWindow::endSearch()
{
    m_searching = false;
    updateAppearance();
    updateStatus();
}

// Returns false if the window was destroyed while the events ran. The flag is copied to a local
// first, because m_alive itself goes away with the window.
bool FindWindow::processPendingEvents()
{
    const std::shared_ptr<bool> alive = m_alive;
    QCoreApplication::processEvents();
    return *alive;
}

void FindWindow::findInFiles(const FindParameters& request)
{
    // m_searching turns false as soon as Stop is pressed, while the loops of that search are still
    // on the stack. m_running stays true until they have returned, and so keeps a second search
    // from starting inside the first.
    if (m_searching || m_running)
        return;
    m_running = true;
    const std::shared_ptr<bool> alive = m_alive;
    m_log->listView()->setEmptyText(QStringLiteral("Searching..."));
    EnvironmentSettings* settings = environmentSettings();
    // Only the list gets the clamped value, so with its seven entries a scope of 9 selects entry
    // 6. The switch below uses the scope as given and searches nothing for an unknown one.
    m_lookIn->setCurrentIndex(std::clamp(request.scope, 0, m_lookIn->count() - 1));
    selectComboBoxText(m_findEntry->historyCombo(), request.searchText);
    const std::pair<EnvironmentPropertyValue*, int> bound[] = {
        {settings->findInFilesUseRegExp, FindRegularExpression},
        {settings->findInFilesMatchCase, FindMatchCase},
        {settings->findInFilesMatchWholeWord, FindWholeWord},
        {settings->findInFilesSearchDependencies, FindSearchDependencies}};
    // Writes the options of the request back to the settings, so that the check boxes and the
    // title agree with a search started from elsewhere.
    for (const auto& [value, flag] : bound)
        if (value)
            value->setBoolValue(request.flags & flag);
    m_fileMatch->setEditText(request.fileTypes);
    // The solution folder is shown as an empty box with its hint, the reverse of what
    // currentParameters does.
    if (m_folder->lineEdit())
        m_folder->lineEdit()->setText(request.folder == kSolutionDir ? QString() : request.folder);
    m_log->clear();
    if (m_mainWindow)
        m_mainWindow->showWindow(this, false);
    // Must be set before beginSearch, whose call to updateStatus reads the scope from it.
    m_currentRequest = request;
    m_matcher = std::make_unique<FindMatcher>(request);
    updateTitle();
    // Taken once here, so edits to the pattern box during the search do not change which files it
    // covers.
    m_nameFilter = fileNameFilter();
    // Kept in a member because filterResults must know later how the rows in the log were laid
    // out, whatever the setting says by then.
    m_flatOutput = settingOn(settings->findInFilesFlatOutput);
    m_collapseResults = settingOn(settings->findInFilesCollapseResults);

    bool open = true;
    const QString configuration = m_mainWindow ? m_mainWindow->buildConfiguration() : QString();
    switch (request.scope) {
    case CurrentDocument: {
        CodeDocument* code = m_mainWindow ? m_mainWindow->activeCodeEdit(false) : nullptr;
        if (code) {
            beginSearch();
            // The comma expression runs endSearch only if the window still exists. The other
            // scopes that search files use the same form. The file patterns are not applied to the
            // current document.
            open = searchFile(code->path().toString()) && (endSearch(), true);
        }
        break;
    }
    case OpenDocuments:
        beginSearch();
        open = searchFiles(openDocumentPaths()) && (endSearch(), true);
        break;
    case CurrentProject:
    case EntireSolution: {
        beginSearch();
        ProjectElement* element = nullptr;
        if (g_projectSystem)
            element = request.scope == CurrentProject ? (m_mainWindow ? m_mainWindow->activeProjectElement() : nullptr)
                                                      : g_projectSystem->solution();
        open = searchFiles(projectFileList(element, configuration, request.flags & FindSearchDependencies)) &&
               (endSearch(), true);
        break;
    }
    case SingleFolder:
    case FolderAndSubFolders: {
        QString folder = request.folder;
        // Macros are expanded only when a solution is loaded; otherwise the folder is used as it
        // was typed.
        if (g_projectSystem && g_projectSystem->hasSolution())
            folder = g_projectSystem->expandMacros(g_projectSystem->solution(), folder, configuration);
        beginSearch();
        open = searchDirectory(folder, request.scope == FolderAndSubFolders) && (endSearch(), true);
        break;
    }
    case Everything:
        beginSearch();
        // This search does not call processPendingEvents, so it has no result to check before
        // endSearch.
        spotlightSearch();
        endSearch();
        break;
    default:
        break;
    }
    // The window is gone, so even m_running must not be reset here.
    if (!open || !*alive)
        return;
    if (!m_flatOutput) {
        const bool listed = m_log->listView()->firstChild() != nullptr;
        // A complete search without hits adds no closing line, which leaves the list empty so that
        // its "No results" text can show. An interrupted one is marked even without hits.
        if (m_interrupted || listed) {
            BuildLogItem* closing =
                m_log->beginGroup(m_interrupted ? QStringLiteral("Find interrupted") : QStringLiteral("Find complete"),
                                  kClosingGroupFlags, -1);
            m_log->endGroup();
            m_log->setGradient(closing, RezovoLinearGradient(m_interrupted ? 37 : 35));
        }
    }
    m_log->listView()->setEmptyText(QStringLiteral("No results"));
    m_running = false;
}

QStringList FindWindow::openDocumentPaths() const
{
    QStringList paths;
    if (!m_mainWindow)
        return paths;
    // Documents without a path are left out, because searchFile finds an editor's text by its
    // path.
    for (Edit* edit : m_mainWindow->editorActivationList())
        if (edit && !edit->path().isEmpty())
            paths.append(edit->path().toString());
    return paths;
}

// Searches the given elements, leaving out folders, object files and libraries. The matcher and
// the name filter are those of the last findInFiles, so one must have run before: searchFile
// dereferences m_matcher.
bool FindWindow::searchProjectFiles(const QList<ProjectElement*>& elements)
{
    QStringList paths;
    if (g_projectSystem) {
        const QString configuration = m_mainWindow ? m_mainWindow->buildConfiguration() : QString();
        for (ProjectElement* element : elements) {
            if (!element || !element->isFile())
                continue;
            const QString kind = g_projectSystem->classifyFileByExtension(element, configuration);
            // The classifier's own text for object files is "Object file".
            if (kind == QLatin1String("Object file") || kind == QLatin1String("Library"))
                continue;
            paths.append(g_projectSystem->elementFilePath(element, configuration));
        }
    }
    // Outside a running search the call is a search of its own.
    const bool own = !m_searching;
    if (own)
        beginSearch();
    const bool open = searchFiles(paths);
    if (open && own)
        endSearch();
    return open;
}

// Returns false only if the window was destroyed. After Stop it leaves the loop and returns true,
// so that the caller still runs endSearch.
bool FindWindow::searchFiles(const QStringList& paths)
{
    m_filesToSearch = paths.size();
    m_filesSearched = 0;
    const QList<QRegExp> patterns = wildcardPatterns(m_nameFilter);
    for (const QString& path : paths) {
        // An empty pattern list lets every path through.
        if (!patterns.isEmpty() && !matchesAnyPattern(patterns, path))
            continue;
        if (!searchFile(path))
            return false;
        if (!m_searching)
            break;
    }
    return true;
}

bool FindWindow::searchDirectory(const QString& directory, bool recursive)
{
    bool alive = true;
    // Folders without matching files take events too, so that Stop ends a
    // walk that finds nothing, such as one into a link to "/".
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    DirectoryWalk walk(m_nameFilter, [&] {
        // The test of alive comes first so that no more events are taken through a destroyed
        // window. The return below has the same order, because m_searching is a member and may be
        // read only while the window exists.
        if (alive && sinceEvents.hasExpired(kEventInterval)) {
            alive = processPendingEvents();
            sinceEvents.restart();
        }
        return !alive || !m_searching;
    });
    // A false result from searchFile reaches the stop callback above through the shared local, and
    // that ends the walk.
    walk.walk(directory, recursive, [&](const QString& path) { alive = searchFile(path); });
    return alive;
}

bool FindWindow::searchFile(const QString& path)
{
    // An open editor's text, unsaved changes included, is searched instead
    // of the file.
    QStringList editorLines;
    bool fromEditor = false;
    if (m_mainWindow) {
        // The lines are copied, so an edit made or an editor closed while events run does not
        // disturb the search. The first editor with this path is used.
        const Path wanted(path);
        for (Edit* edit : m_mainWindow->editorActivationList()) {
            auto* code = dynamic_cast<CodeEdit*>(edit);
            if (code && code->path() == wanted) {
                for (int i = 0; i < code->document.lineCount(); ++i)
                    editorLines.append(code->document.lineText(i));
                fromEditor = true;
                break;
            }
        }
    }
    BuildLogItem* group = nullptr;
    bool matched = false;
    const int rowFlags = kResultFlags | (m_flatOutput ? kFlatResultFlag : 0);
    // A huge file takes events between its blocks, so that Stop or closing
    // the window ends its search.
    bool alive = true;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Asked during the search of the document. It takes events once more than 50 ms have passed,
    // then reports whether to stop; alive is tested before the member m_searching.
    const auto shouldStop = [&] {
        if (sinceEvents.hasExpired(kEventInterval)) {
            alive = processPendingEvents();
            sinceEvents.restart();
        }
        return !alive || !m_searching;
    };
    const auto addRow = [&](const FindResultRow& row) {
        // The heading is created with the first hit, so files without one leave no empty group.
        // With Unix paths, /src/a.cpp is headed "a.cpp - /src".
        if (!matched) {
            matched = true;
            ++m_filesWithMatches;
            if (!m_flatOutput) {
                const QFileInfo info(path);
                group = m_log->beginGroup(info.fileName() + QStringLiteral(" - ") +
                                              QDir::toNativeSeparators(info.absolutePath()),
                                          kFileGroupFlags, -1);
                if (m_collapseResults)
                    group->setOpen(false);
                m_log->setPixmap(group, *findFileGroupIcon());
            }
        }
        const Bookmark result(path, row.line, row.column, row.title, 1, 0, 0, QString(), row.highlightLength);
        m_log->addResult(result, rowFlags, row.highlightStart, row.highlightLength);
        ++m_matches;
    };
    // A null pointer means the file itself is read. The separate fromEditor flag keeps an open but
    // empty document from being taken for one that is not open.
    searchDocument(path, fromEditor ? &editorLines : nullptr, *m_matcher, addRow, shouldStop);
    // From here on members are used again, so this test has to come first.
    if (!alive)
        return false;
    // There is no group if the file had no hit or the output is flat, and then there is nothing to
    // end.
    if (group)
        m_log->endGroup(QString(), QStringLiteral("%1 matches"));
    updateStatus();
    if (m_filesToSearch != 0) {
        ++m_filesSearched;
        // The third of 12 files, for example, sets the progress to 0.25.
        m_refine->lineEdit()->setProgress(double(m_filesSearched) / m_filesToSearch);
    }
    return processPendingEvents();
}

// Asks the main window and those of its child objects that support it for matches, collects them
// in a temporary store and lists them by project. It does nothing without a search text or a main
// window.
void FindWindow::spotlightSearch()
{
    if (m_currentRequest.searchText.isEmpty() || !m_mainWindow)
        return;
    HistoryManager store(QString(), 0);
    m_log->clear();
    Q3ListView* list = m_log->listView();
    const int sortColumn = list->sortColumn();
    const bool ascending = list->sortOrder() == Qt::AscendingOrder;
    // Sorting is turned off while rows are added, so they stay in the order of the store. The
    // user's column and direction are put back at the end.
    list->restoreSorting(-1, ascending);
    QList<QObject*> objects = m_mainWindow->findChildren<QObject*>();
    // findChildren does not return the object it is called on, so the main window is added by
    // hand.
    objects.prepend(m_mainWindow);
    for (QObject* object : objects)
        if (auto* searchable = dynamic_cast<SpotlightInterface*>(object))
            searchable->spotlight(m_currentRequest.searchText, &store);
    BuildLogItem* group = nullptr;
    QString previous;
    for (const Bookmark& entry : store.items(16, 1, 0, 9999)) {
        // A new group starts when the project differs from that of the entry before. Projects A,
        // A, B make two groups, while A, B, A would make three. The test for null opens the first
        // group even if its project name is empty.
        if (!group || entry.project != previous) {
            if (group)
                m_log->endGroup(group);
            group = m_log->beginGroup(nullptr, entry.project, kSpotlightGroupFlags, -1);
            previous = entry.project;
        }
        m_log->addResult(group, entry, 0, -1, 0);
        ++m_matches;
    }
    if (group)
        m_log->endGroup(group);
    list->setSorting(sortColumn, ascending);
}

void FindWindow::updateStatus()
{
    FindStatus status;
    status.searching = m_searching;
    status.interrupted = m_interrupted;
    status.matches = m_matches;
    status.filesWithMatches = m_filesWithMatches;
    status.filteredOut = m_filteredOut;
    status.scope = m_currentRequest.scope;
    // Removes the progress bar once no search is running.
    if (!m_searching)
        m_refine->lineEdit()->setProgress(0);
    m_refine->lineEdit()->setDescription(findStatusText(status, dash()));
}

void FindWindow::findAllOrStop()
{
    if (m_searching)
        stopFind();
    else
        findAll();
}

// The texts go into the histories even if findInFiles then returns at once because a search is
// still running.
void FindWindow::findAll()
{
    addCurrentTextToHistory(m_findEntry->historyCombo());
    addCurrentTextToHistory(m_replaceEntry->historyCombo());
    FindParameters request;
    currentParameters(request);
    findInFiles(request);
}

// Works on open editors only, never on files on disk. For scopes other than the current document
// and the open documents the list stays empty and nothing is replaced; updateAppearance disables
// the button for them.
void FindWindow::replaceAll()
{
    addCurrentTextToHistory(m_findEntry->historyCombo());
    addCurrentTextToHistory(m_replaceEntry->historyCombo());
    FindParameters request;
    currentParameters(request);
    if (!m_mainWindow)
        return;
    QList<CodeEdit*> editors;
    if (request.scope == CurrentDocument) {
        if (auto* code = dynamic_cast<CodeEdit*>(m_mainWindow->activeCodeEdit(false)))
            editors.append(code);
    } else if (request.scope == OpenDocuments) {
        // The editors are gathered first, so the replacing below does not run over the main
        // window's own list.
        for (Edit* edit : m_mainWindow->editorActivationList())
            if (auto* code = dynamic_cast<CodeEdit*>(edit))
                editors.append(code);
    }
    for (CodeEdit* code : editors)
        code->replaceAll(request);
}

// Only sets the flags; the loops see them after their next pass of events and return. The button
// reads "Find" at once, but a new search is refused until findInFiles has finished.
void FindWindow::stopFind()
{
    if (!m_searching)
        return;
    m_searching = false;
    m_interrupted = true;
    updateAppearance();
}

void FindWindow::findStringChanged(const QString& text)
{
    m_findButton->setEnabled(!text.isEmpty());
}

void FindWindow::findStringReturnPressed()
{
    // Unlike a click on the button, Return does not stop a running search: findAll is called and
    // findInFiles refuses it.
    if (!m_findButton->isHidden())
        findAll();
}

void FindWindow::refineResultsConcealed()
{
    filterResults();
}

void FindWindow::refineResultsRevealed()
{
    m_refine->setFocus();
    m_refine->lineEdit()->selectAll();
    filterResults();
}

// Hides the rows that do not contain the refine text, and each group left with no visible row. If
// one of three rows matches in the first group and none of two in the second, one row is shown,
// four are counted as filtered out, the second group is hidden and the badge reads "1 submatches".
void FindWindow::filterResults()
{
    m_filteredOut = 0;
    // Outer spaces are dropped and inner runs become one space, so "  Foo   Bar " looks for "foo
    // bar". The row text is only put in lower case.
    const QString filter = m_refine->text().simplified().toLower();
    int shown = 0;
    Q3ListViewItem* previousGroup = nullptr;
    bool previousGroupShown = false;
    auto closeGroup = [&] {
        if (previousGroup)
            previousGroup->setVisible(previousGroupShown);
    };
    for (Q3ListViewItem* item = m_log->listView()->firstChild(); item; item = nextItem(item)) {
        // In flat output the rows are at the top level, where a grouped log has its headings, so
        // the parent alone cannot tell them apart.
        if (m_flatOutput || item->parent()) {
            const bool visible = filter.isEmpty() || item->text(0).toLower().contains(filter);
            item->setVisible(visible);
            if (visible) {
                ++shown;
                previousGroupShown = true;
            } else {
                ++m_filteredOut;
            }
        } else {
            // The rows of a group follow its heading, so whether to show it is known only when the
            // next heading is reached.
            closeGroup();
            previousGroup = item;
            previousGroupShown = false;
        }
    }
    // No heading follows the last group, so it is settled here.
    closeGroup();
    // "No match" needs rows that were filtered out; an empty log shows no badge.
    if (filter.isEmpty())
        m_refine->setBadgeText(QString());
    else if (shown > 0)
        m_refine->setBadgeText(QStringLiteral("%1 submatches").arg(shown));
    else if (m_filteredOut > 0)
        m_refine->setBadge(QStringLiteral("No match"), RezovoLinearGradient(3841));
    else
        m_refine->setBadgeText(QString());
    updateStatus();
}

// With the options open the text labels the replace row beneath it. With them hidden it sums up
// what would apply unseen: the options from the settings and the patterns from the box.
void FindWindow::updateTitle()
{
    if (!m_disclosure->isConcealed()) {
        m_disclosure->setText(QStringLiteral("Replace with:"));
        return;
    }
    QString summary = findOptionsText(findInFilesParameters());
    const QString names = fileNameFilter();
    if (!names.isEmpty())
        summary += (summary.isEmpty() ? QString() : QStringLiteral(", ")) + names;
    m_disclosure->setText(summary.isEmpty() ? QStringLiteral("Additional options")
                                            : QStringLiteral("Additional options: ") + summary);
}

void FindWindow::updateAppearance()
{
    if (m_searching) {
        m_findButton->setIcon(QIcon(*cancelIcon()));
        m_findButton->setText(QStringLiteral("Stop"));
        m_findButton->setToolTip(QStringLiteral("Stop"));
    } else {
        m_findButton->setIcon(QIcon(*findGoIcon()));
        m_findButton->setText(QStringLiteral("Find"));
        m_findButton->setToolTip(QStringLiteral("Find"));
    }
    const int scope = m_lookIn->currentIndex();
    // The current document and the last scope in the list use neither folder nor patterns, so the
    // whole box is hidden for them.
    m_folderAndFileBox->setVisible(scope >= OpenDocuments && scope <= FolderAndSubFolders);
    // Open documents, project and solution use the patterns but no folder, so only the folder row
    // is hidden for them.
    const bool folderRow = !(scope >= OpenDocuments && scope <= EntireSolution);
    m_folderLabel->setVisible(folderRow);
    m_folder->setVisible(folderRow);
    m_replaceButton->setEnabled(scope == CurrentDocument || scope == OpenDocuments);
}

void FindWindow::contextChanged()
{
    // Stores the text, which the constructor looks up again in the list.
    if (EnvironmentPropertyValue* value = environmentSettings()->findWindowContext)
        value->setValue(m_lookIn->currentText());
    updateAppearance();
}

void FindWindow::fileTypeChanged()
{
    if (EnvironmentPropertyValue* value = environmentSettings()->findWindowFileType)
        value->setValue(m_fileMatch->currentText());
}

void FindWindow::optionsRevealed()
{
    if (EnvironmentPropertyValue* value = environmentSettings()->findWindowShowOptions)
        value->setBoolValue(true);
    m_optionsPanel->setVisible(true);
    updateAppearance();
    // updateTitle goes by the state of the disclosure widget, not by that of the panel.
    updateTitle();
}

void FindWindow::optionsConcealed()
{
    if (EnvironmentPropertyValue* value = environmentSettings()->findWindowShowOptions)
        value->setBoolValue(false);
    m_optionsPanel->setVisible(false);
    updateAppearance();
    updateTitle();
}
