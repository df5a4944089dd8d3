// The editor's public face: its signals, slots and properties in their fixed
// order, the cast names, and calls by name.
#include "EditorTestSupport.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>

namespace {

// The meta-object numbers methods in declaration order, signals first, so a position here is also
// the signal's index relative to the class. The texts are in Qt's normalised form, without spaces,
// const or references to const, and have to match exactly.
const char* const signalSignatures[] = {
    "finished()",
    "editorFocused()",
    "error(QString)",
    "message(QString)",
    "note(QString)",
    "dataTipRequested(CodeEdit*,int,QString)",
    "marginTipRequested(CodeEdit*,int)",
    "renamed(Edit*)",
    "saved(Edit*)",
    "numberOfLinesChanged(int,int)",
    "readOnlyFileEdit()",
    "help(QString)",
    "textCut(QString)",
    "textCopied(QString)",
};

// A slot with default arguments has one entry for each way of calling it, the full form first, as
// with the three testCaretVisible entries. The position also decides the expected access: the last
// public slot is includeFileInCodeCompletion(), the protected ones run from linesChanged() to
// locateDisassembly(), and the private ones start at blinkSlot(). A slot inserted in the middle
// moves every index after it, so the table, the count and both limits in the test below have to
// change together.
const char* const slotSignatures[] = {
    "saveTextSize()",
    "restoreTextSize()",
    "selectBlock()",
    "insertHardTab()",
    "setArgument0()",
    "setArgument1()",
    "setArgument2()",
    "setArgument3()",
    "setArgument4()",
    "setArgument5()",
    "setArgument6()",
    "setArgument7()",
    "setArgument8()",
    "setArgument9()",
    "joinLines()",
    "joinLinesWithoutSpace()",
    "setLineEndingCR()",
    "setLineEndingLF()",
    "setLineEndingCRLF()",
    "caretOff()",
    "caretOn()",
    "increaseTextSize()",
    "decreaseTextSize()",
    "testCaretVisible(CodeBufferPosition,bool,bool)",
    "testCaretVisible(CodeBufferPosition,bool)",
    "testCaretVisible(CodeBufferPosition)",
    "ensureCaretVisible(bool)",
    "ensureCaretVisible()",
    "moveCaretYToVisibleArea()",
    "setTopLine(int)",
    "setLeftColumn(int)",
    "putCursorOn(QString)",
    "putCursorOn(int,int)",
    "gotoLine(int,int)",
    "gotoLine(int)",
    "gotoLine(int,QString)",
    "gotoLine(int,int,QString)",
    "gotoLineAndSelect(int,QString)",
    "swapAnchors()",
    "deleteBack()",
    "deleteForward()",
    "deleteWordLeft()",
    "deleteWordRight()",
    "cut()",
    "cutAppend()",
    "cutLines()",
    "cutLinesAppend()",
    "cutMarked()",
    "cutMarkedAppend()",
    "copy()",
    "copyAppend()",
    "copyLines()",
    "copyLinesAppend()",
    "copyMarked()",
    "copyMarkedAppend()",
    "makeString(QString)",
    "makeComment(QString)",
    "makeHTML(QString)",
    "paste()",
    "pasteAsString()",
    "pasteAsComment()",
    "pasteAsHTML()",
    "convertToString()",
    "convertToHTML()",
    "pasteAll()",
    "cycleClipboardRing()",
    "del()",
    "print()",
    "save()",
    "close(bool)",
    "saveAs()",
    "saveCopyAs()",
    "saveAndClose()",
    "insertFile()",
    "topOfWindow()",
    "topOfWindowExtend()",
    "bottomOfWindow()",
    "bottomOfWindowExtend()",
    "scrollWindow(int)",
    "downLine()",
    "scrollUp()",
    "scrollDown()",
    "scrollTop()",
    "scrollMiddle()",
    "scrollBottom()",
    "undo()",
    "redo()",
    "undoAll()",
    "redoAll()",
    "enter()",
    "breakLine()",
    "insertLineAbove()",
    "insertLineBelow()",
    "charLeft()",
    "charLeftExtend()",
    "charLeftBlockExtend()",
    "charLeftNoWrap()",
    "charRight()",
    "charRightExtend()",
    "charRightBlockExtend()",
    "charRightNoWrap()",
    "wordLeft()",
    "wordLeftExtend()",
    "wordLeftEnd()",
    "wordLeftEndExtend()",
    "wordRight()",
    "wordRightExtend()",
    "wordRightEnd()",
    "wordRightEndExtend()",
    "lineUp()",
    "lineUpExtend()",
    "lineUpBlockExtend()",
    "lineUpChunk()",
    "lineDown()",
    "lineDownExtend()",
    "lineDownBlockExtend()",
    "lineDownChunk()",
    "lineScrollUp()",
    "lineScrollDown()",
    "lineStartToggle()",
    "lineStartToggleExtend()",
    "lineStart()",
    "lineStartFirstNonSpace()",
    "lineEnd()",
    "lineEndExtend()",
    "lineIndent()",
    "lineOutdent()",
    "lineNextEnd()",
    "moveSelectedLineUp()",
    "moveSelectedLineDown()",
    "gotoLine()",
    "commentSelection()",
    "uncommentSelection()",
    "swapCommentSelection()",
    "sortAscending()",
    "sortDescending()",
    "alignLeft()",
    "alignRight()",
    "center()",
    "columnize()",
    "pageUp()",
    "pageUpExtend()",
    "pageDown()",
    "pageDownExtend()",
    "documentStart()",
    "documentStartExtend()",
    "documentEndExtend()",
    "documentEnd()",
    "selectAll()",
    "selectLine()",
    "selectWord()",
    "tab()",
    "backtab()",
    "viewWhitespace()",
    "tabify()",
    "tabify(int,int)",
    "untabify()",
    "untabify(int,int)",
    "uppercase()",
    "lowercase()",
    "uppercaseHex()",
    "switchcase()",
    "camelcase()",
    "splitcase()",
    "columnTidy()",
    "bookmarkToggle()",
    "bookmarkToggle(RezovoLinearGradient::Fill)",
    "bookmarkNext()",
    "bookmarkPrev()",
    "bookmarkFirst()",
    "bookmarkLast()",
    "bookmarkClearAll()",
    "overwriteToggle()",
    "matchDelimiter()",
    "matchDelimiterExtend()",
    "deleteLine()",
    "deleteWord()",
    "deleteStartOfLine()",
    "deleteEndOfLine()",
    "deleteSentence()",
    "transposeLines()",
    "transposeWords()",
    "duplicateLine()",
    "limitCursor()",
    "cast(QString)",
    "deleteTrailingWhitespace()",
    "surround(QString,QString)",
    "textStart()",
    "findNextFunction()",
    "findPrevFunction()",
    "gotoFunction()",
    "deleteBreakpoint()",
    "toggleBreakpoint()",
    "toggleBreakpointEnable()",
    "find()",
    "findDialog()",
    "findIncremental()",
    "findMethod()",
    "findInclude()",
    "replace()",
    "replaceNext()",
    "replaceAll()",
    "replaceAll(FindParameters)",
    "markAll()",
    "markAllSelected()",
    "markAll(FindParameters)",
    "findNext()",
    "findPrev()",
    "findNextSelected()",
    "findPrevSelected()",
    "find(CodeBufferPosition,QString,FindParameters)",
    "setOverwrite(bool)",
    "setMarginsEnabled(bool)",
    "setTopMargin(int)",
    "setBottomMargin(int)",
    "setLeftMargin(int)",
    "setRightMargin(int)",
    "clear()",
    "toggleReadOnly()",
    "showSuggestions()",
    "help()",
    "setText(QString)",
    "checkSyntax()",
    "tidyDocument()",
    "tieBraces(QList<CodeEditSelection>)",
    "findSuggestions()",
    "presentSuggestions()",
    "autoRecoveryTimeout()",
    "removeExpiredAutoRecoveryFiles()",
    "skippedRangesRefreshTimeout()",
    "executeQuery(QString)",
    "sourceFormat()",
    "findReferences()",
    "compareToDisk()",
    "runScript()",
    "addToWatch()",
    "removeFromWatch()",
    "locateMemory()",
    "quickWatch()",
    "setExpressionBreakpoint()",
    "codeTemplates()",
    "goToDefinition()",
    "goToDeclaration()",
    "bold()",
    "italic()",
    "underline()",
    "superscript()",
    "subscript()",
    "bulletList()",
    "numberedList()",
    "listItem()",
    "horizontalLine()",
    "heading1()",
    "heading2()",
    "heading3()",
    "heading4()",
    "heading5()",
    "heading6()",
    "preview(int)",
    "includeFileInCodeCompletion()",
    "linesChanged()",
    "setTabSize(int)",
    "decreaseTabSize()",
    "increaseTabSize()",
    "findIncrementalDialogClosed()",
    "spotlightFind(QString,HistoryManager*)",
    "settingChanged(QString)",
    "includeFilesMenuAboutToShow()",
    "gotoFunctionMenuAboutToShow()",
    "gotoBreakpointMenuAboutToShow()",
    "gotoBookmarkMenuAboutToShow()",
    "addFileToProject(QString)",
    "setBookmark(QString)",
    "setFontSize(int)",
    "editBreakpoint()",
    "locateDisassembly()",
    "blinkSlot()",
    "mouseTick()",
    "setSyntaxHighlight(int)",
    "setLineNumberingMode(int)",
    "openIncludeFile(int)",
    "openIncludeFile(QString)",
    "setNumberOfLinesChanged(int,int)",
    "setTextCodecByIndex(int)",
    "collateSuggestions()",
    "setFormatterStyle(int)",
    "pollCodeCompletion()",
};

TEST_F(EditorTest, MetaObjectHoldsTheSignalsAndSlotsInTheirOrder)
{
    // The static meta-object describes the class, so no editor has to be created for this test.
    const QMetaObject& meta = CodeEdit::staticMetaObject;
    // Edit is a base class too, but the meta-object chain goes straight to QWidget, so no methods
    // of Edit are numbered in between.
    EXPECT_STREQ(meta.superClass()->className(), "QWidget");
    // Skips the methods inherited from QWidget and QObject, whose number is not part of what is
    // tested here.
    const int first = meta.methodOffset();
    // Has to stop the test on failure, because the loops index the tables by these counts. An
    // exact count also catches a method added at the end, which the loops alone would miss.
    ASSERT_EQ(meta.methodCount() - first, 14 + 287);
    for (int i = 0; i < 14; ++i) {
        const QMetaMethod method = meta.method(first + i);
        EXPECT_EQ(method.methodType(), QMetaMethod::Signal) << i;
        EXPECT_EQ(method.methodSignature().toStdString(), signalSignatures[i]) << "signal " << i;
    }
    for (int i = 0; i < 287; ++i) {
        // Slots follow the 14 signals, so slot 0 is at offset 14 within the class.
        const QMetaMethod method = meta.method(first + 14 + i);
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot) << i;
        EXPECT_EQ(method.methodSignature().toStdString(), slotSignatures[i]) << "slot " << i;
        // Indexes 0 to 259 are public, 260 to 275 protected and 276 to 286 private.
        // setTabSize(int) at 261 is therefore protected, and code outside the class can reach it
        // only by name.
        const QMetaMethod::Access access = i < 260   ? QMetaMethod::Public
                                           : i < 276 ? QMetaMethod::Protected
                                                     : QMetaMethod::Private;
        EXPECT_EQ(method.access(), access) << slotSignatures[i];
    }
}

