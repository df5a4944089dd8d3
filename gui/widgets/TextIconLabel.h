#pragma once

// TextIconLabel: a label that draws up to 20 slots in one row, each with an
// icon, a text and a bold flag: tip lines inside popup menus, completion and
// navigation popups.

#include "gui/style/RezovoFrame.h"

#include <QPixmap>

class TextIconLabel : public RezovoLabel {
    Q_OBJECT
public:
    static constexpr int kSlots = 20;

    explicit TextIconLabel(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~TextIconLabel() override;

    using QLabel::pixmap;
    using QLabel::setPixmap;
    using QLabel::setText;
    using QLabel::text;
    // Indexes outside 0 to 19 are ignored (a null pixmap, an empty text).
    virtual void setPixmap(int index, const QPixmap& pixmap);
    virtual void setText(int index, const QString& text);
    virtual void setBold(int index, bool bold);
    QPixmap pixmap(int index) const;
    QString text(int index) const;
    bool isBold(int index) const;

    // Pixels added after each slot's icon position.
    void setSpacing(int spacing);
    // 1: each icon before its text; 2: icons at the right edge.
    void setIconPlacement(int placement);
    void setLeftMargin(int margin);
    void setVerticalMargin(int margin);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Slot {
        QString text;
        QPixmap pixmap;
        bool bold = false;
    };
    static bool validIndex(int index) { return index >= 0 && index < kSlots; }

    Slot slotsTable[kSlots];
    int spacing = 0;
    int placement = 1;
    int leftMargin = 2;
    int verticalMargin = 0;
    QFont boldFont;
};
