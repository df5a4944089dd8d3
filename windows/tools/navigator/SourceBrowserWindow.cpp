/*
 * Indexes a project's source files and shows their symbols as a two-level tree of headings and
 * entries. A show event or refresh() queues update(), which collects the files; next() handles one
 * and queues itself again until finishPass() sorts the gathered records, has buildTree() make the
 * rows and filterTextChanged() apply the search text. The files, the position in them, the records
 * and the stop flag are members because they must outlive each timer shot. invalidate() abandons a
 * pass and returns the window to its unindexed state. Navigation and look-ups read the rows, not
 * the gathered records.
 */
#include "SourceBrowserWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/ToolWindowRoles.h"
#include "editor/language/LanguageSupport.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/NumberText.h"
#include "qtx/Path.h"
#include "toolchains/DravonGCCProjectSystem.h"
#include "toolchains/GCCProjectSystem.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <algorithm>

namespace {

// Also shown at the start of a pass and after invalidate(), not just when there is no project.
const QString NoProject = QStringLiteral("No project");

QIcon pixmapIcon(QPixmap* pixmap)
{
    // A null pixmap gives an empty icon, so callers can pass an image function's result unchecked.
    return pixmap ? QIcon(*pixmap) : QIcon();
}

// The heading of a cursor kind; empty for kinds that are not listed.
QString headingOf(int kind)
{
    // The returned text is both the heading's label and its key in buildTree(), which drops kinds
    // that give an empty string. A kind added here also gets its icon from the switch in the
    // SourceBrowserListViewItem constructor.
    switch (kind) {
    case 4:
        return QStringLiteral("Classes");
    case 8:
    case 21:
    case 24:
    case 25:
    case 26:
    case 30:
        return QStringLiteral("Functions");
    case 9:
        return QStringLiteral("Variables");
    case 20:
        return QStringLiteral("Typedefs");
    case 501:
        return QStringLiteral("Macros");
    default:
        return QString();
    }
}

int bookmarkKind(int severity)
{
    // Indexed by severity, so 3 gives 4; values outside 0 to 4 give 0 instead of reading past the
    // table.
    static const int kinds[] = {0, 2, 3, 4, 5};
    return severity >= 0 && severity < 5 ? kinds[severity] : 0;
}

} // namespace

void keepWithAncestors(Q3ListViewItem* item, QSet<Q3ListViewItem*>& kept)
{
    // Starts at the item itself and ends above the top level, where parent() is null. A heading
    // shared by several matches is visited once for each; the set absorbs the repeats.
    for (; item; item = item->parent()) {
        item->setOpen(true);
        kept.insert(item);
    }
}

SourceBrowserHeaderItem::SourceBrowserHeaderItem(Q3ListView* parent, const QString& text)
    : RezovoListViewItem(parent, nullptr, text)
{
}

QString SourceBrowserHeaderItem::badgeText(int column, int index) const
{
    // One badge, in column 0; other positions get an empty text.
    if (column != 0 || index != 0)
        return QString();
    // matchCount is filled by filterTextChanged() and is 0 without a filter. It is also 0 when the
    // heading's own name matched but none of its entries did; the badge then falls back to the
    // full count.
    if (matchCount != 0)
        return QStringLiteral("%1 matches").arg(formatGroupedNumber(matchCount, false));
    // Twelve entries under Functions read "12 functions".
    return QStringLiteral("%1 %2").arg(formatGroupedNumber(childCount(), false), text(0).toLower());
}

SourceBrowserListViewItem::SourceBrowserListViewItem(Q3ListViewItem* parent, const CodeIndexRecord& record)
    : RezovoListViewItem(parent, nullptr, record.displayName, record.usr), m_record(record)
{
    QPixmap* icon = nullptr;
    // buildTree() makes rows just for kinds that have a heading, so from there the default branch
    // receives the function kinds. Classes and typedefs share an icon, and kind 501 has none.
    switch (record.kind) {
    case 4:
    case 20:
        icon = typeIcon();
        break;
    case 9:
        icon = variableIcon();
        break;
    case 501:
        break;
    default:
        icon = functionIcon();
        break;
    }
    if (icon)
        setPixmap(0, *icon);
}