TEST_F(EditorTest, PropertiesInTheirOrderWithTwoWritable)
{
    const QMetaObject& meta = CodeEdit::staticMetaObject;
    const char* const names[] = {"readOnly",        "modified",   "canUndo",
                                 "canRedo",         "canEdit",    "canCheckSyntax",
                                 "canTidyDocument", "isSaved",    "canToggleBreakpointEnable",
                                 "topLine",         "leftColumn", "selecting"};
    // Counts only the class's own properties, leaving out those of QWidget, and protects the loop
    // from reading past the names.
    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), 12);
    for (int i = 0; i < 12; ++i) {
        const QMetaProperty property = meta.property(meta.propertyOffset() + i);
        EXPECT_STREQ(property.name(), names[i]);
        // Only indexes 9 and 10, topLine and leftColumn, can be written.
        EXPECT_EQ(property.isWritable(), i == 9 || i == 10) << names[i];
    }
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("x"));
    auto edit = makeEditor(lines, 20);
    // Makes the document modified, so that an ignored write of false can be told from one that
    // took effect.
    edit->insertTextAt({0, 0}, QStringLiteral("y"), true);
    // setProperty() returns false for a property that can't be written. It does so for an unknown
    // name too, so the state itself is checked afterwards.
    EXPECT_FALSE(edit->setProperty("modified", false));
    EXPECT_TRUE(edit->isModified());
    // Read back both through the getter and through the property, which shows that the write by
    // name reaches the editor's own state.
    EXPECT_TRUE(edit->setProperty("topLine", 50));
    EXPECT_EQ(edit->topLine(), 50);
    EXPECT_EQ(edit->property("topLine").toInt(), 50);
}

