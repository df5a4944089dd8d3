// Building an editor: members, key bindings, process-wide objects, scroll
// bars, settings (also garbage ones), colour schemes, focus and lifetime,
// and the quick-view editor.
#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"

#include "editor/CodeEditTip.h"
#include "editor/QuickCodeEdit.h"
#include "editor/tokenizers/SpellingDictionary.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/widgets/RezovoScrollBar.h"
#include "gui/widgets/RezovoSlider.h"
#include "project/options/EscapedList.h"
#include "qtx/Directories.h"
#include "qtx/q3/Q3Frame.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>

namespace {

// A null dictionary counts as knowing no word, so a false result alone does not show that a
// dictionary exists. The tests that need one check the pointer as well.
bool knows(const char* word)
{
    return spellingDictionary && spellingDictionary->spell(word, int(qstrlen(word)));
}

TEST_F(EditorTest, ConstructionNamesTheEditorAndFillsTheKeyBindings)
{
    // The name argument is deliberately unlike the name expected below: the editor takes a fixed
    // object name. The last argument, 2, comes back as the kind.
    CodeEdit edit(nullptr, "ignored", 0, 2);
    EXPECT_EQ(edit.objectName(), QStringLiteral("$code-edit"));
    EXPECT_EQ(edit.kind, 2);
    EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(edit.acceptDrops());
    EXPECT_EQ(edit.caret, CodeBufferPosition(0, 0));
    EXPECT_EQ(edit.anchor, CodeBufferPosition::none());
    EXPECT_EQ(edit.highlightedLine(), -1);
    EXPECT_EQ(edit.iconGutterWidth(), 30);
    // Loading a file gives 0 for CR LF, 1 for LF and 2 for CR. The 3 of a new editor is none of
    // these.
    EXPECT_EQ(edit.lineEndingMode, 3);
    EXPECT_EQ(edit.loadedFileSize, -1);
    EXPECT_TRUE(edit.contentsChanged);
    EXPECT_TRUE(CodeEdit::allCodeEdits.contains(&edit));

    // A fatal check, because the lines below index the list at fixed places and would read past
    // the end of a shorter one.
    ASSERT_EQ(edit.keyBindings.size(), 58);
    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    // Key and modifiers are or-ed into one int, so a whole chord is compared as a single number.
    // The list order is part of the check, since entry i must match binding i.
    const QPair<int, QByteArray> expected[] = {
        {Qt::Key_Left, "charLeft()"},         {Qt::Key_Left | shift, "charLeftExtend()"},
        {Qt::Key_Left | alt, "wordLeft()"},   {Qt::Key_Left | alt | shift, "wordLeftExtend()"},
        {Qt::Key_Right | alt, "wordRight()"},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(edit.keyBindings.at(int(i)), expected[i]) << i;
    EXPECT_EQ(edit.keyBindings.at(40), qMakePair(int(Qt::Key_Return), QByteArray("enter()")));
    EXPECT_EQ(edit.keyBindings.last(), qMakePair(int(Qt::Key_Backtab) | shift, QByteArray("backtab()")));
    EXPECT_EQ(edit.keyBinding(Qt::Key_Enter | control | shift), QStringLiteral("insertLineAbove()"));
    EXPECT_EQ(edit.keyBinding(Qt::Key_Home | alt | shift), QStringLiteral("topOfWindowExtend()"));
    EXPECT_EQ(edit.keyBinding(Qt::Key_Backspace | control), QStringLiteral("deleteWordLeft()"));
    // A key without a binding gives an empty string.
    EXPECT_EQ(edit.keyBinding(Qt::Key_F1), QString());
    // Every binding names a slot of the editor.
    for (const auto& binding : edit.keyBindings)
        EXPECT_GE(edit.metaObject()->indexOfSlot(binding.second.constData()), 0) << binding.second.constData();
}

TEST_F(EditorTest, TheFirstEditorLoadsTheDictionaryAndEveryEditorKeepsIt)
{
    // The dictionary is shared by the whole process, so an earlier test may have loaded it. It
    // must be deleted and also set to null, because a stale pointer would look like a loaded
    // dictionary to the next editor.
    delete spellingDictionary;
    spellingDictionary = nullptr;
    // The directory is worked out from the path of an executable, so a made-up program name under
    // bin is enough.
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/x"), 1);
    {
        // The inner scope destroys both editors before the dictionary is deleted below.
        CodeEdit first;
        ASSERT_NE(spellingDictionary, nullptr);
        SpellingDictionary* const loaded = spellingDictionary;
        EXPECT_TRUE(knows("function"));
        // The misspelt word shows that the dictionary really looks words up and does not accept
        // whatever it is given.
        EXPECT_FALSE(knows("functoin"));
        QPixmap* const icon = CodeEdit::marginIcons[0];
        ASSERT_NE(icon, nullptr);
        CodeEdit second;
        // Comparing pointers, not contents, shows that the second constructor kept the object and
        // did not load an equal one. The margin icon is compared in the same way.
        EXPECT_EQ(spellingDictionary, loaded) << "no second dictionary";
        EXPECT_EQ(CodeEdit::marginIcons[0], icon);
        EXPECT_EQ(CodeEdit::bookmarkLineColour->name(), QStringLiteral("#00ffff"));
        EXPECT_EQ(CodeEdit::breakpointLineColour->name(), QStringLiteral("#ffc0c0"));
    }
    // Without its files the dictionary still exists and knows no word.
    delete spellingDictionary;
    spellingDictionary = nullptr;
    QTemporaryDir empty;
    // The empty directory holds no word files, so the next editor has nothing to load but must
    // still create the dictionary object.
    setRezovoDirFromExecutable(empty.path() + QStringLiteral("/bin/x"), 1);
    {
        CodeEdit edit;
        EXPECT_NE(spellingDictionary, nullptr);
        EXPECT_FALSE(knows("function"));
    }
    // The empty dictionary must not stay behind: with the pointer null and the real directory set
    // again, the next editor built in this process loads the full word list.
    delete spellingDictionary;
    spellingDictionary = nullptr;
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/x"), 1);
}

TEST_F(EditorTest, TheColourSchemeIsChosenOnceAndKept)
{
    // An empty name means that no scheme has been chosen yet. The test depends on starting in this
    // state, because the first constructor chooses a scheme here.
    EXPECT_TRUE(currentColorScheme.name.isEmpty());
    auto first = std::make_unique<CodeEdit>();
    EXPECT_EQ(currentColorScheme, defineColorSchemes().first());
    // Scheme 3 differs from the default, so a constructor that chose again would put scheme 0 back
    // and fail the last check.
    currentColorScheme = defineColorSchemes().at(3);
    CodeEdit second;
    EXPECT_EQ(currentColorScheme, defineColorSchemes().at(3));
}

TEST_F(EditorTest, HoverTipsOnlyUnderTheMainWindow)
{
    QDialog dialog;
    // Declared after its parent, the child is destroyed first and takes itself out of the dialog's
    // children. In the opposite order the dialog would delete an object that lives on the stack.
    CodeEdit inDialog(&dialog);
    EXPECT_EQ(inDialog.tipHelper, nullptr);
    QMainWindow main;
    // Made with new because the main window owns its children and deletes them.
    auto* inMain = new CodeEdit(&main);
    ASSERT_NE(inMain->tipHelper, nullptr);
    EXPECT_EQ(inMain->tipHelper->parent(), inMain);
    EXPECT_EQ(inMain->tipHelper->widget(), inMain);
}

TEST_F(EditorTest, ScrollBarsAndTheCornerBox)
{
    // The second argument is the number of text rows in view, which the scroll ranges below rely
    // on. The geometry checks expect an editor of 800 by 600.
    auto edit = makeEditor({"1", "2", "3"}, 10);
    // The bar's thickness comes from the style in use, so the geometry checks hold under any
    // style.
    const int e = edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit.get());
    const struct {
        bool horizontal, vertical;
    } layouts[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    // With both bars shown, each stops e short of the far edge, which leaves an e by e square at
    // (800 - e, 600 - e) for the corner box. A bar shown alone runs the full length and the corner
    // is hidden.
    for (const auto& layout : layouts) {
        edit->options.showHorizontalScrollBar = layout.horizontal;
        edit->options.showVerticalScrollBar = layout.vertical;
        edit->layoutScrollBars();
        EXPECT_EQ(edit->horizontalScrollBar->isHidden(), !layout.horizontal);
        EXPECT_EQ(edit->verticalScrollBar->isHidden(), !layout.vertical);
        EXPECT_EQ(edit->scrollCorner->isHidden(), !(layout.horizontal && layout.vertical));
        if (layout.vertical) {
            EXPECT_EQ(edit->verticalScrollBar->geometry(), QRect(800 - e, 0, e, layout.horizontal ? 600 - e : 600));
        }
        if (layout.horizontal) {
            EXPECT_EQ(edit->horizontalScrollBar->geometry(), QRect(0, 600 - e, layout.vertical ? 800 - e : 800, e));
        }
        if (layout.horizontal && layout.vertical) {
            EXPECT_EQ(edit->scrollCorner->pos(), QPoint(800 - e, 600 - e));
        }
        // A hidden bar gives its strip back to the text area, while the gutter is taken off the
        // width in all four layouts.
        EXPECT_EQ(edit->textAreaWidth(), 800 - edit->gutterWidth() - (layout.vertical ? e : 0));
        EXPECT_EQ(edit->textAreaHeight(), 600 - (layout.horizontal ? e : 0));
    }
    // The last layout of the loop hid both bars, so the vertical one is shown again before its
    // range is read.
    edit->options.showVerticalScrollBar = true;
    edit->layoutScrollBars();
    EXPECT_EQ(edit->verticalScrollBar->maximum(), 0) << "3 lines in 10";
    edit->setLines(QVector<QString>(100, QStringLiteral("x")).toList());
    edit->layoutScrollBars();
    // The largest top line is the line count less the rows in view: 100 - 10 = 90. The last page
    // is then full.
    EXPECT_EQ(edit->verticalScrollBar->maximum(), 90);
    EXPECT_EQ(edit->verticalScrollBar->pageStep(), 10);
    // The bars move the view; the view moves the bars.
    edit->verticalScrollBar->setValue(40);
    EXPECT_EQ(edit->topLine(), 40);
    edit->setTopLine(12);
    EXPECT_EQ(edit->verticalScrollBar->value(), 12);
    edit->horizontalScrollBar->setValue(7);
    EXPECT_EQ(edit->leftColumn(), 7);
    // A scroll bar limits its value to its own range. If that limited value were sent back to the
    // view, column 2000 would be lost.
    edit->setLeftColumn(2000);
    EXPECT_EQ(edit->leftColumn(), 2000) << "the bar's narrower range does not pull it back";
}

TEST(CaretStyle, FromItsText)
{
    // The style is a sum of flags: Block is 1, Vertical 2 and Blinking 4, so "Vertical Blinking"
    // is 6 and "Block Blinking" 5. Vertical wins over Block, which is why "Vertical Block" gives 2
    // and not 3. Matching is case-sensitive, and words that are not known add nothing.
    const struct {
        const char* text;
        int style;
    } styles[] = {{"Vertical Blinking", 6}, {"Block", 1},    {"Block Blinking", 5}, {"", 0},
                  {"Underline", 0},         {"vertical", 0}, {"Vertical Block", 2}, {"Blinking", 4}};
    for (const auto& s : styles)
        EXPECT_EQ(caretStyleFromText(QString::fromLatin1(s.text)), s.style) << s.text;
}

// The installation's message scheme, which gives the settings their
// choices and defaults, for the life of the object.
class StagedMessageScheme {
public:
    StagedMessageScheme() : savedBuilder(currentGUIBuilder), savedProvider(stringProvider)
    {
        currentGUIBuilder = &builder;
        loaded = builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/gui.xml"));
    }
    // The destructor body runs before the members are destroyed, so the global pointer no longer
    // refers to the builder when the builder goes.
    ~StagedMessageScheme()
    {
        currentGUIBuilder = savedBuilder;
        stringProvider = savedProvider;
    }

    // A constructor cannot use the fatal test macros, so the result is kept here for the fixture's
    // SetUp to check.
    bool loaded;

private:
    GUIBuilder builder;
    GUIBuilder* savedBuilder;
    StringProvider* savedProvider;
};

// Editors over a temporary settings store with the installation's settings.
class EditorSettings : public EditorTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with settings
    // whose scheme did not load.
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(scheme.loaded);
    }