SourceBrowserWindow::SourceBrowserWindow(const QString& caption, const QIcon& icon, const QString& windowName,
                                         QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    // Refresh, Stop and Show Log are given the window's parent when there is one; the three symbol
    // actions are given the window itself.
    QObject* outer = parent ? static_cast<QObject*>(parent) : static_cast<QObject*>(this);
    goToDefinitionAction =
        new RezovoAction(QStringLiteral("Go To Definition"), QIcon(), QStringLiteral("Go To &Definition"),
                         QKeySequence(), this, "SymbolBrowserGoToDefinition");
    goToDefinitionAction->setStatusTip(QStringLiteral("Displays a symbol definition."));
    goToDeclarationAction =
        new RezovoAction(QStringLiteral("Go To Declaration"), QIcon(), QStringLiteral("Go To &Declaration"),
                         QKeySequence(), this, "SymbolBrowserGoToDeclaration");
    goToDeclarationAction->setStatusTip(QStringLiteral("Displays a symbol declaration."));
    findReferencesAction = new RezovoAction(QStringLiteral("Find References"), QIcon(),
                                            QStringLiteral("Find &References"), QKeySequence(), this, nullptr);
    findReferencesAction->setStatusTip(QStringLiteral("Find all references to a symbol in the solution"));
    refreshAction = new RezovoAction(QStringLiteral("Refresh"), QIcon(), QStringLiteral("&Refresh"), QKeySequence(),
                                     outer, "SourceBrowserRefresh");
    refreshAction->setStatusTip(QStringLiteral("Re-parses the project and synchronizes the source navigator display."));
    stopAction = new RezovoAction(QStringLiteral("Stop"), pixmapIcon(stopIcon()), QStringLiteral("&Stop"),
                                  QKeySequence(), outer, "SourceBrowserStop");
    stopAction->setStatusTip(QStringLiteral("Stops the project parsing."));
    showLogAction =
        new RezovoAction(QStringLiteral("Show Source Navigator Log"), pixmapIcon(navigatorIcon()),
                         QStringLiteral("&Show Source Navigator Log"), QKeySequence(), outer, "SourceBrowserShowLog");
    showLogAction->setStatusTip(QStringLiteral("Shows the source navigator log."));
    // Nothing is selected yet; selectionChanged() enables these according to the selected row.
    for (RezovoAction* action : {goToDefinitionAction, goToDeclarationAction, findReferencesAction})
        action->setEnabled(false);

    WidgetStrip* strip = dockToolbar();
    searchBox = new SearchBox(strip, "NavigatorSearchBox", 2);
    searchBox->setObjectName(QStringLiteral("NavigatorSearchBox"));
    searchBox->setMinimumWidth(220);
    searchBox->setMaximumWidth(300);
    searchBox->setEscapeClears();
    searchBox->lineEdit()->setDescription(QStringLiteral("Search Symbols"));
    searchBox->lineEdit()->setAlwaysShowDescription(true);
    connect(searchBox->lineEdit(), &QLineEdit::textChanged, this, &SourceBrowserWindow::filterTextChanged);
    strip->addWidget(searchBox, 0);
    goToDefinitionAction->addTo(strip);
    goToDeclarationAction->addTo(strip);
    findReferencesAction->addTo(strip);
    strip->addSeparator();
    showLogAction->addTo(strip);
    strip->addSeparator();
    refreshAction->addTo(strip);
    stopAction->addTo(strip);

    list = new RezovoListView(this, "source-browser-class-view");
    list->setObjectName(QStringLiteral("source-browser-class-view"));
    list->setRootIsDecorated(false);
    list->addColumn(QStringLiteral("Object"));
    list->setSorting(0, true);
    list->setResizeMode(Q3ListView::LastColumn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAllColumnsShowFocus(true);
    list->setHeaderHidden(true);
    // Has to follow the creation of the list, which setFramedMessage() uses unchecked.
    setFramedMessage(NoProject);
    searchBox->setCompanionView(list, true);
    boxLayout()->addWidget(list, 100);

    // These connections are matched by name at run time: a renamed slot still compiles, but its
    // connection fails.
    connect(goToDefinitionAction, SIGNAL(activated()), this, SLOT(goToDefinition()));
    connect(goToDeclarationAction, SIGNAL(activated()), this, SLOT(goToDeclaration()));
    connect(findReferencesAction, SIGNAL(activated()), this, SLOT(findReferences()));
    connect(refreshAction, SIGNAL(activated()), this, SLOT(refresh()));
    connect(stopAction, SIGNAL(activated()), this, SLOT(stop()));
    connect(showLogAction, SIGNAL(activated()), this, SLOT(showLog()));
    connect(list, SIGNAL(selectionChanged()), this, SLOT(selectionChanged()));
    // The clicked row is dropped here. SLOT(goToDefinition()) names the overload without
    // arguments, which reads the list's selection, so double click and Return also work on rows
    // whose toolbar action is disabled.
    connect(list, SIGNAL(doubleClicked(Q3ListViewItem*)), this, SLOT(goToDefinition()));
    connect(list, SIGNAL(returnPressed(Q3ListViewItem*)), this, SLOT(goToDefinition()));
    setFocusProxy(list);
    strip->setFocusProxy(list);
}

SourceBrowserWindow::~SourceBrowserWindow()
{
    // ensureLog() creates the log with a null parent, so this window has to delete it. The pointer
    // is still null if nothing was logged, which delete accepts.
    delete log;
}

QString SourceBrowserWindow::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Browse") ? QStringLiteral("*DockRightTop") : QStringLiteral("DockRightMiddle");
}

