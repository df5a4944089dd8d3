// Random key presses, mouse events, wheel turns and clipboard contents from a fixed seed
// over a real source file: nothing may crash, each batch ends within a
// second, the edits the undo list records replay to the document, and
// undoing everything gives the file back.
#include "EditorTestSupport.h"
#include "tests/support/Sanitizers.h"

#include "editor/CodeEditUndo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <ctime>
#include <random>

namespace {

// A batch's CPU time; the sanitizers' checks make every event slower.
constexpr double batchBudgetSeconds = underAddressSanitizer ? 8 : 1;

// One call in eight gives an empty text and one in eight a surrogate pair or its high half alone.
// The rest give one to three characters drawn independently, so a combining accent can come first
// or a NUL can stand in the middle.
QString randomText(std::mt19937& random)
{
    static const ushort samples[] = {'a', 'Z', '0', ' ', '\t', '\r', '\n',   0x01,   0x1b,   0x7f,
                                     '(', '{', '"', '/', '}',  '#',  0x00B7, 0x0301, 0x20AC, 0x0000};
    QString text;
    switch (random() % 8) {
    case 0:
        return QString();
    case 1:
        // A surrogate pair, and sometimes only half of one.
        text.append(QChar(ushort(0xD83D)));
        if (random() % 2)
            text.append(QChar(ushort(0xDE00)));
        return text;
    default:
        // A QString carries its own length, so the 0x0000 sample is appended like the other
        // characters and does not end the text.
        for (int n = int(random() % 3) + 1; n > 0; --n)
            text.append(QChar(samples[random() % std::size(samples)]));
        return text;
    }
}

void setRandomClipboard(std::mt19937& random)
{
    // The clipboard takes ownership of the data in setMimeData, so it is allocated with new and
    // not deleted here.
    auto* data = new QMimeData;
    switch (random() % 4) {
    case 0:
        // The length is given because the literal holds a NUL: a, NUL, b, CR, c, CR and LF make 7.
        // Without it the conversion would stop after the a.
        data->setText(QString::fromLatin1("a\0b\rc\r\n", 7));
        break;
    case 1:
        data->setHtml(QStringLiteral("<b>only html</b>"));
        break;
    case 2:
        // One line of 200000 characters, then a CR LF and a short second line, so a single paste
        // brings both a very long line and a line break.
        data->setText(QString(200000, QLatin1Char('x')) + QStringLiteral("\r\ny"));
        break;
    default:
        data->setText(QStringLiteral("\r"));
        break;
    }
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

TEST_F(EditorTest, RandomKeysMouseWheelAndClipboardKeepTheDocumentUndoable)
{
    // The closing 0 is a key code that stands for no named key; the event then differs only by its
    // modifiers and text.
    static const int keys[] = {
        Qt::Key_A,          Qt::Key_Z,        Qt::Key_0,      Qt::Key_9,         Qt::Key_Space,     Qt::Key_Tab,
        Qt::Key_Backtab,    Qt::Key_Return,   Qt::Key_Enter,  Qt::Key_Backspace, Qt::Key_Delete,    Qt::Key_Insert,
        Qt::Key_Left,       Qt::Key_Right,    Qt::Key_Up,     Qt::Key_Down,      Qt::Key_Home,      Qt::Key_End,
        Qt::Key_PageUp,     Qt::Key_PageDown, Qt::Key_Escape, Qt::Key_F1,        Qt::Key_ParenLeft, Qt::Key_BraceLeft,
        Qt::Key_BraceRight, Qt::Key_QuoteDbl, Qt::Key_Slash,  Qt::Key_Control,   Qt::Key_Shift,     0};
    static const Qt::KeyboardModifiers modifierSets[] = {Qt::NoModifier,
                                                         Qt::ShiftModifier,
                                                         Qt::ControlModifier,
                                                         Qt::AltModifier,
                                                         Qt::ShiftModifier | Qt::ControlModifier,
                                                         Qt::ControlModifier | Qt::AltModifier,
                                                         Qt::MetaModifier};
    const QStringList original =
        corpusLines(QStringLiteral("cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/core_cm4.h"));
    ASSERT_FALSE(original.isEmpty());
    std::mt19937 random(20261218u);
    // The mode is static, and each batch below overwrites it, so the value from before is kept for
    // the last statement of the test.
    const int savedUndoMode = CodeEdit::globalUndoMode;
    // An Alt+press in the margin runs the bookmark palette modally: close
    // each popup as soon as its loop runs.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    // With an interval of 0 the timer fires whenever an event loop has nothing else to do. The
    // test sends its events directly and runs no loop of its own, so the closer acts only inside a
    // loop that an event handler starts.
    closer.start(0);
    for (int batch = 0; batch < 12; ++batch) {
        auto edit = makeEditor(original);
        edit->options.indentMode = int(random() % 3);
        CodeEdit::globalUndoMode = int(random() % 3);
        // Column 0 exists on each line, even an empty one, so only the line has to be drawn from
        // the size of the text.
        edit->setCaretPosition(CodeBufferPosition(int(random() % original.size()), 0));
        const std::clock_t start = std::clock();
        for (int event = 0; event < 400; ++event) {
            // The ranges below set the mix: of 40 values, one pastes, one turns the wheel, four
            // are mouse events, one sets the command argument and the other 33 press a key. That
            // is about 330 key presses in 400 events.
            const unsigned choice = random() % 40;
            if (choice == 0) {
                setRandomClipboard(random);
                // An earlier event may have left an argument of up to 9, so it is cleared before
                // this paste.
                edit->commandArgument = 0;
                edit->paste();
            } else if (choice == 1) {
                // The position lies left of the widget, and the angle runs from -240 to 239, up to
                // two ordinary wheel steps of 120 either way, often a fraction of one.
                QWheelEvent wheel(QPointF(-50, 9000), QPointF(-50, 9000), QPoint(),
                                  QPoint(0, int(random() % 480) - 240), Qt::NoButton,
                                  modifierSets[random() % std::size(modifierSets)], Qt::NoScrollPhase, false);
                // sendEvent delivers the event before it returns and does not take ownership, so
                // the event can live on the stack.
                QApplication::sendEvent(edit.get(), &wheel);
            } else if (choice < 6) {
                static const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseMove,
                                                     QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick};
                const QPoint at(int(random() % 4000) - 2000, int(random() % 40000) - 20000);
                // Choices 2 to 5 index the four types: 2 is a press, 3 a move, 4 a release and 5 a
                // double click. Each is drawn by itself, so a release may come without a press,
                // and a press may stay without its release.
                QMouseEvent mouse(types[choice - 2], at, at, Qt::LeftButton, Qt::LeftButton,
                                  modifierSets[random() % std::size(modifierSets)]);
                QApplication::sendEvent(edit.get(), &mouse);
            } else if (choice == 6) {
                // The argument stays set for the events that follow, so later keys run with it.
                edit->commandArgument = int(random() % 10);
            } else {
                // Key, modifiers and text are drawn separately and need not agree: an arrow key
                // may carry a brace, or a letter key no text at all.
                QKeyEvent key(QEvent::KeyPress, keys[random() % std::size(keys)],
                              modifierSets[random() % std::size(modifierSets)], randomText(random));
                QApplication::sendEvent(edit.get(), &key);
            }
        }
        // The clock is read before undoAll, so only the 400 events count towards the limit.
        ASSERT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.0) << "batch " << batch;
        // This flag is static too and would otherwise carry over into the next batch's editor.
        CodeEdit::globalOverwriteMode = false;
        edit->undoAll();
        ASSERT_TRUE(sameLines(edit->textLines(), original)) << "batch " << batch;
        resetEditorState();
    }
    CodeEdit::globalUndoMode = savedUndoMode;
}

