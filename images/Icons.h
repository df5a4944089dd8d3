#pragma once

// The icon accessors: each returns the one QIcon of its picture for the whole
// process, built on the first call and never freed. A PNG icon holds the 16 px
// picture of its image set (images/Pixmaps.h) and shares that picture's cell
// with the set's pixmap accessor; a two-variant icon takes the pale set when
// the dark-background flag is set at its first call. SVG icons render their
// document through SVGIconEngine.

class QIcon;

// SVG icons.
QIcon* autoRefreshIcon();
QIcon* backIcon();
QIcon* downIcon();
QIcon* forwardIcon();
QIcon* browserHomeIcon();
QIcon* upIcon();
QIcon* debugQuickWatchIcon();
QIcon* optionsIcon();
QIcon* copyIcon();
QIcon* editCutIcon();
QIcon* browserDecreaseTextSizeIcon();
QIcon* browserIncreaseTextSizeIcon();
QIcon* pasteIcon();
QIcon* redoIcon();
QIcon* undoIcon();
QIcon* closeIcon();
QIcon* filterIcon();
QIcon* toolOptionsIcon();
QIcon* reloadIcon();
QIcon* clearSearchIcon();
QIcon* cogIcon();
QIcon* editShowSuggestionsIcon();
QIcon* fuelPumpIcon();
QIcon* editSolutionAsTextIcon();

// PNG icons of one image set.
QIcon* refreshIcon();
QIcon* breakpointsIcon();
QIcon* raiseInterruptIcon();
QIcon* disableInterruptsIcon();
QIcon* enableInterruptsIcon();
QIcon* breakpointToggleIcon();
QIcon* bookmarkClearAllIcon();
QIcon* bookmarkToggleIcon();
QIcon* editFindIcon();
QIcon* uncommentIcon();
QIcon* newIcon();
QIcon* openIcon();
QIcon* filePrintIcon();
QIcon* filePrintPreviewIcon();
QIcon* saveIcon();
QIcon* fileSaveAllIcon();
QIcon* fileSaveAndCloseIcon();
QIcon* macroCancelRecordingIcon();
QIcon* buildBuildProjectIcon();
QIcon* buildCancelBuildIcon();
QIcon* buildCompileIcon();
QIcon* buildBuildSolutionIcon();
QIcon* debugGoIcon();
QIcon* breakIcon();
QIcon* debugStopIcon();
QIcon* sourceControlAddIcon();
QIcon* sourceControlCommitIcon();
QIcon* sourceControlUpdateIcon();
QIcon* sourceControlRemoveIcon();
QIcon* sourceControlResolvedIcon();
QIcon* sourceControlCompareIcon();
QIcon* sourceControlRevertIcon();
QIcon* windowsIcon();

// PNG icons of a normal and a pale image set.
QIcon* deleteIcon();
QIcon* goToDeclarationIcon();
QIcon* goToDefinitionIcon();
QIcon* windowReverseLayoutIcon();
QIcon* highlightedLineIcon();
QIcon* debugAttachIcon();
QIcon* autoStepIcon();
QIcon* pauseResumeLinesIcon();
QIcon* debugExecuteIcon();
QIcon* frameDownIcon();
QIcon* frameUpIcon();
QIcon* runLinesIcon();
QIcon* pauseLinesIcon();
QIcon* debugResetIcon();
QIcon* loopLinesIcon();
QIcon* runToCursorIcon();
QIcon* setNextStatementIcon();
QIcon* showNextStatementIcon();
QIcon* debugDownloadActiveIcon();
QIcon* debugStepIntoActiveIcon();
QIcon* stepOutIcon();
QIcon* runToMainIcon();
QIcon* stopLinesIcon();
QIcon* debugVerifyIcon();
QIcon* bookmarkNextIcon();
QIcon* bookmarkPrevIcon();
QIcon* editCommentIcon();
QIcon* editFindMarkAllIcon();
QIcon* editFindNextIcon();
QIcon* editFindNextFunctionIcon();
QIcon* editFindNextSelectedIcon();
QIcon* editFindPrevIcon();
QIcon* editFindPrevFunctionIcon();
QIcon* editFindPrevSelectedIcon();
QIcon* findReferencesIcon();
QIcon* goToLineIcon();
QIcon* editIndentIcon();
QIcon* editLocateNextIcon();
QIcon* editLocatePrevIcon();
QIcon* editOutdentIcon();
QIcon* editReplaceIcon();
QIcon* macroPauseRecordingIcon();
QIcon* macroPlayRecordingIcon();
QIcon* macroStartRecordingIcon();
QIcon* macroStopRecordingIcon();
QIcon* buildAndDebugIcon();
QIcon* debugRestartIcon();
QIcon* unsignedDecimalIcon();
QIcon* hexadecimalIcon();
QIcon* binaryIcon();
QIcon* octalIcon();
QIcon* viewDataAndTextIcon();
QIcon* viewDataOnlyIcon();
QIcon* addressesIncrementFromIcon();
QIcon* addressesDecrementFromIcon();
QIcon* signedDecimalIcon();
QIcon* viewTextOnlyIcon();
QIcon* addressesIncrementToIcon();
QIcon* addressesDecrementToIcon();
QIcon* bits16Icon();
QIcon* bits32Icon();
QIcon* bits64Icon();
QIcon* bits8Icon();

// Other names of the same icons.
QIcon* arrowUpIcon();
QIcon* arrowDownIcon();
