#pragma once

// VariableView: the tree in which the debugger windows show variables and
// expressions with their values. It is the value-tree builder the debugger
// reports to: rows are matched by expression across refreshes (so open
// branches stay open), changed values turn red with every row above them,
// rows not reported again go. VariableViewItem is its row.

#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "gui/commands/RezovoAction.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "qtx/Path.h"
#include "qtx/widgets/ToolTip.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class DebuggerCallFrame;
class EnvironmentPropertyValue;
class Q3Action;
class Q3ActionGroup;
class RezovoAction;
class RezovoPopupMenu;
class VariableView;
class XMLElement;

class VariableViewItem : public QObject, public RezovoListViewItem {
    Q_OBJECT
public:
    enum State { Current = 0, Changed = 1, Stale = 2, New = 3 };

    // A top-level row after `after`.
    VariableViewItem(VariableView* owner, Q3ListViewItem* after);
    // A child row after `after`.
    VariableViewItem(VariableViewItem* parent, Q3ListViewItem* after);
    // A top-level row with texts (an error row or a watch not yet
    // evaluated): state new.
    VariableViewItem(VariableView* owner, Q3ListViewItem* after, const Path& file, int line, const QString& name,
                     const QString& expression, const QString& valueText, int radix);
    ~VariableViewItem() override;

    void reset();
    // Empties the value, address, size and type columns.
    void clearColumns();
    void markUnused();
    void markChanged();
    void refreshValueText();
    void setSize(quint32 size);
    void setRadix(int radix);
    // An empty name drops the list description; false, nothing changed,
    // when the "Next" text would be longer than the view allows.
    bool setListNextField(const QString& name);

    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    virtual void enforceSortOrder() {}

    VariableView* variableView() const;

    int state = Current;
    ExpressionValue value;
    ExpressionValue previousValue;
    int radix = -1;
    Path file;
    int line = 0;
    QString expression;
    int flags = 0;
    VariableViewItem* parentItem = nullptr;
    QString type;
    quint32 size = 0;
    quint32 sequence = 0;
    bool modeChosen = false;
    bool displayChosen = false;
    bool isPointer = false;
    bool isArray = false;
    int displayMode = 0;
    int elementCount = 0;
    std::unique_ptr<XMLElement> listDescription;
    QString listNextField;
    int age = 0;
};

// The value tip of a view's rows.
class VariableViewDynamicTip : public QTx::ToolTip {
    Q_OBJECT
public:
    explicit VariableViewDynamicTip(QWidget* viewport);
    // The tip's HTML for the row at the point (viewport coordinates); empty
    // for none.
    QString tipText(const QPoint& point, QRect* rect = nullptr) const;

protected:
    void maybeTip(const QPoint& point) override;
};

class VariableView : public RezovoListView, public VariableListBuilder {
    Q_OBJECT
public:
    enum Flag { WatchMode = 0x1 };
    // The longest text of a list description's "Next" attribute.
    static constexpr int MaxListNextText = 1023;

    explicit VariableView(QWidget* parent, int flags = 0);
    ~VariableView() override;

    using RezovoListView::selectionChanged;

    void setWindowKind(int index);
    bool watchMode() const { return m_watchMode; }

    // Re-evaluates the view's contents for a call frame (null: nothing to
    // evaluate).
    virtual void refresh(DebuggerCallFrame* frame) = 0;

    // Has the debugger report the expression's tree into the view; throws
    // ParserException (empty message without a debugger).
    void evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression);
    void addExpression(const EvaluationContext& context, const QString& name, const QString& expression)
    {
        evaluateExpression(context, name, expression);
    }
    void reevaluateItem(VariableViewItem* row, int mode, int count, const QString& nextField);
    void addPlaceholderRow();
    void updateDataActions(VariableViewItem* row);
    void addToolbarActions(QWidget* widget);
    static void deleteUnusedVariableItems(Q3ListView* view, Q3ListViewItem* first);
    // Marks every top-level row stale.
    void markAllUnused();

    VariableViewItem* currentRow() const { return m_currentRow; }
    void setCurrentRow(VariableViewItem* row) { m_currentRow = row; }
    void setReusableRow(VariableViewItem* row) { reusableRow = row; }
    quint32 nextSequence() { return rowCounter++; }
    int defaultRadix() const { return m_defaultRadix; }
    void setDefaultRadix(int radix) { m_defaultRadix = radix; }
    int columnUnit() const { return m_columnUnit; }
    RezovoPopupMenu* popupMenu() const { return m_menu; }
    Q3Action* formatAction(int radix) const;
    Q3Action* stringAction() const { return m_stringAction; }
    Q3Action* arrayAction() const { return m_arrayAction; }
    Q3Action* valueAction() const { return m_valueAction; }
    Q3Action* listAction() const { return m_listAction; }
    VariableViewDynamicTip* valueTip() const { return m_tip; }

    // The main window's current frame; null when there is no stopped
    // target.
    static DebuggerCallFrame* currentFrame();

    // Tests answer the element-count and next-field prompts through a hook:
    // given the title, the label and the initial text, it sets the answer and
    // returns false for cancel. Empty by default: the prompts are shown.
    using PromptHook = std::function<bool(const QString& title, const QString& label, QString& answer)>;
    static void setPromptHook(PromptHook hook);

    // The builder.
    void setContext(const EvaluationContext& context) override;
    int charArrayDisplayMode(const QString& expression, const QString& typeText, quint32 pointer, int& count) override;
    int limitArrayElements(const QString& expression, const QString& typeText, int& count) override;
    void addValue(const QString& name, const QString& expression, const ExpressionValue& value, const QString& typeText,
                  const QString& location) override;
    Handle beginStructure(const QString& name, const QString& expression, const ExpressionValue& value,
                          const QString& typeText, const QString& location, quint32 size) override;
    void endStructure(Handle handle) override;
    Handle beginArray(const QString& name, const QString& expression, const ExpressionValue& value,
                      const QString& typeText, const QString& location, quint32 size) override;
    void endArray(Handle handle) override;
    XMLElement* findValue(const QString& expression) override;
    bool displayOption(const QString& expression) override;
    void clear() override;

