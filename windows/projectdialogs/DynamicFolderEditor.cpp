/*
 * Edits the path, filter, exclude and recurse properties of one folder element. The constructor
 * builds the fields, then loadValue copies the element's properties into them. On OK, accept hands
 * the four fields to the project window in a single call and closes the dialog. The element is
 * taken from the property value each time, so a value of another kind gives an empty form and an
 * accept that writes nothing.
 */
#include "DynamicFolderEditor.h"

#include "gui/properties/FileSelectorComboBox.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "project/model/ProjectElement.h"
#include "project/options/ProjectPropertyValue.h"
#include "qtx/widgets/WidgetHelpers.h"
#include "windows/explorer/ProjectWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

DynamicFolderEditor::DynamicFolderEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    resize(fontProportionalSize(font(), 90, 2));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setCaption(QStringLiteral("Dynamic Folder"));
    QVBoxLayout* box = prepareMainFrame(QStringLiteral("Set Dynamic Folder Properties"));
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(8);
    QWidget* frame = mainFrame();
    sourceFolder = new FileSelectorComboBox(FileSelectorComboBox::Directory, frame, "DynamicFolderEditorDir:flat");
    if (sourceFolder->lineEdit()) {
        sourceFolder->lineEdit()->setDescription(QStringLiteral("Where to find the files"));
        sourceFolder->lineEdit()->setHintShownWithFocus(true);
    }
    filterEdit = new RezovoLineEdit(frame, "DynamicFolderEditorFilter:flat");
    filterEdit->setDescription(QStringLiteral("Example: *.c;*.cpp"));
    filterEdit->setHintShownWithFocus(true);
    excludeEdit = new RezovoLineEdit(frame, "DynamicFolderEditorFilter:flat");
    excludeEdit->setDescription(QStringLiteral("Example: subdirectory;*.o"));
    excludeEdit->setHintShownWithFocus(true);
    recurseBox = new QCheckBox(QStringLiteral("&Recurse into subdirectories"), frame);
    // Puts each label directly above its field. The buddy link is what makes the label's &
    // shortcut move the focus into that field.
    const auto labelled = [box, frame](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, frame);
        label->setBuddy(buddy);
        box->addWidget(label);
        box->addWidget(buddy);
    };
    labelled(QStringLiteral("&Source folder:"), sourceFolder);
    box->addSpacing(6);
    labelled(QStringLiteral("&Filter specification:"), filterEdit);
    box->addSpacing(6);
    labelled(QStringLiteral("&Exclude specification:"), excludeEdit);
    box->addSpacing(7);
    box->addWidget(recurseBox);
    box->addStretch();
    addButtons(0x2001, 0x4002);
    // Has to come after the fields are made, because loading writes into them without testing for
    // null.
    loadValue(value);
    // Return in the folder's field is OK, as in the other fields; typing
    // replaces the folder.
    connect(sourceFolder, &FileSelectorComboBox::fileSelected, this, &DynamicFolderEditor::accept);
    sourceFolder->lineEdit()->setFocus();
    sourceFolder->lineEdit()->selectAll();
}

// A value of another kind, or one without an element, empties the fields and clears the tick, so
// nothing of an earlier value stays on show.
void DynamicFolderEditor::loadValue(PropertyValue* value)
{
    PropertyEditor::loadValue(value);
    auto* folderValue = dynamic_cast<DynamicFolderPropertyValue*>(value);
    ProjectElement* folder = folderValue ? folderValue->element() : nullptr;
    sourceFolder->setFileName(folder ? folder->property(QStringLiteral("path")) : QString());
    filterEdit->setText(folder ? folder->property(QStringLiteral("filter")) : QString());
    // The option is stored as text and compared exactly: "Yes" ticks the box, while "yes", "No" or
    // an empty text leave it clear.
    recurseBox->setChecked(folder && folder->property(QStringLiteral("recurse")) == QLatin1String("Yes"));
    excludeEdit->setText(folder ? folder->property(QStringLiteral("exclude")) : QString());
}

void DynamicFolderEditor::accept()
{
    auto* folderValue = dynamic_cast<DynamicFolderPropertyValue*>(m_value);
    ProjectElement* folder = folderValue ? folderValue->element() : nullptr;
    // A folder without a row stores nothing.
    if (folder && folder->explorerItem() && g_projectWindow)
        g_projectWindow->storeDynamicFolderProperties(folder->explorerItem(), sourceFolder->fileName(),
                                                      filterEdit->text(), recurseBox->isChecked(), excludeEdit->text());
    // Closing as accepted would let the text returned by storeValue, which is no real setting, be
    // taken for the result.
    RezovoDialog::reject();
}
