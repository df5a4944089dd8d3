/*
 * Implements one explorer row: its title, icon, size cells, sorting, painting and in-place
 * renaming. A row stands for a project element, an option value, a path or a group heading, and
 * m_kind decides which branch the methods take. setElement derives kind, sort group, title and
 * pending work from an element. Sizes are computed lazily: setOutputFile resets m_current, text
 * and compare call computeSizes to fill it, and rememberSizes copies it to m_baseline, against
 * which text and colour are made. Settings are read afresh at each use, and the build
 * configuration comes from ProjectWindow.
 */
#include "ProjectItem.h"

#include "ExplorerRules.h"
#include "ProjectWindow.h"
#include "SourceControlItemStatus.h"

#include "base/BuildIdentity.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GuiUtilities.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/IndexedColourPixmap.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/Pixmaps.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/FlagColours.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

#include <vector>

namespace {

// Takes a pointer to member so that one function serves different settings. With no settings store
// or no such property the result is 0, which as a size format means plain grouped numbers.
int settingNumber(EnvironmentPropertyValue* EnvironmentSettings::*field)
{
    EnvironmentSettings* store = environmentSettings();
    return store && store->*field ? (store->*field)->intValue() : 0;
}

QStringList starredPatterns()
{
    EnvironmentSettings* store = environmentSettings();
    if (!store || !store->environmentProjectExplorerStarredFileNames)
        return {};
    return store->environmentProjectExplorerStarredFileNames->valueOrDefault(false);
}

SizeDisplay sizeDisplay()
{
    SizeDisplay display;
    display.readOnlyAsCode =
        environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerStatisticsReadOnlyDataHandling);
    display.format = settingNumber(&EnvironmentSettings::environmentProjectExplorerStatisticsFormat);
    display.unitStyle = settingNumber(&EnvironmentSettings::environmentSizeDisplayUnit);
    return display;
}

bool statisticsShown()
{
    return environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay);
}

// Chooses an icon from the name alone, ignoring case. It serves path rows, which have no element
// for the project system to classify; file rows go through iconForKind.
const QPixmap* iconForSuffix(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (suffix == QLatin1String("c"))
        return cFileIcon();
    if (suffix == QLatin1String("cpp") || suffix == QLatin1String("cxx") || suffix == QLatin1String("cc"))
        return cppFileIcon();
    if (suffix == QLatin1String("h") || suffix == QLatin1String("hpp") || suffix == QLatin1String("hxx") ||
        suffix == QLatin1String("hh"))
        return headerFileIcon();
    // The extra extension counts only when it is set; otherwise a file without a suffix would
    // match the empty text and get the assembly icon.
    const QString extra = QString::fromUtf8(extraAssemblerExtension()).toLower();
    if (suffix == QLatin1String("asm") || suffix == QLatin1String("s") || (!extra.isEmpty() && suffix == extra))
        return assemblyFileIcon();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return htmlFileIcon();
    if (suffix == QLatin1String("inc"))
        return includeFileIcon();
    return fileIcon();
}

// The square of the flag colour the element's own option names for
// "Common"; null without a flag.
const QPixmap* flagSwatch(ProjectElement* element, const char* option)
{
    const PropertyClass* flag =
        element && g_projectSystem ? g_projectSystem->findPropertyClass(QLatin1String(option)) : nullptr;
    if (!flag)
        return nullptr;
    flagColorNames();
    // A name missing from the map gives 0, and only indexes above 0 yield a swatch.
    const int index =
        flagColorFills.value(g_projectSystem->ownPropertyValue(element, flag, QStringLiteral("Common")), 0);
    return index > 0 ? indexedColourPixmap(index) : nullptr;
}

const QPixmap* iconForKind(const QString& kind)
{
    if (kind == QLatin1String("C"))
        return cFileIcon();
    if (kind == QLatin1String("C++"))
        return cppFileIcon();
    if (kind == QLatin1String("Header"))
        return headerFileIcon();
    if (kind == QLatin1String("Assembly"))
        return assemblyFileIcon();
    return fileIcon();
}

} // namespace

