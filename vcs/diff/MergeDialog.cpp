/*
 * Builds the merge dialog entirely in its constructor: a row of three titles above a
 * DiffDisplayWidget, which then receives both texts to compare.
 */
#include "MergeDialog.h"

#include "DiffDialog.h"
#include "DiffDisplayWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MergeDialog::MergeDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
                         const QStringList& firstLines, const QStringList& secondLines)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File Merge"));
    setMinimumSize(300, 200);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Keeps the layout from imposing its own size limits on the dialog, so the 300 by 200 minimum
    // set above stands.
    box->setSizeConstraint(QLayout::SetNoConstraint);
    auto* titles = new QHBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    auto* firstLabel = fileTitleLabel(firstTitle, this);
    firstLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // All three titles get the same stretch, so spare width is shared evenly between them.
    titles->addWidget(firstLabel, 10);
    titles->addWidget(new QLabel(QStringLiteral("[merged]"), this), 10);
    titles->addWidget(fileTitleLabel(secondTitle, this), 10);
    box->addLayout(titles);
    auto* display = new DiffDisplayWidget(this, nullptr, 0, true);
    box->addWidget(display, 0);
    display->compare(firstLines, secondLines);
}

MergeDialog::~MergeDialog() = default;
