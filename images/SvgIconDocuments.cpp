/*
 * Holds the icon drawings as constant SVG texts that are parsed only when an icon is rendered.
 * Including the header matters here: a const array at namespace scope is private to its source
 * file unless an extern declaration comes first. The empty style element must be spelled exactly
 * "<style/>", because the style text is put in by a plain byte replacement. Shapes with holes rely
 * on SVG's default non-zero fill rule, so an outer outline and its hole must run in opposite
 * directions.
 */
#include "SvgIconDocuments.h"

// Each curved band is one closed path: out along the arc of radius 7.5 and back along the one of
// radius 6, which makes it 1.5 units thick. The second band and arrowhead are the first pair
// turned by 180 degrees about (8, 8), so 0.95,5.43 becomes 15.05,10.57. The group inside is a ring
// around (8, 8.6) with radii 2.4 and 3.2, whose arcs have opposite sweep flags to keep the middle
// open.
const char autoRefreshIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">"
    "<style/>"
    "<path d=\"M0.95 5.43 A7.5 7.5 0 0 1 14.5 4.25 L13.2 5 A6 6 0 0 0 2.36 5.95 Z\"/>"
    "<path d=\"M15.84 3.47 L15.15 6.88 L11.85 5.77 Z\"/>"
    "<path d=\"M15.05 10.57 A7.5 7.5 0 0 1 1.5 11.75 L2.8 11 A6 6 0 0 0 13.64 10.05 Z\"/>"
    "<path d=\"M0.16 12.53 L0.85 9.12 L4.15 10.22 Z\"/>"
    "<g>"
    "<path d=\"M5.6 8.6 A2.4 2.4 0 1 1 10.4 8.6 A2.4 2.4 0 1 1 5.6 8.6 Z M4.8 8.6 A3.2 3.2 0 1 0 11.2 8.6 "
    "A3.2 3.2 0 1 0 4.8 8.6 Z\"/>"
    "<path d=\"M7.5 4.2 L8.5 4.2 L8.5 5.4 L7.5 5.4 Z\"/>"
    "<path d=\"M9.6 8.8 L9.6 8.2 L8.4 8.2 L8.4 6.8 L7.6 6.8 L7.6 8.8 Z\"/>"
    "</g>"
    "</svg>";

// Built like the bands of autoRefreshIconSvg, with radii 6.5 and 4.5 and nothing in the middle.
// The second half is again the first turned about (8, 8), so a change to one half needs x and y
// replaced by 16 - x and 16 - y in the other.
const char reloadIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">"
                             "<style/>"
                             "<path d=\"M1.6 6.87 A6.5 6.5 0 0 1 14.11 5.78 L12.23 6.46 A4.5 4.5 0 0 0 3.57 7.22 Z\"/>"
                             "<path d=\"M15.99 5.09 L14.19 8.94 L10.35 7.14 Z\"/>"
                             "<path d=\"M14.4 9.13 A6.5 6.5 0 0 1 1.89 10.22 L3.77 9.54 A4.5 4.5 0 0 0 12.43 8.78 Z\"/>"
                             "<path d=\"M0.01 10.91 L1.81 7.06 L5.65 8.86 Z\"/>"
                             "</svg>";

// The four plain arrows share this outline. Forward is this one turned by 180 degrees, where 48,12
// becomes 52,88; up is this one turned clockwise by 90 degrees, where 48,12 becomes 88,48; down is
// up turned by 180 degrees.
const char backIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                           "<style/>"
                           "<path d=\"M8 50 L48 12 L48 34 L92 34 L92 66 L48 66 L48 88 Z\"/>"
                           "</svg>";

const char forwardIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                              "<style/>"
                              "<path d=\"M92 50 L52 88 L52 66 L8 66 L8 34 L52 34 L52 12 Z\"/>"
                              "</svg>";

const char upIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                         "<style/>"
                         "<path d=\"M50 8 L88 48 L66 48 L66 92 L34 92 L34 48 L12 48 Z\"/>"
                         "</svg>";

const char downIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                           "<style/>"
                           "<path d=\"M50 92 L12 52 L34 52 L34 8 L66 8 L66 52 L88 52 Z\"/>"
                           "</svg>";

