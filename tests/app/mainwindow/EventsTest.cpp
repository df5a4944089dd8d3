// Printing through PrintInterface to PDF, page setup, Escape and Alt+0, and
// dropped files.

#include "DocumentTestSupport.h"
#include "app/mainwindow/DropData.h"
#include "gui/core/PrintContext.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/style/RezovoSplitter.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

namespace doctest {
namespace {

// A view of a given number of pages, each printing its own line.
class PagedView : public QWidget, public PrintInterface {
public:
    explicit PagedView(int count, QWidget* parent) : QWidget(parent), pages(count) { setFocusPolicy(Qt::StrongFocus); }
    // Notes what the context holds at this early stage: the painter and paper size are there, but
    // the device and the millimetre rectangle are not yet. The painter is kept because printPage()
    // receives just a page number.
    void beginPrint(PrintContext* context) override
    {
        began = true;
        painter = context->painter;
        paper = QSize(context->paperWidth, context->paperHeight);
        millimetres = context->mmRect;
        deviceUnsetAtBegin = context->device() == nullptr && context->mmRect.isNull();
    }
    // Replaces the empty rectangle noted in beginPrint() with the one known by now.
    void paginate(PrintContext* context) override { millimetres = context->mmRect; }
    int pageCount() override { return pages; }
    void printPage(int page) override
    {
        painter->setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        // Pages are numbered from 0 by the caller and from 1 in the printed line, so page 0 prints
        // "number 1".
        painter->drawText(QPoint(100, 200), QStringLiteral("Printed page number %1").arg(page + 1));
    }
    void endPrint() override { ended = true; }

    int pages;
    QPainter* painter = nullptr;
    QSize paper;
    QRect millimetres;
    bool began = false;
    bool ended = false;
    bool deviceUnsetAtBegin = false;
};

// The path for printToPdf(), whose fixed parameters have no room for it. Set it before calling
// print().
QString pdfOutput;

// Takes the place of the print dialog: it directs the printer to a PDF file and returns true to go
// ahead.
bool printToPdf(QPrinter* printer, QWidget*)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfOutput);
    return true;
}

// Answers as a dialog that the user cancelled.
bool cancelSetup(QPrinter*, QWidget*)
{
    return false;
}

// Returns the program's standard output, waiting at most 30 seconds. If the program cannot be
// started the result is empty, so the checks that look for text in it fail.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class EventsTest : public DocumentWindowTest {
protected:
    void TearDown() override
    {
        // The print setup belongs to the class, not to one window, so it would otherwise carry
        // over into the next test.
        RezovoWindow::setPrintSetup(nullptr);
        DocumentWindowTest::TearDown();
    }
    void setPrintSettings(int pageSize, int orientation, int margin)
    {
        setting("Environment/Printing/Page Size")->setValue(pageSize);
        setting("Environment/Printing/Orientation")->setValue(orientation);
        for (const char* key : {"Environment/Printing/Left Margin", "Environment/Printing/Right Margin",
                                "Environment/Printing/Top Margin", "Environment/Printing/Bottom Margin"})
            setting(key)->setValue(margin);
    }
    // The settings that setPrintSettings() writes, as texts in a fixed order, so that two
    // snapshots can be compared whole.
    QStringList settingTexts()
    {
        QStringList texts;
        for (const char* key : {"Environment/Printing/Left Margin", "Environment/Printing/Right Margin",
                                "Environment/Printing/Top Margin", "Environment/Printing/Bottom Margin",
                                "Environment/Printing/Orientation", "Environment/Printing/Page Size"})
            texts.append(setting(key)->propertyValue());
        return texts;
    }
};

TEST_F(EventsTest, ThreePagesPrintToPdfAndTheViewCleansUp)
{
    setPrintSettings(0, 1, 10);
    pdfOutput = folder.path() + QStringLiteral("/out.pdf");
    RezovoWindow::setPrintSetup(printToPdf);
    auto* view = new PagedView(3, window.get());
    view->show();
    // print() works on the view that has the focus.
    view->setFocus();
    QSignalSpy messages(window.get(), &RezovoWindow::message);
    window->print();

    EXPECT_TRUE(view->began && view->ended);
    EXPECT_TRUE(view->deviceUnsetAtBegin);
    EXPECT_EQ(view->paper, QSize(297, 210));
    // A QRect made from two points includes both corners. From 10 to 199 is 190 mm, which is 210
    // less two margins of 10, and from 10 to 286 is 277 mm, which is 297 less the same. The paper
    // size above has 297 as its width, so the two are turned against each other.
    EXPECT_EQ(view->millimetres, QRect(QPoint(10, 10), QPoint(199, 286)));
    QStringList texts;
    for (const QList<QVariant>& message : messages)
        texts.append(message.at(0).toString());
    // The whole list is compared, so a missing, repeated or misplaced page message fails as well.
    EXPECT_EQ(texts, (QStringList{"Printing...", "Printing (page 1)...", "Printing (page 2)...", "Printing (page 3)...",
                                  "Printed"}));
    const QString info = run(QStringLiteral("pdfinfo"), {pdfOutput});
    // The newline in the pattern ends the number, so that 30 pages would not pass for 3.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // The dash makes pdftotext write to standard output, where run() reads it.
    const QString text = run(QStringLiteral("pdftotext"), {pdfOutput, QStringLiteral("-")});
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Printed page number %1").arg(page))) << text.toStdString();
}