TEST_F(EditorTest, CastNamesGiveTheInterfaces)
{
    auto edit = makeEditor({"a"});
    CodeEdit* e = edit.get();
    // The result is a void pointer, so it has to be compared with the address of the right base.
    // With several base classes these addresses can differ, which is why each expected value is
    // first cast to the interface and only then to void. Casting the editor straight to void would
    // give the address of the whole object.
    EXPECT_EQ(e->qt_metacast("CodeEdit"), static_cast<void*>(e));
    EXPECT_EQ(e->qt_metacast("Edit"), static_cast<void*>(static_cast<Edit*>(e)));
    EXPECT_EQ(e->qt_metacast("PrintInterface"), static_cast<void*>(static_cast<PrintInterface*>(e)));
    EXPECT_EQ(e->qt_metacast("SpotlightInterface"), static_cast<void*>(static_cast<SpotlightInterface*>(e)));
    EXPECT_EQ(e->qt_metacast("URLInterface"), static_cast<void*>(static_cast<URLInterface*>(e)));
    EXPECT_EQ(e->qt_metacast("QWidget"), static_cast<void*>(static_cast<QWidget*>(e)));
    // A name that no class in the chain knows has to give null, as callers use the result to test
    // whether an interface is there.
    EXPECT_EQ(e->qt_metacast("NoSuchInterface"), nullptr);
}

