#pragma once

// The rows in which registers and their bit fields are shown and edited:
// register rows that read and write through their concrete view, plain and
// enumerated field rows, group title rows, and the list view that builds
// them from register descriptions and turns finished edits into writes.

#include "gui/lists/ListViewItems.h"
#include "gui/lists/RezovoListView.h"
#include "qtx/widgets/ToolTip.h"

#include <QStringList>

// Bits of a field in a register value. The low bit is clamped to 0..31 and
// the width to what is left above it, so no shift leaves 32 bits.
quint32 extractBitField(quint64 value, int lowBit, int width, int secondLowBit, int secondWidth);
quint32 insertBitField(quint64 value, quint32 field, int lowBit, int width, int secondLowBit, int secondWidth);

// The field description every register and field row carries.
class BitFieldListViewItemBase {
public:
    enum Access { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2, ReadSensitive = 3 };

    BitFieldListViewItemBase(int lowBit, int width, int access);
    virtual ~BitFieldListViewItemBase();
    // Shows a value read from the target.
    virtual void setFieldValue(quint64 value);
    // Writes a value typed or chosen by the user.
    virtual void writeFieldValue(quint64 value);
    virtual QString name() const;

    int lowBit() const { return low; }
    int fieldWidth() const { return bits; }
    int secondLowBit() const { return low2; }
    int secondWidth() const { return bits2; }
    void setSecondPart(int lowBit, int width);
    quint64 value() const { return current; }
    bool hasValue() const { return shown; }
    int access() const { return mode; }
    QString description() const { return text; }
    void setDescription(const QString& description) { text = description; }
    bool isReadable() const { return mode != WriteOnly && mode != ReadSensitive; }

protected:
    // One reading: red when it differs from the previous one, else grey;
    // then stores it. The caller sets the text.
    void markReading(RezovoListViewItem* row, quint64 value);

    int low;
    int bits;
    int low2 = 0;
    int bits2 = 0;
    quint64 current = 0;
    bool shown = false;
    int mode;
    QString text;
};

// A register row; the concrete view supplies readValue and writeValue.
class BitFieldListViewItem : public RezovoListViewItem, public BitFieldListViewItemBase {
public:
    BitFieldListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, int identifier, int size, const QString& name,
                         int access);
    BitFieldListViewItem(Q3ListView* parent, Q3ListViewItem* after, int identifier, int size, const QString& name,
                         int access);

    virtual void writeValue(int identifier, int size, quint64 value) = 0;
    virtual bool readValue(int identifier, int size, quint64& value) = 0;
    void setFieldValue(quint64 value) override;
    virtual QString valueText() const;
    virtual quint64 parseValue(const QString& text) const;
    void writeFieldValue(quint64 value) override;
    QString name() const override { return text(0); }
    using RezovoListViewItem::text;

    void refresh(bool force);
    void propagateToFields();
    void writeField(int lowBit, int width, quint64 value, int secondLowBit, int secondWidth);
    QString accessText() const;
    void clearValueText();
    QString badgeText(int column, int index) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    static void refreshRegisters(Q3ListViewItem* parent);

    bool isRegisterKind() const { return registerKind; }
    void setRegisterKind(bool on) { registerKind = on; }
    bool isFloatingPoint() const { return floatingPoint; }
    void setFloatingPoint(bool on) { floatingPoint = on; }

private:
    void initialize(const QString& name);

    bool registerKind = false;
    bool floatingPoint = false;
};

// A plain field row under a register row.
class BitFieldListItem : public RezovoListViewItem, public BitFieldListViewItemBase {
public:
    BitFieldListItem(Q3ListViewItem* parent, Q3ListViewItem* after, int lowBit, int width, const QString& name,
                     int access);

    void setFieldValue(quint64 value) override;
    QString name() const override { return text(0); }
    virtual QString valueText() const;
    void writeFieldValue(quint64 value) override;
    const QPixmap* pixmap(int column) const override;
    using RezovoListViewItem::text;

