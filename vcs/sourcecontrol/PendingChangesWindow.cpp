/*
 * Shows files with pending source-control changes in a dock window and runs operations on the
 * selected ones. statusChanged adds and removes rows, with m_rows finding a row by its relative
 * path. The window's actions are copies of the registered source-control actions; a signal mapper
 * turns each activation into an operation code for runVCS, which passes the selected paths to the
 * project explorer. A selection change asks the explorer which operations apply and enables the
 * actions accordingly. The small status pictures are drawn in code and cached.
 */
#include "PendingChangesWindow.h"

#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/GUIBuilder.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "images/Pixmaps.h"
#include "qtx/q3/Q3Action.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSignalMapper>
#include <QVBoxLayout>

namespace {

// The window built last, or null; the constructor sets it and the destructor clears it.
PendingChangesWindow* g_window = nullptr;

// The values index the pixmap array in decoration(), so a new kind needs a larger array there as
// well as a case in drawDecoration.
enum class Decoration { Unknown, NotControlled, Conflict, Modified, Added, Removed, Clean };

// Draws one mark on a transparent strip 9 pixels wide and 16 high; all coordinates below are in
// that space.
QPixmap drawDecoration(Decoration kind)
{
    QPixmap pixmap(9, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor orange(0xf0, 0x8c, 0x00);
    const QColor green(0x2e, 0xa0, 0x3c);
    const QColor blue(0x2a, 0x6c, 0xd6);
    const QColor red(0xd8, 0x20, 0x20);
    const QColor grey(0x80, 0x80, 0x80);
    QPen pen;
    pen.setWidthF(2.0);
    pen.setCapStyle(Qt::RoundCap);
    // Shared by the modified and clean marks, which differ only in colour.
    auto tick = [&](const QColor& colour) {
        pen.setColor(colour);
        painter.setPen(pen);
        painter.drawPolyline(QPolygonF({QPointF(1.5, 8.5), QPointF(3.5, 11.5), QPointF(7.5, 4.5)}));
    };
    switch (kind) {
    case Decoration::Unknown:
        painter.setPen(Qt::NoPen);
        painter.setBrush(grey);
        painter.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(8, 3), QPointF(4.5, 8)}));
        painter.drawPolygon(QPolygonF({QPointF(1, 13), QPointF(8, 13), QPointF(4.5, 8)}));
        break;
    case Decoration::NotControlled:
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(QRectF(0.5, 4, 8, 8));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(2, 7.25, 5, 1.5));
        break;
    case Decoration::Conflict:
        painter.setPen(Qt::NoPen);
        painter.setBrush(orange);
        painter.drawRect(QRectF(3.5, 2, 2, 8));
        painter.drawRect(QRectF(3.5, 12, 2, 2));
        break;
    case Decoration::Modified:
        tick(orange);
        break;
    case Decoration::Added:
        painter.setPen(Qt::NoPen);
        painter.setBrush(green);
        painter.drawRect(QRectF(3.5, 4, 2, 8));
        painter.drawRect(QRectF(0.5, 7, 8, 2));
        break;
    case Decoration::Removed:
        // Uses the same orange as the modified mark, so the shape alone tells the two apart.
        pen.setColor(orange);
        painter.setPen(pen);
        painter.drawLine(QPointF(1.5, 4.5), QPointF(7.5, 11.5));
        painter.drawLine(QPointF(7.5, 4.5), QPointF(1.5, 11.5));
        break;
    case Decoration::Clean:
        tick(blue);
        break;
    }
    return pixmap;
}

// Draws each picture on first use and keeps it for the rest of the run. This also delays the
// drawing until a picture is asked for, as a QPixmap needs a running GUI application.
const QPixmap& decoration(Decoration kind)
{
    static QPixmap pixmaps[7];
    QPixmap& pixmap = pixmaps[int(kind)];
    if (pixmap.isNull())
        pixmap = drawDecoration(kind);
    return pixmap;
}

} // namespace

// This and the accessors below return references into the cache of decoration(), so callers may
// hold on to them.
const QPixmap& sourceControlUnknownDecoration()
{
    return decoration(Decoration::Unknown);
}

