/*
 * Builds the editor widget, keeps its fonts, scroll bars and settings in step, and handles its
 * read-only state, focus and a few commands on the document. Construction runs in a fixed order:
 * font metrics, scroll bars, settings, menus, then the connections that refer to them. Later
 * changes come through settingChanged, which takes the caret off, runs applySettings and lays the
 * bars out again. A font change goes from setFont through updateFontMetrics to the visible line
 * count and the bar ranges. Colour scheme, overwrite mode, caret margins and clipboard actions are
 * shared by all editors of the process, while fonts and options belong to each one.
 */
#include "CodeEdit.h"

#include "CodeEditTip.h"
#include "XmlTidy.h"

#include "editor/tokenizers/SpellingDictionary.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoScrollBar.h"
#include "gui/widgets/RezovoSlider.h"
#include "images/Pixmaps.h"
#include "qtx/Directories.h"
#include "qtx/FileHelpers.h"
#include "qtx/TextHelpers.h"
#include "qtx/q3/Q3Frame.h"
#include "qtx/q3/Q3Global.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <vector>

// Shared by all editors. An empty name means that no scheme has been chosen yet; the constructor
// then takes the first defined one, and applySettings replaces it when there are settings.
EditorColorScheme currentColorScheme;

// Holds the live editors: the constructor appends and the destructor removes, so a pointer found
// here can be used.
QList<CodeEdit*> CodeEdit::allCodeEdits;
// Set when an editor gets the focus and null after it loses it, except while one of the editor's
// own popups is open.
CodeEdit* CodeEdit::currentCodeEdit = nullptr;
// The index is the position in the list in createProcessWideObjects. A non-null first entry means
// that the icons and both line colours have been made.
QPixmap* CodeEdit::marginIcons[11] = {};
QColor* CodeEdit::bookmarkLineColour = nullptr;
QColor* CodeEdit::breakpointLineColour = nullptr;
// Process-wide copies of settings; whichever editor applies its settings last writes them for all.
int CodeEdit::globalCutAction = 1;
int CodeEdit::globalCopyAction = 1;
int CodeEdit::globalUndoMode = 1;
bool CodeEdit::dragDropEditing = false;
// Insert or overwrite is one state for all editors, so toggling it in one changes the others too.
bool CodeEdit::globalOverwriteMode = false;
bool CodeEdit::caretMarginsEnabled = false;
int CodeEdit::caretMarginTop = 5;
int CodeEdit::caretMarginBottom = 5;
int CodeEdit::caretMarginLeft = 10;
int CodeEdit::caretMarginRight = 10;