void SourceBrowserWindow::setProject(ProjectElement* project, const QString& configurationName)
{
    // Starts no pass by itself; the new project takes effect when the next update() asks for it.
    // The configuration counts only together with a non-null project.
    m_project = project;
    m_configuration = configurationName;
}

ClangInterface* SourceBrowserWindow::clang() const
{
    return m_clang ? m_clang : languageClangInterface();
}

ProjectElement* SourceBrowserWindow::activeProject() const
{
    if (m_project)
        return m_project;
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->activeProjectElement() : nullptr;
}

QString SourceBrowserWindow::configuration() const
{
    // Follows the same choice as activeProject(), so a set project is not combined with the main
    // window's configuration.
    if (m_project)
        return m_configuration;
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->buildConfiguration() : QString();
}

void SourceBrowserWindow::setFramedMessage(const QString& text)
{
    list->setEmptyMessage(text, 0xF21);
}

void SourceBrowserWindow::ensureLog()
{
    // The log is made on first need and then kept; update() clears its content but not the object.
    // The link to the main window is attempted at creation only.
    if (log)
        return;
    log = new BuildLog(nullptr, "Source Navigator");
    MainWindowInterface* window = mainWindowInterface();
    if (auto* main = window ? qobject_cast<RezovoWindow*>(window->mainWidget()) : nullptr)
        main->connectMessageSource(log, QStringLiteral("Source Navigator"), nullptr);
}

void SourceBrowserWindow::update()
{
    ProjectElement* project = activeProject();
    if (!project)
        return;
    const QString config = configuration();
    // Tested before any state changes, so without an indexer the actions, the rows and the index
    // state stay as they were.
    if (!isClangSupported() || !clang()) {
        statusMessage = QStringLiteral("No indexer");
        setFramedMessage(statusMessage);
        return;
    }
    m_indexState = Indexing;
    setFramedMessage(NoProject);
    list->clear();
    if (log)
        log->clear();
    // Refresh and Stop swap roles for the length of the pass. finishPass() and invalidate() swap
    // them back, so whatever ends a pass has to go through one of them.
    refreshAction->setEnabled(false);
    stopAction->setEnabled(true);
    startTime = QDateTime::currentDateTime();
    // invalidate() leaves this flag set, and refresh() calls it before queueing this pass; without
    // the reset the first next() would give up at once.
    stopRequested = false;
    // Without a project system the list is empty, and the pass ends below in invalidate().
    files = g_projectSystem ? GCCProjectSystem::indexedSourceFiles(g_projectSystem, project, config)
                            : QList<ProjectElement*>();
    fileCount = files.size();
    if (fileCount > 0) {
        filesDone = 0;
        currentFile = 0;
        // A zero timer returns to the event loop first, so the window stays responsive and a click
        // on Stop can be delivered between files.
        QTimer::singleShot(0, this, &SourceBrowserWindow::next);
    } else {
        invalidate();
    }
}

