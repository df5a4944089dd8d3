/*
 * Declares one class that plays three roles: a dockable tool window, a receiver of memory dumps
 * and a participant in the session. Field text is evaluated to 32-bit numbers, a block is read,
 * and its values arrive through setRange() and setEntry(), the range first because it defines the
 * cells that the entries fill. Number base, cell width, display mode and address order are action
 * groups built from tables of OptionEntry, and m_selectingGroupValue tells a user's choice from
 * the window's own switching. The menu slots for files bind a format key and pass it to private
 * methods, while the public counterparts take a file name instead of asking for one.
 */
#pragma once

// MemoryWindow: the debugger's memory tool window. Its address and size
// fields are debugger expressions; it reads the block through the debugger
// into its MemoryWindowView, writes edited cells back, keeps its settings
// per debugged project and in the session, and saves and loads memory
// images.

#include "windows/debug/DisplayWindow.h"

#include "dwarf/MemoryDump.h"
#include "gui/core/ToolkitInterfaces.h"

#include <QIntValidator>
#include <QList>
#include <QPointer>

// Forward declarations are enough because the header keeps only pointers to these classes. Code
// that calls through view() or one of the field getters must include the class's own header.
class MemoryWindowView;
class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QMenu;
class QTimer;
class RezovoPopupMenu;
class RezovoToolButton;

// The cells-per-row field: 0 to 256, an empty text allowed.
class ColumnValidator : public QIntValidator {
public:
    // Zero is inside the range, so both "0" and an empty text count as finished input.
    explicit ColumnValidator(QObject* parent) : QIntValidator(0, 256, parent) {}
    State validate(QString& text, int& position) const override
    {
        // QIntValidator rates an empty text as Intermediate, and a QLineEdit then holds back
        // returnPressed and editingFinished. Answering Acceptable lets the user clear the field
        // and confirm that.
        return text.isEmpty() ? Acceptable : QIntValidator::validate(text, position);
    }
};

// One stored set of window settings. Address, size and columns are kept as typed text, not as
// evaluated numbers, so an expression can be evaluated again after it is restored and may then
// give another address.
struct MemoryWindowSettings {
    QString projectName;
    QString addressText;
    QString sizeText;
    QString columnsText;
    QString addressSpace;
    int radix = 16;
    int dataSize = 1;
    int autoEvaluate = 0;
    int refreshPeriod = 0;
    int viewMode = 0;
    int addressOrder = 0;
};

// DisplayWindow has to stay first in the list: moc expects the QObject-derived base there and
// allows no second QObject among the others.
class MemoryWindow : public DisplayWindow, public MemoryDump, public SessionObject {
    Q_OBJECT
public:
    MemoryWindow(const QString& caption, QWidget* parent, const char* name = nullptr);
    ~MemoryWindow() override;

    // The window whose update() last ran with a target connected.
    static MemoryWindow* currentMemoryWindow();

    QString defaultDockSite(const QString& perspective) override;

    // MemoryDump
    void setRange(quint32 start, int addressDigits, int unitBytes, quint32& count) override;
    void setEntry(quint32 address, quint32 value) override;

    // SessionObject
    void resetSession() override;
    // The window keeps its state in a DOM element handed in by the caller, and restoreSession()
    // has to understand what is written here; change the two together.
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    MemoryWindowView* view() const { return m_view; }
    QLineEdit* addressField() const { return m_addressField; }
    QLineEdit* sizeField() const { return m_sizeField; }
    QLineEdit* columnsField() const { return m_columnsField; }
    QComboBox* spaceBox() const { return m_spaceBox; }
    QString addressText() const;
    void setAddressText(const QString& text);
    QString sizeText() const;
    void setSizeText(const QString& text);
    QString columnsText() const;
    void setColumnsText(const QString& text);
    QString addressSpace() const;
    void selectAddressSpace(const QString& name);
    int radix() const;
    // Hides QWidget::width(). On a MemoryWindow this is the cell width in bytes, starting at 1;
    // for pixels use size().width() or qualify the call. QWidget::width() is not virtual, so a
    // call through a QWidget pointer still gives pixels.
    int width() const { return m_width; }
    void setWidth(int bytes);
    bool autoEvaluate() const;
    void setAutoEvaluate(bool on);
    bool accessByWidth() const;
    void setAccessByWidth(bool on);
    void setDisplayMode(int mode);
    void setAddressOrder(int order);
    int refreshPeriod() const { return m_refreshPeriod; }
    QTimer* refreshTimer() const { return m_refreshTimer; }
    // The displayed block as readMemory computes it.
    quint32 blockStart() const;
    quint32 blockLength() const;
    // Answers m_start as it stands, while blockStart() is computed for the displayed block. Do not
    // swap one for the other where the address order matters.
    quint32 evaluatedStart() const { return m_start; }
    const QList<MemoryWindowSettings>& records() const { return m_records; }