const QPixmap& sourceControlNotControlledDecoration()
{
    return decoration(Decoration::NotControlled);
}

const QPixmap& sourceControlConflictDecoration()
{
    return decoration(Decoration::Conflict);
}

const QPixmap& sourceControlModifiedDecoration()
{
    return decoration(Decoration::Modified);
}

const QPixmap& sourceControlAddedDecoration()
{
    return decoration(Decoration::Added);
}

const QPixmap& sourceControlRemovedDecoration()
{
    return decoration(Decoration::Removed);
}

const QPixmap& sourceControlCleanDecoration()
{
    return decoration(Decoration::Clean);
}

// "src/a.cpp" gives "a.cpp". Without a slash lastIndexOf returns -1, so the cut starts at 0 and
// the whole path is returned.
QString sourceControlFileName(const QString& relativePath)
{
    return relativePath.mid(relativePath.lastIndexOf(QLatin1Char('/')) + 1);
}

// A controlled item can carry several flags, so the order of the tests decides: an item both in
// conflict and modified gets the conflict mark. No flag means clean, and states other than the two
// named count as not controlled.
QPixmap sourceControlStatusDecoration(const SourceControlItemStatus& status)
{
    switch (status.state) {
    case SourceControlItemStatus::Unknown:
        return sourceControlUnknownDecoration();
    case SourceControlItemStatus::Controlled:
        if (status.flags & SourceControlConflict)
            return sourceControlConflictDecoration();
        if (status.flags & SourceControlModified)
            return sourceControlModifiedDecoration();
        if (status.flags & SourceControlAdded)
            return sourceControlAddedDecoration();
        if (status.flags & SourceControlRemoved)
            return sourceControlRemovedDecoration();
        return sourceControlCleanDecoration();
    default:
        return sourceControlNotControlledDecoration();
    }
}

// An empty repository path adds no slash, so the result stays relative.
QString sourceControlShownPath(const QString& repositoryPath, const QString& relativePath)
{
    return repositoryPath.isEmpty() ? relativePath : repositoryPath + QLatin1Char('/') + relativePath;
}

PendingChangesItem::PendingChangesItem(Q3ListView* parent, Q3ListViewItem* after, const SourceControlItemStatus& status,
                                       const QString& repositoryPath)
    : RezovoListViewItem(parent, after), m_status(status), m_repositoryPath(repositoryPath),
      m_decoration(sourceControlStatusDecoration(status))
{
}

QString PendingChangesItem::text(int column) const
{
    switch (column) {
    case 0:
        return sourceControlFileName(m_status.relativePath);
    case 1:
        return m_status.statusText;
    case 2:
        return m_status.lastAuthor;
    case 3:
        return sourceControlShownPath(m_repositoryPath, m_status.relativePath);
    default:
        return QString();
    }
}

// The pointer leads into this item and is valid only while the item lives; null means that the
// cell has no picture.
const QPixmap* PendingChangesItem::pixmap(int column) const
{
    return column == 0 && !m_status.icon.isNull() ? &m_status.icon : nullptr;
}

QPixmap PendingChangesItem::decorationPixmap() const
{
    return m_decoration;
}