void SourceBrowserWindow::next()
{
    // The flag is looked at between files, so a parse in progress completes first. Stopping
    // discards the records gathered so far; no partial tree is shown.
    if (stopRequested) {
        invalidate();
        return;
    }
    if (files.isEmpty() || currentFile >= files.size())
        return;
    ClangInterface* server = clang();
    if (!server) {
        invalidate();
        return;
    }
    // tryLock() is attempted only when the server is not busy. If either test fails the same file
    // is tried again on a later turn, with currentFile unchanged. Once the lock is held, both
    // branches below must release it before the next turn.
    if (server->isBusy() || !server->tryLock()) {
        QTimer::singleShot(0, this, &SourceBrowserWindow::next);
        return;
    }
    const QString config = configuration();
    ProjectElement* element = files.at(currentFile);
    // Resolves the path for the configuration in use before resolvedPath() is read on the next
    // line.
    element->resolveFilePath(config);
    const QString path = element->resolvedPath().toString();
    // A missing file is logged and counted as done, so it neither stops the pass nor holds back
    // the progress fraction.
    if (!QFileInfo::exists(path)) {
        ++filesDone;
        server->unlock();
        ensureLog();
        log->beginGroup(QStringLiteral("Parsing ") + path, 0);
        log->addMessage(QStringLiteral("Cannot access file"), 0x100400);
        log->endGroup();
    } else {
        QStringList arguments;
        if (g_projectSystem) {
            arguments = g_projectSystem->languageOptions(element, config);
            // Relative paths in the options are resolved against the project's directory rather
            // than the process's current one.
            arguments << QStringLiteral("-working-directory=") + g_projectSystem->owningProjectDirectory(element);
        }
        // The source file goes in as the last argument; the file parameter of the parse call stays
        // null.
        arguments << path;
        CXTranslationUnit unit = server->parseTranslationUnit(nullptr, 0, arguments, false, false, true);
        if (unit) {
            QList<Bookmark> diagnostics;
            const QString projectDirectory =
                g_projectSystem ? g_projectSystem->owningProjectDirectory(element) : QString();
            if (server->diagnosticCount(unit) > 0) {
                while (const ClangDiagnostic* diagnostic = server->nextDiagnostic()) {
                    QString file = diagnostic->file;
                    // Relative names are completed with the same directory that was given as
                    // -working-directory, so that a log entry points at the actual file.
                    if (!file.isEmpty() && QFileInfo(file).isRelative())
                        file = projectDirectory + QLatin1Char('/') + file;
                    diagnostics << Bookmark(file, diagnostic->line, diagnostic->column, diagnostic->message,
                                            bookmarkKind(diagnostic->severity), 0, 0, QString(), 0);
                }
            }
            // A file that parsed without diagnostics leaves no group in the log.
            if (!diagnostics.isEmpty()) {
                ensureLog();
                log->beginGroup(QStringLiteral("Parsing ") + path, 0);
                log->addMessage(arguments.join(QLatin1Char(' ')), 0x100400);
                for (const Bookmark& mark : diagnostics)
                    log->addResult(mark, 0);
                log->endGroup();
            }
        } else {
            ensureLog();
            log->beginGroup(QStringLiteral("Parsing ") + path, 0);
            log->addMessage(arguments.join(QLatin1Char(' ')), 0x100400);
            log->addMessage(QStringLiteral("Parsing failed"), 4);
            for (const QString& line : server->messages)
                log->addMessage(line, 4);
            // Emptied once logged, so that a later file's failure does not list these lines again.
            server->messages.clear();
            log->endGroup();
        }
        ++filesDone;
        // Converted to double before dividing, as integers would give 0 until the end: 3 of 12
        // files gives 0.25. The max keeps the divisor from being 0.
        list->setEmptyMessage(QStringLiteral("Indexing"), 0xF21, double(filesDone) / double(std::max(fileCount, 1)));
        // repaint() draws immediately, so the new progress is visible before the symbol visit
        // below occupies the thread.
        list->viewport()->repaint();
        // Read anew for each file, so a change of the setting during a pass affects the files
        // still to come.
        const bool definitionsOnly =
            windowBoolSetting(QStringLiteral("Windows/Source Navigator/Show Definitions Only"), true);
        server->visitFile(unit, false, false, QString());
        // Each record is copied into the member vector before the unit is disposed of and the lock
        // released.
        while (const CodeIndexRecord* record = server->nextSymbol())
            if (!definitionsOnly || record->isDefinition != 0)
                records.push_back(*record);
        if (unit)
            server->disposeTranslationUnit(unit);
        server->unlock();
    }
    ++currentFile;
    // The last file goes straight to finishPass() without another turn through the event loop.
    if (currentFile < files.size())
        QTimer::singleShot(0, this, &SourceBrowserWindow::next);
    else
        finishPass();
}

