/*
 * Keeps the path list solely as the text of a plain editor: setPaths joins it into lines, paths
 * splits it again, and addPath reads, extends and rewrites it through those two. Hand edits
 * therefore count at once, and there is no second copy to synchronise.
 */
#include "QPathListEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPathListEdit::QPathListEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label = new QLabel(this);
    // Hidden until setLabel supplies a text, so an unlabelled editor has no empty strip above it.
    m_label->hide();
    layout->addWidget(m_label);
    m_edit = new QPlainTextEdit(this);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_addButton = new QPushButton(QStringLiteral("&Add Folder..."), this);
    m_addButton->setObjectName(QStringLiteral("path-list-add-button"));
    // Inside a dialog a push button is auto-default, so Enter could open the folder browser
    // instead of confirming the dialog.
    m_addButton->setAutoDefault(false);
    buttons->addWidget(m_addButton);
    layout->addLayout(buttons);
    connect(m_addButton, &QPushButton::clicked, this, &QPathListEdit::addPath);
    setFocusProxy(m_edit);
}

QPathListEdit::~QPathListEdit() = default;

void QPathListEdit::setLabel(const QString& text)
{
    m_label->setText(text);
    m_label->setBuddy(m_edit);
    m_label->show();
}

void QPathListEdit::setPaths(const QStringList& paths)
{
    m_edit->setPlainText(paths.join(QLatin1Char('\n')));
}

// Order and duplicates are kept and lines are not trimmed, so a line holding only spaces counts as
// a path.
QStringList QPathListEdit::paths() const
{
    return m_edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void QPathListEdit::addPath()
{
    QFileDialog dialog(this, QStringLiteral("Browse"));
    dialog.setObjectName(QStringLiteral("path-list-browse-dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    if (chosen.isEmpty())
        return;
    QStringList lines = paths();
    lines.append(chosen);
    // The whole text is replaced, which also clears the undo history. Blank lines typed earlier
    // vanish: "a", an empty line and "b" plus "c" become three lines.
    setPaths(lines);
}
