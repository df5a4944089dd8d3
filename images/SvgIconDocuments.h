#pragma once

// The SVG documents of the SVG icons: NUL-terminated UTF-8, one svg element
// with a view box and no size, an empty "<style/>" for the style text, and
// paths without fill or stroke of their own.

extern const char autoRefreshIconSvg[];
extern const char reloadIconSvg[];
extern const char backIconSvg[];
extern const char forwardIconSvg[];
extern const char upIconSvg[];
extern const char downIconSvg[];
extern const char browserHomeIconSvg[];
extern const char debugQuickWatchIconSvg[];
extern const char optionsIconSvg[];
extern const char copyIconSvg[];
extern const char editCutIconSvg[];
extern const char browserDecreaseTextSizeIconSvg[];
extern const char browserIncreaseTextSizeIconSvg[];
extern const char pasteIconSvg[];
extern const char redoIconSvg[];
extern const char undoIconSvg[];
extern const char closeIconSvg[];
extern const char filterIconSvg[];
extern const char toolOptionsIconSvg[];
extern const char cogIconSvg[];
extern const char clearSearchIconSvg[];
extern const char editShowSuggestionsIconSvg[];
extern const char fuelPumpIconSvg[];
extern const char editSolutionAsTextIconSvg[];
