#include "DiffDocument.h"

#include "DiffDisplayWidget.h"

#include "gui/properties/FileSelectorComboBox.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextCodec>
#include <QVBoxLayout>

namespace {

enum class ReadResult { Read, NotOpened, TooLarge };

// The file's lines split at line feeds (a final one leaves an empty last
// line). Only regular files are opened: a pipe would block, a device never
// end.
ReadResult readLines(QFile& file, QStringList& lines)
{
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ReadResult::NotOpened;
    const QByteArray bytes = file.read(DiffDocument::kMaxFileSize + 1);
    if (bytes.size() > DiffDocument::kMaxFileSize)
        return ReadResult::TooLarge;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes);
    lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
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
    QFile leftFile(leftName);
    QFile rightFile(rightName);
    if (leftName.isEmpty() || rightName.isEmpty())
        return;
    QStringList leftLines;
    QStringList rightLines;
    ReadResult result = readLines(leftFile, leftLines);
    if (result == ReadResult::Read)
        result = readLines(rightFile, rightLines);
    if (result == ReadResult::Read)
        display->compare(leftLines, rightLines);
    else if (result == ReadResult::TooLarge)
        emit note(QStringLiteral("Files over %1 MB are not compared").arg(kMaxFileSize >> 20));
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