    EnvironmentSettings* store() const { return environmentSettings(); }
    // Values go in as text, which lets the tests store values that no settings page would offer.
    void set(EnvironmentPropertyValue* value, const QString& text) { value->setValue(text); }

    // Declared before the settings, the scheme is in place when they are created and is still
    // there when they are destroyed.
    StagedMessageScheme scheme;
    TemporarySettings settings;
};

TEST_F(EditorSettings, SettingsAreReadIntoTheEditor)
{
    set(store()->textEditorInsertCaretStyle, QStringLiteral("Vertical Blinking"));
    set(store()->textEditorOverwriteCaretStyle, QStringLiteral("Block"));
    set(store()->textEditorHScrollBar, QStringLiteral("Never"));
    set(store()->textEditorVScrollBar, QStringLiteral("Always"));
    set(store()->textEditorEnableVirtualSpace, QStringLiteral("Yes"));
    set(store()->textEditorIconGutter, QStringLiteral("No"));
    set(store()->textEditorMarginsEnabled, QStringLiteral("Yes"));
    set(store()->textEditorMarginsTop, QStringLiteral("3"));
    set(store()->textEditorMarginsBottom, QStringLiteral("4"));
    set(store()->textEditorColorSchemeV4, joinEscapedList(colorSchemeToList(defineColorSchemes().at(2))));
    // The editor is made after the settings are stored and is not connected to the store, so these
    // values can reach it only by being read while it is set up.
    auto edit = makeEditor({"a"});
    EXPECT_EQ(edit->options.insertCaretStyle, 6);
    EXPECT_EQ(edit->options.overwriteCaretStyle, 1);
    EXPECT_FALSE(edit->options.showHorizontalScrollBar);
    EXPECT_TRUE(edit->options.showVerticalScrollBar);
    EXPECT_TRUE(edit->horizontalScrollBar->isHidden());
    EXPECT_TRUE(edit->scrollCorner->isHidden());
    EXPECT_TRUE(edit->options.virtualSpace);
    EXPECT_EQ(edit->iconGutterWidth(), 0);
    // With the icons off, nothing else is shown in the gutter and its whole width is 0.
    EXPECT_EQ(edit->gutterWidth(), 0);
    // The caret margins are static members, so the values read by one editor hold for all of them.
    EXPECT_TRUE(CodeEdit::caretMarginsEnabled);
    EXPECT_EQ(CodeEdit::caretMarginTop, 3);
    EXPECT_EQ(CodeEdit::caretMarginBottom, 4);
    EXPECT_EQ(currentColorScheme, defineColorSchemes().at(2));
    EXPECT_EQ(edit->caretStyle(), 6);
    // The overwrite mode is static as well. The caret style is picked when it is asked for, so the
    // change shows without reading the settings again.
    CodeEdit::globalOverwriteMode = true;
    EXPECT_EQ(edit->caretStyle(), 1);

    // The alpha is the percentage of 255 rounded down: 50 gives 127.5 and so 127. With showing
    // turned off the result is 255 whatever the percentage. Text that is no number counts as 0, a
    // negative number ends at 0 and a huge one at 255.
    const struct {
        const char* show;
        const char* opacity;
        int alpha;
    } opacities[] = {{"Yes", "50", 127},           {"Yes", "0", 0}, {"No", "50", 255}, {"Yes", "abc", 0},
                     {"Yes", "100000000000", 255}, {"Yes", "-7", 0}};
    for (const auto& o : opacities) {
        set(store()->textEditorShowInactiveCode, QString::fromLatin1(o.show));
        set(store()->textEditorInactiveCodeOpacity, QString::fromLatin1(o.opacity));
        // Nothing connects this editor to the store, so it has to be told to read the new values.
        edit->applySettings();
        EXPECT_EQ(edit->getInactiveCodeAlpha(), o.alpha) << o.show << " " << o.opacity;
    }
}