namespace {

// Paints the editor's scroll bars from an image of their last paint while
// nothing they are drawn from has changed. The editor is repainted whole at
// every key, and its bars with it as its children; drawing them anew cost
// about half of an ordinary key's paint. While the pointer is over a bar or a
// button is down (its hovered and pressed parts are its own) and for
// transient bars, the bar paints itself.
class ScrollBarPaintCache : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true keeps the bar's own paintEvent from running; false lets the event go on to
    // the bar as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* bar = qobject_cast<QScrollBar*>(watched);
        // The button test covers the whole application, so a drag that selects text also makes the
        // bars paint themselves.
        if (!bar || bar->underMouse() || bar->isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton ||
            bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
            return false;
        // Filled by hand because QScrollBar's initStyleOption is protected. No sub-control is
        // active here, since the pointer is not over the bar and its slider is not held.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.upsideDown = bar->invertedAppearance();
        // Styles read the direction from this state flag as well as from the orientation, so both
        // must agree.
        if (bar->orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        const qreal ratio = bar->devicePixelRatioF();
        // The reference points into a vector and holds only until keptFor adds another bar.
        Kept& kept = keptFor(bar);
        if (kept.image.isNull() || !sameBar(kept, option, bar->style(), ratio)) {
            kept.option = option;
            kept.style = bar->style();
            kept.ratio = ratio;
            // The image is sized in device pixels: a bar of 15 by 400 at a ratio of 2 gets 30 by
            // 800. Setting the ratio on the image lets the style go on drawing in the bar's
            // logical coordinates and keeps the result sharp.
            kept.image = QImage(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            kept.image.setDevicePixelRatio(ratio);
            // A new QImage has undefined contents, and a style need not cover each pixel of the
            // bar.
            kept.image.fill(Qt::transparent);
            QPainter painter(&kept.image);
            // A painter on a widget starts with the widget's pen and font, but one on an image
            // does not, so they are set here.
            painter.setPen(bar->palette().color(bar->foregroundRole()));
            painter.setFont(bar->font());
            bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
        }
        QPainter painter(bar);
        painter.drawImage(0, 0, kept.image);
        return true;
    }

private:
    struct Kept {
        // Used only as an address to compare, and not followed.
        const QObject* bar = nullptr;
        QStyleOptionSlider option;
        const QStyle* style = nullptr;
        qreal ratio = 0;
        QImage image;
    };
    // Compares what the option takes from the bar. The state includes enabled and active window,
    // so a bar is drawn anew when its window is activated or left. A new input to the drawing must
    // be added here too, or the old image stays on screen.
    static bool sameBar(const Kept& kept, const QStyleOptionSlider& o, const QStyle* style, qreal ratio)
    {
        const QStyleOptionSlider& k = kept.option;
        return kept.style == style && kept.ratio == ratio && k.rect == o.rect && k.state == o.state &&
               k.direction == o.direction && k.orientation == o.orientation && k.minimum == o.minimum &&
               k.maximum == o.maximum && k.sliderPosition == o.sliderPosition && k.sliderValue == o.sliderValue &&
               k.singleStep == o.singleStep && k.pageStep == o.pageStep && k.upsideDown == o.upsideDown &&
               k.palette == o.palette;
    }

    // A linear search is enough, as the filter serves the two bars of one editor. A bar not yet
    // known gets an entry with a null image, which forces its first drawing.
    Kept& keptFor(const QObject* bar)
    {
        for (Kept& k : keptBars) {
            if (k.bar == bar)
                return k;
        }
        keptBars.emplace_back();
        keptBars.back().bar = bar;
        return keptBars.back();
    }

    std::vector<Kept> keptBars;
};

} // namespace

// The low bits give the shape, 1 for block and 2 for vertical, and 4 is added for blinking: a text
// with both "Blinking" and "Block" gives 5. "Vertical" is tested first and wins over "Block"; a
// text with none of these words gives 0. The match is case-sensitive.
int caretStyleFromText(const QString& text)
{
    int style = 0;
    if (text.contains(QLatin1String("Vertical")))
        style = 2;
    else if (text.contains(QLatin1String("Block")))
        style = 1;
    if (text.contains(QLatin1String("Blinking")))
        style |= 4;
    return style;
}

namespace {

// One connection of the constructor: the signal of one of the editor's
// objects to one of its slots.
struct ConnectionRow {
    QObject* sender;
    const char* signal;
    const char* slot;
};

// The scroll-bar settings are shown unless they say "Never" (or read false).
bool scrollBarShown(const PropertyValue* value)
{
    // Trimmed and lowered first, so " Never " hides the bar as well. Other text, an empty one
    // included, shows it.
    const QString text = value->value().trimmed().toLower();
    return text != QLatin1String("never") && text != QLatin1String("no") && text != QLatin1String("false") &&
           text != QLatin1String("0");
}

// A font size the metrics can live with.
QFont saneFont(QFont font)
{
    // The point size is -1 for a font set in pixels. Such a font is left as it is; only one with
    // neither size gets 10 points.
    const qreal size = font.pointSizeF();
    if (size <= 0 && font.pixelSize() <= 0)
        font.setPointSize(10);
    else if (size > 400)
        font.setPointSize(400);
    return font;
}

// The save question of documents goes through the widget set's message box.
int runRezovoMessageBox(int iconType, QWidget* parent, const QString& caption, const QString& heading,
                        const QString& text, int word1, int word2, int word3)
{
    return showRezovoMessageBox(iconType, parent, caption, heading, text, word1, word2, word3);
}

} // namespace

// The order matters. applySettings reaches layoutScrollBars through setFont, so both bars and the
// corner must exist by then, and makeConnections reads the menu pointers, so it comes last.
CodeEdit::CodeEdit(QWidget* parent, const char* name, unsigned flags, int editKind) : QWidget(parent), kind(editKind)
{
    (void)name;
    setObjectName(QStringLiteral("$code-edit"));
    if (flags)
        setQ3WindowFlags(this, flags);
    allCodeEdits.append(this);
    createProcessWideObjects();

    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so painting must cover the whole exposed
    // area or old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    if (currentColorScheme.name.isEmpty())
        currentColorScheme = defineColorSchemes().first();
    textFont = monospaceFont(10);
    printFont = textFont;
    printFont.setPointSize(8);
    updateFontMetrics();
    setAttribute(Qt::WA_MouseTracking);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);

    // Asked once, at construction: an editor whose parent is not yet inside a main window gets no
    // helper here.
    if (window()->inherits("QMainWindow"))
        tipHelper = new CodeEditTip(this);

    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    verticalScrollBar = new RezovoScrollBar(Qt::Vertical, this, "vertical");
    verticalScrollBar->setCursor(Qt::ArrowCursor);
    verticalScrollBar->setFixedWidth(extent);
    verticalScrollBar->setMinimum(0);
    horizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    horizontalScrollBar->setCursor(Qt::ArrowCursor);
    horizontalScrollBar->setFixedHeight(extent);
    // A fixed range of columns, not taken from the longest line; layoutScrollBars changes only
    // this bar's size and place.
    horizontalScrollBar->setRange(0, 1000);
    horizontalScrollBar->setPageStep(50);
    scrollCorner = new Q3Frame(this);
    scrollCorner->setAutoFillBackground(true);
    scrollCorner->setCursor(Qt::ArrowCursor);
    scrollCorner->setFixedSize(extent, extent);
    // One filter serves both bars. It is a child of the editor and is deleted with it.
    auto* barPaints = new ScrollBarPaintCache(this);
    verticalScrollBar->installEventFilter(barPaints);
    horizontalScrollBar->installEventFilter(barPaints);

    // These timers fire once per start, so whoever wants another timeout has to start them again.
    autoRecoveryTimer.setSingleShot(true);
    suggestionsTimer.setSingleShot(true);
    skippedRangesTimer.setSingleShot(true);
    caretBlinkTimer.setSingleShot(true);
    connect(verticalScrollBar, &QScrollBar::valueChanged, this, &CodeEdit::setTopLine);
    connect(horizontalScrollBar, &QScrollBar::valueChanged, this, &CodeEdit::setLeftColumn);
    fillKeyBindings();
    layoutScrollBars();
    // The editor starts with neither end of a selection set.
    anchor = CodeBufferPosition::none();
    end = CodeBufferPosition::none();
    applySettings();

    includeFilesMenu = new RezovoPopupMenu(this, "include-files");
    functionsMenu = new RezovoPopupMenu(this, "functions");
    bookmarksMenu = new RezovoPopupMenu(this, "bookmarks");
    breakpointsMenu = new RezovoPopupMenu(this, "breakpoints");
    makeConnections();
}

