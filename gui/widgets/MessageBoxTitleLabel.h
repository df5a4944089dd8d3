#pragma once

// MessageBoxTitleLabel: the heading of dialogs and message boxes, a large
// label on a colour-style band (the label's gradient, painted left to right
// when its fill code is not 0) with an optional picture left of its text.

#include "gui/style/RezovoFrame.h"

#include <QPixmap>

class MessageBoxTitleLabel : public RezovoLabel {
    Q_OBJECT
public:
    // Indent 20; the parent's font at 1.5 times its point size, bold when
    // asked; at least 2.5 times that font's pixel size high.
    explicit MessageBoxTitleLabel(const QString& title, QWidget* parent = nullptr, bool bold = true);
    ~MessageBoxTitleLabel() override;

    // The picture drawn at x = 10, centred vertically.
    void setTitlePixmap(const QPixmap& pixmap);
    QPixmap titlePixmap() const { return picture; }
    // The picture, with the text indented by its width plus 20 pixels.
    void setPixmap(const QPixmap& pixmap);

    // The label's minimum size with the indent added to the width.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture;
};