// The second style element carries an id, so it does not match the bytes "<style/>" and stays
// empty in the parsed document. The door is no separate shape: the wall outline steps in between x
// 42 and 58 up to y 66.
const char browserHomeIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                                  "<style/>"
                                  "<style id=\"browserHomeStyle\"/>"
                                  "<path d=\"M50 8 L94 48 L86 56 L50 23 L14 56 L6 48 Z\"/>"
                                  "<path d=\"M20 52 L50 28 L80 52 L80 92 L58 92 L58 66 L42 66 L42 92 L20 92 Z\"/>"
                                  "<path d=\"M66 14 L76 14 L76 34 L66 34 Z\"/>"
                                  "</svg>";

// Two rings around (27, 58) and (73, 58), each with radii 10 and 18 and opposite sweeps. Their
// outer edges end at x 45 and 55, and the bridge runs from 42 to 58 so that it overlaps both and
// leaves no seam.
const char debugQuickWatchIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<style/>"
    "<path d=\"M17 58 A10 10 0 1 1 37 58 A10 10 0 1 1 17 58 Z M9 58 A18 18 0 1 0 45 58 A18 18 0 1 0 9 58 "
    "Z\"/>"
    "<path d=\"M63 58 A10 10 0 1 1 83 58 A10 10 0 1 1 63 58 Z M55 58 A18 18 0 1 0 91 58 A18 18 0 1 0 55 "
    "58 Z\"/>"
    "<path d=\"M42 48 L58 48 L58 58 L42 58 Z\"/>"
    "<path d=\"M9 56 L4 30 L14 22 L17 26 L10 32 L14 52 Z\"/>"
    "<path d=\"M91 56 L86 52 L90 32 L83 26 L86 22 L96 30 Z\"/>"
    "</svg>";

const char optionsIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                              "<style/>"
                              "<path d=\"M12 34 L24 22 L50 48 L76 22 L88 34 L50 72 Z\"/>"
                              "</svg>";

// The rear sheet is four strips 7 units wide instead of a frame, because the front sheet must look
// opaque without a fill of its own: the right strip stops at y 26 and the lower one at x 36, 4
// units short of the front sheet at 40,30. The front frame's inner rectangle runs against the
// outer one and stays open.
const char copyIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                           "<style/>"
                           "<path d=\"M10 8 L60 8 L60 15 L10 15 Z\"/>"
                           "<path d=\"M10 8 L17 8 L17 70 L10 70 Z\"/>"
                           "<path d=\"M53 8 L60 8 L60 26 L53 26 Z\"/>"
                           "<path d=\"M10 63 L36 63 L36 70 L10 70 Z\"/>"
                           "<path d=\"M40 30 L90 30 L90 92 L40 92 Z M47 85 L83 85 L83 37 L47 37 Z\"/>"
                           "<path d=\"M50 46 L80 46 L80 51 L50 51 Z\"/>"
                           "<path d=\"M50 58 L80 58 L80 63 L50 63 Z\"/>"
                           "<path d=\"M50 70 L72 70 L72 75 L50 75 Z\"/>"
                           "</svg>";

// The second ring and blade mirror the first about x = 15, so 12.5,19.5 becomes 17.5,19.5.
const char editCutIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 30\">"
    "<style/>"
    "<path d=\"M5 23 A3 3 0 1 1 11 23 A3 3 0 1 1 5 23 Z M3 23 A5 5 0 1 0 13 23 A5 5 0 1 0 3 23 Z\"/>"
    "<path d=\"M19 23 A3 3 0 1 1 25 23 A3 3 0 1 1 19 23 Z M17 23 A5 5 0 1 0 27 23 A5 5 0 1 0 17 23 Z\"/>"
    "<path d=\"M10 18 L20 2 L22 3.5 L12.5 19.5 Z\"/>"
    "<path d=\"M20 18 L17.5 19.5 L8 3.5 L10 2 Z\"/>"
    "</svg>";

// The letter is the same path as in browserIncreaseTextSizeIconSvg, and this bar is the horizontal
// arm of the plus there, so the two icons line up.
const char browserDecreaseTextSizeIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\">"
                                              "<style/>"
                                              "<path d=\"M4 6 L30 6 L30 12 L20 12 L20 36 L14 36 L14 12 L4 12 Z\"/>"
                                              "<path d=\"M26 26 L38 26 L38 30 L26 30 Z\"/>"
                                              "</svg>";

const char browserIncreaseTextSizeIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\">"
    "<style/>"
    "<path d=\"M4 6 L30 6 L30 12 L20 12 L20 36 L14 36 L14 12 L4 12 Z\"/>"
    "<path d=\"M26 26 L30 26 L30 22 L34 22 L34 26 L38 26 L38 30 L34 30 L34 34 L30 34 L30 30 L26 30 Z\"/>"
    "</svg>";

// Laid out like copyIconSvg: the rear board's strips stop 4 units before the front sheet at 44,40,
// and the sheet is a frame 6 units thick with its hole drawn in the opposite direction.
const char pasteIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                            "<style/>"
                            "<path d=\"M14 14 L74 14 L74 21 L14 21 Z\"/>"
                            "<path d=\"M14 14 L21 14 L21 92 L14 92 Z\"/>"
                            "<path d=\"M14 85 L40 85 L40 92 L14 92 Z\"/>"
                            "<path d=\"M67 14 L74 14 L74 36 L67 36 Z\"/>"
                            "<path d=\"M32 6 L56 6 L56 22 L32 22 Z\"/>"
                            "<path d=\"M44 40 L88 40 L88 92 L44 92 Z M50 86 L82 86 L82 46 L50 46 Z\"/>"
                            "<path d=\"M52 54 L80 54 L80 59 L52 59 Z\"/>"
                            "<path d=\"M52 66 L80 66 L80 71 L52 71 Z\"/>"
                            "<path d=\"M52 78 L72 78 L72 83 L52 83 Z\"/>"
                            "</svg>";

// A band between radii 40 and 24 with an arrowhead at its right end. undoIconSvg is its mirror
// image, x replaced by 100 - x; its arc starts from the other end, which is why the sweep flags
// are the same in both.
const char redoIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                           "<style/>"
                           "<path d=\"M10.61 61.05 A40 40 0 0 1 86.25 51.1 L71.75 57.86 A24 24 0 0 0 26.36 63.83 Z\"/>"
                           "<path d=\"M98.94 45.18 L89.14 76.23 L59.06 63.77 Z\"/>"
                           "</svg>";

const char undoIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                           "<style/>"
                           "<path d=\"M13.75 51.1 A40 40 0 0 1 89.39 61.05 L73.64 63.83 A24 24 0 0 0 28.25 57.86 Z\"/>"
                           "<path d=\"M1.06 45.18 L10.86 76.23 L40.94 63.77 Z\"/>"
                           "</svg>";

// One outline of twelve points instead of two crossing bars. The end of an arm runs from
// 74.04,11.82 to 88.18,25.96, which makes the arm 20 units wide.
const char closeIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<style/>"
    "<path d=\"M74.04 11.82 L88.18 25.96 L64.14 50 L88.18 74.04 L74.04 88.18 L50 64.14 L25.96 88.18 "
    "L11.82 74.04 L35.86 50 L11.82 25.96 L25.96 11.82 L50 35.86 Z\"/>"
    "</svg>";

// Only the plain style element receives the style text; the one with an id is left as it is.
const char filterIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 30\">"
                             "<style/>"
                             "<style id=\"filterStyle\"/>"
                             "<path d=\"M3 4 L27 4 L17.5 15 L17.5 25 L12.5 28 L12.5 15 Z\"/>"
                             "</svg>";

// Both plain style elements are replaced, so a style text that is set goes in twice. The outline
// has ten teeth, one every 36 degrees, and runs clockwise; the circle of radius 14 runs the other
// way and becomes the hole.
const char toolOptionsIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<style/>"
    "<style/>"
    "<path d=\"M83.27 43 L93.58 43.94 L93.58 56.06 L83.27 57 L81.03 63.89 L88.82 70.71 L81.69 80.52 L72.8 "
    "75.22 L66.94 79.48 L69.23 89.57 L57.7 93.32 L53.62 83.81 L46.38 83.81 L42.3 93.32 L30.77 89.57 "
    "L33.06 79.48 L27.2 75.22 L18.31 80.52 L11.18 70.71 L18.97 63.89 L16.73 57 L6.42 56.06 L6.42 43.94 "
    "L16.73 43 L18.97 36.11 L11.18 29.29 L18.31 19.48 L27.2 24.78 L33.06 20.52 L30.77 10.43 L42.3 6.68 "
    "L46.38 16.19 L53.62 16.19 L57.7 6.68 L69.23 10.43 L66.94 20.52 L72.8 24.78 L81.69 19.48 L88.82 "
    "29.29 L81.03 36.11 Z M36 50 A14 14 0 1 0 64 50 A14 14 0 1 0 36 50 Z\"/>"
    "</svg>";

