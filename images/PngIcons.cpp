/*
 * Defines the PNG icon accessors, one function for each row of the two tables at the end. A call
 * first runs the pixmap accessor named in its row, which loads the picture or returns the one
 * already loaded, and then looks at the function's own static cell. An empty cell is filled
 * through newPngIcon(); from then on the same pointer is returned. The dark-background flag is the
 * outside state that matters here: the accessors of the second table read it on every call, but it
 * must be set before an icon's first call to decide how that icon looks.
 */
#include "Icons.h"

#include "ImageCache.h"

#include <QIcon>
#include <QPixmap>

namespace {

// An icon of the picture for mode Normal and state Off only; the toolkit
// derives the other looks from it. A null picture leaves the icon empty.
QIcon* newPngIcon(const QPixmap& picture)
{
    // Allocated on the heap because the pointer outlives the call in the accessor's static cell.
    // The reference passed in is valid even for a picture that did not decode: cachedPixmap() then
    // returns a pointer to an empty QPixmap, not a null pointer, so the accessors can dereference
    // it without a test.
    QIcon* icon = new QIcon;
    // QPixmap shares its data implicitly, so the icon holds a reference to the pixels and not a
    // second copy of them. With this single entry, a request for a checked or disabled look starts
    // from the same picture. QIcon does not enlarge a pixmap either: a 16 px picture asked for at
    // 32 px comes back at 16 px, so larger icons need a larger picture added here.
    icon->addPixmap(picture, QIcon::Normal, QIcon::Off);
    // The caller stores the pointer and nothing here frees it. Code that receives it from an
    // accessor must not delete it, since every later call returns the same address.
    return icon;
}

} // namespace

// The picture is loaded first, so that a later call after the flag changed
// still loads the picture it would choose now.
#define ZQ_PNG_ICON(name, picture16)                                                                                   \
    QIcon* name()                                                                                                      \
    {                                                                                                                  \
        static QIcon* cell = nullptr;                                                                                  \
        QPixmap* picture = picture16();                                                                                \
        if (!cell)                                                                                                     \
            cell = newPngIcon(*picture);                                                                               \
        return cell;                                                                                                   \
    }

// One of the two pixmap accessors runs per call, chosen by the flag at that moment. Take
// deleteIcon() with neither picture loaded yet: a first call with the flag off loads deleteIcon16
// and builds the icon from it. After the flag goes on, the second call loads deleteIconPale16,
// finds the cell filled and returns the first icon unchanged. A third call loads nothing. Moving
// the pixmap line inside the test would skip that second load and so change what pixmapLoadCount()
// reports. To follow a change of the flag, the icon itself would have to be rebuilt.
#define ZQ_TWO_VARIANT_PNG_ICON(name, picture16, palePicture16)                                                        \
    QIcon* name()                                                                                                      \
    {                                                                                                                  \
        static QIcon* cell = nullptr;                                                                                  \
        QPixmap* picture = useDarkThemeIcons() ? palePicture16() : picture16();                                        \
        if (!cell)                                                                                                     \
            cell = newPngIcon(*picture);                                                                               \
        return cell;                                                                                                   \
    }

