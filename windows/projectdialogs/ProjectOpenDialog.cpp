/*
 * Lets the user pick a place, narrow its entries by typing and open the chosen one. The
 * VirtualStore holds the current location, its entries and the back and forward history; its
 * refreshVisuals signal marks the rows stale, and the dialog's refreshVisuals() then rebuilds
 * them. Typing takes the same path without the stale mark, so rows are only hidden or shown.
 * Return, a double click and the OK button meet in openFile(), which either enters a directory or
 * closes the dialog and opens the file. Both constructors call build() before setting a location,
 * so that the widgets and connections are ready for the store's signal.
 */
#include "ProjectOpenDialog.h"

#include "OpenNameMatch.h"

#include "app/mainwindow/RezovoWindow.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/output/BuildLogItem.h"
#include "gui/style/RezovoFrame.h"
#include "gui/style/RezovoMenuSeparator.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "qtx/TextHelpers.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Button numbers, combined with flags in addButtons() and used alone to find the button again
// through button().
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Members are initialised in the order they are declared, so the two classes must stay above the
// two values that take their addresses. The match value carries the typed text from one dialog to
// the next.
struct OpenDialogSettings {
    PropertyClass matchClass;
    PropertyClass placeClass;
    EnvironmentPropertyValue match;
    EnvironmentPropertyValue place;

    OpenDialogSettings()
        : matchClass(QStringLiteral("Environment/Project Open Dialog/File Name Match"), PropertyClass::String,
                     internal(), internal(), internal(), internal(), QString(), 0),
          placeClass(QStringLiteral("Environment/Project Open Dialog/Place"), PropertyClass::Integer, 0, 999,
                     internal(), internal(), internal(), internal(), SolutionFiles, 0),
          match(&matchClass, 1), place(&placeClass, 1)
    {
    }
    static QString internal() { return QStringLiteral("(Internal)"); }
};

// Defined by the first dialog and kept for the life of the process.
OpenDialogSettings& settings()
{
    static OpenDialogSettings* own = new OpenDialogSettings;
    return *own;
}

// Gives an empty string when either the settings or this one setting is missing; build() then
// leaves out the "My Projects" place.
QString solutionDirectorySetting()
{
    EnvironmentSettings* store = environmentSettings();
    return store && store->environmentGeneralSolutionDirectory ? store->environmentGeneralSolutionDirectory->value()
                                                               : QString();
}

bool locationExists(int kind)
{
    const VirtualLocation location = locationForKind(kind);
    return !location.directory.path().isEmpty() && location.directory.exists();
}

} // namespace

ProjectOpenItem::ProjectOpenItem(Q3ListView* parent, const QFileInfo& info)
    : RezovoListViewItem(parent, parent->lastItem()), file(info)
{
    // A root such as "/" has an empty QFileInfo::fileName(), so its name is made here. The same
    // call fills in the icon, so it is marked as made and pixmap() does not look it up again.
    if (file.isRoot()) {
        displayName = makeFileEntry(file, 0, nullptr, &m_image);
        m_imageMade = true;
    }
}

QString ProjectOpenItem::text(int column) const
{
    switch (column) {
    case 0:
        return displayName.isEmpty() ? file.fileName() : displayName;
    case 1:
        if (file.isDir())
            return QString();
        // The trailing space keeps the right-aligned size off the grid line, as the leading space
        // does for the date in the next column. Directories show no size.
        return formatFileSize(uint64_t(file.size()), buildLogSizeStyle(), QStringLiteral("B"), true) + QLatin1Char(' ');
    case 2:
        return QLatin1Char(' ') + dateTimeText(file.lastModified());
    case 3:
        return hiddenText;
    default:
        return QString();
    }
}

const QPixmap* ProjectOpenItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    // The icon is looked up once and kept in the row. The returned pointer refers to that member,
    // so it is good only as long as the row is.
    if (!m_imageMade) {
        m_image = fileEntryIcon(file, 0, fileIcon());
        m_imageMade = true;
    }
    return &m_image;
}

ProjectOpenDialog::ProjectOpenDialog(QWidget* parent, int place)
    : RezovoDialog(parent, "ProjectOpenDialog", true, "Project Open Dialog", QSize(500, 300))
{
    build();
    showLocation(locationForKind(place));
}

ProjectOpenDialog::ProjectOpenDialog(QWidget* parent, const QDir& directory)
    : RezovoDialog(parent, "ProjectOpenDialog", true, "Project Open Dialog", QSize(500, 300))
{
    build();
    showLocation(locationForDirectory(directory));
}

ProjectOpenDialog::~ProjectOpenDialog() = default;