QColor rowBackgroundColour(const RezovoListViewItem* item)
{
    return item->backgroundColor(0);
}

// Draws each combination of overlays once and keeps the result for good, so repeated painting
// costs only a lookup. The cache is keyed by the address of base, so base must be a long-lived
// pixmap whose contents don't change. With no overlay, or a null base, base itself comes back.
const QPixmap* overlaidPixmap(const QPixmap* base, bool dynamicLink, bool nonLocalLink, bool disabled, bool locked)
{
    if (!base || (!dynamicLink && !nonLocalLink && !disabled && !locked))
        return base;
    struct Entry {
        const QPixmap* base;
        int flags;
        QPixmap image;
    };
    // Entries are held by pointer so that the addresses of their images, which are handed to
    // callers, survive the vector's growth.
    static std::vector<std::unique_ptr<Entry>> cache;
    // One bit for each overlay: a dynamic link that is also disabled gives 1 + 4 = 5.
    const int flags = (dynamicLink ? 1 : 0) | (nonLocalLink ? 2 : 0) | (disabled ? 4 : 0) | (locked ? 8 : 0);
    for (const auto& entry : cache)
        if (entry->base == base && entry->flags == flags)
            return &entry->image;
    QPixmap image = *base;
    // The two link overlays share the lower left corner, so only one is drawn and the dynamic one
    // wins.
    if (dynamicLink)
        combinePixmaps(image, *linkOverlayIcon(), 0, image.height() - linkOverlayIcon()->height());
    else if (nonLocalLink)
        combinePixmaps(image, *nonLocalOverlayIcon(), 0, image.height() - nonLocalOverlayIcon()->height());
    if (locked)
        combinePixmaps(image, *lockedOverlayIcon(), image.width() - lockedOverlayIcon()->width(),
                       image.height() - lockedOverlayIcon()->height());
    // Greying comes last so that it covers the overlays too.
    if (disabled)
        image = QIcon(image).pixmap(image.size(), QIcon::Disabled);
    cache.push_back(std::unique_ptr<Entry>(new Entry{base, flags, image}));
    return &cache.back()->image;
}

ProjectItem::ProjectItem(Q3ListView* list, Q3ListViewItem* after, ProjectElement* element)
    : RezovoListViewItem(list, after)
{
    setElement(element);
}

ProjectItem::ProjectItem(Q3ListViewItem* parent, Q3ListViewItem* after, ProjectElement* element)
    : RezovoListViewItem(parent, after)
{
    setElement(element);
}

// The row takes ownership of value, which the destructor deletes; data is only stored.
ProjectItem::ProjectItem(Q3ListViewItem* parent, Q3ListViewItem* after, void* data, PropertyValue* value)
    : RezovoListViewItem(parent, after), m_data(data), m_value(value), m_kind(OptionRow)
{
}

// Makes a row without an element. A path row shows just the file name and keeps the whole path in
// m_path; a group row shows text as given. The group test is a range, so it depends on the order
// of the kind constants from OptionsGroup to OutputFilesGroup, as does updateTitle.
ProjectItem::ProjectItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& text, int kind)
    : RezovoListViewItem(parent, after), m_kind(kind)
{
    if (kind == PathRow) {
        m_path = Path(text);
        m_name = QFileInfo(text).fileName();
        setText(0, m_name);
    } else if (kind >= OptionsGroup && kind <= OutputFilesGroup) {
        setText(0, text);
    }
}

ProjectItem::~ProjectItem()
{
    if (m_element) {
        // Without this the window's update queue could be left with a pointer to a deleted row.
        if (g_projectWindow)
            g_projectWindow->dequeueItem(this);
        // linkElement may have tied the element to a newer row in the meantime, and that link must
        // stay.
        if (m_element->explorerItem() == this)
            m_element->setExplorerItem(nullptr);
    }
    delete m_value;
}

