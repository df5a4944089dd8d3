/*
 * Splits a raw window-flag word with masks and applies the parts to a widget.
 */
#include "Q3Global.h"

#include <QWidget>

namespace {

const unsigned kDeleteOnClose = 0x00100000;
const unsigned kShowModal = 0x00800000;
// Qt 3 compatibility bits of Qt 4 (mouse-no-mask to no-mouse-propagation).
const unsigned kQt3Bits = 0x01f80000;

} // namespace

Q3WindowFlags q3WindowFlags(unsigned word)
{
    Q3WindowFlags result;
    result.deleteOnClose = word & kDeleteOnClose;
    result.modal = word & kShowModal;
    // 0x00900001 sets deleteOnClose (0x00100000) and modal (0x00800000); clearing kQt3Bits leaves
    // flags 1.
    result.flags = Qt::WindowFlags(int(word & ~kQt3Bits));
    return result;
}

void setQ3WindowFlags(QWidget* widget, unsigned word)
{
    if (!widget)
        return;
    const Q3WindowFlags mapped = q3WindowFlags(word);
    // Qt hides a visible widget when its window flags change, so it must be shown again.
    widget->setWindowFlags(mapped.flags);
    if (mapped.deleteOnClose)
        widget->setAttribute(Qt::WA_DeleteOnClose);
    if (mapped.modal)
        widget->setWindowModality(Qt::ApplicationModal);
}
