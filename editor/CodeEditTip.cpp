/*
 * Routes hover requests to the editor and hands rectangle-bound text to the tooltip base.
 */
#include "CodeEditTip.h"

#include "CodeEdit.h"

CodeEditTip::CodeEditTip(CodeEdit* owner) : QTx::ToolTip(owner), edit(owner) {}

void CodeEditTip::tip(const QRect& rect, const QString& text)
{
    showText(rect, text);
}

void CodeEditTip::maybeTip(const QPoint& pos)
{
    edit->maybeTip(pos);
}