namespace {

// The element's name without resolving its path when the stored file name
// already ends in it: a file named by a plain relative or absolute name.
// Rows of a large paste resolve their paths later, when they are needed.
QString elementTitleName(ProjectElement* element, const QString& file)
{
    if (element->isFile() && !file.isEmpty() && !element->hasProperty(QStringLiteral("Name"))) {
        const int slash = file.lastIndexOf(QLatin1Char('/'));
        const QStringRef last = file.midRef(slash + 1);
        // Names with a $ or a backslash, or ending in "." or "..", can't be cut at the slash and
        // are left to the element: "src/main.c" becomes "main.c" here, while "$(X)/main.c" falls
        // through to name().
        if (!last.isEmpty() && !file.contains(QLatin1Char('$')) && !file.contains(QLatin1Char('\\')) &&
            last != QLatin1String(".") && last != QLatin1String(".."))
            return slash < 0 ? file : last.toString();
    }
    return element->name();
}

} // namespace

// Makes this row the one its element points back to; a later row for the same element takes the
// link over. The element must be set, as it is used unchecked.
void ProjectItem::linkElement()
{
    setDragEnabled(m_element->isProject() || m_element->isFolder() || m_element->isFile());
    setDropEnabled(true);
    m_element->setExplorerItem(this);
}

// Takes on an element, or none when null. The kind must be set before the title, which is built
// from it, and sorting comes last because compare reads both the sort group and the title.
void ProjectItem::setElement(ProjectElement* element)
{
    m_element = element;
    // A new element brings both kinds of pending work, which paintCell reports to the window when
    // the row is drawn; without an element there is nothing to update.
    pendingWork = element ? UpdateOutputs | UpdateProperties : 0;
    const int oldGroup = sortGroup();
    QString file;
    if (element) {
        switch (element->kind()) {
        case ProjectElement::SolutionKind:
        case ProjectElement::ProjectKind:
            m_kind = element->isSolution() ? Solution : Project;
            // A stored order becomes the sort group, and compare looks at groups before text, so a
            // project with order 2 comes before one with order 5 whatever their names.
            if (element->hasProperty(QStringLiteral("order")))
                setSortGroup(element->property(QStringLiteral("order")).toInt());
            if (element->isProject())
                opensOnDoubleClick = false;
            break;
        case ProjectElement::FolderKind:
            m_kind = Folder;
            setSortGroup(0);
            break;
        case ProjectElement::FileKind:
            m_kind = File;
            opensOnDoubleClick = false;
            file = element->fileName();
            // Starred files get -1, folders have 0 and other files get 1, so in a sort by name
            // starred files come first, then folders, then the remaining files.
            setSortGroup(ExplorerRules::isStarred(file, starredPatterns()) ? -1 : 1);
            break;
        default:
            break;
        }
    }
    // Only a file has a stored name here; the other kinds take theirs.
    if (element)
        updateTitle(file);
    else
        updateTitle();
    setRenameEnabled(0, element && (m_kind == Solution || m_kind == Project || m_kind == Folder));
    // A changed group moves the row among its siblings, so they are sorted again. A negative sort
    // column means the list isn't sorted, and it is left in its present order.
    if (oldGroup != sortGroup() && listView() && listView()->sortColumn() >= 0) {
        if (parent())
            parent()->sortChildItems(0, true);
        else
            listView()->sort();
    }
}

// Without an element the title is cleared, except on path and group rows: their text came from the
// constructor and couldn't be rebuilt here.
void ProjectItem::updateTitle()
{
    if (!m_element) {
        if (m_kind != PathRow && (m_kind < OptionsGroup || m_kind > OutputFilesGroup)) {
            m_name.clear();
            setText(0, QString());
        }
        return;
    }
    updateTitle(m_kind == File ? m_element->fileName() : QString());
}

