/*
 * Lets the user pick or type a file filter for a folder. The constructor fills the box with the
 * known file type patterns, then loadValue shows the folder's name and selects its present filter.
 * storeValue returns the box's text to the property editor.
 */
#include "FilterEditor.h"

#include "gui/core/FileType.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "project/model/ProjectElement.h"
#include "project/options/ProjectPropertyValue.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

FilterEditor::FilterEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setCaption(QStringLiteral("Filter"));
    QVBoxLayout* box = prepareMainFrame(QStringLiteral("Set Filter"));
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(8);
    folderLabel = new QLabel(QStringLiteral("Folder:"), mainFrame());
    filterLabel = new QLabel(QStringLiteral("&Filter:"), mainFrame());
    filterBox = new RezovoComboBoxQt4(true, mainFrame(), "FilterEdit:flat");
    filterLabel->setBuddy(filterBox);
    box->addWidget(folderLabel);
    box->addWidget(filterLabel);
    box->addWidget(filterBox);
    // An entry's text up to the first "|" is cut off: "C Files|*.c;*.h" is offered as "*.c;*.h".
    // An entry without "|" gives an empty row.
    for (const QString& entry : fileTypeFilterList())
        filterBox->addItem(entry.section(QLatin1Char('|'), 1));
    filterBox->clearEditText();
    addButtons(0x2001, 0x4002);
    addDescription();
    loadValue(value);
    // Typing replaces the filter; the buttons took the focus when made.
    filterBox->setFocus();
    if (filterBox->lineEdit())
        filterBox->lineEdit()->selectAll();
}

// A value that is not a project value also empties the list of patterns, not just the text.
void FilterEditor::loadValue(PropertyValue* value)
{
    PropertyEditor::loadValue(value);
    if (auto* projectValue = dynamic_cast<ProjectPropertyValue*>(value)) {
        ProjectElement* element = projectValue->element();
        folderLabel->setText(QStringLiteral("Folder:  ") + (element ? element->name() : QString()));
        selectComboBoxText(filterBox, projectValue->value());
    } else {
        folderLabel->setText(QStringLiteral("Folder:"));
        filterBox->clear();
        filterBox->clearEditText();
    }
}

QString FilterEditor::storeValue()
{
    // The text is returned as it stands, with no check against the offered patterns.
    return filterBox->currentText();
}