TEST_F(EditorSettings, GarbageValuesGiveUsableDefaults)
{
    set(store()->textEditorInsertCaretStyle, QStringLiteral("\xff garbage"));
    set(store()->textEditorMarginsTop, QStringLiteral("many"));
    set(store()->textEditorMarginsBottom, QStringLiteral("99999999999"));
    set(store()->textEditorLineNumberMode, QStringLiteral("No Such Mode"));
    set(store()->textEditorFont, QStringLiteral(",,,not a font"));
    // The list starts with a complete, valid scheme and is then filled up to 10000 entries of
    // garbage. The valid part must still be used, as the comparison with scheme 4 shows.
    QStringList many = colorSchemeToList(defineColorSchemes().at(4));
    while (many.size() < 10000)
        many.append(QStringLiteral("garbage,#zzzzzz,"));
    set(store()->textEditorColorSchemeV4, joinEscapedList(many));
    auto edit = makeEditor({"a"});
    EXPECT_EQ(edit->options.insertCaretStyle, 0);
    EXPECT_EQ(CodeEdit::caretMarginTop, 0);
    // The number does not fit in 32 bits. The margin ends at 20 and is not a wrapped-around value,
    // while the text "many" gives 0 for the other margin.
    EXPECT_EQ(CodeEdit::caretMarginBottom, 20);
    EXPECT_EQ(edit->lineNumbering(), 0);
    // The size and height are only required to be positive, since the font that replaces a bad
    // name depends on the machine.
    EXPECT_GT(edit->textFont.pointSizeF(), 0);
    EXPECT_GT(edit->lineHeight, 0);
    EXPECT_EQ(currentColorScheme, defineColorSchemes().at(4));

    set(store()->textEditorFont, QStringLiteral("DejaVu Sans Mono,100000"));
    edit->applySettings();
    // An absurd size is cut to 400 points at most, and the negative size that follows must also
    // end as a positive one.
    EXPECT_LE(edit->textFont.pointSizeF(), 400);
    set(store()->textEditorFont, QStringLiteral("DejaVu Sans Mono,-5"));
    edit->applySettings();
    EXPECT_GT(edit->textFont.pointSizeF(), 0);
    // The slot is called by its name. Editor and caller share a thread, so the call is complete
    // when this line returns.
    QMetaObject::invokeMethod(edit.get(), "setFontSize", Q_ARG(int, 12));
    EXPECT_EQ(edit->textFont.pointSize(), 12);
    EXPECT_EQ(store()->textEditorFont->fontValue(QFont()).pointSize(), 12) << "the font is stored";
    // Zooming with the text-size popup open leaves the setting alone.
    RezovoSlider popup;
    // While this pointer is set, a new size goes to the editor and the popup's slider but not to
    // the store. The stored size therefore stays at the 12 set before.
    edit->textSizePopup = &popup;
    QMetaObject::invokeMethod(edit.get(), "setFontSize", Q_ARG(int, 14));
    EXPECT_EQ(edit->textFont.pointSize(), 14);
    EXPECT_EQ(popup.slider()->value(), 14);
    EXPECT_EQ(store()->textEditorFont->fontValue(QFont()).pointSize(), 12);
}