// Keeps two forms of the name. m_name is the bare one, used for project sort keys, session paths
// and renaming; the title shown is made from it and can differ. m_element must be set.
void ProjectItem::updateTitle(const QString& fileName)
{
    m_name = elementTitleName(m_element, fileName);
    setText(0, ExplorerRules::title(m_kind, m_name, g_punctuationProvider));
}

// Resolves the element's path on every call, because it is asked for the current build
// configuration. Other rows return m_path, so a project row can give a path here while
// filePathText gives an empty string for it.
const Path& ProjectItem::filePath()
{
    if (m_element && (m_kind == Solution || m_kind == File)) {
        m_element->resolveFilePath(ProjectWindow::buildConfiguration());
        return m_element->resolvedPath();
    }
    return m_path;
}

QString ProjectItem::filePathText()
{
    if (m_element && (m_kind == Solution || m_kind == File))
        return filePath().toString();
    if (m_kind == PathRow)
        return m_path.toString();
    return QString();
}

// Resolves the path for any kind of element, not just files; a path that doesn't exist counts as
// not writable.
bool ProjectItem::isFileWritable()
{
    if (!m_element)
        return false;
    m_element->resolveFilePath(ProjectWindow::buildConfiguration());
    return QFileInfo(m_element->resolvedPath().toString()).isWritable();
}

bool ProjectItem::isExcluded() const
{
    if (!m_element || !g_projectSystem)
        return false;
    return g_projectSystem->propertyValueByName(m_element, QStringLiteral("build_exclude_from_build"),
                                                ProjectWindow::buildConfiguration()) == QLatin1String("Yes");
}

void ProjectItem::makeDeferredChildren()
{
    ProjectWindow::createDeferredRows(this);
}

// computeSizes skips a row whose state is already set, so the folders above a changed row must be
// marked or they would keep an old total. The walk ends at the first row that isn't a folder,
// since sums are made for folders only.
void ProjectItem::invalidateFolderSums()
{
    for (Q3ListViewItem* up = parent(); up; up = up->parent()) {
        auto* folder = dynamic_cast<ProjectItem*>(up);
        if (!folder || folder->kind() != Folder)
            break;
        folder->m_current.state = ItemSizes::NotComputed;
    }
}

void ProjectItem::setOutputFile(const QString& path)
{
    if (!path.isEmpty()) {
        const QDateTime time = QFileInfo(path).lastModified();
        // The same path with the same time keeps the sizes already read. On a change only
        // m_current is reset; the baseline stays, so that the next reading can show as a
        // difference.
        if (path != m_outputPath || time != m_outputTime) {
            m_outputPath = path;
            m_outputTime = time;
            m_current = ItemSizes();
            repaint();
        }
    } else if (!m_outputPath.isEmpty()) {
        // With no output left there is nothing to compare, so the baseline goes as well.
        m_outputPath.clear();
        m_outputTime = QDateTime();
        m_current = ItemSizes();
        m_baseline = ItemSizes();
        repaint();
    }
    invalidateFolderSums();
}

// Fills m_current once; any state but NotComputed holds until it is reset. That includes NoResult,
// so an unreadable file isn't opened again at each paint. A folder recurses into its child folders
// and files, and its first call can therefore read many object files.
void ProjectItem::computeSizes()
{
    if (m_current.state != ItemSizes::NotComputed)
        return;
    // With the statistics off no object file is opened, and the row counts as known with zero
    // sizes.
    if (!statisticsShown()) {
        m_current = ItemSizes();
        m_current.state = ItemSizes::Known;
        m_baseline.code = m_baseline.data = m_baseline.readOnlyData = 0;
        return;
    }
    if (m_kind == Folder) {
        ItemSizes sum;
        for (Q3ListViewItem* child = firstChild(); child; child = child->nextSibling()) {
            auto* item = dynamic_cast<ProjectItem*>(child);
            if (!item)
                break;
            if (item->kind() != Folder && item->kind() != File)
                continue;
            item->computeSizes();
            // A child without a result adds nothing but doesn't spoil the total: code 100, no
            // result and code 50 give 150.
            if (item->m_current.state == ItemSizes::Known) {
                sum.code += item->m_current.code;
                sum.data += item->m_current.data;
                sum.readOnlyData += item->m_current.readOnlyData;
            }
        }
        sum.state = ItemSizes::Known;
        m_current = sum;
        // A folder's baseline holds only after the next rememberSizes.
        m_baseline.state = ItemSizes::NotComputed;
        return;
    }
    m_current = readObjectSizes(m_outputPath);
    if (m_current.state != ItemSizes::Known)
        m_current = ItemSizes{0, 0, 0, ItemSizes::NoResult};
}