void ProjectOpenDialog::build()
{
    settings();

    headerLayout = new QHBoxLayout(headerFrame());
    headerLayout->setContentsMargins(8, 8, 8, 8);
    backButton = new QToolButton(headerFrame());
    backButton->setObjectName(QStringLiteral("project-open-back-no-background"));
    forwardButton = new QToolButton(headerFrame());
    forwardButton->setObjectName(QStringLiteral("project-open-forward-no-background"));
    const QPixmap* images[] = {projectExplorerPreviousPropertyIcon(), projectExplorerNextPropertyIcon()};
    QToolButton* buttons[] = {backButton, forwardButton};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->setAutoRaise(true);
        if (images[i]) {
            QIcon icon(*images[i]);
            icon.addPixmap(*images[i], QIcon::Active);
            buttons[i]->setIcon(icon);
            buttons[i]->setIconSize(images[i]->size());
        }
        // Both stay off until refreshVisuals() asks the store whether there is a step back or
        // forward.
        buttons[i]->setEnabled(false);
        headerLayout->addWidget(buttons[i]);
    }
    headerLayout->addSpacing(6);
    headerLayout->addStretch(100);
    // The store keeps the history the buttons walk.
    connect(backButton, &QToolButton::clicked, &m_store, &VirtualStore::back);
    connect(forwardButton, &QToolButton::clicked, &m_store, &VirtualStore::forward);

    auto* mainLayout = new QVBoxLayout(mainFrame());
    mainLayout->setContentsMargins(12, 12, 12, 12);
    splitter = new QSplitter(Qt::Horizontal, mainFrame());
    splitter->setOpaqueResize(true);
    splitter->setHandleWidth(10);
    splitter->setChildrenCollapsible(false);
    mainLayout->addWidget(splitter, 100);

    placesFrame = new RezovoFrame(splitter);
    placesFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    placesFrame->setLineWidth(1);
    placesFrame->setAutoFillBackground(true);
    QPalette white = placesFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    placesFrame->setPalette(white);
    placesLayout = new QVBoxLayout(placesFrame);
    placesLayout->setContentsMargins(2, 2, 2, 2);

    auto* filesFrame = new QFrame(splitter);
    filesFrame->setFrameStyle(QFrame::NoFrame);
    auto* filesLayout = new QVBoxLayout(filesFrame);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    filesLayout->addWidget(new QLabel(QStringLiteral("Matched files:"), filesFrame));
    filesLayout->addSpacing(2);
    fileList = new RezovoListView(filesFrame, "Project Open List View");
    fileList->setAllColumnsShowFocus(true);
    fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fileList->setGridLines(RezovoListView::VerticalGridLines);
    fileList->addColumn(QStringLiteral("File"));
    fileList->addColumn(QStringLiteral("Size"));
    fileList->addColumn(QStringLiteral("Modified"));
    fileList->setColumnAlignment(1, Qt::AlignRight);
    fileList->setSorting(0, true);
    filesLayout->addWidget(fileList, 100);
    filesLayout->addSpacing(6);
    searchBox = new SearchBox(filesFrame, "OpenFromSolutionLineEdit:flat", 2);
    // Filled in before textChanged is connected further down, so restoring the last text does not
    // start a refresh on a half-built dialog.
    searchBox->lineEdit()->setText(settings().match.value());
    searchBox->setListView(fileList, 0);
    filesLayout->addWidget(searchBox);
    // QSplitter treats these as proportions and not as pixels: the places get about one seventh of
    // the width and the files the rest, within their minimum sizes.
    splitter->setSizes({10, 60});

    // OK is also connected to openFile(), which calls accept() only once it has an existing file.
    // For a directory the dialog has to stay open.
    addButtons(kOk | DefaultButton | NoButtonClicked, kCancel | EscapeButton | RejectButton);

    const bool solutionLoaded = g_projectSystem && g_projectSystem->solution();
    addPlace(QStringLiteral("Recent Projects"), projectExplorerIcon(), &m_store, SLOT(forwardToRecentProjects()));
    const QString myProjects = solutionDirectorySetting();
    // The empty test is needed because QDir takes an empty path as the current directory, which
    // would pass exists().
    if (!myProjects.isEmpty() && QDir(myProjects).exists())
        addPlace(QStringLiteral("My Projects"), folderClosedIcon(), this, SLOT(forwardToMyProjects()));
    placesLayout->addWidget(new RezovoMenuSeparator(placesFrame));
    addPlace(QStringLiteral("Recent Files"), addExistingFileIcon(), &m_store, SLOT(forwardToRecentFiles()));
    // These two places need a loaded solution. It is checked only while the dialog is being built,
    // so the buttons do not change afterwards.
    if (solutionLoaded) {
        addPlace(QStringLiteral("Files in Project"), projectIcon(), this, SLOT(forwardToFilesInProject()));
        addPlace(QStringLiteral("Files in Solution"), solutionIcon(), this, SLOT(forwardToFilesInSolution()));
    }
    placesLayout->addWidget(new RezovoMenuSeparator(placesFrame));
    if (locationExists(Home))
        addPlace(QStringLiteral("Home Folder"), homeIcon(), &m_store, SLOT(forwardToHome()));
    if (locationExists(Desktop))
        addPlace(QStringLiteral("Desktop"), folderClosedIcon(), &m_store, SLOT(forwardToDesktop()));
    addPlace(QStringLiteral("Computer"), computerIcon(), &m_store, SLOT(forwardToComputer()));
    placesLayout->addWidget(new RezovoMenuSeparator(placesFrame));
    addPlace(QStringLiteral("Packages"), folderClosedIcon(), &m_store, SLOT(forwardToPackages()));
    addPlace(QStringLiteral("Samples"), folderClosedIcon(), &m_store, SLOT(forwardToSamples()));
    if (locationExists(Documents))
        addPlace(QStringLiteral("Documents"), folderClosedIcon(), &m_store, SLOT(forwardToDocuments()));
    addPlace(QStringLiteral("Rezovo"), folderClosedIcon(), &m_store, SLOT(forwardToRezovo()));
    placesLayout->addStretch(100);

    connect(searchBox->lineEdit(), &QLineEdit::textChanged, this, &ProjectOpenDialog::textChanged);
    connect(searchBox->lineEdit(), &QLineEdit::returnPressed, this, &ProjectOpenDialog::openFile);
    connect(fileList, QOverload<Q3ListViewItem*>::of(&Q3ListView::returnPressed), this, &ProjectOpenDialog::openFile);
    connect(fileList, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this, &ProjectOpenDialog::openFile);
    if (QPushButton* ok = button(kOk))
        connect(ok, &QPushButton::clicked, this, &ProjectOpenDialog::openFile);
    connect(fileList, QOverload<>::of(&Q3ListView::selectionChanged), this, &ProjectOpenDialog::selectionChanged);
    // The one place that marks the rows stale after construction. The mark must be set before the
    // refresh, or the list would go on showing the previous location's entries.
    connect(&m_store, &VirtualStore::refreshVisuals, this, [this] {
        m_rowsStale = true;
        refreshVisuals();
    });
    searchBox->lineEdit()->setFocus();
}