// The editor owns its menus, tip helper, open transaction and both history lists. Deleting a child
// widget by hand takes it off its parent's list, so QWidget's destructor does not delete it again.
CodeEdit::~CodeEdit()
{
    delete includeFilesMenu;
    delete functionsMenu;
    delete bookmarksMenu;
    delete breakpointsMenu;
    // Taken out of the shared list and pointer here, so that no other editor reaches this one
    // through them once it is gone.
    allCodeEdits.removeAll(this);
    if (currentCodeEdit == this)
        currentCodeEdit = nullptr;
    delete tipHelper;
    delete openTransaction;
    qDeleteAll(m_redoList);
    qDeleteAll(m_undoList);
}

// Runs for each new editor, but makes the dictionary, icons and colours just once.
void CodeEdit::createProcessWideObjects()
{
    setMessageBoxRunner(runRezovoMessageBox);
    // The fallback fills the same pointer, so loading is not tried again for later editors while
    // it stays set.
    if (!spellingDictionary && !loadSpellingDictionary()) {
        // Without its files the dictionary knows no word, as a dictionary
        // of missing files does.
        spellingDictionary = new SpellingDictionary(rezovoDir() + QStringLiteral("/bin/en_us.aff"),
                                                    rezovoDir() + QStringLiteral("/bin/en_us.dic"));
    }
    if (!marginIcons[0]) {
        // The order here fixes the indexes of marginIcons; moving an entry changes which icon an
        // index paints.
        QPixmap* icons[11] = {breakpointIcon(),
                              breakpointDisabledIcon(),
                              breakpointInvalidIcon(),
                              tracepointIcon(),
                              tracepointDisabledIcon(),
                              tracepointInvalidIcon(),
                              errorIcon(),
                              warningIcon(),
                              informationIcon(),
                              codeLineMarkIcon(),
                              executionPointIcon()};
        std::copy(std::begin(icons), std::end(icons), marginIcons);
        bookmarkLineColour = new QColor(QStringLiteral("#00FFFF"));
        breakpointLineColour = new QColor(QStringLiteral("#FFC0C0"));
    }
}

// Called from the constructor, where metaObject() is still that of CodeEdit, so slots added by a
// derived class are not found. Two rows share numberOfLinesChanged; Qt calls the slots in the
// order they were connected, so linesChanged runs before setNumberOfLinesChanged.
void CodeEdit::makeConnections()
{
    // The table of connections as data: a row whose slot the editor does not
    // have (the slots of later features) stays unconnected.
    const ConnectionRow rows[] = {
        {&caretBlinkTimer, SIGNAL(timeout()), SLOT(blinkSlot())},
        {&mouseTickTimer, SIGNAL(timeout()), SLOT(mouseTick())},
        {&suggestionsTimer, SIGNAL(timeout()), SLOT(findSuggestions())},
        {this, SIGNAL(numberOfLinesChanged(int, int)), SLOT(linesChanged())},
        {&autoRecoveryTimer, SIGNAL(timeout()), SLOT(autoRecoveryTimeout())},
        {&skippedRangesTimer, SIGNAL(timeout()), SLOT(skippedRangesRefreshTimeout())},
        {includeFilesMenu, SIGNAL(aboutToShow()), SLOT(includeFilesMenuAboutToShow())},
        {functionsMenu, SIGNAL(aboutToShow()), SLOT(gotoFunctionMenuAboutToShow())},
        {bookmarksMenu, SIGNAL(aboutToShow()), SLOT(gotoBookmarkMenuAboutToShow())},
        {bookmarksMenu, SIGNAL(highlighted(int)), SLOT(preview(int))},
        {breakpointsMenu, SIGNAL(aboutToShow()), SLOT(gotoBreakpointMenuAboutToShow())},
        {breakpointsMenu, SIGNAL(highlighted(int)), SLOT(preview(int))},
        {&completionPollTimer, SIGNAL(timeout()), SLOT(pollCodeCompletion())},
        {this, SIGNAL(numberOfLinesChanged(int, int)), SLOT(setNumberOfLinesChanged(int, int))},
    };
    // Looking each slot up first avoids the warning that a connect to an unknown slot would print
    // at run time.
    for (const ConnectionRow& row : rows) {
        // SLOT() puts a code digit before the signature.
        if (metaObject()->indexOfSlot(QMetaObject::normalizedSignature(row.slot + 1).constData()) >= 0)
            connect(row.sender, row.signal, this, row.slot);
    }
}

