#pragma once

// Qt 3 combo box over QComboBox: the integer-index interface (insertItem with
// an index, currentItem, text(i)) and activated/highlighted with the index or
// the text.

#include <QComboBox>

class QAbstractItemView;

class Q3ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit Q3ComboBox(QWidget* parent = nullptr, const char* name = nullptr);
    explicit Q3ComboBox(bool readWrite, QWidget* parent = nullptr, const char* name = nullptr);
    ~Q3ComboBox() override;

    // index -1 (or past the end) appends.
    void insertItem(const QString& text, int index = -1);
    void insertItem(const QPixmap& pixmap, int index = -1);
    void insertItem(const QPixmap& pixmap, const QString& text, int index = -1);
    void insertStringList(const QStringList& list, int index = -1);
    void changeItem(const QString& text, int index);
    QString text(int index) const { return itemText(index); }
    int currentItem() const { return currentIndex(); }
    virtual void setCurrentItem(int index);
    QAbstractItemView* listBox() const { return view(); }

signals:
    void activated(const QString& text);
    void highlighted(const QString& text);
};