TEST_F(EditorSettings, ChangesReachTheEditorAndRepaintAtTheStepsClose)
{
    auto edit = makeEditor({"a"});
    // The fixture's editors are not connected to the store, so each test editor is joined to it
    // here and changes arrive at once.
    QObject::connect(store(), SIGNAL(settingChanged(QString)), edit.get(), SLOT(settingChanged(QString)));
    // Mode 5 is set before the setting changes. The first editor must then ignore the change,
    // while the second takes mode 2 for "Every Fifth Line".
    edit->setLineNumbering(5);
    auto other = makeEditor({"b"});
    QObject::connect(store(), SIGNAL(settingChanged(QString)), other.get(), SLOT(settingChanged(QString)));
    set(store()->textEditorLineNumberMode, QStringLiteral("Every Fifth Line"));
    EXPECT_EQ(edit->lineNumbering(), 5) << "an address column stays";
    EXPECT_EQ(other->lineNumbering(), 2);
    other->setLineNumbering(5);
    // A direct call to leave mode 5 is ignored just like a changed setting.
    other->setLineNumbering(1);
    EXPECT_EQ(other->lineNumbering(), 5);

    // The present state is read first so that the opposite can be stored. Storing the value
    // already in force would prove nothing.
    const bool highlight = edit->getHighlightCursorLine();
    edit->beginEdit(0, 0);
    // Cleared inside the open step, so that a flag found below can only come from the changed
    // setting.
    edit->pendingEditFlags = 0;
    set(store()->textEditorHighlightCursorLine, highlight ? QStringLiteral("No") : QStringLiteral("Yes"));
    EXPECT_TRUE(edit->pendingEditFlags & EditRepaintAll) << "kept for the close";
    // The option itself changes at once; it is the repaint that waits for the end of the step.
    EXPECT_EQ(edit->getHighlightCursorLine(), highlight ? 0 : 1);
    edit->endEdit(0);
    // The earlier test passes if any bit of the flag is set, while this one asks for all of them.
    EXPECT_EQ(edit->pendingEditFlags & EditRepaintAll, EditRepaintAll);
}