// Replays the edits an undo list records, oldest first, on the lines; false
// with the reason at the first edit that does not fit the text. A removal
// may end in virtual space or below the last line, where the buffer stops at
// the end of the line or of the text.
bool replayRecordedEdits(QStringList& lines, const QList<CodeEditTransaction*>& undoList, std::string* why)
{
    // A column equal to the length is allowed, since text can be inserted at the end of a line:
    // "abc" accepts columns 0 to 3. The lambda holds the lines by reference and so judges each
    // edit against the text the earlier ones left.
    auto inside = [&](const CodeBufferPosition& p) {
        return p.line >= 0 && p.line < lines.size() && p.column >= 0 && p.column <= lines.at(p.line).size();
    };
    // Three lines ending in "ab" turn an end of 5:0 into 2:2, and on a line "abc" column 9 becomes
    // 3. The last line is read here, so the list must not be empty; the replay keeps at least one
    // line, because a removal leaves its start line in place.
    auto clamped = [&](CodeBufferPosition p) {
        if (p.line >= lines.size())
            return CodeBufferPosition(lines.size() - 1, lines.last().size());
        p.column = std::min(p.column, lines.at(p.line).size());
        return p;
    };
    // Lines are joined with a single LF, the form the recorded texts use. From 0:1 to 2:2 in
    // "abc", "de", "fgh" it gives "bc", "de" and "fg" with an LF between them. Both positions must
    // lie in the text, with the first not after the second.
    auto textOf = [&](const CodeBufferPosition& from, const CodeBufferPosition& to) {
        if (from.line == to.line)
            return lines.at(from.line).mid(from.column, to.column - from.column);
        QString text = lines.at(from.line).mid(from.column);
        for (int i = from.line + 1; i < to.line; ++i)
            text += QLatin1Char('\n') + lines.at(i);
        return text + QLatin1Char('\n') + lines.at(to.line).left(to.column);
    };
    auto where = [](const CodeEditAction* action, const CodeBufferPosition& p) {
        return action->description().toStdString() + " at " + std::to_string(p.line) + ":" + std::to_string(p.column);
    };
    // The list holds the newest transaction first, so it is walked from its end, while the actions
    // inside a transaction are walked forwards. An edit's positions hold only for the text at its
    // moment, so another order would misplace them.
    for (int t = undoList.size() - 1; t >= 0; --t) {
        const CodeEditTransaction* transaction = undoList.at(t);
        for (int a = 0; a < transaction->actionCount(); ++a) {
            const CodeEditAction* action = transaction->action(a);
            // The casts pick the four kinds of action that change text. An action of another kind
            // is passed over, and if it did change the text, the caller's comparison with the
            // document would show it.
            if (const auto* insert = dynamic_cast<const CodeEditInsertAction*>(action)) {
                if (!inside(insert->start)) {
                    *why = "insert outside the text: " + where(action, insert->start);
                    return false;
                }
                // A text with n line breaks splits into n + 1 parts, and an empty text into one
                // empty part, so first() has something to return.
                const QStringList parts = insert->text.split(QLatin1Char('\n'));
                QString& line = lines[insert->start.line];
                // The tail is copied before the line is cut. Inserting "X", LF, "Y" at column 2 of
                // "abcd" gives "abX" and "Ycd". The reference to the line is not used after the
                // loop below starts inserting, since that can move the list's storage.
                const QString tail = line.mid(insert->start.column);
                line = line.left(insert->start.column) + parts.first();
                for (int k = 1; k < parts.size(); ++k)
                    lines.insert(insert->start.line + k, parts.at(k));
                // With a single part this is the start line itself, so "X" put into "abcd" at
                // column 2 gives "abXcd".
                lines[insert->start.line + parts.size() - 1] += tail;
            } else if (const auto* removal = dynamic_cast<const CodeEditDeleteAction*>(action)) {
                const CodeBufferPosition to = clamped(removal->end);
                // The order of the tests matters: textOf reads both positions, so the start must
                // first be known to lie in the text and the end not to come before it.
                if (!inside(removal->start) || to < removal->start || textOf(removal->start, to) != removal->text) {
                    *why = "removal of other text: " + where(action, removal->start);
                    return false;
                }
                const QString tail = lines.at(to.line).mid(to.column);
                lines[removal->start.line] = lines.at(removal->start.line).left(removal->start.column) + tail;
                lines.erase(lines.begin() + removal->start.line + 1, lines.begin() + to.line + 1);
            } else if (const auto* replace = dynamic_cast<const CodeEditReplaceAction*>(action)) {
                if (!inside(replace->at) ||
                    lines.at(replace->at.line).mid(replace->at.column, replace->oldText.size()) != replace->oldText) {
                    *why = "replacement of other text: " + where(action, replace->at);
                    return false;
                }
                // The old and new texts may differ in length; the line grows or shrinks, but the
                // number of lines stays the same.
                lines[replace->at.line].replace(replace->at.column, replace->oldText.size(), replace->newText);
            } else if (const auto* replaced = dynamic_cast<const CodeEditLineTextsAction*>(action)) {
                // Each line is compared just before it is changed, so a mismatch returns false
                // with the earlier lines already replaced. The list is then only good for the
                // report.
                for (const CodeEditLineTextsAction::Line& changed : replaced->lines) {
                    if (changed.line < 0 || changed.line >= lines.size() || lines.at(changed.line) != changed.oldText) {
                        *why = "replacement of another line: " + where(action, {changed.line, 0});
                        return false;
                    }
                    lines[changed.line] = changed.newText;
                }
            }
        }
    }
    return true;
}

