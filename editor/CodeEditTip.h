#pragma once

// CodeEditTip: the hover tips of a code editor; a tip request asks the editor
// for the tip at the point.

#include "qtx/widgets/ToolTip.h"

class CodeEdit;

class CodeEditTip : public QTx::ToolTip {
    Q_OBJECT
public:
    explicit CodeEditTip(CodeEdit* edit);

    // Shows the text while the mouse stays inside the rectangle.
    void tip(const QRect& rect, const QString& text);

protected:
    void maybeTip(const QPoint& pos) override;

private:
    CodeEdit* edit;
};