// A derived editor whose save the calls by name reach.
class SavingEdit : public CodeEdit {
public:
    // Counts the calls and reports success without writing a file, so the test can tell how often
    // each route gets here.
    bool save() override
    {
        ++saves;
        return true;
    }
    // Replaces the base class's close() and always agrees, so closing can't be refused in this
    // test.
    bool close(bool) override { return true; }
    int saves = 0;
};

TEST_F(EditorTest, CallsByNameReachTheOperations)
{
    auto edit = makeEditor({"one", "two", "three", "  four", "five", "six"});
    ASSERT_TRUE(QMetaObject::invokeMethod(edit.get(), "gotoLine", Q_ARG(int, 4)));
    EXPECT_EQ(edit->caret, CodeBufferPosition(3, 2)) << "column -1 goes to the first non-blank";
    bool visible = false;
    // Uses the one-argument entry of testCaretVisible. The call fails unless the return and
    // argument types match the registered ones by name, so the assertion checks these as well.
    ASSERT_TRUE(QMetaObject::invokeMethod(edit.get(), "testCaretVisible", Q_RETURN_ARG(bool, visible),
                                          Q_ARG(CodeBufferPosition, CodeBufferPosition(0, 0))));
    EXPECT_EQ(edit->caret, CodeBufferPosition(3, 2)) << "testing moves nothing";

    // Held by a plain pointer because saveAndClose() deletes the editor; a smart pointer would
    // delete it a second time.
    auto* derived = new SavingEdit;
    bool saved = false;
    // The call by name goes through the virtual function, so the override runs and its result
    // comes back in saved.
    ASSERT_TRUE(QMetaObject::invokeMethod(derived, "save", Q_RETURN_ARG(bool, saved)));
    EXPECT_TRUE(saved);
    // The second route, through the Edit base. With the call by name before it and saveAndClose()
    // after it, the count comes to three.
    static_cast<Edit*>(derived)->save();
    // A QPointer becomes null when its object is destroyed, so it can be tested after the
    // deletion, when the plain pointer can't be used.
    QPointer<SavingEdit> alive(derived);
    derived->saveAndClose();
    // Reading the counter is still valid here, because the deletion is only posted and hasn't been
    // carried out yet.
    EXPECT_EQ(derived->saves, 3);
    // No event loop runs in the test, so the posted deletion has to be delivered by hand. A null
    // receiver means the events of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << "saving and closing deletes the editor";
}

} // namespace
