/*
 * Declares a list box and the items it holds. An item enters the list through its own constructor
 * or an insertItem() call, and its virtual height(), width() and paint() then decide how its row
 * looks. Subclasses supply paint() at least. The list box answers by row number or by item
 * pointer, and its signals come in the same two forms, some also with the text.
 */
#pragma once

// Qt 3 list box over QListWidget: items paint themselves (paint, height,
// width, rtti) through one delegate, and the Qt 3 signals keep their
// signatures (highlighted(int) on a new current item, selected(int) on a
// double click or Return).

#include <QListWidget>
#include <QPixmap>

class Q3ListBox;

// Belongs to the list box once inserted and takes itself out of it when deleted, so deleting an
// item directly is allowed.
class Q3ListBoxItem : public QListWidgetItem {
public:
    // The QListWidgetItem type of every item of this layer.
    enum { ItemType = QListWidgetItem::UserType + 0x3301 };

    explicit Q3ListBoxItem(Q3ListBox* listbox = nullptr);
    // Inserts behind the given item, or first when that is null.
    Q3ListBoxItem(Q3ListBox* listbox, Q3ListBoxItem* after);
    ~Q3ListBoxItem() override;

    // Read for painting, for searching and for the text signals, so an override changes all three.
    virtual QString text() const;
    // Null unless a subclass has an image; the pointer stays owned by the item.
    virtual const QPixmap* pixmap() const;
    // The base sizes are 0, so a subclass without its own height() gets a row with no height.
    virtual int height(const Q3ListBox* lb) const;
    virtual int width(const Q3ListBox* lb) const;
    // Tells item classes apart without a cast: 0 here, 1 for text items, 2 for pixmap items.
    virtual int rtti() const;
    virtual void setSelectable(bool enable);
    bool isSelectable() const;
    bool isCurrent() const;
    Q3ListBox* listBox() const;
    Q3ListBoxItem* prev() const;
    Q3ListBoxItem* next() const;

    QVariant data(int role) const override;

protected:
    // The painter is at the item's top left, its pen the text colour.
    virtual void paint(QPainter* p) = 0;
    // Protected, so outside code changes a row through Q3ListBox::changeItem().
    virtual void setText(const QString& text);

private:
    // The delegate calls the protected paint().
    friend class Q3ListBoxDelegate;
};

class Q3ListBoxText : public Q3ListBoxItem {
public:
    explicit Q3ListBoxText(Q3ListBox* listbox, const QString& text = QString());
    explicit Q3ListBoxText(const QString& text = QString());
    Q3ListBoxText(Q3ListBox* listbox, const QString& text, Q3ListBoxItem* after);

    int height(const Q3ListBox* lb) const override;
    int width(const Q3ListBox* lb) const override;
    int rtti() const override;

protected:
    void paint(QPainter* p) override;
};

class Q3ListBoxPixmap : public Q3ListBoxItem {
public:
    Q3ListBoxPixmap(Q3ListBox* listbox, const QPixmap& pixmap, const QString& text = QString());
    Q3ListBoxPixmap(Q3ListBox* listbox, const QPixmap& pixmap, const QString& text, Q3ListBoxItem* after);

    const QPixmap* pixmap() const override { return &pm; }
    int height(const Q3ListBox* lb) const override;
    int width(const Q3ListBox* lb) const override;
    int rtti() const override;

protected:
    void paint(QPainter* p) override;

private:
    // The item's own pixmap; pixmap() gives out its address, which lives as long as the item.
    QPixmap pm;
};

class Q3ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit Q3ListBox(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~Q3ListBox() override;

    // index -1 appends.
    void insertItem(const Q3ListBoxItem* item, int index = -1);
    void insertItem(const Q3ListBoxItem* item, const Q3ListBoxItem* after);
    void insertItem(const QString& text, int index = -1);
    void insertItem(const QPixmap& pixmap, const QString& text, int index = -1);
    void insertStringList(const QStringList& list, int index = -1);
    void removeItem(int index);
    // Replaces the item, whatever its class, by a plain text item; an index outside the list does
    // nothing.
    void changeItem(const QString& text, int index);
    QString text(int index) const;
    const QPixmap* pixmap(int index) const;

    int currentItem() const;
    QString currentText() const { return text(currentItem()); }
    virtual void setCurrentItem(int index);
    virtual void setCurrentItem(Q3ListBoxItem* item);
    Q3ListBoxItem* item(int index) const;
    // Gives -1 for null.
    int index(const Q3ListBoxItem* item) const;
    Q3ListBoxItem* firstItem() const { return item(0); }
    // The one selected item, or null if there is none or more than one.
    Q3ListBoxItem* selectedItem() const;
    virtual void setSelected(int index, bool select);
    virtual void setSelected(Q3ListBoxItem* item, bool select);
    bool isSelected(int index) const;
    bool isSelected(const Q3ListBoxItem* item) const;
    int itemHeight(int index = 0) const;
    int topItem() const;
    virtual void setTopItem(int index);
    void ensureCurrentVisible();
    // Takes viewport coordinates, as the mouse handlers get them; null over empty space.
    Q3ListBoxItem* itemAt(const QPoint& viewportPos) const;
    QRect itemRect(Q3ListBoxItem* item) const;
    // Gives the first match. The default flags compare the start of the text.
    Q3ListBoxItem* findItem(const QString& text, Qt::MatchFlags flags = Qt::MatchStartsWith) const;
    void triggerUpdate(bool doLayout);

public slots:
    virtual void clear();

signals:
    void highlighted(int index);
    void highlighted(Q3ListBoxItem* item);
    void highlighted(const QString& text);
    void selected(int index);
    void selected(Q3ListBoxItem* item);
    void selected(const QString& text);
    void selectionChanged();
    void selectionChanged(Q3ListBoxItem* item);
    // May carry null, unlike the highlighted signals.
    void currentChanged(Q3ListBoxItem* item);
    void clicked(Q3ListBoxItem* item);
    void clicked(Q3ListBoxItem* item, const QPoint& pos);
    void pressed(Q3ListBoxItem* item);
    void pressed(Q3ListBoxItem* item, const QPoint& pos);
    void doubleClicked(Q3ListBoxItem* item);
    void returnPressed(Q3ListBoxItem* item);
    void rightButtonClicked(Q3ListBoxItem* item, const QPoint& pos);
    void rightButtonPressed(Q3ListBoxItem* item, const QPoint& pos);
    void contextMenuRequested(Q3ListBoxItem* item, const QPoint& pos);
    // Sent once when the pointer enters an item, not for each move inside it.
    void onItem(Q3ListBoxItem* item);
    void onViewport();

protected:
    using QListWidget::currentChanged;
    using QListWidget::selectionChanged;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class Q3ListBoxDelegate;
    // Casts to this layer's item class after checking the type; null for anything else.
    Q3ListBoxItem* itemOf(QListWidgetItem* item) const;

    // The item under the last press, until the release; not owned.
    Q3ListBoxItem* pressedItem = nullptr;
    Q3ListBoxItem* hoveredItem = nullptr;
    // Becomes true with the first mouse move, which makes a null hoveredItem mean empty space
    // instead of unknown.
    bool hovering = false;
    // Set by the destructor to silence the signals that emptying the list would send.
    bool destroying = false;
};

// Lets an item pointer travel in a QVariant and in queued signals.
Q_DECLARE_METATYPE(Q3ListBoxItem*)