// Maps key codes to slot signatures without the digit that SLOT() would add. Key and modifiers
// share one integer, because Qt's modifier bits lie above those of the keys: Key_Left 0x01000012
// with Shift 0x02000000 gives 0x03000012.
void CodeEdit::fillKeyBindings()
{
    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    // Return and the keypad's Enter are different keys in Qt, so each binding of one has a twin.
    // Shift+Tab usually arrives as Key_Backtab with Shift still set, hence the several rows for
    // backtab().
    static const struct {
        int modifiers;
        int key;
        const char* slot;
    } table[] = {
        {0, Qt::Key_Left, "charLeft()"},
        {shift, Qt::Key_Left, "charLeftExtend()"},
        {alt, Qt::Key_Left, "wordLeft()"},
        {alt | shift, Qt::Key_Left, "wordLeftExtend()"},
        {alt, Qt::Key_Right, "wordRight()"},
        {alt | shift, Qt::Key_Right, "wordRightExtend()"},
        {alt, Qt::Key_Up, "documentStart()"},
        {alt | shift, Qt::Key_Up, "documentStartExtend()"},
        {alt, Qt::Key_Down, "documentEnd()"},
        {alt | shift, Qt::Key_Down, "documentEndExtend()"},
        {control, Qt::Key_Up, "documentStart()"},
        {control | shift, Qt::Key_Up, "documentStartExtend()"},
        {control, Qt::Key_Down, "documentEnd()"},
        {control | shift, Qt::Key_Down, "documentEndExtend()"},
        {control, Qt::Key_Left, "lineStartToggle()"},
        {control | shift, Qt::Key_Left, "lineStartToggleExtend()"},
        {control, Qt::Key_Right, "lineEnd()"},
        {control | shift, Qt::Key_Right, "lineEndExtend()"},
        {0, Qt::Key_Right, "charRight()"},
        {shift, Qt::Key_Right, "charRightExtend()"},
        {0, Qt::Key_Up, "lineUp()"},
        {shift, Qt::Key_Up, "lineUpExtend()"},
        {0, Qt::Key_Down, "lineDown()"},
        {shift, Qt::Key_Down, "lineDownExtend()"},
        {0, Qt::Key_Home, "lineStartToggle()"},
        {shift, Qt::Key_Home, "lineStartToggleExtend()"},
        {control, Qt::Key_Home, "documentStart()"},
        {control | shift, Qt::Key_Home, "documentStartExtend()"},
        {0, Qt::Key_End, "lineEnd()"},
        {shift, Qt::Key_End, "lineEndExtend()"},
        {control, Qt::Key_End, "documentEnd()"},
        {control | shift, Qt::Key_End, "documentEndExtend()"},
        {0, Qt::Key_PageUp, "pageUp()"},
        {shift, Qt::Key_PageUp, "pageUpExtend()"},
        {alt, Qt::Key_Home, "topOfWindow()"},
        {alt | shift, Qt::Key_Home, "topOfWindowExtend()"},
        {0, Qt::Key_PageDown, "pageDown()"},
        {shift, Qt::Key_PageDown, "pageDownExtend()"},
        {alt, Qt::Key_End, "bottomOfWindow()"},
        {alt | shift, Qt::Key_End, "bottomOfWindowExtend()"},
        {0, Qt::Key_Return, "enter()"},
        {0, Qt::Key_Enter, "enter()"},
        {control, Qt::Key_Return, "breakLine()"},
        {control, Qt::Key_Enter, "breakLine()"},
        {control | shift, Qt::Key_Return, "insertLineAbove()"},
        {control | shift, Qt::Key_Enter, "insertLineAbove()"},
        {shift, Qt::Key_Return, "insertLineBelow()"},
        {shift, Qt::Key_Enter, "insertLineBelow()"},
        {0, Qt::Key_Insert, "overwriteToggle()"},
        {0, Qt::Key_Backspace, "deleteBack()"},
        {shift, Qt::Key_Backspace, "deleteBack()"},
        {0, Qt::Key_Delete, "deleteForward()"},
        {control, Qt::Key_Backspace, "deleteWordLeft()"},
        {control, Qt::Key_Delete, "deleteWordRight()"},
        {0, Qt::Key_Tab, "tab()"},
        {0, Qt::Key_Backtab, "backtab()"},
        {shift, Qt::Key_Tab, "backtab()"},
        {shift, Qt::Key_Backtab, "backtab()"},
    };
    // Cleared first, so that filling again does not leave doubled entries.
    keyBindings.clear();
    for (const auto& row : table)
        keyBindings.append(qMakePair(row.key | row.modifiers, QByteArray(row.slot)));
}

// The code must match exactly, with the modifiers or'ed in; an extra bit such as KeypadModifier
// finds nothing. The first match wins, and an unbound key gives a null string.
QString CodeEdit::keyBinding(int keyCode) const
{
    for (const QPair<int, QByteArray>& binding : keyBindings) {
        if (binding.first == keyCode)
            return QString::fromLatin1(binding.second);
    }
    return QString();
}

Bookmark CodeEdit::caretBookmark() const
{
    const QString title = document.lineText(caret.line).trimmed();
    return Bookmark(path().toString(), caret.line + 1, -1, title, 0, 0, 0, QString(), 0);
}

// Puts a line break between entries but none before the first. An empty line added to an empty tip
// leaves it empty.
void CodeEdit::addTipLine(const QString& line)
{
    if (tipText.isEmpty())
        tipText = line;
    else
        tipText += QLatin1Char('\n') + line;
}

// A setting of 0 or less counts as 1, so code that steps or divides by the tab width always has a
// positive number.
int CodeEdit::tabWidth() const
{
    return qBound(1, options.tabSize, maximumTabSize);
}

// Fonts and layout.

