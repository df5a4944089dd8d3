// Random key presses, mouse events, wheel turns and clipboard contents from a fixed seed
// over a real source file: nothing may crash, each batch ends within a
// second, and undoing everything gives the file back.
#include "EditorTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <ctime>
#include <random>

namespace {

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
        for (int n = int(random() % 3) + 1; n > 0; --n)
            text.append(QChar(samples[random() % std::size(samples)]));
        return text;
    }
}

void setRandomClipboard(std::mt19937& random)
{
    auto* data = new QMimeData;
    switch (random() % 4) {
    case 0:
        data->setText(QString::fromLatin1("a\0b\rc\r\n", 7));
        break;
    case 1:
        data->setHtml(QStringLiteral("<b>only html</b>"));
        break;
    case 2:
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
    const int savedUndoMode = CodeEdit::globalUndoMode;
    // An Alt+press in the margin runs the bookmark palette modally: close
    // each popup as soon as its loop runs.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(0);
    for (int batch = 0; batch < 12; ++batch) {
        auto edit = makeEditor(original);
        edit->options.indentMode = int(random() % 3);
        CodeEdit::globalUndoMode = int(random() % 3);
        edit->setCaretPosition(CodeBufferPosition(int(random() % original.size()), 0));
        const std::clock_t start = std::clock();
        for (int event = 0; event < 400; ++event) {
            const unsigned choice = random() % 40;
            if (choice == 0) {
                setRandomClipboard(random);
                edit->commandArgument = 0;
                edit->paste();
            } else if (choice == 1) {
                QWheelEvent wheel(QPointF(-50, 9000), QPointF(-50, 9000), QPoint(),
                                  QPoint(0, int(random() % 480) - 240), Qt::NoButton,
                                  modifierSets[random() % std::size(modifierSets)], Qt::NoScrollPhase, false);
                QApplication::sendEvent(edit.get(), &wheel);
            } else if (choice < 6) {
                static const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseMove,
                                                     QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick};
                const QPoint at(int(random() % 4000) - 2000, int(random() % 40000) - 20000);
                QMouseEvent mouse(types[choice - 2], at, at, Qt::LeftButton, Qt::LeftButton,
                                  modifierSets[random() % std::size(modifierSets)]);
                QApplication::sendEvent(edit.get(), &mouse);
            } else if (choice == 6) {
                edit->commandArgument = int(random() % 10);
            } else {
                QKeyEvent key(QEvent::KeyPress, keys[random() % std::size(keys)],
                              modifierSets[random() % std::size(modifierSets)], randomText(random));
                QApplication::sendEvent(edit.get(), &key);
            }
        }
        ASSERT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.0) << "batch " << batch;
        CodeEdit::globalOverwriteMode = false;
        edit->undoAll();
        ASSERT_TRUE(sameLines(edit->textLines(), original)) << "batch " << batch;
        resetEditorState();
    }
    CodeEdit::globalUndoMode = savedUndoMode;
}

} // namespace