// The slot is given as text because the receiver may be the store or this dialog. Qt resolves such
// names at run time, so a misspelt slot still compiles and only gives a warning when connecting.
void ProjectOpenDialog::addPlace(const QString& text, const QPixmap* image, QObject* receiver, const char* slot)
{
    auto* place = new QToolButton(placesFrame);
    place->setText(text);
    place->setToolTip(text);
    if (image) {
        place->setIcon(QIcon(*image));
        place->setIconSize(image->size());
    }
    place->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    place->setAutoRaise(true);
    place->setAutoFillBackground(true);
    QPalette white = place->palette();
    white.setColor(QPalette::Button, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    place->setPalette(white);
    connect(place, SIGNAL(clicked()), receiver, slot);
    placesLayout->addWidget(place);
}

void ProjectOpenDialog::showLocation(const VirtualLocation& location)
{
    m_store.setLocation(location);
}

// m_rows holds plain pointers to rows that belong to the list, so the two are always emptied and
// filled together. Clearing only the list would leave pointers to deleted rows.
void ProjectOpenDialog::rebuildRows()
{
    m_rows.clear();
    fileList->clear();
    // Sorting waits until the rows are in, so a large location is sorted once and not during each
    // insertion.
    fileList->suspendSorting();
    m_rows.reserve(size_t(m_store.entries().size()));
    for (const MatchEntry& entry : m_store.entries()) {
        auto* item = new ProjectOpenItem(fileList, QFileInfo(entry.value));
        // The match text is lower-cased once here, so a keystroke need not convert it again for
        // each entry. It comes from the entry's text, while the row's file comes from the entry's
        // value.
        m_rows.push_back({item, entry.text.toLower()});
    }
    fileList->resumeSorting();
    m_rowsStale = false;
}

// Brings the whole dialog in line with the typed text and the store: saves the text, rebuilds
// stale rows, filters, picks a row and updates the buttons. It can be run at any time after
// build().
void ProjectOpenDialog::refreshVisuals()
{
    const QString text = searchBox->text();
    settings().match.setValue(text.trimmed());
    // Typing "src/Main.cp" gives the name "main" and the extension "cp". An entry main.cpp is then
    // listed, while main.c is not, as its suffix does not start with "cp".
    const OpenNamePattern pattern = parseOpenPattern(text);
    namePart = pattern.name;
    extensionPart = pattern.extension;

    if (m_rowsStale)
        rebuildRows();
    // Rows of the location stay made; narrowing only hides the others.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool shown = openEntryListed(pattern, m_rows[i].entryText);
        // Only rows whose state changes are touched, which spares the list needless work on each
        // keystroke.
        if (m_rows[i].item->isVisible() != shown)
            m_rows[i].item->setVisible(shown);
    }

    Q3ListViewItem* first = nullptr;
    Q3ListViewItem* preferred = nullptr;
    // Walks the list in its sorted order, not m_rows, so "first" means the topmost visible row.
    // With "main" typed, domain.cpp and main.cpp are both listed, and main.cpp is chosen because
    // it starts with the name. An empty name matches the first visible row at once.
    for (Q3ListViewItem* item = fileList->firstChild(); item && !preferred; item = item->nextSibling()) {
        if (!item->isVisible())
            continue;
        if (!first)
            first = item;
        if (item->text(0).toLower().startsWith(namePart))
            preferred = item;
    }
    Q3ListViewItem* chosen = preferred ? preferred : first;
    if (chosen) {
        fileList->setCurrentItem(chosen);
        fileList->setSelected(chosen, true);
        fileList->ensureItemVisible(chosen);
    } else {
        // With no row visible, the old selection would otherwise stay on a hidden one.
        fileList->clearSelection();
    }
    backButton->setEnabled(m_store.canGoBack());
    forwardButton->setEnabled(m_store.canGoForward());
    // Called directly because hiding a row, or choosing the one already selected, need not send
    // the signal, and OK must still follow.
    selectionChanged();
}