PendingChangesWindow::PendingChangesWindow(QWidget* parent, const QString& caption, const char* name)
    : RezovoDockWindow(caption, QIcon(*sourceControlRepositoryIcon()), caption, parent, name)
{
    g_window = this;
    m_showLog =
        new RezovoAction(QStringLiteral("Show Source Control Log"), *sourceControlRepositoryIcon(),
                         QStringLiteral("&Show Source Control Log"), QKeySequence(), this, "VersionControlShowLog");
    m_showLog->setStatusTip(QStringLiteral("Shows the source control log."));

    // Gives every operation a counterpart here that starts from the text and icon of the
    // registered action but has no shortcut of its own. A code without a name or a registered
    // action gets none, so users of m_actions have to expect null.
    m_mapper = new QSignalMapper(this);
    Actions* registry = Actions::instance();
    for (int code = 0; code < SourceControlOperationCount; ++code) {
        const QString actionName = sourceControlActionName(code);
        Q3Action* source = registry && !actionName.isEmpty() ? registry->findAction(actionName) : nullptr;
        if (!source)
            continue;
        // The derived name keeps the copy apart from its source in lookups by name:
        // "SourceControlX" becomes "PendingChangesX".
        QString own = actionName;
        own.replace(QLatin1String("SourceControl"), QLatin1String("PendingChanges"));
        auto* action = new RezovoAction(source->text(), source->iconSet(), source->menuText(), QKeySequence(), this,
                                        own.toLatin1().constData());
        m_actions[size_t(code)] = action;
        connect(action, &Q3Action::activated, m_mapper, qOverload<>(&QSignalMapper::map));
        // The code travels with the action, so one slot, runVCS, serves all operations.
        m_mapper->setMapping(action, code);
    }
    // Links each plain operation to its immediate variant. This needs its own loop because the
    // variants have higher codes and do not exist yet while the first loop creates the plain ones.
    for (int code = 0; code <= 8; ++code)
        if (m_actions[size_t(code)])
            m_actions[size_t(code)]->setAlternateAction(m_actions[size_t(code | SourceControlImmediate)]);

    if (currentGUIBuilder)
        currentGUIBuilder->populate(dockToolbar(), QStringLiteral("PendingChangesStrip"));

    m_list = new RezovoListView(this, "pending-changes-list");
    for (const char* column : {"Name", "Status", "Author", "Path"})
        m_list->addColumn(QString::fromLatin1(column));
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setResizeMode(Q3ListView::LastColumn);
    // Sorting is off, so rows stay in the order in which statusChanged appends them.
    m_list->setSorting(-1);
    m_list->setEmptyText(QStringLiteral("No changes"));
    boxLayout()->addWidget(m_list, 100);

    connect(m_list, qOverload<>(&Q3ListView::selectionChanged), this, &PendingChangesWindow::selectionChanged);
    connect(m_list, qOverload<Q3ListViewItem*>(&Q3ListView::doubleClicked), this,
            &PendingChangesWindow::listViewDoubleClicked);
    connect(m_list, &Q3ListView::contextMenuRequested, this, &PendingChangesWindow::listViewContextMenuRequested);
    connect(m_showLog, &Q3Action::activated, this, &PendingChangesWindow::showLog);
    connect(m_mapper, &QSignalMapper::mappedInt, this, &PendingChangesWindow::runVCS);
    // Sets the enabled states for the empty selection at the start. It calls the project explorer
    // service, which therefore has to exist before this window is built.
    selectionChanged();
}

PendingChangesWindow::~PendingChangesWindow()
{
    // The list announces its last selection change while it is destroyed.
    disconnect(m_list, nullptr, this, nullptr);
    // Another window may have taken over the pointer since, and its entry must survive.
    if (g_window == this)
        g_window = nullptr;
}

PendingChangesWindow* PendingChangesWindow::instance()
{
    return g_window;
}

QString PendingChangesWindow::defaultDockSite(const QString&)
{
    return QStringLiteral("DockBottom");
}

// Codes out of range give null, as do operations for which the constructor found no source action.
RezovoAction* PendingChangesWindow::operationAction(int code) const
{
    return code >= 0 && code < SourceControlOperationCount ? m_actions[size_t(code)] : nullptr;
}

// Adds a row when a file becomes pending and removes it when it no longer is. A file that is
// neither pending nor listed changes nothing.
void PendingChangesWindow::statusChanged(const SourceControlItemStatus& status)
{
    const bool pending = isPendingSourceControlChange(status);
    auto row = m_rows.find(status.relativePath);
    if (pending && row == m_rows.end()) {
        m_rows.insert(status.relativePath,
                      new PendingChangesItem(m_list, m_list->lastItem(), status, m_repositoryPath));
    } else if (!pending && row != m_rows.end()) {
        // The item is deleted while the iterator still gives access to it; deleting it also takes
        // it out of the list view. The entry has to go as well, or the next lookup would find a
        // dangling pointer.
        delete row.value();
        m_rows.erase(row);
    }
}

