/*
 * Gives each SVG icon one shared QIcon, built the first time its function is called and kept from
 * then on. A macro writes these functions, and two further names return the up and down icons
 * themselves, not copies. Callers receive the same pointer on each call and must not delete it.
 */
#include "Icons.h"

#include "SvgIcon.h"
#include "SvgIconDocuments.h"

#include <QIcon>

namespace {

QIcon* newSvgIcon(const char* document)
{
    QIcon* icon = new QIcon;
    // No copy is needed: the documents are static arrays that outlive any icon.
    svgIcon(icon, document, false);
    return icon;
}

} // namespace

// The document's name is pasted from the function's name plus "Svg", so backIcon reads backIconSvg
// and both must be renamed together. The static pointer inside the function is what keeps the icon
// between calls.
#define ZQ_SVG_ICON(name)                                                                                              \
    QIcon* name()                                                                                                      \
    {                                                                                                                  \
        static QIcon* cell = nullptr;                                                                                  \
        if (!cell)                                                                                                     \
            cell = newSvgIcon(name##Svg);                                                                              \
        return cell;                                                                                                   \
    }

ZQ_SVG_ICON(autoRefreshIcon)
ZQ_SVG_ICON(backIcon)
ZQ_SVG_ICON(downIcon)
ZQ_SVG_ICON(forwardIcon)
ZQ_SVG_ICON(browserHomeIcon)
ZQ_SVG_ICON(upIcon)
ZQ_SVG_ICON(debugQuickWatchIcon)
ZQ_SVG_ICON(optionsIcon)
ZQ_SVG_ICON(copyIcon)
ZQ_SVG_ICON(editCutIcon)
ZQ_SVG_ICON(browserDecreaseTextSizeIcon)
ZQ_SVG_ICON(browserIncreaseTextSizeIcon)
ZQ_SVG_ICON(pasteIcon)
ZQ_SVG_ICON(redoIcon)
ZQ_SVG_ICON(undoIcon)
ZQ_SVG_ICON(closeIcon)
ZQ_SVG_ICON(filterIcon)
ZQ_SVG_ICON(toolOptionsIcon)
ZQ_SVG_ICON(reloadIcon)
ZQ_SVG_ICON(clearSearchIcon)
ZQ_SVG_ICON(cogIcon)
ZQ_SVG_ICON(editShowSuggestionsIcon)
ZQ_SVG_ICON(fuelPumpIcon)
ZQ_SVG_ICON(editSolutionAsTextIcon)

#undef ZQ_SVG_ICON

QIcon* arrowUpIcon()
{
    return upIcon();
}

QIcon* arrowDownIcon()
{
    return downIcon();
}