void ProjectOpenDialog::openFile()
{
    Q3ListViewItem* selected = fileList->selectedItem();
    // A selected row can be hidden by the filter, so it must also be visible to count. The cast
    // relies on rebuildRows() putting only ProjectOpenItem rows in this list.
    auto* item = selected && selected->isVisible() ? static_cast<ProjectOpenItem*>(selected) : nullptr;
    if (!item)
        return;
    // A new QFileInfo asks the disk again, whereas the row's own may hold cached answers. A file
    // deleted since the list was filled is noticed this way, and the dialog stays open.
    const QFileInfo info(item->file.absoluteFilePath());
    if (info.isDir()) {
        // Entering a directory goes through the store, so it joins the history and the Back button
        // can return from it.
        m_store.forwardTo(locationForDirectory(QDir(info.absoluteFilePath())));
        return;
    }
    if (!info.exists())
        return;
    // Closes the dialog before the file opens, so the editor does not appear behind a modal
    // window. The path comes from the local info, so nothing after this depends on the row.
    accept();
    MainWindowInterface* window = mainWindowInterface();
    // A RezovoWindow takes a Path and a modifier state, here none; another kind of main window
    // gets the plain path. Without a main window the dialog just closes.
    if (auto* rezovo = dynamic_cast<RezovoWindow*>(window))
        rezovo->openFile(Path(info.absoluteFilePath()), Edit::ModState(0));
    else if (window)
        window->openFile(info.absoluteFilePath());
}

void ProjectOpenDialog::selectionChanged()
{
    Q3ListViewItem* selected = fileList->selectedItem();
    // OK follows the same rule as openFile(): there must be a selected row and it must be visible.
    if (QPushButton* ok = button(kOk))
        ok->setEnabled(selected && selected->isVisible());
}

void ProjectOpenDialog::forwardToFilesInSolution()
{
    // The location is made at the click, so it reflects the solution as it is then and not as it
    // was when the dialog opened.
    m_store.forwardTo(locationForKind(SolutionFiles));
}

void ProjectOpenDialog::forwardToFilesInProject()
{
    m_store.forwardTo(locationForKind(ProjectFiles));
}

void ProjectOpenDialog::forwardToMyProjects()
{
    // Reads the setting again, so a directory changed since build() is followed.
    m_store.forwardTo(QDir(solutionDirectorySetting()));
}

void ProjectOpenDialog::textChanged(const QString& text)
{
    (void)text;
    // The argument is not needed, as refreshVisuals() takes the text from the search box itself.
    // The rows are not marked stale here, which keeps typing cheap.
    refreshVisuals();
}

void ProjectOpenDialog::headerClicked(int column)
{
    // Sorting by a header click is the list's own.
    (void)column;
}