void CodeEdit::updateFontMetrics()
{
    // Setting an equal font would still repaint the widget at once.
    if (!(font() == textFont) || font().styleStrategy() != textFont.styleStrategy())
        QWidget::setFont(textFont);
    const QFont widgetFont = font();
    // The index is a set of bits: 1 bold, 2 italic, 4 underlined. Entry 5, for example, is bold
    // and underlined, and entry 0 is the plain font.
    for (int i = 0; i < 8; ++i) {
        QFont styled = widgetFont;
        styled.setWeight(i & 1 ? 75 : 50);
        styled.setItalic(i & 2);
        styled.setUnderline(i & 4);
        styleFonts[i] = styled;
    }
    // Starting at 1 keeps the divisions by lineHeight in setFont and resizeEvent from dividing by
    // zero.
    lineHeight = 1;
    fontAscent = 0;
    int fontDescent = 0;
    // All styles share one row height, so the tallest of the plain, bold, italic and underlined
    // fonts decides. With an ascent of 12, a descent of 4 and a line spacing of 15, the row ends
    // up 16 high.
    for (const QFont& measured : {widgetFont, styleFonts[1], styleFonts[2], styleFonts[4]}) {
        const QFontMetrics metrics(measured);
        lineHeight = std::max(lineHeight, metrics.lineSpacing());
        fontAscent = std::max(fontAscent, metrics.ascent());
        fontDescent = std::max(fontDescent, metrics.descent());
    }
    // Each row fills its own background: a negative leading would let the
    // next row paint over the descenders (underscores vanish).
    lineHeight = std::max(lineHeight, fontAscent + fontDescent);
    spaceWidth = QFontMetricsF(widgetFont).horizontalAdvance(QLatin1Char(' '));
    // A font that reports no width for a space still gets a positive column width.
    if (spaceWidth <= 0)
        spaceWidth = 1;
    EnvironmentSettings* settings = environmentSettings();
    const QString rendering = settings ? settings->textEditorFontRendering->value() : QStringLiteral("Auto");
    if (rendering == QLatin1String("Auto")) {
        // The family's own flag is not enough: bold, italic and underlined spaces must be as wide
        // as the plain one, or columns could not be computed by multiplying.
        fixedPitch = QFontDatabase().isFixedPitch(widgetFont.family());
        for (int i : {1, 2, 4}) {
            if (QFontMetricsF(styleFonts[i]).horizontalAdvance(QLatin1Char(' ')) != spaceWidth)
                fixedPitch = false;
        }
    } else {
        fixedPitch = rendering == QLatin1String("Fixed Pitch");
    }
    // Once the window is shown and sized, not while the font is set.
    QTimer::singleShot(0, this, &CodeEdit::prepareGlyphs);
}

// Also reached from applySettings. Sizes above 400 points are cut and missing ones replaced before
// anything is measured.
void CodeEdit::setFont(const QFont& font)
{
    textFont = saneFont(font);
    EnvironmentSettings* settings = environmentSettings();
    const int threshold = settings ? settings->textEditorAntialiasThreshold->intValue() : 0;
    // A threshold of 0 always smooths. With a threshold of 12, a 10 point font is drawn without
    // smoothing and a 12 point font with the default strategy.
    if (threshold == 0)
        textFont.setStyleStrategy(QFont::PreferAntialias);
    else if (textFont.pointSize() < threshold)
        textFont.setStyleStrategy(QFont::NoAntialias);
    else
        textFont.setStyleStrategy(QFont::PreferDefault);
    // Must come first: it hands textFont to the widget, whose font the line numbers are derived
    // from, and it sets the lineHeight that the visible line count divides by.
    updateFontMetrics();
    lineNumberFont = QWidget::font();
    // Nine tenths of the text size, rounded down and at least 1: 12 points give 10. A font set in
    // pixels reports -1 and ends at 1.
    lineNumberFont.setPointSize(std::max(1, int(0.9 * QWidget::font().pointSizeF())));
    digitWidth = QFontMetrics(lineNumberFont).horizontalAdvance(QLatin1Char('0'));
    visibleLines = std::max(0, textAreaHeight() / lineHeight);
    layoutScrollBars();
    requestRepaint();
    // While the size popup is open, only its slider follows the new size; otherwise the font is
    // written to the settings.
    if (textSizePopup)
        textSizePopup->slider()->setValue(textFont.pointSize());
    else if (settings)
        settings->textEditorFont->setFontValue(textFont);
}

// Keeps the family and style of the current font. Qt rejects point sizes below 1, so the lower
// limit is applied here; the upper one comes from setFont.
void CodeEdit::setFontSize(int pointSize)
{
    QFont font = QWidget::font();
    font.setPointSize(std::max(1, pointSize));
    setFont(font);
}

// Reads visibleLines, so callers that change the height or the font must update that count first.
void CodeEdit::layoutScrollBars()
{
    const int w = width();
    const int h = height();
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool horizontal = options.showHorizontalScrollBar;
    const bool vertical = options.showVerticalScrollBar;
    if (horizontal) {
        // With both bars shown, each stops short of the corner: at a width of 800 and an extent of
        // 15, the horizontal bar is 785 wide.
        horizontalScrollBar->resize(vertical ? w - e : w, horizontalScrollBar->height());
        horizontalScrollBar->move(0, h - horizontalScrollBar->height());
    }
    if (vertical) {
        verticalScrollBar->resize(verticalScrollBar->width(), horizontal ? h - e : h);
        verticalScrollBar->move(w - verticalScrollBar->width(), 0);
        // Lowering the maximum can move the bar's value, which would call setTopLine in the middle
        // of the layout. The previous blocking state is put back, not simply switched off.
        const bool blocked = verticalScrollBar->blockSignals(true);
        // The last position shows the last full page: 100 lines with 30 visible give a maximum of
        // 70. A document that fits gives 0.
        verticalScrollBar->setMaximum(std::max(0, document.lineCount() - visibleLines));
        verticalScrollBar->setPageStep(std::max(1, visibleLines));
        verticalScrollBar->blockSignals(blocked);
    }
    if (horizontal && vertical) {
        scrollCorner->move(w - e, h - e);
        scrollCorner->show();
    } else {
        scrollCorner->hide();
    }
    horizontalScrollBar->setVisible(horizontal);
    verticalScrollBar->setVisible(vertical);
}

void CodeEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Counted before the layout, which takes the vertical bar's range and page step from it.
    visibleLines = std::max(0, textAreaHeight() / lineHeight);
    layoutScrollBars();
}

// Settings.

void CodeEdit::applySettings()
{
    EnvironmentSettings* settings = environmentSettings();
    // Without settings, the options keep the values they have; only the font and the language
    // settings are applied.
    if (!settings) {
        if (!textSizeChanged)
            setFont(monospaceFont(10));
        applyLanguageSettings();
        return;
    }
    options.insertCaretStyle = caretStyleFromText(settings->textEditorInsertCaretStyle->value());
    options.overwriteCaretStyle = caretStyleFromText(settings->textEditorOverwriteCaretStyle->value());
    // Follows the setting at all times, whereas lineNumberingMode, filled from the same setting
    // further down, is left alone once it is 5.
    options.lineNumberMode = settings->textEditorLineNumberMode->intValue();
    options.diagnosticIcons = settings->textEditorDiagnosticIcons->boolValue() ? 1 : 0;
    options.ibeamCursor = settings->textEditorIbeamCursor->boolValue();
    options.hideCursorWhenTyping = settings->textEditorHideCursorWhenTyping->boolValue();
    options.showHorizontalScrollBar = scrollBarShown(settings->textEditorHScrollBar);
    options.showVerticalScrollBar = scrollBarShown(settings->textEditorVScrollBar);
    options.virtualSpace = settings->textEditorEnableVirtualSpace->boolValue();
    options.tabIndentsPreprocessor = settings->textEditorTabKeyIndentsPreprocessorDirectives->boolValue();
    options.editReadOnly = settings->textEditorEditReadOnly->boolValue();
    options.undoMode = settings->textEditorUndoMode->intValue();
    options.mateMatchingMode = settings->textEditorMateMatchingMode->intValue();
    options.mateMatchOffScreen = settings->textEditorMateMatchOffScreen->boolValue();
    options.defaultLineEnding = settings->textEditorDefaultLineEndings->intValue();
    currentColorScheme = readColorScheme(settings->textEditorColorSchemeV4->valueOrDefault(true));
    // Once textSizeChanged is set, the editor keeps its own font, and this path to
    // layoutScrollBars is skipped as well.
    if (!textSizeChanged)
        setFont(settings->textEditorFont->fontValue(monospaceFont(10)));
    const int gutter = settings->textEditorIconGutter->boolValue() ? 30 : 0;
    if (gutter != gutterIconWidth) {
        gutterIconWidth = gutter;
        requestRepaint();
    }
    highlightCursorLine = settings->textEditorHighlightCursorLine->boolValue() ? 1 : 0;
    selectedTextHighlighted = settings->textEditorHighlightAllSelectedText->boolValue();
    const int opacity = qBound(0, settings->textEditorInactiveCodeOpacity->intValue(), 100);
    // Turns a percentage into an alpha value with integer division: 50 gives 127 and 100 gives
    // 255. With the setting off, the opacity is ignored and the value is 255.
    inactiveCodeAlpha = settings->textEditorShowInactiveCode->boolValue() ? opacity * 255 / 100 : 255;
    // The margins are static members, so these calls set them for all editors. Each is held
    // between 0 and 20.
    setMarginsEnabled(settings->textEditorMarginsEnabled->boolValue());
    setLeftMargin(qBound(0, settings->textEditorMarginsLeft->intValue(), 20));
    setRightMargin(qBound(0, settings->textEditorMarginsRight->intValue(), 20));
    setTopMargin(qBound(0, settings->textEditorMarginsTop->intValue(), 20));
    setBottomMargin(qBound(0, settings->textEditorMarginsBottom->intValue(), 20));
    const int numbering = settings->textEditorLineNumberMode->intValue();
    // Mode 5 is held against the settings, just as setLineNumbering holds it.
    if (numbering != lineNumberingMode && lineNumberingMode != 5) {
        lineNumberingMode = numbering;
        requestRepaint();
    }
    const bool diagnostics = settings->textEditorDiagnosticIcons->boolValue();
    if (diagnostics != showDiagnosticIcons) {
        showDiagnosticIcons = diagnostics;
        requestRepaint();
    }
    const bool dragDrop = settings->textEditorDragDropEditing->boolValue();
    if (dragDrop != dragDropEditing) {
        dragDropEditing = dragDrop;
        requestRepaint();
    }
    globalCutAction = settings->textEditorCutAction->intValue();
    globalCopyAction = settings->textEditorCopyAction->intValue();
    globalUndoMode = settings->textEditorUndoMode->intValue();
    setCursor(settings->textEditorIbeamCursor->boolValue() ? Qt::IBeamCursor : Qt::ArrowCursor);
    applyLanguageSettings();
}

void CodeEdit::settingChanged(const QString& key)
{
    // The caret is taken off before applySettings, because a new font changes the row height and
    // repaintLineStrip would then no longer cover the place where the caret was painted.
    const bool wasShown = caretShown;
    caretShown = false;
    caretBlinkTimer.stop();
    if (caretPainted) {
        caretPainted = false;
        repaintLineStrip(caret.line);
    }
    applySettings();
    if (key == QLatin1String("Text Editor/Show Inactive Code"))
        refreshSkippedRanges();
    else if (key == QLatin1String("Text Editor/Mate Matching Mode") ||
             key == QLatin1String("Text Editor/Mate Match Off Screen"))
        updateDelimiterHighlight(characterAt(caret));
    setCaretShown(wasShown);
    // Needed although setFont lays out too: with textSizeChanged set, applySettings does not call
    // setFont, and a bar switched on or off would not follow.
    layoutScrollBars();
    requestRepaint();
}

