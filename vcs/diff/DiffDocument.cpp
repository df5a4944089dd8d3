#include "DiffDocument.h"

#include "DiffDisplayWidget.h"

#include "gui/properties/FileSelectorComboBox.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "qtx/FileHelpers.h"

#include <QHBoxLayout>
#include <QTextCodec>
#include <QVBoxLayout>

namespace {

enum class ReadResult { Read, NotOpened, TooLarge, TooManyLines };

// The lines of the bytes split at line feeds (a final one leaves an empty
// last line), each decoded once. A line that is not UTF-8 is read as
// Latin-1, so that no two different bytes read as the same character and
// equal lines stay equal. No line feed falls inside a UTF-8 sequence, so a
// file that is UTF-8 reads as it would whole.
QStringList decodedLines(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QStringList lines;
    int from = 0;
    for (;;) {
        int end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        // A byte order mark only at the start of the file.
        QTextCodec::ConverterState lineState(from == 0 ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader);
        QString line = utf8->toUnicode(bytes.constData() + from, end - from, &lineState);
        if (lineState.invalidChars > 0 || lineState.remainingChars > 0)
            line = QString::fromLatin1(bytes.constData() + from, end - from);
        lines << line;
        if (end == bytes.size())
            break;
        from = end + 1;
    }
    // An empty file, or one of a byte order mark alone, has no lines.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

// The file's lines; a carriage return before a line feed is part of the
// line end, any other is kept. Only regular files are read: a pipe would
// block, a device never end.
ReadResult readLines(const QString& name, QStringList& lines)
{
    QByteArray bytes;
    const RegularFileRead read = readRegularFileStatus(name, DiffDocument::kMaxFileSize, true, bytes);
    if (read.status == RegularFileRead::TooLarge)
        return ReadResult::TooLarge;
    if (read.status != RegularFileRead::Read)
        return ReadResult::NotOpened;
    if (bytes.count('\n') > DiffDocument::kMaxLineCount)
        return ReadResult::TooManyLines;
    lines = decodedLines(bytes);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
    }
    return ReadResult::Read;
}

} // namespace

DiffDocument::DiffDocument(QWidget* parent, const char* name, unsigned flags) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    applyToolkitWindowFlags(this, flags);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    box->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    leftEdit = new FileSelectorComboBox(FileSelectorComboBox::OpenFile, this, "diff-file1-line-edit:flat");
    leftEdit->lineEdit()->setDescription(QStringLiteral("First file"));
    rightEdit = new FileSelectorComboBox(FileSelectorComboBox::OpenFile, this, "diff-file2-line-edit:flat");
    rightEdit->lineEdit()->setDescription(QStringLiteral("Second file"));
    row->addWidget(leftEdit, 10);
    row->addSpacing(15);
    row->addWidget(rightEdit, 10);
    box->addLayout(row);
    display = new DiffDisplayWidget(this);
    box->addWidget(display, 100);
    setTabOrder(leftEdit, rightEdit);
    // The entry takes Return for itself (to pick a match) and reports it as
    // a chosen file.
    connect(leftEdit, &FileSelectorComboBox::fileSelected, this, &DiffDocument::focusRightEdit);
    connect(rightEdit, &FileSelectorComboBox::fileSelected, this, &DiffDocument::focusLeftEdit);
    connect(display, &DiffDisplayWidget::note, this, &DiffDocument::note);
    connect(display, &DiffDisplayWidget::message, this, &DiffDocument::message);
    setFocusProxy(leftEdit);
}

DiffDocument::~DiffDocument() = default;

bool DiffDocument::close(bool)
{
    return true;
}

void DiffDocument::setLeftFileName(const QString& name)
{
    leftEdit->setFileName(name);
}

void DiffDocument::setRightFileName(const QString& name)
{
    rightEdit->setFileName(name);
}

void DiffDocument::refresh()
{
    recompare();
}

void DiffDocument::recompare()
{
    const QString leftName = leftEdit->fileName();
    const QString rightName = rightEdit->fileName();
    if (leftName.isEmpty() || rightName.isEmpty())
        return;
    QStringList leftLines;
    QStringList rightLines;
    ReadResult result = readLines(leftName, leftLines);
    if (result == ReadResult::Read)
        result = readLines(rightName, rightLines);
    if (result == ReadResult::Read)
        display->compare(leftLines, rightLines);
    else if (result == ReadResult::TooLarge)
        emit note(QStringLiteral("Files over %1 MB are not compared").arg(kMaxFileSize >> 20));
    else if (result == ReadResult::TooManyLines)
        emit note(QStringLiteral("Files over %1 lines are not compared").arg(kMaxLineCount));
}

void DiffDocument::nextDifference()
{
    display->nextDifference();
}

void DiffDocument::prevDifference()
{
    display->prevDifference();
}

void DiffDocument::viewSideBySide()
{
    display->viewSideBySide();
}

void DiffDocument::viewAboveAndBelow()
{
    display->viewAboveAndBelow();
}

void DiffDocument::swapFiles()
{
    const QString leftName = leftEdit->fileName();
    leftEdit->setFileName(rightEdit->fileName());
    rightEdit->setFileName(leftName);
    recompare();
}

void DiffDocument::focusLeftEdit()
{
    leftEdit->setFocus();
    recompare();
}

void DiffDocument::focusRightEdit()
{
    rightEdit->setFocus();
    recompare();
}