void SourceBrowserWindow::finishPass()
{
    files.clear();
    // buildTree() merges neighbours, so records of one identifier must be adjacent. The stable
    // sort keeps them in the order they were indexed, which decides between several definitions.
    std::stable_sort(records.begin(), records.end(),
                     [](const CodeIndexRecord& a, const CodeIndexRecord& b) { return a.usr < b.usr; });
    list->setEmptyMessage(QStringLiteral("Project indexed"), 35);
    refreshAction->setEnabled(true);
    stopAction->setEnabled(false);
    ensureLog();
    log->addSuccess(QStringLiteral("Project indexed"), 0x1424000, startTime, fileCount);
    log->showFirstRow();
    // Passes a copy; records itself is kept until invalidate() clears it.
    buildTree(records);
    m_indexState = Indexed;
    // Applies text already in the search field to the new rows, which are all visible until then.
    filterTextChanged();
}

void SourceBrowserWindow::buildTree(std::vector<CodeIndexRecord> sorted)
{
    // Rows are added to whatever the list holds, so the caller clears it first, as update() does.
    // Sorting is suspended to avoid re-sorting while rows are inserted.
    list->suspendSorting();
    QMap<QString, SourceBrowserHeaderItem*> headings;
    size_t i = 0;
    while (i < sorted.size()) {
        size_t end = i + 1;
        const CodeIndexRecord* entry = &sorted[i];
        // Takes the run of equal identifiers from i up to end. The entry is the run's first record
        // unless a definition follows, and the last definition wins: declaration, definition,
        // declaration gives the second record.
        while (end < sorted.size() && sorted[end].usr == sorted[i].usr) {
            if (sorted[end].isDefinition != 0)
                entry = &sorted[end];
            ++end;
        }
        const QString heading = headingOf(entry->kind);
        if (!heading.isEmpty()) {
            // A reference into the map: a new key starts as null, and the assignment below stores
            // the heading for later runs. Headings without entries are therefore not created.
            SourceBrowserHeaderItem*& header = headings[heading];
            if (!header) {
                header = new SourceBrowserHeaderItem(list, heading);
                header->setHeadingStyle(1);
                header->setOpen(true);
            }
            new SourceBrowserListViewItem(header, *entry);
        }
        i = end;
    }
    list->setSorting(0, true);
    list->resumeSorting();
    list->sort();
}