// Sizes set here count as Known, so computeSizes won't replace them until the state is reset.
void ProjectItem::setSizes(unsigned code, unsigned data, unsigned readOnlyData)
{
    m_current = ItemSizes{code, data, readOnlyData, ItemSizes::Known};
    repaint();
}

// A row without known sizes keeps its older baseline, so a failed reading doesn't erase the point
// of comparison.
void ProjectItem::rememberSizes()
{
    if (m_current.state == ItemSizes::Known)
        m_baseline = m_current;
}

// Writes one entry for each open solution, project or folder row, parents first, with names joined
// by ';' as in "Sol;App;src". The entries are siblings under parent rather than nested, so the
// path attribute alone carries the tree. A closed row ends the descent, so open rows below it are
// not saved.
void ProjectItem::saveOpenState(QDomDocument& document, QDomElement& parent, const QString& prefix)
{
    if (!isOpen() || (m_kind != Solution && m_kind != Project && m_kind != Folder))
        return;
    const QString path = prefix.isEmpty() ? m_name : prefix + QLatin1Char(';') + m_name;
    QDomElement element = document.createElement(QStringLiteral("ProjectSessionItem"));
    element.setAttribute(QStringLiteral("path"), path);
    parent.appendChild(element);
    for (Q3ListViewItem* child = firstChild(); child; child = child->nextSibling())
        if (auto* item = dynamic_cast<ProjectItem*>(child))
            item->saveOpenState(document, parent, path);
}

int ProjectItem::width(const QFontMetrics& fm, const Q3ListView* lv, int column) const
{
    // The size columns get a fixed width from a sample number. Measuring the real text would call
    // computeSizes and read object files just to lay out the list.
    if (column == 1 || column == 2) {
        const QFont font = cellFont(lv, column, isBold(), isUnderlined(), usesAlternateFont());
        return QFontMetrics(font).horizontalAdvance(QStringLiteral("10,000,000")) + 10;
    }
    return RezovoListViewItem::width(fm, lv, column);
}

// The first column's text is kept in m_title rather than in the base item, so text and data must
// answer for it, and the view has to be told of a change here.
void ProjectItem::setText(int column, const QString& text)
{
    if (column != 0) {
        RezovoListViewItem::setText(column, text);
        return;
    }
    if (text == m_title)
        return;
    m_title = text;
    if (treeWidget()) {
        emitDataChanged();
        widthChanged(0);
    }
}

QVariant ProjectItem::data(int column, int role) const
{
    // In-place editors ask for EditRole; startRename relies on this to offer the bare name.
    if (column == 0 && role == Qt::EditRole)
        return m_title;
    return RezovoListViewItem::data(column, role);
}

QString ProjectItem::text(int column) const
{
    if (column == 0)
        return m_title;
    if (column == 1 || column == 2) {
        if (!statisticsShown())
            return QString();
        // Sizes are computed when first asked for, and the cast lets this const query store them.
        const_cast<ProjectItem*>(this)->computeSizes();
        return sizeText(m_current, m_baseline, column, m_kind == Folder, sizeDisplay());
    }
    return RezovoListViewItem::text(column);
}