void PendingChangesWindow::clear()
{
    // m_rows only refers to items that the list owns, so it is emptied before they are deleted.
    m_rows.clear();
    m_list->clear();
}

// Returns the paths in list order and leaves out selected rows that the project explorer does not
// know, so the operations only receive paths it can resolve.
QStringList PendingChangesWindow::selectedProjectItems() const
{
    QStringList paths;
    ProjectExplorerService* explorer = services().projectExplorer();
    for (Q3ListViewItem* item = m_list->firstChild(); item; item = item->nextSibling()) {
        // The unchecked cast relies on the list holding nothing but PendingChangesItem rows, which
        // statusChanged creates.
        auto* row = static_cast<PendingChangesItem*>(item);
        if (m_list->isSelected(row) && explorer->itemForRelativePath(row->status().relativePath, nullptr))
            paths << row->status().relativePath;
    }
    return paths;
}

void PendingChangesWindow::selectionChanged()
{
    const QVector<int> counts = services().projectExplorer()->sourceControlApplicability(selectedProjectItems());
    for (int code = 0; code < SourceControlOperationCount; ++code) {
        RezovoAction* action = m_actions[size_t(code)];
        if (!action)
            continue;
        // The low four bits name the operation, so variants share the state of their plain form:
        // 0x12 looks at counts[2]. An operation beyond the end of counts is disabled.
        const int plain = code & 0x0f;
        action->setEnabled(plain < counts.size() && counts[plain] > 0);
    }
}

void PendingChangesWindow::listViewDoubleClicked(Q3ListViewItem* item)
{
    auto* row = dynamic_cast<PendingChangesItem*>(item);
    // The cast also gives null for a null item, so a double click that hits no row ends here.
    if (!row || !services().projectExplorer()->itemForRelativePath(row->status().relativePath, nullptr))
        return;
    // Only the modified flag decides; a row that is added but not modified, for example, asks for
    // HEAD.
    const QString revision =
        row->status().flags & SourceControlModified ? QString(QLatin1String("")) : QStringLiteral("HEAD");
    services().projectExplorer()->compareWithRepository(row->status().relativePath, revision);
}

// Builds a new menu on each call, which the caller deletes; the window as parent would otherwise
// keep it until its own end. In the order below -1 stands for a separator, and operations without
// an action are passed over.
RezovoPopupMenu* PendingChangesWindow::createContextMenu()
{
    auto* menu = new RezovoPopupMenu(this, "pending-changes-menu");
    const int order[] = {SourceControlCommitOperation,
                         SourceControlUpdateOperation,
                         SourceControlRevertOperation,
                         -1,
                         SourceControlResolvedOperation,
                         -1,
                         SourceControlLockOperation,
                         SourceControlUnlockOperation,
                         -1,
                         SourceControlAddOperation,
                         SourceControlRemoveOperation};
    for (int code : order) {
        if (code < 0)
            menu->insertSeparator();
        else if (RezovoAction* action = m_actions[size_t(code)])
            action->addTo(menu);
    }
    clearMenuShortcuts(menu);
    return menu;
}

void PendingChangesWindow::listViewContextMenuRequested(Q3ListViewItem*, const QPoint& point, int)
{
    // The menu is built for this one request. A chosen entry acts through its action and the
    // mapper, so the result of the call is not needed.
    RezovoPopupMenu* menu = createContextMenu();
    execPopupMenu(menu, point, -1);
    delete menu;
}

void PendingChangesWindow::showLog()
{
    sourceControl().showLog();
}

// Receives the code from the mapper. The selection is read now and not when the menu opened, so
// the command works on the rows selected at this moment.
void PendingChangesWindow::runVCS(int code)
{
    services().projectExplorer()->runSourceControlCommandOnPaths(selectedProjectItems(), code);
}

void PendingChangesWindow::selectAll()
{
    // The list is flat, so following the siblings of the first item reaches every row.
    for (Q3ListViewItem* item = m_list->firstChild(); item; item = item->nextSibling())
        m_list->setSelected(item, true);
}