void SourceBrowserWindow::filterTextChanged()
{
    if (!isClangSupported() || !clang())
        return;
    setFramedMessage(list->childCount() > 0 ? QStringLiteral("No matches") : statusMessage);
    const QString filter = searchBox->lineEdit()->text().trimmed().toLower();
    // Holds back the list's signals until the function returns, so changing the current row below
    // does not call selectionChanged().
    const QSignalBlocker blocker(list);
    list->suspendSorting();
    // Each heading is followed directly by its entries. The search for a replacement row further
    // down relies on this order.
    QList<Q3ListViewItem*> all;
    for (Q3ListViewItem* top = list->firstChild(); top; top = top->nextSibling()) {
        all << top;
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            all << child;
    }
    for (Q3ListViewItem* item : all) {
        // Undoes the previous filter completely, so the result depends on the present text alone,
        // and an empty filter needs nothing more than this loop.
        item->setVisible(true);
        static_cast<RezovoListViewItem*>(item)->setMarkedRange(-1, 0, QColor(Qt::red));
        if (auto* header = dynamic_cast<SourceBrowserHeaderItem*>(item))
            header->matchCount = 0;
    }
    if (!filter.isEmpty()) {
        QSet<Q3ListViewItem*> kept;
        for (Q3ListViewItem* item : all) {
            QString name = item->text(0).toLower();
            // Compares just the part before the parameter list: for "open(QString path)" the
            // filter "pen" matches at 1 and marks 3 characters, while "path" does not match.
            const int paren = name.indexOf(QLatin1Char('('));
            if (paren >= 0)
                name.truncate(paren);
            const int at = name.indexOf(filter);
            if (at >= 0) {
                keepWithAncestors(item, kept);
                static_cast<RezovoListViewItem*>(item)->setMarkedRange(at, filter.size(), QColor(Qt::red));
            }
        }
        // Hiding waits until all matches are known, because a heading comes before the entries
        // that may keep it visible.
        for (Q3ListViewItem* item : all)
            if (!kept.contains(item))
                item->setVisible(false);
    }
    Q3ListViewItem* current = list->currentItem();
    if (current && !current->isVisible()) {
        Q3ListViewItem* replacement = nullptr;
        const int index = all.indexOf(current);
        // Looks for the nearest visible row above the hidden current one, then below it. If the
        // filter hid all rows, the current item stays as it is.
        for (int i = index - 1; i >= 0 && !replacement; --i)
            if (all.at(i)->isVisible())
                replacement = all.at(i);
        for (int i = index + 1; i < all.size() && !replacement; ++i)
            if (all.at(i)->isVisible())
                replacement = all.at(i);
        if (replacement)
            list->setCurrentItem(replacement);
    }
    if (!filter.isEmpty()) {
        for (Q3ListViewItem* item : all) {
            if (!item->isVisible())
                continue;
            // Headings have no parent, and the cast of null yields null, so only entries are
            // counted.
            if (auto* header = dynamic_cast<SourceBrowserHeaderItem*>(item->parent()))
                ++header->matchCount;
        }
    }
    if (Q3ListViewItem* shown = list->currentItem())
        list->ensureItemVisible(shown);
    list->resumeSorting();
    list->viewport()->update();
}

void SourceBrowserWindow::selectionChanged()
{
    auto* entry = dynamic_cast<SourceBrowserListViewItem*>(list->selectedItem());
    // A row holds a single record, either a definition or a declaration, so at most one of the two
    // actions is enabled. Headings fail the cast and disable all three.
    goToDefinitionAction->setEnabled(entry && entry->record().isDefinition != 0);
    goToDeclarationAction->setEnabled(entry && entry->record().isDefinition == 0);
    findReferencesAction->setEnabled(entry != nullptr);
}

SBLocation SourceBrowserWindow::locationOf(Q3ListViewItem* item)
{
    SBLocation location;
    if (auto* entry = dynamic_cast<SourceBrowserListViewItem*>(item)) {
        location.file = entry->record().file;
        location.line = entry->record().line - 1;
        location.column = entry->record().column - 1;
    }
    return location;
}

void SourceBrowserWindow::goToDefinition()
{
    goToCursor(locationOf(list->selectedItem()), QStringLiteral("Definition"));
}

void SourceBrowserWindow::goToDefinition(SourceBrowserListViewItem* item)
{
    goToCursor(locationOf(item), QStringLiteral("Definition"));
}

void SourceBrowserWindow::goToDeclaration()
{
    // Uses the same location as goToDefinition(), since a row knows one place; selectionChanged()
    // offers this action for rows whose record is not a definition.
    goToCursor(locationOf(list->selectedItem()), QStringLiteral("Definition"));
}

void SourceBrowserWindow::goToCursor(const SBLocation& location, const QString& text)
{
    (void)text;
    if (location.line < 0)
        return;
    MainWindowInterface* window = mainWindowInterface();
    if (!window)
        return;
    // Bookmark counts from 1, so the one subtracted in locationOf() is added back;
    // openFileAtCaret() receives the values counted from 0.
    if (auto* main = qobject_cast<RezovoWindow*>(window->mainWidget()))
        main->goToBookmarkWithSnapback(
            Bookmark(location.file, location.line + 1, location.column + 1, QString(), 0, 0, 0, QString(), 0));
    else
        window->openFileAtCaret(location.file, location.line, location.column);
}