const QPixmap* ProjectItem::pixmap(int column) const
{
    if (column != 0)
        return RezovoListViewItem::pixmap(column);
    const bool dynamicOverlay =
        environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowDynamicOverlay);
    switch (m_kind) {
    case Solution:
        if (const QPixmap* swatch = flagSwatch(m_element, "solution_flag"))
            return swatch;
        return m_element && m_element->isImported() ? addLinkIcon() : solutionIcon();
    case Project: {
        // A project row with a path of its own gets the CMake icon whatever its type, and no
        // overlays.
        if (!m_path.isEmpty())
            return cmakeProjectIcon();
        QString type;
        if (g_projectSystem)
            type = g_projectSystem->propertyValueByName(m_element, QStringLiteral("project_type"),
                                                        ProjectWindow::buildConfiguration());
        const QPixmap* base = projectIcon();
        if (type == QLatin1String("Library") || type == QLatin1String("Externally Built Library"))
            base = libraryProjectIcon();
        else if (type == QLatin1String("Staging") || type == QLatin1String("Combining"))
            base = stagingProjectIcon();
        const QString platform = g_projectSystem ? g_projectSystem->projectPlatform(m_element) : QString();
        // An empty platform counts as matching, so only a project that names a platform other than
        // platformName() is greyed.
        const bool otherPlatform = !platform.isEmpty() && platform != QString::fromLatin1(::platformName());
        return overlaidPixmap(base, false, false, otherPlatform, !ExplorerRules::modifiableUpToSolution(m_element));
    }
    case Folder:
        return overlaidPixmap(isOpen() ? folderOpenIcon() : folderClosedIcon(),
                              dynamicOverlay && ProjectSystem::isDynamicFolder(m_element), false, isExcluded(), false);
    case File: {
        const QPixmap* base = iconForKind(
            g_projectSystem ? g_projectSystem->classifyFileByExtension(m_element, ProjectWindow::buildConfiguration())
                            : QString());
        // A star wins over the file's flag colour, and the flag colour over the icon for its kind.
        if (ExplorerRules::isStarred(m_title, starredPatterns()))
            base = favoriteIcon();
        else if (const QPixmap* swatch = flagSwatch(m_element, "file_flag"))
            base = swatch;
        ProjectElement* parentElement = m_element->parentElement();
        bool dynamicLink = false;
        bool nonLocal = false;
        // Files in a dynamic folder are never marked as non-local, even when the dynamic overlay
        // is switched off.
        if (ProjectSystem::isDynamicFolder(parentElement)) {
            dynamicLink = dynamicOverlay;
        } else if (environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowNonLocalOverlay)) {
            m_element->resolveFilePath(ProjectWindow::buildConfiguration());
            nonLocal = !m_element->isInsideProject();
        }
        return overlaidPixmap(base, dynamicLink, nonLocal, isExcluded(), false);
    }
    case OptionRow:
        return propertyListIcon();
    case PathRow:
        return iconForSuffix(m_path.toString());
    case OptionsGroup:
    case DependenciesGroup:
    case OutputFilesGroup:
        return isOpen() ? dynamicFolderOpenIcon() : dynamicFolderClosedIcon();
    case ConfigurationGroup:
        return isOpen() ? configurationFolderOpenIcon() : configurationFolderClosedIcon();
    default:
        return RezovoListViewItem::pixmap(column);
    }
}

QString ProjectItem::key(int column, bool ascending) const
{
    // Projects have the same key in each column, so they order by name even in a size column.
    // arg() fills the lowest-numbered marker present, so %2 is replaced and App gives "Project
    // App".
    if (m_kind == Project)
        return QStringLiteral("Project %2").arg(m_name);
    (void)ascending;
    return text(column);
}