// Modes and properties.

bool CodeEdit::canEdit() const
{
    // Mode 0 is editable, mode 1 only when the option to edit read-only files is on, and other
    // modes not at all. Unlike checkEditable, this asks without emitting a signal.
    switch (readOnlyMode) {
    case 0:
        return true;
    case 1:
        return options.editReadOnly;
    default:
        return false;
    }
}

void CodeEdit::setReadOnly(int mode, bool force)
{
    // Mode 2 is sticky: only a forced call leaves it, so syncReadOnlyWithFile, which does not
    // force, cannot lift it.
    if (readOnlyMode == 2 && !force)
        return;
    readOnlyMode = mode;
}

// A path without a file on disk leaves the mode as it was.
void CodeEdit::syncReadOnlyWithFile()
{
    const Path file = path();
    if (file.exists())
        setReadOnly(file.isWritable() ? 0 : 1, false);
}

bool CodeEdit::checkEditable()
{
    if (readOnlyMode == 0)
        return true;
    if (readOnlyMode == 2)
        return false;
    // A directly connected slot may change the mode during this call, for instance by making the
    // file writable, so readOnlyMode is read again afterwards.
    emit readOnlyFileEdit();
    return options.editReadOnly || readOnlyMode == 0;
}

void CodeEdit::checkModifiedState()
{
    // Acts only when the state changes. Becoming modified starts the auto-recovery timer, and
    // becoming unmodified again drops the recovery copy.
    const bool modified = isModified();
    if (modified == lastModifiedState)
        return;
    if (modified)
        restartAutoRecoveryTimer();
    else
        dropAutoRecoveryCopy();
    lastModifiedState = modified;
}

bool CodeEdit::isSaved() const
{
    return documentHasFile && path().exists();
}

bool CodeEdit::canTidyDocument() const
{
    const QString name = path().toString();
    // The last dot must lie in the file name itself: in "/a.b/file" a slash follows it, so there
    // is no suffix and the answer is false.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0)
        return false;
    const QString suffix = name.mid(dot + 1);
    return suffix == QLatin1String("xml") || suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0;
}

int CodeEdit::breakpointState(int line) const
{
    // The state a debugger's editor caches in the line record.
    auto* self = const_cast<CodeEdit*>(this);
    return self->breakpointState(line, self->document.lineRecord(line), nullptr);
}

bool CodeEdit::canToggleBreakpointEnable()
{
    return breakpointState(caret.line, document.lineRecord(caret.line), nullptr) > 1;
}

// Inside an open edit it only marks the flag in pendingEditFlags, so many changes in one edit do
// not each ask for an update.
void CodeEdit::requestRepaint()
{
    if (editLevel > 0)
        pendingEditFlags |= EditRepaintAll;
    else
        update();
}

void CodeEdit::setIconGutterWidth(int width)
{
    if (width == gutterIconWidth)
        return;
    gutterIconWidth = width;
    requestRepaint();
}

void CodeEdit::setDragDropEditing(bool on)
{
    if (on == dragDropEditing)
        return;
    dragDropEditing = on;
    requestRepaint();
}

void CodeEdit::setShowDiagnosticIcons(bool on)
{
    if (on == showDiagnosticIcons)
        return;
    showDiagnosticIcons = on;
    requestRepaint();
}

void CodeEdit::setLineNumbering(int mode)
{
    if (mode == lineNumberingMode || lineNumberingMode == 5)
        return;
    lineNumberingMode = mode;
    requestRepaint();
}

void CodeEdit::setHighlightSelectedText(bool on)
{
    const bool changed = on != selectedTextHighlighted;
    // Stored before the early return, so the new choice holds for later selections even when
    // nothing is selected now. A block selection of zero width counts as nothing selected.
    selectedTextHighlighted = on;
    if (!changed || !hasSelection() || (selectionMode == BlockSelection && anchor.column == end.column))
        return;
    beginEdit(0, 0);
    if (on) {
        updateSelectionHighlight();
    } else {
        gotoExpression = QRegExp();
        gotoWholeWord = false;
    }
    endEdit(EditRepaintAll);
}

void CodeEdit::updateSelectionHighlight()
{
    // While a find dialog or the incremental find bar is open, gotoExpression is left as it is.
    if (!selectedTextHighlighted || findDialogWindow || incrementalFindBar)
        return;
    QString text;
    // Only a selection within one line is looked for. For any other, the text stays empty and the
    // expression built from it replaces the previous one.
    if (hasSelection() && !(selectionMode == BlockSelection && anchor.column == end.column) && anchor.line == end.line)
        text = selectedText();
    gotoExpression = makeRegExp(text, false, true, false);
    gotoWholeWord = false;
}

void CodeEdit::setOverwrite(bool on)
{
    if (on == globalOverwriteMode)
        return;
    const bool wasShown = caretShown;
    // The caret goes off before the mode flips, since the two modes have their own caret styles
    // and the old shape must be removed first.
    caretOff();
    globalOverwriteMode = on;
    setCaretShown(wasShown);
    emit finished();
}

void CodeEdit::overwriteToggle()
{
    setOverwrite(!globalOverwriteMode);
}

void CodeEdit::setMarginsEnabled(bool on)
{
    caretMarginsEnabled = on;
}

void CodeEdit::setTopMargin(int lines)
{
    caretMarginTop = lines;
}

void CodeEdit::setBottomMargin(int lines)
{
    caretMarginBottom = lines;
}

void CodeEdit::setLeftMargin(int columns)
{
    caretMarginLeft = columns;
}