// Counts the paints of its text area (the scroll bars, not opaque, have the
// editor paint beneath them whenever they change).
class PaintCountingEdit : public CodeEdit {
public:
    int paints = 0;

protected:
    // The base class is not called, so nothing is drawn. The point (100, 100) lies in the text
    // area of the 400 by 300 editor, away from the bars at its edges.
    void paintEvent(QPaintEvent* event) override
    {
        if (event->region().contains(QPoint(100, 100)))
            ++paints;
    }
};

TEST_F(EditorTest, RepaintsWaitForTheOutermostClose)
{
    PaintCountingEdit edit;
    edit.resize(400, 300);
    edit.show();
    // Showing the editor queues paints of its own. They are delivered here, before the counter is
    // set to zero.
    QApplication::processEvents();
    edit.paints = 0;
    edit.beginEdit(0, 0);
    QMetaObject::invokeMethod(&edit, "settingChanged", Q_ARG(QString, QStringLiteral("Text Editor/Font")));
    edit.viewWhitespace();
    edit.setLines({"one", "two"});
    // Three causes for a repaint are now waiting. Running the event loop inside the step shows
    // that they are held back, not merely late.
    QApplication::processEvents();
    EXPECT_EQ(edit.paints, 0);
    edit.endEdit(0);
    QApplication::processEvents();
    // All three causes end in a single paint.
    EXPECT_EQ(edit.paints, 1);
}

