#pragma once

// RegistersWindow: the debugger's registers tool window. It shows the CPU
// and memory-mapped registers the user chose, by group sliders in the Groups
// popup, by register menus or by searching names, with their bit fields; it
// changes a row's display format, reads, locates and watches registers,
// shows their properties, exports the rows as text and remembers its view
// per project in the session.

#include "RegisterGroupRules.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/lists/ListViewPrinter.h"
#include "windows/debug/DisplayWindow.h"

#include <QMap>
#include <QPointer>

#include <memory>
#include <vector>

class CheckSlider;
class Q3ActionGroup;
class Q3ListViewItem;
class Q3WidgetStack;
class QScrollArea;
class QHBoxLayout;
class RegisterGroupListItem;
class RegistersWindowListView;
class RezovoAction;
class RezovoListView;
class RezovoToolButton;
class SearchBox;
struct RegisterDescription;

// The watch expression of a register of that size in bytes at the address:
// the address dereferenced through the unsigned type of the size. Empty
// when no type of that size exists.
QString registerWatchExpression(quint32 address, quint32 size, int defaultSize);

class RegistersWindow : public DisplayWindow, public ListViewPrinter, public SessionObject {
    Q_OBJECT
public:
    RegistersWindow(const QString& caption, QWidget* parent, const char* name);
    ~RegistersWindow() override;

    // "CPU" or a name beginning with "CPU ".
    static bool isCPUGroupName(const QString& name);

    QString defaultDockSite(const QString& perspective) override;

    // The register tree.
    Q3ListViewItem* findItem(const QString& path) const;
    bool isRegisterShown(const QString& group, const QString& name) const;
    RegisterGroupListItem* findOrCreateGroupItem(const QString& group);
    void addRegisterItem(Q3ListViewItem* groupRow, const RegisterDescription& description);
    RegisterGroupListItem* addGroupRegisters(const QString& group, const std::vector<RegisterDescription>* registers);
    void loadGroup(const QString& group);
    void removeGroup(const QString& group);
    void showRegister(const QString& group, const QString& name);
    void hideRegister(const QString& group, const QString& name);
    void setRegisterShown(const QString& group, const QString& name, bool shown);
    void setGroupState(const QString& group, int state);

    // The groups popup.
    void buildGroupsPopup();
    void sizeGroupsPopup();
    CheckSlider* groupSlider(const QString& group) const { return groupSliders.value(group); }
    QStringList sliderGroups() const { return groupSliders.keys(); }
    QWidget* groupsPanel() const;
    RezovoPopupMenu* groupsPopupMenu() const { return groupsMenu; }
    RezovoToolButton* groupsToolButton() const { return groupsButton; }

    // The search.
    bool isSearchActive() const;
    void fillSearchResults();
    void applySearchFilter(const QString& pattern);
    void updateSearchPins();

    // The view records.
    void collectViewState(Q3ListViewItem* row, const QString& prefix);
    void applyRadixToPaths(const QStringList& paths, int radix);
    const std::vector<std::unique_ptr<RegistersViewState>>& viewStates() const { return states; }
    RegistersViewState* currentViewState() const { return current; }
    bool isFreshViewState() const { return fresh; }

    void resetSession() override;
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    RegistersWindowListView* registerListView() const { return registerList; }
    RezovoListView* searchResultsView() const { return searchResults; }
    SearchBox* registerSearchBox() const { return searchBox; }
    Q3WidgetStack* viewStackWidget() const { return viewStack; }
    RezovoPopupMenu* rowContextMenu() const { return contextMenu; }
    RezovoPopupMenu* lastRegisterMenu() const { return registerMenu; }
    // By the action's text ("Binary", "Force Read", "Export as Text" ...).
    RezovoAction* action(const QString& text) const;

public slots:
    void start(ProjectElement* project, const QString& configuration) override;
    void switched(ProjectElement* project, const QString& configuration) override;
    void reset() override;

    void selectionChanged(Q3ListViewItem* row);
    void contextMenuRequested(Q3ListViewItem* row, const QPoint& point, int column);
    void showAsBinary(bool on);
    void showAsOctal(bool on);
    void showAsDecimal(bool on);
    void showAsUnsigned(bool on);
    void showAsHexadecimal(bool on);
    void showAsAscii(bool on);
    void forceRead();
    void refresh();
    void locateMemory();
    void addToWatch();
    void properties();
    void exportAsText();
    void copyToClipboard();
    void popUpRegisterGroupsMenu();

    void sliderClicked();
    void hideGroup();
    void showGroup();
    void showCPURegistersGroup();
    void hideCPURegistersGroup();
    void registerPopupMenuAboutToShow();
    void registerToggled(int id);

    void filterTextChanged(const QString& text);
    void selectListViewItemPressed(Q3ListViewItem* row);

public:
    // Reads every readable register row while a target is connected.
    void updateDisplay();
    void update() override { updateDisplay(); }

private:
    void setGroupControlsEnabled(bool on);
    void setRadixOfSelection(bool on, int radix);
    void clearTree();
    void recordTree();
    void giveRegisterMenu(RegisterGroupListItem* row);
    void addSlider(const QString& group, QLayout* column, std::vector<CheckSlider*>& made);
    void applyViewState();

    RegistersWindowListView* registerList = nullptr;
    RezovoListView* searchResults = nullptr;
    Q3WidgetStack* viewStack = nullptr;
    SearchBox* searchBox = nullptr;
    RezovoToolButton* groupsButton = nullptr;
    RezovoPopupMenu* groupsMenu = nullptr;
    RezovoPopupMenu* contextMenu = nullptr;
    QPointer<QScrollArea> groupsScroll;
    QHBoxLayout* groupsRow = nullptr;
    Q3ActionGroup* formatGroup = nullptr;
    RezovoAction* showCPUAction = nullptr;
    RezovoAction* hideCPUAction = nullptr;
    RezovoAction* binaryAction = nullptr;
    RezovoAction* octalAction = nullptr;
    RezovoAction* unsignedAction = nullptr;
    RezovoAction* hexadecimalAction = nullptr;
    RezovoAction* decimalAction = nullptr;
    RezovoAction* characterAction = nullptr;
    RezovoAction* forceReadAction = nullptr;
    RezovoAction* refreshAction = nullptr;
    RezovoAction* locateMemoryAction = nullptr;
    RezovoAction* addToWatchAction = nullptr;
    RezovoAction* propertiesAction = nullptr;
    RezovoAction* exportAction = nullptr;
    RezovoAction* copyAction = nullptr;
    QMap<QString, CheckSlider*> groupSliders;
    QPointer<RezovoPopupMenu> registerMenu;
    std::vector<std::unique_ptr<RegistersViewState>> states;
    RegistersViewState* current = nullptr;
    bool fresh = false;
};
