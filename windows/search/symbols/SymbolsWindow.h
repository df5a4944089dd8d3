#pragma once
// SymbolsWindow: the symbol browser. It lists the symbols of the active
// project's program, or of one program loaded in the debugger, flat or
// grouped by section, source file or kind, filtered by name, with optional
// columns and per-file size totals; from a symbol it goes to the definition,
// the disassembly or the memory, sets a breakpoint, adds a watch, searches
// the sources or shows its properties.
#include "windows/search/core/SymbolPlacement.h"

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/ListViewPrinter.h"

#include <QHash>
#include <QList>

class EnvironmentPropertyValue;
class ObjectFileInterface;
class PropertyClass;
class Q3ActionGroup;
class Q3ListViewItem;
class QPixmap;
class RezovoAction;
class RezovoComboBoxQt4;
class RezovoToolButton;
class SearchBox;
class SymbolInformation;
class SymbolsListView;
class SymbolsListViewItem;

class SymbolsWindow : public RezovoDockWindow, public ListViewPrinter {
    Q_OBJECT
public:
    SymbolsWindow(const QString& caption, QWidget* parent, const char* name);
    ~SymbolsWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    // Places one symbol under the current grouping and filter; the window
    // takes the record over.
    void addSymbol(SymbolInformation* symbol);
    // The top-level group row of that name, made when missing: with an icon
    // a plain row showing it, without one a folder row.
    Q3ListViewItem* findOrCreateGroup(const QString& name, const QPixmap* icon);
    // The code, data and const totals of the source-file rows.
    void computeFileTotals();

    SymbolsListView* symbolList() const { return m_symbolList; }
    RezovoComboBoxQt4* executableCombo() const { return m_executableCombo; }
    SearchBox* filterBox() const { return m_filterBox; }
    RezovoToolButton* groupButton() const { return m_groupButton; }
    RezovoToolButton* columnsButton() const { return m_columnsButton; }
    RezovoAction* groupAction(int grouping) const;
    RezovoAction* columnAction(int field) const { return m_columnActions[field]; }
    RezovoAction* allColumnsAction() const { return m_allAction; }
    RezovoAction* noColumnsAction() const { return m_noneAction; }
    RezovoAction* goToDefinitionAction() const { return m_goToDefinitionAction; }
    RezovoAction* findInProjectAction() const { return m_findInProjectAction; }
    RezovoAction* findInSolutionAction() const { return m_findInSolutionAction; }
    RezovoAction* goToDisassemblyAction() const { return m_goToDisassemblyAction; }
    RezovoAction* exportAsTextAction() const { return m_exportAsTextAction; }
    // The "Display" settings, in field order.
    EnvironmentPropertyValue* const* displaySettings() const { return m_displaySettings; }
    // Set while several column actions are switched together.
    bool columnsLocked() const { return m_columnsLocked; }
    // Grouping and columns were set up at the first show.
    bool setUpDone() const { return m_setUpDone; }
    // The list-view column of each optional field, 0 when not shown.
    const int* fieldColumn() const { return m_fieldColumn; }
    // The filter of the last fill, trimmed and lower-cased.
    QString filterText() const { return m_filterText; }
    // The grouping the setting holds (0 to 3; any other lists flat).
    int grouping() const;
    bool isUpToDate() const { return m_upToDate; }
    // The list was filled this many times; the tests count the work.
    int fillCount() const { return m_fillCount; }
    // The properties of the current row as the sheet shows them: each
    // definition's title with its text; empty without a symbol row.
    QList<QPair<QString, QString>> propertyRows() const;

    static SymbolsWindow* instance();

public slots:
    void update();
    void invalidate();
    void find();
    void exportAsText();

protected slots:
    void groupByType();
    void groupBySection();
    void groupBySourceFile();
    void groupByNone();
    void cycleGroupByType();
    void settingChanged(const QString& key);

private slots:
    void columnDisplayChanged();
    void findInSolution();
    void findInProject();
    void setUpColumns();
    void setUpGrouping();
    void popUpColumnsMenu();
    void setExpressionBreakpoint();
    void addToWatch();
    void locateMemory();
    void locateDisassembly();
    void noColumns();
    void allColumns();
    void selectionChanged(Q3ListViewItem* item);
    void goToDefinition();
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& pos, int column);
    void properties();
    void executableSelected(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum PropertyDefinition {
        NameProperty,
        ValueProperty,
        CodeAddressProperty,
        CodeRangeProperty,
        DataAddressProperty,
        DataRangeProperty,
        DataSizeProperty,
        CodeSizeProperty,
        FileNameProperty,
        TypeProperty,
        SectionProperty,
        FrameSizeProperty,
        PropertyDefinitionCount
    };

    SymbolsListViewItem* currentSymbolRow() const;
    SymbolInformation* currentSymbol() const;
    void setGrouping(int grouping);
    void findInFiles(int scope);
    void refreshAfterSetUp();
    QList<QPair<int, QString>> propertyValues(const SymbolsListViewItem& row) const;
    Q3ListViewItem* topLevelRow(const QString& text) const;
    void rememberTopLevel(Q3ListViewItem* row, const QString& text);

    SymbolsListView* m_symbolList = nullptr;
    RezovoComboBoxQt4* m_executableCombo = nullptr;
    RezovoToolButton* m_groupButton = nullptr;
    RezovoToolButton* m_columnsButton = nullptr;
    RezovoAction* m_groupBySourceFileAction = nullptr;
    RezovoAction* m_groupByTypeAction = nullptr;
    RezovoAction* m_groupBySectionAction = nullptr;
    RezovoAction* m_sortAlphabeticallyAction = nullptr;
    Q3ActionGroup* m_groupActions = nullptr;
    SearchBox* m_filterBox = nullptr;
    RezovoAction* m_columnActions[SymbolFieldCount] = {};
    RezovoAction* m_allAction = nullptr;
    RezovoAction* m_noneAction = nullptr;
    RezovoAction* m_goToDefinitionAction = nullptr;
    RezovoAction* m_goToDisassemblyAction = nullptr;
    RezovoAction* m_exportAsTextAction = nullptr;
    RezovoAction* m_findInSolutionAction = nullptr;
    RezovoAction* m_findInProjectAction = nullptr;
    bool m_columnsLocked = false;
    QString m_filterText;
    PropertyClass* m_propertyClasses[PropertyDefinitionCount] = {};
    bool m_upToDate = false;
    QList<ObjectFileInterface*> m_executables;
    EnvironmentPropertyValue* m_displaySettings[SymbolFieldCount] = {};
    int m_fieldColumn[SymbolFieldCount] = {};
    bool m_setUpDone = false;
    // The first top-level row of each column-0 text, kept while a fill adds
    // rows, so that placing a symbol never walks the whole list.
    QHash<QString, Q3ListViewItem*> m_topLevelRows;
    // The grouping of the fill under way, read once rather than per symbol.
    int m_fillGrouping = SymbolGroupBySection;
    int m_fillCount = 0;
    int m_groupingSetUps = 0;
    bool m_firstShow = false;
};

// The one symbol browser of the process; null until it is made.
extern SymbolsWindow* g_symbolsWindow;