    // The file commands without their dialogs; each reports a failure
    // through the main window and answers whether it succeeded.
    bool saveTo(const QString& format, const QString& fileName, quint32 address, quint32 length);
    bool saveBlockTo(const QString& format, const QString& fileName);
    bool saveSelectionTo(const QString& format, const QString& fileName);
    bool loadFrom(const QString& format, const QString& fileName);
    // The bytes of the displayed block; empty without a debugger, and a
    // failed read throws.
    QByteArray readBlock();
    // Reads at most the bytes readable from the address and never more than
    // maxImageBytes; unreadable memory and larger blocks throw.
    QByteArray readTargetBytes(quint32 address, quint32 length);
    // 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB.
    static constexpr quint32 maxImageBytes = 64u << 20;

public slots:
    // These overloads share their name with the protected update(), so a connect by member pointer
    // has to choose one with qOverload.
    void update(uint address);
    void update(uint address, uint size);
    void update(const QString& address, const QString& size);
    // The distance is signed, in the form that the view's emitRows() announces: three rows of 16
    // bytes towards lower addresses are -48.
    void adjustAddress(int bytes);
    void delayedRefresh();
    void exportToBinary();
    // Each of these slots takes no argument and binds one format key. Block, selection and load
    // slots use the same five keys: bin, srec, hex, txt and lst.
    void saveToBinary() { saveBlock(QStringLiteral("bin")); }
    void saveToSRecord() { saveBlock(QStringLiteral("srec")); }
    void saveToIntelHex() { saveBlock(QStringLiteral("hex")); }
    void saveToTIHex() { saveBlock(QStringLiteral("txt")); }
    void saveToHex() { saveBlock(QStringLiteral("lst")); }
    void saveSelectionToBinary() { saveSelection(QStringLiteral("bin")); }
    void saveSelectionToSRecord() { saveSelection(QStringLiteral("srec")); }
    void saveSelectionToIntelHex() { saveSelection(QStringLiteral("hex")); }
    void saveSelectionToTIHex() { saveSelection(QStringLiteral("txt")); }
    void saveSelectionToHex() { saveSelection(QStringLiteral("lst")); }
    void loadFromBinary() { load(QStringLiteral("bin")); }
    void loadFromSRecord() { load(QStringLiteral("srec")); }
    void loadFromIntelHex() { load(QStringLiteral("hex")); }
    void loadFromTIHex() { load(QStringLiteral("txt")); }
    void loadFromHex() { load(QStringLiteral("lst")); }
    void selectAll();
    void copy();
    void setRadix(int code);
    void setRefreshPeriod(int ms);
    void start(ProjectElement* project, const QString& configuration) override;
    void switched(ProjectElement* project, const QString& configuration) override;
    void reset() override;

private slots:
    void sizeInBytesSelected(int bytes);
    void evaluate();
    void addressUpdated();
    void sizeUpdated();
    void sizeChanged();
    void columnsUpdated();
    void requestEvaluate();
    void viewBase2Toggled(bool on);
    void viewBase8Toggled(bool on);
    void viewBase10Toggled(bool on);
    void viewSignedBase10Toggled(bool on);
    void viewBase16Toggled(bool on);
    void viewWidth8Toggled(bool on);
    void viewWidth16Toggled(bool on);
    void viewWidth32Toggled(bool on);
    void viewDataAndTextToggled(bool on);
    void viewDataOnlyToggled(bool on);
    void viewTextOnlyToggled(bool on);
    void viewFromAddressAscendingToggled(bool on);
    void viewFromAddressDescendingToggled(bool on);
    void viewToAddressAscendingToggled(bool on);
    void viewToAddressDescendingToggled(bool on);
    void accessByDisplaySizeToggled(bool on);
    void displayBaseMenu();
    void displayWidthMenu();
    void displayDataTextMenu();
    void displayAddressOrderMenu();
    void addressSpaceChanged(int index);
    // The value travels both ways. MemoryWindowView::enterValue() passes the typed value by
    // reference and afterwards stores what it finds there, so putting the old cell value back
    // drops the edit. This works with a direct connection only, since a queued one cannot return
    // anything.
    void entryChanged(uint address, uint& value);

protected:
    // Overrides a virtual of a base class, not QWidget::update(), which is not virtual. Inside
    // this class an unqualified update() lands here, so a plain repaint request must be written
    // QWidget::update().
    void update() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // One choice of an action group, described as data. The two texts are bare pointers that the
    // entry does not own, so they must outlive it, as string literals do. The icon is a function,
    // which means it is fetched when called and not when the table is built.
    struct OptionEntry {
        const char* text;
        const char* menuText;
        QIcon* (*icon)();
        int value;
        void (MemoryWindow::*toggled)(bool);
    };
    void buildActions();
    // The display pointer has the signature of the displayBaseMenu() family of slots, as
    // OptionEntry::toggled has that of the viewBase2Toggled() family.
    QActionGroup* makeGroup(const QList<OptionEntry>& entries, RezovoToolButton* button,
                            void (MemoryWindow::*display)());
    void selectGroupValue(QActionGroup* group, RezovoToolButton* button, int value);
    void selectBaseAction(int code);
    void selectWidthAction(int bytes);
    void selectDisplayModeAction(int mode);
    void selectAddressOrderAction(int order);
    // On for a user's choice, off while the window switches an action on.
    bool chosen(bool on) const { return on && !m_selectingGroupValue; }
    void baseToggled(bool on, int code);
    void displayModeToggled(bool on, int mode);
    void addressOrderToggled(bool on, int order);
    void applyAddressOrder(int order);
    void popUpMenu(RezovoToolButton* button);
    quint32 evaluateExpression(const QString& text);
    bool validateRange(quint32 address, quint32 size);
    void readMemory();
    void storeSettings();
    void applySettings();
    void saveBlock(const QString& format);
    void saveSelection(const QString& format);
    void load(const QString& format);
    QString chooseSaveName(const QString& format);
    void showError(const QString& text);