// Each row expands to a complete function, so it takes no semicolon, and the order of rows has no
// effect. The right-hand name is usually the left one with 16 added, but not always: refreshIcon
// uses threadsRefreshIcon, openIcon uses threadsEditScriptIcon and editFindIcon uses findLinkIcon,
// so it cannot be derived by rule. In the second table the normal picture comes before the pale
// one; both accessors have the same type, so the compiler accepts them swapped. A new row also
// needs its declaration in Icons.h before other files can call it.
ZQ_PNG_ICON(refreshIcon, threadsRefreshIcon)
ZQ_PNG_ICON(breakpointsIcon, breakpointsIcon16)
ZQ_PNG_ICON(raiseInterruptIcon, raiseInterruptIcon16)
ZQ_PNG_ICON(disableInterruptsIcon, disableInterruptsIcon16)
ZQ_PNG_ICON(enableInterruptsIcon, enableInterruptsIcon16)
ZQ_PNG_ICON(breakpointToggleIcon, breakpointGroupIcon)
ZQ_PNG_ICON(bookmarkClearAllIcon, bookmarkClearAllIcon16)
ZQ_PNG_ICON(bookmarkToggleIcon, bookmarkToggleIcon16)
ZQ_PNG_ICON(editFindIcon, findLinkIcon)
ZQ_PNG_ICON(uncommentIcon, uncommentIcon16)
ZQ_PNG_ICON(newIcon, newIcon16)
ZQ_PNG_ICON(openIcon, threadsEditScriptIcon)
ZQ_PNG_ICON(filePrintIcon, filePrintIcon16)
ZQ_PNG_ICON(filePrintPreviewIcon, filePrintPreviewIcon16)
ZQ_PNG_ICON(saveIcon, saveIcon16)
ZQ_PNG_ICON(fileSaveAllIcon, fileSaveAllIcon16)
ZQ_PNG_ICON(fileSaveAndCloseIcon, fileSaveAndCloseIcon16)
ZQ_PNG_ICON(macroCancelRecordingIcon, macroCancelRecordingIcon16)
ZQ_PNG_ICON(buildBuildProjectIcon, buildBuildProjectIcon16)
ZQ_PNG_ICON(buildCancelBuildIcon, buildCancelBuildIcon16)
ZQ_PNG_ICON(buildCompileIcon, buildCompileIcon16)
ZQ_PNG_ICON(buildBuildSolutionIcon, buildBuildSolutionIcon16)
ZQ_PNG_ICON(debugGoIcon, debugGoIcon16)
ZQ_PNG_ICON(breakIcon, breakIcon16)
ZQ_PNG_ICON(debugStopIcon, debugStopIcon16)
ZQ_PNG_ICON(sourceControlAddIcon, sourceControlAddIcon16)
ZQ_PNG_ICON(sourceControlCommitIcon, sourceControlCommitIcon16)
ZQ_PNG_ICON(sourceControlUpdateIcon, sourceControlUpdateAvailableIcon)
ZQ_PNG_ICON(sourceControlRemoveIcon, sourceControlRemoveIcon16)
ZQ_PNG_ICON(sourceControlResolvedIcon, sourceControlResolvedIcon16)
ZQ_PNG_ICON(sourceControlCompareIcon, sourceControlCompareIcon16)
ZQ_PNG_ICON(sourceControlRevertIcon, sourceControlRevertIcon16)
ZQ_PNG_ICON(windowsIcon, windowsIcon16)

