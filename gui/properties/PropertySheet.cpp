/*
 * Builds a form from a list of option values in two passes: the first collects the group names on
 * the page, the second adds a title and the rows for each group. The type of an option decides its
 * acceptor widget, which receives the value itself and not a copy made here. Titles, labels and
 * acceptors are children of the sheet, so Qt deletes them with it; the values are only borrowed.
 */
#include "PropertySheet.h"

#include "BooleanPropertyAcceptors.h"
#include "PropertyAcceptors.h"
#include "gui/style/RezovoFrame.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

PropertySheet::PropertySheet(QWidget* parent, PropertyValueList* values, const QString& page) : Q3Frame(parent)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    buildRows(values, page);
}

PropertySheet::~PropertySheet() = default;

// The grid layout attaches to the sheet, and a widget can have only one, so a further call does
// not replace the rows of the first.
void PropertySheet::buildRows(PropertyValueList* values, const QString& page)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(5);
    grid->setColumnMinimumWidth(0, 25);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 100);
    // A null list still leaves the sheet with its margins and columns, just without rows.
    if (!values)
        return;

    const auto onPage = [&page](const PropertyValue* value) {
        return value && value->propertyClass() && (page.isEmpty() || value->propertyClass()->page() == page);
    };
    // Groups keep the order in which their first option appears in the list. Options of one group
    // need not be adjacent, since the second pass gathers them.
    QStringList groups;
    for (const PropertyValue* value : *values) {
        if (onPage(value) && !groups.contains(value->propertyClass()->group()))
            groups.append(value->propertyClass()->group());
    }

    int row = 0;
    for (const QString& group : groups) {
        // Every title but the first gets a tall row and sits at its bottom, which opens a gap
        // above the group. With three options in the first group, rows 0 to 3 are taken and row 4
        // is the 50 pixel one.
        if (row > 0)
            grid->setRowMinimumHeight(row, 50);
        auto* title = new TitleLabel(group, this, 1.3);
        QPalette palette = title->palette();
        // On the sheet's Base background a label draws in the Text role.
        palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
        palette.setColor(QPalette::Text, QColor(0, 128, 0));
        title->setPalette(palette);
        // The title spans columns 0 and 1 while options start in column 1, so the 25 pixel column
        // 0 acts as their indent.
        grid->addWidget(title, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
        ++row;
        for (PropertyValue* value : *values) {
            if (!onPage(value) || value->propertyClass()->group() != group)
                continue;
            const PropertyClass* definition = value->propertyClass();
            QWidget* widget = nullptr;
            bool top = false;
            switch (definition->type()) {
            case PropertyClass::Boolean:
                widget = new BooleanCheckBoxPropertyAcceptor(this, value);
                break;
            case PropertyClass::Integer:
            case PropertyClass::IntegerHex:
            case PropertyClass::IntegerRange:
                widget = new IntegerSpinBoxPropertyAcceptor(this, value);
                break;
            case PropertyClass::String:
            case PropertyClass::FileName:
            case PropertyClass::ProjFileName:
            case PropertyClass::StringList:
            case PropertyClass::DirPath:
            case PropertyClass::DirPathList:
                widget = new StringLineEditPropertyAcceptor(this, value);
                widget->setMinimumWidth(400);
                break;
            case PropertyClass::Enumeration:
                if (!definition->choices().isEmpty()) {
                    widget = new StringComboBoxPropertyAcceptor(this, value);
                } else {
                    // An enumeration without choices gets a bare container with an empty vertical
                    // layout, and its label is aligned to the top instead of the middle.
                    widget = new QWidget(this);
                    new QVBoxLayout(widget);
                    top = true;
                }
                break;
            default:
                break;
            }
            // Types with no acceptor, such as fonts, are skipped before the row number advances,
            // so they leave no blank line.
            if (!widget)
                continue;
            auto* label = new QLabel(definition->title() + QStringLiteral(":  "), this);
            grid->addWidget(label, row, 1, Qt::AlignRight | (top ? Qt::AlignTop : Qt::Alignment()));
            grid->addWidget(widget, row, 2, Qt::AlignLeft);
            ++row;
        }
    }
}
