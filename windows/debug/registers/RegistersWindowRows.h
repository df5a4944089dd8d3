#pragma once

// The registers window's rows: a register row that reads and writes through
// the active debugger in the selected call frame, and register and field
// rows that show their value in a chosen display radix.

#include "BitFieldListView.h"

// The display radix of a row: 2, 8, 10 (signed), 11 (unsigned decimal), 16
// or 1 (a character).
class Radix {
public:
    virtual ~Radix();
    virtual void setRadix(int radix) = 0;
    int radix() const { return base; }

protected:
    int base = 16;
};

class RegistersWindowListViewItem : public BitFieldListViewItem, public Radix {
public:
    // A size of 0 takes the debugger's default register size.
    RegistersWindowListViewItem(Q3ListViewItem* parent, int identifier, int size, const QString& name, int access);

    bool readValue(int identifier, int size, quint64& value) override;
    void writeValue(int identifier, int size, quint64 value) override;
    QString valueText() const override;
    quint64 parseValue(const QString& text) const override;
    void setRadix(int radix) override;
    // CPU registers and registers named by a debugger register: no address
    // to show in memory or to watch.
    bool hasNoMemoryAddress() const { return isRegisterKind(); }
};

class RegistersWindowBitFieldListItem : public BitFieldListItem, public Radix {
public:
    RegistersWindowBitFieldListItem(Q3ListViewItem* parent, int lowBit, int width, const QString& name, int access);

    QString valueText() const override;
    void setRadix(int radix) override;
};

class RegistersWindowControllerListItem : public BitFieldControllerListItem {
    Q_OBJECT
public:
    using BitFieldControllerListItem::BitFieldControllerListItem;
};

class RegistersWindowListView : public BitFieldListView {
    Q_OBJECT
public:
    explicit RegistersWindowListView(QWidget* parent);

    BitFieldListViewItem* createRegisterItem(Q3ListViewItem* parent, int identifier, int size, const QString& name,
                                             int access) override;
    BitFieldControllerListItem* createEnumeratedFieldItem(Q3ListViewItem* parent, int lowBit, int width,
                                                          const QString& name, int access, int choiceCount,
                                                          const BitFieldControllerListItem::Choice* choices,
                                                          int secondLowBit, int secondWidth) override;
    BitFieldListItem* createFieldItem(Q3ListViewItem* parent, int lowBit, int width, const QString& name,
                                      int access) override;
    // Every register and field row takes the radix.
    void setRadix(int radix);
};

// The value formatted in the radix: size in bytes, or bitCount bits when
// bitCount is not 0; floating reads the pattern as a floating-point number.
QString radixValueText(quint64 value, int size, int bitCount, int radix, bool floating);