public slots:
    void deleteWatch();
    void deleteAllWatches();
    void del();
    void dataIncrement();
    void dataDecrement();
    void dataSetToZero();
    void dataSetToOne();
    void dataInvert();
    void dataNegate();

protected slots:
    virtual void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void changeSortColumn(int section);
    void displayModeChanged(EnvironmentPropertyValue* value);
    void showMemberFunctionsChanged(EnvironmentPropertyValue* value);
    void selectionChanged(Q3ListViewItem* item);
    void itemExpanded(Q3ListViewItem* item);
    void showAsBinary(bool on);
    void showAsOctal(bool on);
    void showAsDecimal(bool on);
    void showAsUnsigned(bool on);
    void showAsHexadecimal(bool on);
    void showAsAscii(bool on);
    void showAsString();
    void showAsArray();
    void showAsValue();
    void showAsList();
    void properties();
    void locateMemory();
    void clickedItem(Q3ListViewItem* item, const QPoint& point, int column);
    void renamedItem(Q3ListViewItem* item, int column, const QString& text);
    void updateColumnWidths(int address, int size, int type);
    void updateColumnWidths();
    void initialiseColumnWidths();
    void updateColumn(int column, int units, EnvironmentPropertyValue* setting);
    void updateAddressColumn();
    void updateSizeColumn();
    void updateTypeColumn();
    void viewportResizeEvent(QResizeEvent* event) override;

    // The texts of the properties dialog's rows, in its order.
    static QStringList propertyTexts(const VariableViewItem* row);

protected:
    // The element-count and next-field prompts; false when cancelled.
    static bool askElementCount(int initial, int& count);
    static bool askNextField(QString& name);
    VariableViewItem* selectedVariableItem() const;
    VariableViewItem* findItem(const QString& expression) const;
    // The refreshes' common steps around the reports.
    void beginRefresh();
    void endRefresh();
    // Writes a value through the debugger and refreshes; a debugger error
    // is shown and the row keeps its value.
    void dataOperation(const QString& operatorText, bool repeat);
    void showError(const QString& message);

private:
    VariableViewItem* addOrUpdateItem(const QString& name, const QString& expression, const ExpressionValue& value,
                                      const QString& type, const QString& location, quint32 size, int flags);
    void createActions();
    bool settingOn(EnvironmentPropertyValue* setting) const;

    VariableViewItem* m_currentRow = nullptr;
    // Where findItem looks first; the parent is only compared, never read.
    mutable const VariableViewItem* m_hintParent = nullptr;
    mutable int m_hintIndex = 0;
    // The rows of each parent by expression, kept while no row is inserted,
    // removed or moved anywhere in the view (m_generation counts those), so
    // that a new row costs no walk over all its siblings.
    void indexRow(VariableViewItem* row, bool wasIndexed);
    bool rowsIndexed() const;
    static constexpr int MinIndexedRows = 32;
    quint64 m_generation = 0;
    mutable quint64 m_indexGeneration = ~quint64(0);
    mutable QHash<const VariableViewItem*, QHash<QString, VariableViewItem*>> m_indexes;
    EvaluationContext m_context;
    bool pointerPending = false;
    bool arrayPending = false;
    int pendingCount = 0;
    bool charAsString = false;
    VariableViewItem* reusableRow = nullptr;
    bool m_watchMode;
    int m_defaultRadix = -1;
    int m_columnUnit = 1;
    quint32 rowCounter = 0;
    EnvironmentPropertyValue* m_showAddress = nullptr;
    EnvironmentPropertyValue* m_showSize = nullptr;
    EnvironmentPropertyValue* m_showType = nullptr;
    EnvironmentPropertyValue* m_showMemberFunctions = nullptr;

    Q3ActionGroup* m_formatGroup = nullptr;
    Q3ActionGroup* m_pointerGroup = nullptr;
    RezovoAction* m_binaryAction = nullptr;
    RezovoAction* m_octalAction = nullptr;
    RezovoAction* m_decimalAction = nullptr;
    RezovoAction* m_unsignedAction = nullptr;
    RezovoAction* m_hexadecimalAction = nullptr;
    RezovoAction* m_characterAction = nullptr;
    RezovoAction* m_stringAction = nullptr;
    RezovoAction* m_arrayAction = nullptr;
    RezovoAction* m_valueAction = nullptr;
    RezovoAction* m_listAction = nullptr;
    RezovoAction* m_deleteAllAction = nullptr;
    RezovoPopupMenu* m_menu = nullptr;
    VariableViewDynamicTip* m_tip = nullptr;
    // Set while the slots change the format actions, so that their toggles
    // do not act.
    bool m_updatingActions = false;
};