void CodeEdit::setRightMargin(int columns)
{
    caretMarginRight = columns;
}

void CodeEdit::viewWhitespace()
{
    showWhitespace = !showWhitespace;
    requestRepaint();
}

void CodeEdit::toggleReadOnly()
{
    if (!documentHasFile || !path().exists())
        return;
    const QString name = path().toString();
    const QFile::Permissions permissions = QFile::permissions(name);
    // No permissions at all means that they could not be read, and then nothing is written.
    if (permissions) {
        // Removing takes the write right from everyone, but adding gives it back to the owner
        // alone: rw-rw-r-- becomes r--r--r--, and the next toggle makes it rw-r--r--.
        if (permissions & QFile::WriteOwner)
            QFile::setPermissions(
                name, permissions & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        else
            QFile::setPermissions(name, permissions | QFile::WriteOwner | QFile::WriteUser);
    }
    // Refreshed before syncReadOnlyWithFile asks the path whether the file is writable.
    path().refresh();
    syncReadOnlyWithFile();
    emit finished();
}

QString CodeEdit::selectedTextOrWord(bool* usedWord) const
{
    // A selection counts only when it lies on one line and is not a block of zero width; otherwise
    // the word at the caret is used. The caller may pass null for usedWord if it does not need to
    // know which it was.
    const bool oneLine =
        hasSelection() && anchor.line == end.line && !(selectionMode == BlockSelection && anchor.column == end.column);
    if (usedWord)
        *usedWord = !oneLine;
    return oneLine ? selectedText() : wordAtCaret();
}

void CodeEdit::help()
{
    emit help(selectedTextOrWord());
}

void CodeEdit::tidyDocument()
{
    if (!canTidyDocument())
        return;
    QString text;
    for (const QString& line : textLines())
        text += line + QLatin1Char('\n');
    // Tidied in memory: no file is written, and every character, comment and
    // text of the document stays as it was.
    QString tidied;
    // The result is complete before the document is touched, so a failed tidy leaves the text as
    // it is.
    if (!tidyXml(text, 2, 75, &tidied))
        return;
    // Deletion and insertion sit inside one beginEdit and endEdit pair, so they form a single
    // edit.
    beginEdit(0, 23);
    selectAll();
    deleteSelection();
    insertText(tidied);
    endEdit(0);
}

void CodeEdit::selectWordAtCaret(bool extendOverSpaces)
{
    const QString t = document.lineText(caret.line);
    const int n = t.size();
    // A block selection of zero width is kept; any other is dropped.
    auto dropAll = [this] {
        if (!(selectionMode == BlockSelection && anchor.column == end.column && hasSelection()))
            dropSelection();
    };
    // Leaving here for blank lines guarantees at least one character that is not a space, which
    // the indexing and both loops below rely on.
    if (t.trimmed().isEmpty()) {
        dropAll();
        return;
    }
    // A caret at or beyond the end of the line uses the last character: on "foo bar", column 7
    // becomes 6.
    int c = std::min(caret.column, n - 1);
    if (extendOverSpaces) {
        // Looks forward for text first and goes back only from trailing spaces: on "foo" followed
        // by two spaces, column 4 ends at column 2.
        while (c < n - 1 && t.at(c).isSpace())
            ++c;
        while (c > 0 && t.at(c).isSpace())
            --c;
    }
    auto isWord = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); };
    // On a character outside a word, the extended form selects just that character and the plain
    // form drops the selection.
    if (!isWord(t.at(c))) {
        if (extendOverSpaces)
            setSelection(CodeEditSelection(CodeBufferPosition(caret.line, c), CodeBufferPosition(caret.line, c + 1)),
                         true);
        else
            dropAll();
        return;
    }
    // Grows in both directions to a half-open range: in "int foo_1;" column 6 gives start 4 and
    // end 9.
    int s = c;
    while (s > 0 && isWord(t.at(s - 1)))
        --s;
    int e = c + 1;
    while (e < n && isWord(t.at(e)))
        ++e;
    const int line = caret.line;
    setSelection(CodeEditSelection(CodeBufferPosition(line, s), CodeBufferPosition(line, e)), true);
    // The caret goes to the later of the two ends, behind the word.
    setCaretPosition(std::max(anchor, end));
}

// Focus and other widget events.

void CodeEdit::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    currentCodeEdit = this;
    setCaretShown(true);
    requestRepaint();
    emit editorFocused();
}

void CodeEdit::focusOutEvent(QFocusEvent* event)
{
    commandArgument = 0;
    QWidget::focusOutEvent(event);
    // Focus taken by the find popup, the suggestions or a popup of this editor does not count as
    // leaving: the caret, the suggestions and currentCodeEdit stay as they are.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup->inherits("CodeEditFindIncrementalDialog") || popup->inherits("SuggestionPopup") ||
            popup->parentWidget() == this)
            return;
    }
    // A selection in progress is ended here, or the tick timer would go on extending it without
    // the focus.
    if (mouseSelectMode >= 1 && mouseSelectMode <= 3) {
        mouseTickTimer.stop();
        mouseSelectMode = 0;
    }
    caretOff();
    closeSuggestions();
    focusLost();
    requestRepaint();
    // Qt sends the focus-out event before the next widget's focus-in, so another editor taking the
    // focus sets the pointer again after this.
    currentCodeEdit = nullptr;
}

void CodeEdit::enterEvent(QEvent* event)
{
    mouseInside = true;
    QWidget::enterEvent(event);
}

void CodeEdit::leaveEvent(QEvent* event)
{
    mouseInside = false;
    QWidget::leaveEvent(event);
}