ZQ_TWO_VARIANT_PNG_ICON(deleteIcon, deleteIcon16, deleteIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(goToDeclarationIcon, goToDeclarationIcon16, goToDeclarationIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(goToDefinitionIcon, goToDefinitionIcon16, goToDefinitionIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(windowReverseLayoutIcon, windowReverseLayoutIcon16, windowReverseLayoutIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(highlightedLineIcon, highlightedLineIcon16, highlightedLineIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(debugAttachIcon, debugAttachIcon16, debugAttachIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(autoStepIcon, autoStepIcon16, autoStepIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(pauseResumeLinesIcon, pauseResumeLinesIcon16, pauseResumeLinesIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(debugExecuteIcon, debugExecuteIcon16, debugExecuteIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(frameDownIcon, frameDownIcon16, frameDownIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(frameUpIcon, frameUpIcon16, frameUpIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(runLinesIcon, runLinesIcon16, runLinesIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(pauseLinesIcon, pauseLinesIcon16, pauseLinesIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(debugResetIcon, debugResetIcon16, debugResetIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(loopLinesIcon, loopLinesIcon16, loopLinesIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(runToCursorIcon, runToCursorIcon16, runToCursorIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(setNextStatementIcon, setNextStatementIcon16, setNextStatementIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(showNextStatementIcon, showNextStatementIcon16, showNextStatementIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(debugDownloadActiveIcon, debugDownloadActiveIcon16, debugDownloadActiveIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(debugStepIntoActiveIcon, debugStepIntoActiveIcon16, debugStepIntoActiveIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(stepOutIcon, stepOutIcon16, stepOutIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(runToMainIcon, runToMainIcon16, runToMainIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(stopLinesIcon, stopLinesIcon16, stopLinesIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(debugVerifyIcon, debugVerifyIcon16, debugVerifyIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(bookmarkNextIcon, bookmarkNextIcon16, bookmarkNextIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(bookmarkPrevIcon, bookmarkPrevIcon16, bookmarkPrevIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editCommentIcon, editCommentIcon16, editCommentIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editFindMarkAllIcon, editFindMarkAllIcon16, editFindMarkAllIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editFindNextIcon, editFindNextIcon16, editFindNextIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editFindNextFunctionIcon, editFindNextFunctionIcon16, editFindNextFunctionIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editFindNextSelectedIcon, editFindNextSelectedIcon16, editFindNextSelectedIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editFindPrevIcon, editFindPrevIcon16, editFindPrevIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editFindPrevFunctionIcon, editFindPrevFunctionIcon16, editFindPrevFunctionIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editFindPrevSelectedIcon, editFindPrevSelectedIcon16, editFindPrevSelectedIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(findReferencesIcon, findReferencesIcon16, findReferencesIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(goToLineIcon, goToLineIcon16, goToLineIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editIndentIcon, editIndentIcon16, editIndentIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editLocateNextIcon, editLocateNextIcon16, editLocateNextIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editLocatePrevIcon, editLocatePrevIcon16, editLocatePrevIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editOutdentIcon, editOutdentIcon16, editOutdentIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(editReplaceIcon, editReplaceIcon16, editReplaceIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(macroPauseRecordingIcon, macroPauseRecordingIcon16, macroPauseRecordingIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(macroPlayRecordingIcon, macroPlayRecordingIcon16, macroPlayRecordingIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(macroStartRecordingIcon, macroStartRecordingIcon16, macroStartRecordingIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(macroStopRecordingIcon, macroStopRecordingIcon16, macroStopRecordingIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(buildAndDebugIcon, buildAndDebugIcon16, buildAndDebugIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(debugRestartIcon, debugRestartIcon16, debugRestartIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(unsignedDecimalIcon, unsignedDecimalIcon16, unsignedDecimalIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(hexadecimalIcon, hexadecimalIcon16, hexadecimalIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(binaryIcon, binaryIcon16, binaryIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(octalIcon, octalIcon16, octalIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(viewDataAndTextIcon, viewDataAndTextIcon16, viewDataAndTextIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(viewDataOnlyIcon, viewDataOnlyIcon16, viewDataOnlyIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(addressesIncrementFromIcon, addressesIncrementFromIcon16, addressesIncrementFromIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(addressesDecrementFromIcon, addressesDecrementFromIcon16, addressesDecrementFromIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(signedDecimalIcon, signedDecimalIcon16, signedDecimalIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(viewTextOnlyIcon, viewTextOnlyIcon16, viewTextOnlyIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(addressesIncrementToIcon, addressesIncrementToIcon16, addressesIncrementToIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(addressesDecrementToIcon, addressesDecrementToIcon16, addressesDecrementToIconPale16)
ZQ_TWO_VARIANT_PNG_ICON(bits16Icon, bits16Icon16, bits16IconPale16)
ZQ_TWO_VARIANT_PNG_ICON(bits32Icon, bits32Icon16, bits32IconPale16)
ZQ_TWO_VARIANT_PNG_ICON(bits64Icon, bits64Icon16, bits64IconPale16)
ZQ_TWO_VARIANT_PNG_ICON(bits8Icon, bits8Icon16, bits8IconPale16)

#undef ZQ_PNG_ICON
#undef ZQ_TWO_VARIANT_PNG_ICON