void SourceBrowserWindow::findReferences()
{
    auto* entry = dynamic_cast<SourceBrowserListViewItem*>(list->selectedItem());
    MainWindowInterface* window = mainWindowInterface();
    auto* main = window ? qobject_cast<RezovoWindow*>(window->mainWidget()) : nullptr;
    if (!entry || !main)
        return;
    // The slot is called by name, so this code does not depend on the window's class. A changed
    // name or argument list would show up at run time, not when compiling.
    if (QWidget* references = main->toolWindow(QString::fromLatin1(ToolWindowRoles::References)))
        QMetaObject::invokeMethod(references, "startSearch", Q_ARG(QString, entry->record().usr),
                                  Q_ARG(QString, entry->text(0)));
}

void SourceBrowserWindow::showLog()
{
    // Creates the log before its pane is requested, as Show Log can be used before any pass has
    // logged something. The pane name below must match the one given in ensureLog().
    ensureLog();
    MainWindowInterface* window = mainWindowInterface();
    if (auto* main = window ? qobject_cast<RezovoWindow*>(window->mainWidget()) : nullptr) {
        if (auto* output =
                qobject_cast<OutputWindow*>(main->toolWindow(QString::fromLatin1(ToolWindowRoles::Output)))) {
            output->showPane(QStringLiteral("Source Navigator"));
            main->showWindow(output);
        }
    }
}

void SourceBrowserWindow::stop()
{
    // Just a request; the next turn of next() acts on it and calls invalidate().
    stopRequested = true;
}

void SourceBrowserWindow::invalidate()
{
    setFramedMessage(NoProject);
    list->clear();
    records.clear();
    files.clear();
    updateScheduled = false;
    // A next() still waiting in the event loop sees this and ends instead of working on the
    // emptied file list.
    stopRequested = true;
    m_indexState = NotIndexed;
    refreshAction->setEnabled(true);
    stopAction->setEnabled(false);
}

void SourceBrowserWindow::refresh()
{
    invalidate();
    // invalidate() has cleared updateScheduled, so a visible window indexes on the next turn. A
    // hidden one leaves the flag clear, and its next showEvent() starts the pass.
    if (isVisible() && !updateScheduled) {
        QTimer::singleShot(0, this, &SourceBrowserWindow::update);
        updateScheduled = true;
    }
}

void SourceBrowserWindow::showEvent(QShowEvent* event)
{
    RezovoDockWindow::showEvent(event);
    // The flag stays set after the pass has run, so hiding and showing the window again does not
    // index a second time; invalidate() clears it.
    if (!updateScheduled) {
        QTimer::singleShot(0, this, &SourceBrowserWindow::update);
        updateScheduled = true;
    }
}

SBLocation SourceBrowserWindow::findByUSR(const QString& usr) const
{
    // Goes through the headings and their entries, including rows hidden by the filter.
    // buildTree() makes one row per identifier, so the first hit is the one wanted.
    for (Q3ListViewItem* top = list->firstChild(); top; top = top->nextSibling())
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            if (auto* entry = dynamic_cast<SourceBrowserListViewItem*>(child))
                if (entry->record().usr == usr)
                    return locationOf(entry);
    return SBLocation();
}

QList<SBSymbol> SourceBrowserWindow::symbols() const
{
    QList<SBSymbol> result;
    // An explicit stack: the walk does not assume how deep the tree is.
    QVector<Q3ListViewItem*> pending;
    // Items are taken from the back, so prepending leaves the first top-level row to be taken
    // first.
    for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
        pending.prepend(item);
    while (!pending.isEmpty()) {
        Q3ListViewItem* item = pending.takeLast();
        if (dynamic_cast<SourceBrowserListViewItem*>(item)) {
            SBSymbol symbol;
            symbol.text = item->text(0);
            if (const QPixmap* image = item->pixmap(0))
                symbol.image = *image;
            symbol.definition = locationOf(item);
            result.append(symbol);
        }
        const int first = pending.size();
        // Inserting at a fixed position reverses the children: a, b, c are stored as c, b, a, and
        // takeLast() returns a first. They lie behind the waiting siblings, so a row's children
        // come before its next sibling.
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            pending.insert(first, child);
    }
    return result;
}

SBLocation SourceBrowserWindow::findByName(const QString& text) const
{
    for (Q3ListViewItem* top = list->firstChild(); top; top = top->nextSibling())
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            if (auto* entry = dynamic_cast<SourceBrowserListViewItem*>(child))
                if (entry->record().displayName.startsWith(text))
                    return locationOf(entry);
    return SBLocation();
}