    QLineEdit* m_addressField = nullptr;
    QLineEdit* m_sizeField = nullptr;
    QLineEdit* m_columnsField = nullptr;
    QComboBox* m_spaceBox = nullptr;
    QWidget* m_spaceContainer = nullptr;
    MemoryWindowView* m_view = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QActionGroup* m_baseGroup = nullptr;
    QActionGroup* m_widthGroup = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QActionGroup* m_orderGroup = nullptr;
    RezovoToolButton* m_baseButton = nullptr;
    RezovoToolButton* m_widthButton = nullptr;
    RezovoToolButton* m_modeButton = nullptr;
    RezovoToolButton* m_orderButton = nullptr;
    RezovoToolButton* m_refreshButton = nullptr;
    QAction* m_autoEvaluate = nullptr;
    QAction* m_accessByWidth = nullptr;
    RezovoPopupMenu* m_refreshMenu = nullptr;
    QList<QAction*> m_targetActions;
    QList<QAction*> m_selectionActions;
    int m_width = 1;
    // In milliseconds, the unit that setRefreshPeriod() takes.
    int m_refreshPeriod = 0;
    quint32 m_start = 0;
    quint32 m_size = 0;
    bool m_evaluatePending = false;
    // While this is set, chosen() answers false even for an action that was switched on. Whoever
    // sets it must clear it again, or later clicks would be taken for the window's own switching.
    bool m_selectingGroupValue = false;
    bool m_confirmSizePending = false;
    QList<MemoryWindowSettings> m_records;
    // Index into m_records; -1 is no valid index and stands for no current record.
    int m_currentRecord = -1;
};