TEST_F(EventsTest, NoPagesOrACancelledSetupPrintNothing)
{
    pdfOutput = folder.path() + QStringLiteral("/empty.pdf");
    RezovoWindow::setPrintSetup(printToPdf);
    auto* view = new PagedView(0, window.get());
    view->show();
    view->setFocus();
    QSignalSpy messages(window.get(), &RezovoWindow::message);
    // A view with no pages still starts and finishes, so both outer messages come with no page
    // message between them.
    window->print();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).at(0).toString().toStdString(), "Printing...");
    EXPECT_EQ(messages.at(1).at(0).toString().toStdString(), "Printed");

    RezovoWindow::setPrintSetup(cancelSetup);
    // The first print set this flag; clearing it shows whether the cancelled one calls
    // beginPrint() at all.
    view->began = false;
    window->print();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_FALSE(view->began);

    // With the focus outside any printable view, nothing is printed.
    auto* plain = new QWidget(window.get());
    plain->setFocusPolicy(Qt::StrongFocus);
    plain->show();
    plain->setFocus();
    // This setup would go ahead, so the focus is the one thing left to stop the print.
    RezovoWindow::setPrintSetup(printToPdf);
    window->print();
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(EventsTest, CancelledPageSetupKeepsTheSettings)
{
    setPrintSettings(8, 1, 7);
    const QStringList before = settingTexts();
    // Polled: the dialog may take a while to come up on a busy machine.
    QTimer poll;
    int rounds = 0;
    // pageSetup() does not return while its dialog is open, so the timer has to fire inside the
    // dialog's own event loop and close it from there.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Rounds are counted only while no dialog is up. More than 400 of them at 50 ms is about
        // 20 seconds, after which the polling gives up.
        if (modal || ++rounds > 400) {
            poll.stop();
            if (modal)
                QMetaObject::invokeMethod(modal, "reject");
        }
    });
    poll.start(50);
    window->pageSetup();
    EXPECT_EQ(settingTexts(), before);
}

TEST_F(EventsTest, EscapeClearsTheHighlightThenHidesTheBottomAndAltZeroToggles)
{
    TextDocument* text = open(writeFile(QStringLiteral("e.c"), "e\n"));
    text->setFocus();
    // With both a highlight and a visible bottom area, one Escape must deal with the highlight
    // alone; hiding the area takes a second.
    text->findHighlight = true;
    window->bottomSplitter()->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &escape);
    EXPECT_FALSE(text->findHighlight);
    EXPECT_TRUE(window->bottomSplitter()->isVisible());
    // A separate event, so the accepted flag checked below belongs to the second press.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &again);
    EXPECT_TRUE(again.isAccepted());
    EXPECT_FALSE(window->bottomSplitter()->isVisible());

    QKeyEvent altZero(QEvent::KeyPress, Qt::Key_0, Qt::AltModifier);
    QCoreApplication::sendEvent(window.get(), &altZero);
    EXPECT_TRUE(window->bottomSplitter()->isVisible());
    // Control held as well makes it a different key: the area is visible by now and a toggle would
    // hide it.
    QKeyEvent controlAltZero(QEvent::KeyPress, Qt::Key_0, Qt::AltModifier | Qt::ControlModifier);
    QCoreApplication::sendEvent(window.get(), &controlAltZero);
    EXPECT_TRUE(window->bottomSplitter()->isVisible());
}

TEST_F(EventsTest, DroppedLocalFilesOpenInOrderAndNothingElseDoes)
{
    // Every byte but "/" and NUL, as characters, in one name; a newline in another.
    QString odd;
    // Leaves 254 characters. The cuts below give parts of 127, 64 and 63; characters from 128 up
    // take two bytes each in UTF-8, so the parts need 128, 128 and 126 bytes.
    for (int c = 1; c < 256; ++c) {
        if (c != '/')
            odd.append(QChar(c));
    }
    // Each part stays within the 255 bytes of a name.
    const QStringList names{QStringLiteral("one.c"), QStringLiteral("two\nlines.c"), odd.left(127), odd.mid(127, 64),
                            odd.mid(191)};
    QList<QUrl> urls;
    QStringList paths;
    for (const QString& name : names) {
        paths.append(writeFile(name, "x\n"));
        // Stops here if the file system refuses a name, and the size printed tells which one.
        ASSERT_TRUE(QFileInfo::exists(paths.last())) << paths.size();
        urls.append(QUrl::fromLocalFile(paths.last()));
    }
    // Neither this web address nor the missing file after it is added to paths, so the comparisons
    // below fail if one gets through.
    urls.append(QUrl(QStringLiteral("http://example.com/a.c")));
    urls.append(QUrl::fromLocalFile(folder.path() + QStringLiteral("/missing.c")));
    QMimeData data;
    data.setUrls(urls);
    // In the URI list each address is percent-encoded on a line of its own, so a newline inside a
    // file name does not split it.
    EXPECT_EQ(droppedLocalFiles(data.data(QStringLiteral("text/uri-list"))), paths);
    // The toolkit delivers a drop to the widget that accepted the drag.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // One document for each real file. The loop then compares by index, which also proves the
    // order.
    ASSERT_EQ(textFactory.created.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_NE(textFactory.created[i], nullptr);
        EXPECT_EQ(textFactory.created[i]->filePath, paths[i]);
        // The whole name must come back, control characters and newline included.
        EXPECT_EQ(textFactory.created[i]->path().fileName(), names[i]);
    }

    // A file address on another host, a comment line and a web address all give nothing, whether
    // the line ends in "\r\n" or "\n".
    EXPECT_TRUE(droppedLocalFiles("file://remote.host/etc/passwd\r\n# comment\nhttp://x/y\n").isEmpty());
    EXPECT_EQ(droppedLocalFiles(QUrl::fromLocalFile(paths[0]).toEncoded() + "\r\n"), QStringList{paths[0]});
}

} // namespace
} // namespace doctest
