/*
 * Builds the form that asks for a new folder's name and, in an expandable panel, for its dynamic
 * folder options. All the work is in the constructor. The class neither checks nor stores the
 * input; whoever runs the dialog reads the public fields afterwards.
 */
#include "NewFolderDialog.h"

#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace {

// Makes the label whose & shortcut moves the focus to the given field; the caller adds both to the
// layout, label first.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

NewFolderDialog::NewFolderDialog(QWidget* parent)
    : RezovoDialog(parent, "NewFolderDialog", true, "New Folder Dialog", QSize(400, 100))
{
    setMinimumSize(400, 100);
    setCaption(QStringLiteral("New Folder"));
    setFocusPolicy(Qt::StrongFocus);
    setHeaderTitle(QStringLiteral("Create new project folder"));
    // Ties the dialog's size to what its layout asks for, so it grows and shrinks with the options
    // panel and cannot be resized by hand.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);

    QFrame* frame = mainFrame();
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(10, 10, 10, 10);
    box->setSpacing(3);
    nameEdit = new RezovoLineEdit(frame, "NewFolderNameFilter:flat");
    nameEdit->setText(QStringLiteral("New Folder"));
    // Selected so that typing replaces the proposed name.
    nameEdit->selectAll();
    box->addWidget(buddyLabel(QStringLiteral("Folder &Name:"), nameEdit, frame));
    box->addWidget(nameEdit);
    box->addSpacing(10);

    DisclosurePanel* panel = extensionPanel();
    panel->setText(QStringLiteral("Dynamic Folder Options:"));
    // The option fields are children of the panel's content rather than of the main frame, so they
    // are shown and hidden together with it.
    QWidget* content = panel->content();
    QVBoxLayout* inner = panel->contentLayout();
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    sourceFolder = new FileSelectorComboBox(FileSelectorComboBox::Directory, content, "NewDynamicFolderDir:flat");
    filterEdit = new RezovoLineEdit(content, "NewDynamicFolderFilter:flat");
    filterEdit->setDescription(QStringLiteral("Example: *.c;*.cpp"));
    excludeEdit = new RezovoLineEdit(content, "DynamicFolderEditorFilter:flat");
    excludeEdit->setDescription(QStringLiteral("Example: subdirectory;file*.c"));
    recurseBox = new QCheckBox(QStringLiteral("&Recurse into subdirectories"), content);
    if (sourceFolder->lineEdit())
        sourceFolder->lineEdit()->setDescription(QStringLiteral("Where to find the files"));
    inner->addSpacing(4);
    inner->addWidget(buddyLabel(QStringLiteral("&Source folder:"), sourceFolder, content));
    inner->addWidget(sourceFolder);
    inner->addSpacing(6);
    inner->addWidget(buddyLabel(QStringLiteral("&Filter specification:"), filterEdit, content));
    inner->addWidget(filterEdit);
    inner->addSpacing(6);
    inner->addWidget(buddyLabel(QStringLiteral("&Exclude specification:"), excludeEdit, content));
    inner->addWidget(excludeEdit);
    inner->addSpacing(7);
    inner->addWidget(recurseBox);

    addButtons(0x2101, 0x4202);
    // Typing goes straight to the selected name even when the options are left alone.
    nameEdit->setFocus();
}