TEST_F(EditorTest, FocusMakesTheCurrentEditorAndDeletionForgetsIt)
{
    // Held by pointer so that the test can delete the editor while it is the current one.
    auto edit = std::make_unique<CodeEdit>();
    QSignalSpy focused(edit.get(), &CodeEdit::editorFocused);
    // The event is sent by hand, so the test does not depend on a window system giving the focus.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(edit.get(), &in);
    EXPECT_EQ(CodeEdit::currentCodeEdit, edit.get());
    EXPECT_TRUE(edit->isCaretShown());
    EXPECT_EQ(focused.count(), 1);
    edit.reset();
    // The static pointer must be cleared with the editor, or it would go on pointing at freed
    // memory.
    EXPECT_EQ(CodeEdit::currentCodeEdit, nullptr);
}

TEST_F(EditorTest, FocusGoingToTheFindBarKeepsTheCaret)
{
    auto edit = makeEditor({"abc"});
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(edit.get(), &in);
    // A waiting argument is set up to show that losing the focus clears it, even when the caret
    // stays.
    edit->commandArgument = 4;
    CodeEditFindIncrementalDialog bar;
    bar.show();
    // The rest has a meaning only while the bar is the active popup, so the test stops here
    // otherwise.
    ASSERT_EQ(QApplication::activePopupWidget(), &bar);
    QFocusEvent toBar(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(edit.get(), &toBar);
    EXPECT_TRUE(edit->isCaretShown());
    EXPECT_EQ(CodeEdit::currentCodeEdit, edit.get());
    EXPECT_EQ(edit->commandArgument, 0) << "a pending argument never survives";
    bar.close();
    // With the bar closed, the focus really leaves: the caret goes and no editor is current.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit.get(), &away);
    EXPECT_FALSE(edit->isCaretShown());
    EXPECT_FALSE(edit->caretPainted);
    EXPECT_EQ(CodeEdit::currentCodeEdit, nullptr);
}

TEST_F(EditorTest, QuickViewEditorClosesItsDialogWithSpace)
{
    QDialog dialog;
    // The dialog is the parent and deletes the editor.
    auto* edit = new QuickCodeEdit(&dialog, &dialog);
    edit->setLines({"text"});
    dialog.show();
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &other);
    EXPECT_TRUE(dialog.isVisible());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(edit, &space);
    EXPECT_TRUE(space.isAccepted());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // The letter went in at the start of the text, where the caret was, and the space that closed
    // the dialog left no character behind.
    EXPECT_EQ(edit->textLines(), QStringList({"atext"})) << "only the space closes; other keys type";

    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5));
    // A new event counts as accepted, so it is marked ignored first. Otherwise the check below
    // would pass without the editor doing anything.
    rightClick.ignore();
    QApplication::sendEvent(edit, &rightClick);
    EXPECT_TRUE(rightClick.isAccepted());
    // The click is used up, yet no menu is open.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(EditorTest, SkippedRangesFollowTheLineCount)
{
    auto edit = makeEditor(QVector<QString>(60, QStringLiteral("x")).toList());
    // Each row gives ranges, a line, a change in the line count and the ranges expected. Three
    // lines added at 15 stretch 10-20 to 10-23 and move 30-40 to 33-43. A change past the end
    // leaves a range alone, and a range left with too little is dropped.
    const struct {
        QList<QPair<int, int>> before;
        int line, delta;
        QList<QPair<int, int>> after;
    } shifts[] = {
        {{{10, 20}, {30, 40}}, 5, 2, {{12, 22}, {32, 42}}},
        {{{10, 20}, {30, 40}}, 15, 3, {{10, 23}, {33, 43}}},
        {{{10, 11}}, 11, -1, {}},
        {{{10, 20}}, 25, -4, {{10, 20}}},
        {{{10, 20}}, 2, -30, {}},
    };
    for (const auto& shift : shifts) {
        edit->skippedRanges.clear();
        for (const auto& range : shift.before)
            edit->skippedRanges.append(CodeEditLineRange{range.first, range.second});
        // The signal is sent without touching the document, so this checks the arithmetic on the
        // ranges alone.
        emit edit->numberOfLinesChanged(shift.line, shift.delta);
        QList<QPair<int, int>> after;
        for (const CodeEditLineRange& range : edit->skippedRanges)
            after.append(qMakePair(range.first, range.last));
        EXPECT_EQ(after, shift.after) << shift.line << " " << shift.delta;
    }
    // Edits announce themselves to the ranges.
    edit->skippedRanges = {CodeEditLineRange{10, 20}};
    edit->insertTextAt({3, 0}, QStringLiteral("\n\n"), true);
    EXPECT_EQ(edit->skippedRanges.first().first, 12);
    EXPECT_TRUE(edit->isLineSkipped(22));
    EXPECT_FALSE(edit->isLineSkipped(23));
}

TEST_F(EditorTest, CaretBookmarkAndTipLines)
{
    auto edit = makeEditor({"first", "   second line  "});
    // The path is set directly and no file is read, so the bookmark needs no file on disk.
    edit->documentPath = Path(QStringLiteral("/tmp/some/file.c"));
    edit->setCaretPosition({1, 4});
    const Bookmark bookmark = edit->url();
    EXPECT_EQ(bookmark.filePath(), QStringLiteral("/tmp/some/file.c"));
    EXPECT_EQ(bookmark.line, 2);
    EXPECT_EQ(bookmark.column, -1);
    EXPECT_EQ(bookmark.title, QStringLiteral("second line"));
    edit->addTipLine(QStringLiteral("one"));
    edit->addTipLine(QStringLiteral("two"));
    EXPECT_EQ(edit->tipText, QStringLiteral("one\ntwo"));
}

} // namespace