// Decides in steps: solutions against projects and folders, then two files by size in a size
// column, then the sort groups, then the text keys in the user's locale. A solution row comes
// after projects and folders at its level.
int ProjectItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    if (auto* item = dynamic_cast<ProjectItem*>(other)) {
        if (m_kind == Solution && (item->m_kind == Project || item->m_kind == Folder))
            return 1;
        if ((m_kind == Project || m_kind == Folder) && item->m_kind == Solution)
            return -1;
        if (m_kind == File && item->m_kind == File && (column == 1 || column == 2)) {
            const_cast<ProjectItem*>(this)->computeSizes();
            item->computeSizes();
            const bool readOnlyAsCode = sizeDisplay().readOnlyAsCode;
            // Widening before subtracting keeps the unsigned sizes from wrapping: 100 against 300
            // gives -200.
            const qint64 difference = qint64(m_current.columnSize(column, readOnlyAsCode)) -
                                      qint64(item->m_current.columnSize(column, readOnlyAsCode));
            return difference < 0 ? -1 : difference > 0 ? 1 : 0;
        }
    }
    if (auto* item = dynamic_cast<RezovoListViewItem*>(other))
        if (item->sortGroup() != sortGroup())
            return sortGroup() > item->sortGroup() ? 1 : -1;
    return key(column, ascending).localeAwareCompare(other->key(column, ascending));
}

// Only the first cell of an option row is drawn here, because its title and value need two
// colours. Other cells, rows in flat style and rows without an option go to the base class.
void ProjectItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    // Visible rows are served first.
    if (pendingWork && g_projectWindow)
        g_projectWindow->scheduleItemUpdate(this);
    const PropertyClass* option = m_value ? m_value->propertyClass() : nullptr;
    if (m_kind != OptionRow || column != 0 || flatStyle || !option) {
        RezovoListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    // The option's title in the text colour, its value in the mid colour.
    QPalette palette(cg);
    Q3ListView* list = listView();
    const int h = height();
    p->fillRect(0, 0, width - 2, h - 1, palette.color(QPalette::Base));
    if (list && list->currentItem() != this)
        palette.setColor(QPalette::Text, Qt::black);
    auto* rezovoView = dynamic_cast<RezovoListView*>(list);
    // Selection wins over hover, and hover over the row's own background.
    if (isSelected())
        paintSelectionBackground(this, p, palette, QRect(0, 0, width - 1, h - 1));
    else if (rezovoView && rezovoView->hoveredItem() == this)
        RezovoLinearGradient(27).paint(p, QRectF(0, 0, width, h), true, 0);
    else
        p->fillRect(0, 0, width, h, rowBackgroundColour(this));
    int x = 4;
    if (const QPixmap* icon = pixmap(0)) {
        p->drawPixmap(2, (h - icon->height()) / 2, *icon);
        x = icon->width() + 6;
    }
    const QFont font = cellFont(list, 0, isBold(), isUnderlined(), usesAlternateFont());
    p->setFont(font);
    const QString label = option->title() + QStringLiteral(": ");
    p->setPen(palette.color(QPalette::Text));
    // The clamp keeps the rectangle from getting a negative width when the column is narrower than
    // the icon.
    p->drawText(QRect(x, 0, qMax(0, width - x), h), Qt::AlignLeft | Qt::AlignVCenter, label);
    // The value starts 3 pixels after the title: with an icon 16 pixels wide x is 22, and a title
    // 60 pixels wide moves it to 85.
    x += QFontMetrics(font).horizontalAdvance(label) + 3;
    const QString value = ExplorerRules::optionDisplayText(m_value->value(), int(option->type()), option->suffix(),
                                                           option->specialValueText());
    p->setPen(palette.color(QPalette::Mid));
    // An empty value appears as None in italics, which sets it apart from a value whose text is
    // None.
    if (value.isEmpty()) {
        QFont italic(font);
        italic.setItalic(true);
        p->setFont(italic);
    }
    p->drawText(QRect(x, 0, qMax(0, width - x), h), Qt::AlignLeft | Qt::AlignVCenter,
                value.isEmpty() ? QStringLiteral("None") : value);
}

