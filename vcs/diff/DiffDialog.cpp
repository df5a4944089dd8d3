#include "DiffDialog.h"

#include "DiffDisplayWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Button words: "< &Prev" and "&Next >" leave the dialog open; "OK" is the
// default button and accepts.
constexpr int kPrevButton = 21 | RezovoDialog::NoButtonClicked;
constexpr int kNextButton = 22 | RezovoDialog::NoButtonClicked;
constexpr int kOkButton = 1 | RezovoDialog::DefaultButton | RezovoDialog::AcceptButton;
// A title bar with a window menu.
constexpr unsigned kTitleAndMenuFlags = 0x3000;

} // namespace

DiffDialog::DiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
                       const QStringList& firstLines, const QStringList& secondLines, const QString& header)
    : RezovoDialog(parent, nullptr, true, "Diff Dialog", QSize(450, 300), kTitleAndMenuFlags)
{
    setCaption(QStringLiteral("File Difference"));
    setMinimumSize(300, 200);
    if (!header.isEmpty())
        setHeaderTitle(header);

    auto* box = new QVBoxLayout(mainFrame());
    box->setContentsMargins(10, 10, 10, 10);
    box->setSpacing(0);
    auto* titles = new QHBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    auto* firstLabel = fileTitleLabel(firstTitle, mainFrame());
    firstLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* secondLabel = fileTitleLabel(secondTitle, mainFrame());
    titles->addWidget(firstLabel, 10);
    titles->addSpacing(15);
    titles->addWidget(secondLabel, 10);
    box->addLayout(titles);
    auto* display = new DiffDisplayWidget(mainFrame());
    box->addWidget(display, 100);
    display->compare(firstLines, secondLines);

    addButtons(kPrevButton, kNextButton, kOkButton);
    connect(button(21), &QPushButton::clicked, display, &DiffDisplayWidget::prevDifference);
    connect(button(22), &QPushButton::clicked, display, &DiffDisplayWidget::nextDifference);
}

DiffDialog::~DiffDialog() = default;

QLabel* fileTitleLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
