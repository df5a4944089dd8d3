#include "QuandrelUploadTargetDialog.h"

#include "qtx/Path.h"
#include "target/TargetInterface.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QuandrelUploadTargetDialog::RunHook& runHook()
{
    static QuandrelUploadTargetDialog::RunHook hook;
    return hook;
}

} // namespace

QuandrelUploadTargetDialog::QuandrelUploadTargetDialog(QWidget* parent, TargetInterface* target) : RezovoDialog(parent)
{
    setMinimumWidth(500);
    setMinimumHeight(300);
    setCaption(QStringLiteral("Upload"));
    setFocusPolicy(Qt::StrongFocus);
    setHeaderTitle(QStringLiteral("Upload Target Memory"));

    QFrame* frame = mainFrame();
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    column->addLayout(grid);
    int row = 0;
    auto addRow = [&](const QString& text, QWidget* input) {
        auto* label = new QLabel(text, frame);
        label->setBuddy(input);
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row, 1);
        ++row;
    };

    const QStringList types = target ? target->memoryTypes() : QStringList();
    if (!types.isEmpty()) {
        m_region = new QComboBox(frame);
        m_region->addItems(types);
        m_region->setCurrentIndex(0);
        addRow(QStringLiteral("Memory Region"), m_region);
    }
    m_fileName = new QLineEdit(frame);
    m_fileName->setWhatsThis(QStringLiteral("The filename to upload memory to."));
    auto* browseButton = new QPushButton(QStringLiteral("Browse"), frame);
    grid->addWidget(browseButton, row, 2);
    addRow(QStringLiteral("Upload File Name"), m_fileName);
    m_fileType = new QComboBox(frame);
    m_fileType->addItems({QStringLiteral("Binary"), QStringLiteral("Intel Hex"), QStringLiteral("Hex"),
                          QStringLiteral("TI Hex"), QStringLiteral("Motorola S-Record")});
    m_fileType->setCurrentIndex(0);
    addRow(QStringLiteral("Upload File Type"), m_fileType);
    m_address = new QLineEdit(frame);
    m_address->setWhatsThis(QStringLiteral("The start address of memory to upload."));
    addRow(QStringLiteral("Address"), m_address);
    m_size = new QLineEdit(frame);
    m_size->setWhatsThis(QStringLiteral("The number of bytes of memory to upload."));
    addRow(QStringLiteral("Size"), m_size);

    addButtons(1 | DefaultButton | AcceptButton, 2 | RejectButton | EscapeButton);
    if (QPushButton* ok = button(1))
        ok->setEnabled(false);
    for (QLineEdit* edit : {m_fileName, m_address, m_size})
        connect(edit, &QLineEdit::textChanged, this, &QuandrelUploadTargetDialog::textChanged);
    connect(browseButton, &QPushButton::clicked, this, &QuandrelUploadTargetDialog::browse);
}

QuandrelUploadTargetDialog::~QuandrelUploadTargetDialog() = default;

void QuandrelUploadTargetDialog::browse()
{
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save File"), QString(), QString());
    if (!name.isEmpty())
        m_fileName->setText(Path(name).toString());
}

void QuandrelUploadTargetDialog::textChanged(const QString& text)
{
    (void)text;
    if (QPushButton* ok = button(1))
        ok->setEnabled(!m_fileName->text().isEmpty() && !m_address->text().isEmpty() && !m_size->text().isEmpty());
}

int QuandrelUploadTargetDialog::run()
{
    if (runHook())
        return runHook()(*this);
    return exec();
}

void QuandrelUploadTargetDialog::setRunHook(RunHook hook)
{
    runHook() = std::move(hook);
}
