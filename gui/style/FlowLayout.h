#pragma once

// FlowLayout: places its items left to right in the order they were added and
// starts a new row when the next item would cross the right edge, like words
// in a paragraph. Its height follows its width (height-for-width).

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
    Q_OBJECT
public:
    // spacing -1: no own spacing (the style's layout spacing). The margin is
    // stored but not applied when placing items.
    explicit FlowLayout(QWidget* parent, int margin = 0, int spacing = -1, const char* name = nullptr);
    FlowLayout(QLayout* parentLayout, int spacing = -1, const char* name = nullptr);
    explicit FlowLayout(int spacing = -1, const char* name = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    // Remembers one width and its answer; adding or moving items does not
    // clear it.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    QLayoutItem* itemForWidget(QWidget* widget) const;
    // Moves item to target's place: after the target when it came before it,
    // before the target when it came after it. Nothing unless both are items
    // of this layout.
    void moveItem(QLayoutItem* item, QLayoutItem* target);
    void moveWidget(QWidget* widget, QWidget* target);

    // Places the items in rect (unless testOnly) and answers the height used.
    int doLayout(const QRect& rect, bool testOnly) const;

private:
    QList<QLayoutItem*> items;
    mutable int cachedWidth = 0;
    mutable int cachedHeight = 0;
};
