#pragma once

// ProjectItem: one row of the project explorer: a solution, project, folder
// or file element, or a generated option, path or group row. It derives its
// title, icon, colours, summary and order from the element and carries the
// row's deferred work, sizes and source-control state.

#include "ExplorerRules.h"
#include "ItemSizes.h"
#include "SourceControlItemStatus.h"

#include "gui/lists/RezovoListViewItem.h"
#include "qtx/Path.h"

#include <QDateTime>

class ProjectElement;
class PropertyValue;
class PropertyValueList;
class QDomDocument;
class QDomElement;

class ProjectItem : public RezovoListViewItem {
public:
    enum Kind {
        Solution = ExplorerRules::Solution,
        Project = ExplorerRules::Project,
        Folder = ExplorerRules::Folder,
        File = ExplorerRules::File,
        OptionRow = ExplorerRules::OptionRow,
        PathRow = ExplorerRules::PathRow,
        OptionsGroup = ExplorerRules::OptionsGroup,
        DependenciesGroup = ExplorerRules::DependenciesGroup,
        ConfigurationGroup = ExplorerRules::ConfigurationGroup,
        OutputFilesGroup = ExplorerRules::OutputFilesGroup
    };
    enum Work { UpdateOutputs = 1, UpdateProperties = 2, UpdateSourceControl = 4 };

    ProjectItem(Q3ListView* list, Q3ListViewItem* after, ProjectElement* element);
    ProjectItem(Q3ListViewItem* parent, Q3ListViewItem* after, ProjectElement* element);
    // Option row: keeps data (the option's element) and owns value.
    ProjectItem(Q3ListViewItem* parent, Q3ListViewItem* after, void* data, PropertyValue* value);
    // Group rows take the text; a path row (kind 6) takes a file path.
    ProjectItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& text, int kind);
    ~ProjectItem() override;

    void setElement(ProjectElement* element);
    // Makes a new row its element's explorer row: a drop target, and
    // draggable when the element is a project, folder or file.
    void linkElement();
    void updateTitle();
    ProjectElement* element() const { return m_element; }
    int kind() const { return m_kind; }
    QString name() const { return m_name; }
    void* optionElement() const { return m_data; }
    PropertyValue* value() const { return m_value; }

    const Path& filePath();
    QString filePathText();
    void setPath(const QString& path) { m_path = Path(path); }
    bool isFileWritable();

    int pendingWork = 0;
    // The work queue of the explorer that holds the row, if any.
    enum WorkQueue : unsigned char { NotQueued, RefreshQueue, UpdateQueue };
    WorkQueue queuedIn = NotQueued;
    bool filterMatched = false;
    SourceControlItemStatus sourceControl;

    // Source control: the state as the connection allows (Not Controllable
    // for rows that stand for no file, outside the working copy or without
    // a connection), a provider's record, and the details cleared.
    void setSourceControlState(int state);
    void applySourceControlStatus(const SourceControlFileStatus& status);
    void clearSourceControlDetails();
    // The record as the pending changes and the operation dialogs list it:
    // with the row's icon, taken when first read after a change of state.
    const SourceControlItemStatus& sourceControlRecord();
    // The row stands for one file: a solution, a file, or a project with a
    // path of its own.
    bool standsForFile();

    // Sizes.
    void setOutputFile(const QString& path);
    QString outputFile() const { return m_outputPath; }
    void computeSizes();
    void setSizes(unsigned code, unsigned data, unsigned readOnlyData);
    void rememberSizes();
    const ItemSizes& currentSizes() const { return m_current; }
    const ItemSizes& baselineSizes() const { return m_baseline; }

    // The row's options for the configuration and, with a known
    // source-control status, the status values; null for group rows.
    PropertyValueList* propertyValues(const QString& configuration);

    // Writes a "ProjectSessionItem" for this open row and its open children.
    void saveOpenState(QDomDocument& document, QDomElement& parent, const QString& prefix);

    int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const override;
    void setText(int column, const QString& text) override;
    QString text(int column) const override;
    QVariant data(int column, int role) const override;
    const QPixmap* pixmap(int column) const override;
    QString key(int column, bool ascending) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;
    // Rows of solutions, projects, folders and files take drops.
    bool acceptDrop(const QMimeData* data) const override;
    void startRename(int column) override;
    QColor columnBrush(int column) const override;
    QPixmap decorationPixmap() const override;
    // The base image with the row's status image joined before it while
    // connected with annotations shown; else the base.
    QPixmap sourceControlDecoratedPixmap(const QPixmap& base) const;
    QString badgeText(int column, int index) const override;

protected:
    void cancelRename(int column) override;
    void makeDeferredChildren() override;

private:
    void initialize();
    void updateTitle(const QString& fileName);
    bool isExcluded() const;
    // Marks the folders above as needing a new sum.
    void invalidateFolderSums();

    QString m_name;
    // Column 0, held here rather than in the tree's per-column storage: a
    // row of a large paste costs two allocations fewer.
    QString m_title;
    QString m_outputPath;
    QDateTime m_outputTime;
    ProjectElement* m_element = nullptr;
    void* m_data = nullptr;
    PropertyValue* m_value = nullptr;
    Path m_path;
    int m_kind = -1;
    ItemSizes m_baseline;
    mutable ItemSizes m_current;
    // The file and working-copy root the source-control path was made from,
    // and the explorer's path table it went into.
    Path m_sourceControlFile;
    QString m_sourceControlRoot;
    quint64 m_sourceControlTable = 0;
    bool m_sourceControlIconDue = false;
};

// The base image with the link, non-local, locked and disabled overlays,
// composed once per combination.
const QPixmap* overlaidPixmap(const QPixmap* base, bool dynamicLink, bool nonLocalLink, bool disabled, bool locked);

// The unselected background of a row: its alternating colour, else the
// list's base colour.
QColor rowBackgroundColour(const RezovoListViewItem* item);