    BitFieldListViewItem* registerRow() const;
};

// A field whose values have names, edited by choosing one from a list.
class BitFieldControllerListItem : public AdornedListViewItem, public BitFieldListViewItemBase {
    Q_OBJECT
public:
    struct Choice {
        const char* name;
        int value;
    };

    BitFieldControllerListItem(Q3ListViewItem* parent, Q3ListViewItem* after, int lowBit, int width,
                               const QString& name, int access, int choiceCount, const Choice* choices);

    void createEditors() override;
    void setFieldValue(quint64 value) override;
    void writeFieldValue(quint64 value) override;
    const QPixmap* pixmap(int column) const override;
    QString name() const override { return text(0); }
    QString badgeText(int column, int index) const override;
    using RezovoListViewItem::text;

    // Closes an open choice list without writing.
    void cancelChoice();
    QStringList choiceNames() const { return names; }
    QList<int> choiceValues() const { return values; }

    using AdornedListViewItem::setValue;

public slots:
    void setValue() override;
    void editProperty() override;

private:
    QStringList names;
    QList<int> values;
};

// A group title row at the end of the top level with a "Hide" button.
class RegisterGroupListItem : public TitleItemWithButtons {
public:
    RegisterGroupListItem(Q3ListView* view, const QString& name);
};

class BitFieldListView;

// Name, address or bit range, value and description of the row under the
// pointer.
class BitFieldListViewDynamicTip : public QTx::ToolTip {
    Q_OBJECT
public:
    explicit BitFieldListViewDynamicTip(BitFieldListView* view);
    static QString tipFor(Q3ListViewItem* row);

protected:
    void maybeTip(const QPoint& pos) override;

private:
    BitFieldListView* view;
};

// The list of register groups, registers and their fields.
class BitFieldListView : public RezovoListView {
    Q_OBJECT
public:
    // One field of a register description.
    struct FieldDescription {
        const char* name;
        const char* description;
        int lowBit;
        int width;
        int secondLowBit;
        int secondWidth;
        int choiceCount;
        const BitFieldControllerListItem::Choice* choices;
    };

    explicit BitFieldListView(QWidget* parent);
    // The list's own destruction emits no more to this view's slots.
    ~BitFieldListView() override;

    virtual BitFieldListViewItem* createRegisterItem(Q3ListViewItem* parent, int identifier, int size,
                                                     const QString& name, int access) = 0;
    virtual BitFieldControllerListItem* createEnumeratedFieldItem(Q3ListViewItem* parent, int lowBit, int width,
                                                                  const QString& name, int access, int choiceCount,
                                                                  const BitFieldControllerListItem::Choice* choices,
                                                                  int secondLowBit, int secondWidth);
    virtual BitFieldListItem* createFieldItem(Q3ListViewItem* parent, int lowBit, int width, const QString& name,
                                              int access);

    RegisterGroupListItem* groupItem(const QString& name);
    BitFieldListViewItem* addRegister(Q3ListViewItem* parent, int identifier, const QString& name,
                                      const QString& description, int access, int size, int fieldCount,
                                      const FieldDescription* fields);
    BitFieldListViewItem* addRegister(Q3ListViewItem* parent, int identifier, const QString& name, int access, int size,
                                      int fieldCount, const FieldDescription* fields)
    {
        return addRegister(parent, identifier, name, QString(), access, size, fieldCount, fields);
    }
    void refreshAll();

signals:
    void pinToggled(BitFieldListViewItem* row);

protected slots:
    virtual void onItemRenamed(Q3ListViewItem* row, int column, const QString& text);
    void itemPressed(Q3ListViewItem* row, const QPoint& point, int column);

private:
    BitFieldListViewDynamicTip* tip;
};

// The last child of parent, or null.
Q3ListViewItem* lastChildOf(Q3ListViewItem* parent);