// Eight teeth, one every 45 degrees, around a hole of radius 12. The second path is a ring between
// radii 18 and 22 about the same centre.
const char cogIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<style/>"
    "<path d=\"M78.38 40.28 L90.99 40.84 L90.99 59.16 L78.38 59.72 L76.94 63.2 L85.46 72.5 L72.5 85.46 "
    "L63.2 76.94 L59.72 78.38 L59.16 90.99 L40.84 90.99 L40.28 78.38 L36.8 76.94 L27.5 85.46 L14.54 72.5 "
    "L23.06 63.2 L21.62 59.72 L9.01 59.16 L9.01 40.84 L21.62 40.28 L23.06 36.8 L14.54 27.5 L27.5 14.54 "
    "L36.8 23.06 L40.28 21.62 L40.84 9.01 L59.16 9.01 L59.72 21.62 L63.2 23.06 L72.5 14.54 L85.46 27.5 "
    "L76.94 36.8 Z M38 50 A12 12 0 1 0 62 50 A12 12 0 1 0 38 50 Z\"/>"
    "<path d=\"M32 50 A18 18 0 1 1 68 50 A18 18 0 1 1 32 50 Z M28 50 A22 22 0 1 0 72 50 A22 22 0 1 0 28 "
    "50 Z\"/>"
    "</svg>";

// The disc runs clockwise and the cross counter-clockwise, so the cross is cut out of it. The disc
// spans x 0 to 90, and the view box starts at -4.999 to leave about 5 units on either side.
const char clearSearchIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-4.999 0 99.997 100\">"
    "<style/>"
    "<path d=\"M0 50 A45 45 0 1 1 90 50 A45 45 0 1 1 0 50 Z M50 41.51 L35.86 27.37 L27.37 35.86 L41.51 50 "
    "L27.37 64.14 L35.86 72.63 L50 58.49 L64.14 72.63 L72.63 64.14 L58.49 50 L72.63 35.86 L64.14 27.37 "
    "Z\"/>"
    "</svg>";

const char editShowSuggestionsIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<style/>"
    "<path d=\"M28 38 A22 22 0 1 1 72 38 A22 22 0 1 1 28 38 Z M20 38 A30 30 0 1 0 80 38 A30 30 0 1 0 20 "
    "38 Z\"/>"
    "<path d=\"M36 62 L44 62 L44 72 L56 72 L56 62 L64 62 L64 80 L36 80 Z\"/>"
    "<path d=\"M38 84 L62 84 L62 89 L38 89 Z\"/>"
    "<path d=\"M42 92 L58 92 L58 96 L42 96 Z\"/>"
    "<path d=\"M46 40 L54 40 L54 68 L46 68 Z\"/>"
    "</svg>";

// The body is a frame 7 units thick, with its inner rectangle reversed; the next path fills part
// of that opening again.
const char fuelPumpIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<style/>"
    "<path d=\"M14 10 L60 10 L60 86 L14 86 Z M21 79 L53 79 L53 17 L21 17 Z\"/>"
    "<path d=\"M24 22 L50 22 L50 42 L24 42 Z\"/>"
    "<path d=\"M8 86 L66 86 L66 94 L8 94 Z\"/>"
    "<path d=\"M60 30 L74 30 L84 40 L84 78 L78 84 L72 84 L66 78 L66 54 L60 54 L60 48 L72 48 L72 76 L76 78 "
    "L78 76 L78 42 L72 36 L60 36 Z\"/>"
    "</svg>";

// The right bracket mirrors the left one about x = 12, and the slanted bar between them is centred
// on the same line.
const char editSolutionAsTextIconSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                         "<style/>"
                                         "<path d=\"M8 5 L10 7 L5 12 L10 17 L8 19 L1 12 Z\"/>"
                                         "<path d=\"M16 5 L23 12 L16 19 L14 17 L19 12 L14 7 Z\"/>"
                                         "<path d=\"M13.5 3 L15.5 3 L10.5 21 L8.5 21 Z\"/>"
                                         "</svg>";