// 10 MB of 80-character lines with CR LF ends.
QString tenMegabytes()
{
    // 10 << 20 is 10485760 characters, exactly 131072 rows of 80, so the loop fills the reserved
    // space without passing it. The last row ends in CR LF as well.
    QString big;
    big.reserve(10 << 20);
    const QString row = QString(78, QLatin1Char('y')) + QStringLiteral("\r\n");
    while (big.size() < (10 << 20))
        big += row;
    return big;
}

// Clipboard contents of other programs.
void setOutsideClipboard(std::mt19937& random)
{
    auto* data = new QMimeData;
    switch (random() % 6) {
    case 0:
        // Here the text also ends in a NUL, which the length of 8 counts.
        data->setText(QString::fromLatin1("a\0b\rc\r\n\0", 8));
        break;
    case 1:
        data->setHtml(QStringLiteral("<b>only html</b>"));
        break;
    case 2:
        data->setText(QString(2000, QLatin1Char('z')) + QStringLiteral("\r\n\tz"));
        break;
    case 3:
        data->setText(QStringLiteral("\r"));
        break;
    case 4:
        // An e with a combining accent, a complete surrogate pair and then a high surrogate alone:
        // five UTF-16 units.
        data->setText(QString::fromUtf16(u"e\u0301\U0001F600\xD83D"));
        break;
    default:
        // The data offers no text format at all. The size of 2 is needed because the second byte
        // is a NUL.
        data->setData(QStringLiteral("application/octet-stream"), QByteArray("\xFF\x00", 2));
        break;
    }
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

TEST_F(EditorTest, AHundredThousandEventsOfEveryKeyMatchTheRecordedEdits)
{
    // Every key Qt names, and printable ones beside them.
    const QMetaEnum keyEnum = QMetaEnum::fromType<Qt::Key>();
    std::vector<int> keys;
    // The enum is read by name, so values with two names, such as Key_Space and Key_Any, are
    // listed twice and come up a little more often.
    for (int i = 0; i < keyEnum.keyCount(); ++i)
        keys.push_back(keyEnum.value(i));
    keys.push_back(0);
    // If the enum could not be looked up, the list would hold only the 0, and the test would pass
    // without pressing a named key.
    ASSERT_GT(keys.size(), 400u);
    static const Qt::KeyboardModifiers modifierSets[] = {
        Qt::NoModifier,
        Qt::ShiftModifier,
        Qt::ControlModifier,
        Qt::AltModifier,
        Qt::MetaModifier,
        Qt::KeypadModifier,
        Qt::ShiftModifier | Qt::ControlModifier,
        Qt::ControlModifier | Qt::AltModifier,
        Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier,
    };
    const QStringList original =
        corpusLines(QStringLiteral("cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/core_cm4.h"));
    ASSERT_FALSE(original.isEmpty());
    std::mt19937 random(20261219u);
    const int savedUndoMode = CodeEdit::globalUndoMode;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(0);
    // Under the sanitizers a fifth of the batches, the one with the pasted
    // ten megabytes among them: each kind of event still comes thousands of
    // times, and the fifty batches cost a sanitized run 40 s of processor.
    const int batches = underAddressSanitizer ? 10 : 50;
    const int perBatch = 2000;
    for (int batch = 0; batch < batches; ++batch) {
        auto edit = makeEditor(original);
        edit->options.indentMode = int(random() % 3);
        // With virtual space on, a recorded removal can end beyond its line, the case that the
        // replay's clamping covers.
        edit->options.virtualSpace = random() % 2;
        CodeEdit::globalUndoMode = int(random() % 3);
        edit->setCaretPosition(CodeBufferPosition(int(random() % original.size()), 0));
        // The clock starts before the large paste, so building the ten megabytes and pasting them
        // count towards the batch's budget.
        const std::clock_t start = std::clock();
        // Every tenth batch works on a document that 10 MB were pasted into.
        if (batch % 10 == 9) {
            auto* data = new QMimeData;
            data->setText(tenMegabytes());
            QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
            edit->commandArgument = 0;
            edit->paste();
        }
        for (int event = 0; event < perBatch; ++event) {
            // Of 200 values, one pastes, two undo or redo, five turn the wheel, 22 are mouse
            // events, two set the argument and 168 press a key: about 1680 keys and ten pastes in
            // 2000 events.
            const unsigned choice = random() % 200;
            if (choice == 0) {
                setOutsideClipboard(random);
                edit->commandArgument = int(random() % 3);
                edit->paste();
            } else if (choice < 3) {
                // Undoing and redoing in mid-batch means the undo list must hold just the edits
                // still in effect when the batch ends, or the replay below gives another text.
                if (random() % 2)
                    edit->undo();
                else
                    edit->redo();
            } else if (choice < 8) {
                QWheelEvent wheel(QPointF(-50, 9000), QPointF(-50, 9000), QPoint(),
                                  QPoint(0, int(random() % 480) - 240), Qt::NoButton,
                                  modifierSets[random() % std::size(modifierSets)], Qt::NoScrollPhase, false);
                QApplication::sendEvent(edit.get(), &wheel);
            } else if (choice < 30) {
                static const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseMove,
                                                     QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick};
                // Far outside the widget, negative, and in the gutter.
                const QPoint at(random() % 3 ? int(random() % 4000) - 2000 : int(random() % 30),
                                int(random() % 40000) - 20000);
                QMouseEvent mouse(types[random() % std::size(types)], at, at, Qt::LeftButton, Qt::LeftButton,
                                  modifierSets[random() % std::size(modifierSets)]);
                QApplication::sendEvent(edit.get(), &mouse);
            } else if (choice < 32) {
                edit->commandArgument = int(random() % 10);
            } else {
                const int key = keys[random() % keys.size()];
                // Qt's codes for printable ASCII keys equal the characters, so Key_A, 0x41, gives
                // "a" in about half of the presses. The other half, and the keys outside that
                // range, get a random text.
                const QString text =
                    key >= 0x20 && key < 0x7F && random() % 2 ? QString(QChar(key)).toLower() : randomText(random);
                QKeyEvent press(QEvent::KeyPress, key, modifierSets[random() % std::size(modifierSets)], text);
                QApplication::sendEvent(edit.get(), &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString());
                QApplication::sendEvent(edit.get(), &release);
            }
        }
        ASSERT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, batchBudgetSeconds) << "batch " << batch;
        // The replay works on a copy, since the original is compared again after the undo. It has
        // to come before undoAll, while the undo list still stands as the events left it.
        QStringList model = original;
        std::string why;
        ASSERT_TRUE(replayRecordedEdits(model, edit->undoList(), &why)) << "batch " << batch << ": " << why;
        ASSERT_TRUE(sameLines(edit->textLines(), model)) << "batch " << batch << ": the recorded edits";
        CodeEdit::globalOverwriteMode = false;
        edit->undoAll();
        ASSERT_TRUE(sameLines(edit->textLines(), original)) << "batch " << batch;
        resetEditorState();
    }
    CodeEdit::globalUndoMode = savedUndoMode;
}

} // namespace