void ProjectItem::startRename(int column)
{
    // The title shown for these kinds can carry more than the name, so the bare name is put in
    // before the editor opens; otherwise the extra text would be edited along with it.
    if (m_element && (m_kind == Solution || m_kind == Project))
        setText(0, m_name);
    RezovoListViewItem::startRename(column);
}

void ProjectItem::cancelRename(int column)
{
    RezovoListViewItem::cancelRename(column);
    // Rebuilds the title that startRename replaced with the bare name.
    updateTitle();
}

QColor ProjectItem::columnBrush(int column) const
{
    // Uses the sizes as they stand and computes nothing, so a row whose sizes aren't known yet
    // gets the colour for no change.
    if (column == 1 || column == 2)
        return sizeColour(m_current, m_baseline, column, sizeDisplay().readOnlyAsCode);
    if (column != 0)
        return RezovoListViewItem::columnBrush(column);
    const QColor colour = ExplorerRules::columnZeroColour(
        m_kind, isExcluded(), environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerColorNodes));
    return colour.isValid() ? colour : RezovoListViewItem::columnBrush(column);
}

QPixmap ProjectItem::decorationPixmap() const
{
    // Among projects only those with a path of their own, the ones drawn with the CMake icon,
    // carry a status icon.
    const bool annotated = m_kind == Solution || m_kind == File || (m_kind == Project && !m_path.isEmpty());
    if (annotated && g_projectWindow && g_projectWindow->sourceControlConnected() &&
        environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowSourceControlAnnotation))
        return *sourceControl.statusIcon();
    return QPixmap();
}

QPixmap ProjectItem::sourceControlDecoratedPixmap(const QPixmap& base) const
{
    if (!g_projectWindow || !g_projectWindow->sourceControlConnected() ||
        !environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowSourceControlAnnotation))
        return base;
    // The pending icon stands in while the state is unknown; a state that is neither unknown nor
    // controlled shows the not-controlled icon.
    const QPixmap* status = sourceControl.state == SourceControlItemStatus::Unknown      ? scPendingIcon()
                            : sourceControl.state == SourceControlItemStatus::Controlled ? sourceControl.statusIcon()
                                                                                         : scNotControlledIcon();
    return status ? joinStatusImage(*status, base, 2, 2, 0) : base;
}

QString ProjectItem::badgeText(int column, int index) const
{
    if (column != 0 || index != 0 || !m_element)
        return QString();
    if (m_kind == Solution) {
        if (!environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerCountProjects))
            return QString();
        int projects = 0;
        // Only projects directly under the solution are counted.
        for (ProjectElement* child : m_element->childElements())
            projects += child->isProject() ? 1 : 0;
        return ExplorerRules::projectCount(projects);
    }
    if (m_kind != Folder && m_kind != File)
        return QString();
    // The count stays 0 for a file row, whose badge can then only tell of modified properties.
    int files = 0;
    if (m_kind == Folder && environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerCountFiles) &&
        g_projectSystem)
        files = g_projectSystem->countFiles(m_element);
    bool modified = false;
    if (ExplorerRules::modifiableUpToSolution(m_element) &&
        environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowModifiedProperties)) {
        // Any child element marks a file as modified, but a folder needs a configuration child,
        // since its other children are its contents.
        for (ProjectElement* child : m_element->childElements())
            if (m_kind == File || child->isConfiguration())
                modified = true;
        if (m_kind == File && m_element->configurationCount() > 0)
            modified = true;
    }
    return ExplorerRules::folderSummary(files, modified);
}

// Decides by the target row alone and ignores what is dragged. Rows without an element, such as
// options and paths, refuse the drop.
bool ProjectItem::acceptDrop(const QMimeData* data) const
{
    (void)data;
    return m_element &&
           (m_element->isSolution() || m_element->isProject() || m_element->isFolder() || m_element->isFile());
}
