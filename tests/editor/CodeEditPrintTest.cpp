// Printing to PDF through the print layer, read back with poppler's tools.
#include "EditorTestSupport.h"

#include "gui/core/PrintContext.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Answers an empty string when the program cannot be started or runs longer than 30 seconds. The
// exit code is not looked at, so a missing tool shows up as a failed check on the text.
QString outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints the editor as the print layer does, with a body of linesPerPage
// print lines and a half; answers the page count.
int printToPdf(CodeEdit& edit, const QString& path, int linesPerPage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintContext context;
    // The painter begins on the printer at once, so the output format and file name have to be set
    // before this line.
    QPainter painter(&printer);
    context.painter = &painter;
    // This must come before the body is measured, because the rectangle below is computed from
    // printLineHeight.
    edit.beginPrint(&context);
    context.setDevice(&printer);
    context.deviceRect = QRect(0, 0, edit.printLineHeight * linesPerPage + edit.printLineHeight / 2, 4000);
    edit.paginate(&context);
    const int pages = edit.pageCount();
    for (int page = 0; page < pages; ++page) {
        edit.printPage(page);
        // A new page is started only between pages; one after the last would add a blank page to
        // the file.
        if (page < pages - 1)
            printer.newPage();
    }
    // Ending the painter completes the PDF, which the callers read with other programs as soon as
    // this function returns.
    painter.end();
    edit.endPrint();
    return pages;
}

TEST_F(EditorTest, PrintsPagesOfLinesWithExpandedTabsAndMarks)
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("line%1\tend").arg(i);
    auto edit = makeEditor(lines);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // At 45 lines a page, 100 lines fill two pages and leave 10 for a third.
    EXPECT_EQ(printToPdf(*edit, pdf, 45), 3);
    EXPECT_TRUE(outputOf(QStringLiteral("pdfinfo"), {pdf}).contains(QRegExp(QStringLiteral("Pages:\\s+3\\n"))));
    const QStringList printed =
        outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .filter(QStringLiteral("line"));
    ASSERT_EQ(printed.size(), 100);
    // Runs of blanks are collapsed here, so this checks only the text and order of the lines. The
    // width of the tab is checked separately below.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(printed.at(i).trimmed().simplified(), QStringLiteral("line%1 end").arg(i + 1)) << i;
    // The tab reaches column 8 from either length.
    EXPECT_TRUE(printed.at(0).contains(QRegExp(QStringLiteral("line1 {3,4}end")))) << printed.at(0).toStdString();
    EXPECT_TRUE(printed.at(99).contains(QRegExp(QStringLiteral("line100 {1,2}end")))) << printed.at(99).toStdString();

    edit->setLines({"a\tb c"});
    edit->showWhitespace = true;
    printToPdf(*edit, pdf, 45);
    const QString marked = outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // With whitespace shown, the tab prints as a double angle mark and the space as a middle dot,
    // both as real text in the PDF.
    EXPECT_TRUE(marked.contains(QStringLiteral("\u00BB"))) << marked.toStdString();
    EXPECT_TRUE(marked.contains(QStringLiteral("b\u00B7c"))) << marked.toStdString();
}

TEST_F(EditorTest, PrintSizeIgnoresTheTextSizeAndStylesPrintInTheirFonts)
{
    auto edit = makeEditor({"int x;"});
    edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    QTemporaryDir dir;
    printToPdf(*edit, dir.filePath(QStringLiteral("a.pdf")), 45);
    const int height = edit->printLineHeight;
    QMetaObject::invokeMethod(edit.get(), "setFontSize", Q_ARG(int, 20));
    printToPdf(*edit, dir.filePath(QStringLiteral("b.pdf")), 45);
    // The text size went from 10 to 20 between the two prints, yet the line height must match and
    // the print font stays at 8 points.
    EXPECT_EQ(edit->printLineHeight, height);
    EXPECT_EQ(edit->printFont.pointSize(), 8);

    // The keyword style of a tokenizer in bold italic.
    CountingTokenizer tokenizer;
    edit->setParser(&tokenizer);
    edit->setLines({"/* bold */ plain"});
    // The color scheme is global and shared with other tests, so its entries are kept here and put
    // back once the file has been printed.
    const auto saved = currentColorScheme.entries;
    // Clearing the flags first means that a bold italic font in the PDF can only come from the
    // styles set below.
    for (ColorSchemeEntry& entry : currentColorScheme.entries)
        entry.flags = 0;
    for (int style = 1; style < 28 && size_t(style) < currentColorScheme.entries.size(); ++style)
        currentColorScheme.entries[size_t(style)].flags = ColorSchemeEntry::Bold | ColorSchemeEntry::Italic;
    const QString pdf = dir.filePath(QStringLiteral("c.pdf"));
    printToPdf(*edit, pdf, 45);
    currentColorScheme.entries = saved;
    const QString fonts = outputOf(QStringLiteral("pdffonts"), {pdf});
    // The font list names the slanted face Oblique, as DejaVu Sans Mono does, rather than Italic.
    EXPECT_TRUE(fonts.contains(QStringLiteral("BoldOblique"))) << fonts.toStdString();
    // The tokenizer is declared after the editor and so is destroyed before it; detaching it keeps
    // the editor from holding a dead pointer.
    edit->setParser(nullptr);
}

TEST_F(EditorTest, ABodyLowerThanALinePrintsNothing)
{
    auto edit = makeEditor({"a", "b"});
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir dir;
    printer.setOutputFileName(dir.filePath(QStringLiteral("x.pdf")));
    QPainter painter(&printer);
    PrintContext context;
    context.painter = &painter;
    edit->beginPrint(&context);
    // One unit short of a line leaves room for no whole line, so there must be no pages rather
    // than pages without lines.
    context.deviceRect = QRect(0, 0, edit->printLineHeight - 1, 100);
    edit->paginate(&context);
    EXPECT_EQ(edit->pageCount(), 0);
    // Asking for a page that does not exist has to return without harm; there is no result to
    // check.
    edit->printPage(0);
    edit->setLines({});
    // Now there is ample room, so the zero pages can only come from the document having no lines.
    context.deviceRect = QRect(0, 0, 1000, 100);
    edit->paginate(&context);
    EXPECT_EQ(edit->pageCount(), 0) << "an empty document";
}

} // namespace
