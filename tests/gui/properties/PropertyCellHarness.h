#pragma once

// One option value from a solution or settings file through everything that
// shows and edits it. The input's first byte picks the option type (0 to 19),
// the second its shape (bit 0 a suffix and special text, bit 1 choices with
// "~~" descriptions, bit 2 limits), the rest is the value text in UTF-8.
// The value is drawn as a grid cell; its editor dialog and its acceptor
// widget each store a text that, loaded again, stores the same text (an empty
// text reads as the default); integer
// acceptors store numbers and list acceptors well-formed lists; a location
// entry of a setting reads back what it was given. Answers false on a break.

#include "gui/properties/BooleanPropertyAcceptors.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/properties/PropertyAcceptors.h"
#include "gui/properties/PropertyEditor.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "project/options/EscapedList.h"
#include "project/options/PropertyValue.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <memory>

// A value that its caller owns.
class PropertyCellValue : public SimplePropertyValue {
public:
    PropertyCellValue(PropertyClass* definition, const QString& text) : SimplePropertyValue(definition, text)
    {
        m_ownedByList = false;
        m_locked = false;
    }
};

// The acceptor the property sheet builds for the type.
inline std::unique_ptr<PropertyAcceptorInterface> propertyCellAcceptor(PropertyValue* value)
{
    switch (value->propertyClass()->type()) {
    case PropertyClass::Boolean:
        return std::make_unique<BooleanCheckBoxPropertyAcceptor>(nullptr, value);
    case PropertyClass::Integer:
    case PropertyClass::IntegerHex:
    case PropertyClass::IntegerRange:
        return std::make_unique<IntegerSpinBoxPropertyAcceptor>(nullptr, value);
    case PropertyClass::Enumeration:
        return std::make_unique<StringComboBoxPropertyAcceptor>(nullptr, value);
    case PropertyClass::StringList:
    case PropertyClass::DirPathList:
        return std::make_unique<StringListEditPropertyAcceptor>(nullptr, value);
    case PropertyClass::JavaScript:
        return std::make_unique<StringTextEditPropertyAcceptor>(nullptr, value);
    default:
        return std::make_unique<StringLineEditPropertyAcceptor>(nullptr, value);
    }
}

inline QString propertyCellAccepted(PropertyClass* definition, const QString& text)
{
    PropertyCellValue value(definition, text);
    propertyCellAcceptor(&value)->acceptValue();
    return value.value();
}

inline bool propertyCellEditorRoundTrip(PropertyClass* definition, const QString& text)
{
    PropertyCellValue value(definition, text);
    std::unique_ptr<PropertyEditor> first(createPropertyEditorFor(&value, nullptr));
    if (!first)
        return true;
    first->loadValue(&value);
    const QString stored = first->storeValue();
    // An empty text reads as the option's default (a list of empty items
    // stores as empty), so only a text that is not empty must come back.
    if (stored.isEmpty())
        return true;
    // The same dialog loads the stored text, as a dialog opened again would.
    PropertyCellValue again(definition, stored);
    first->loadValue(&again);
    return first->storeValue() == stored;
}

inline bool runPropertyCellInput(const QByteArray& input)
{
    const unsigned type = input.size() > 0 ? static_cast<unsigned char>(input.at(0)) % 20 : 0;
    const int shape = input.size() > 1 ? static_cast<unsigned char>(input.at(1)) : 0;
    const QString text = input.size() > 2 ? QString::fromUtf8(input.constData() + 2, input.size() - 2) : QString();

    QStringList choices;
    if (type == PropertyClass::Enumeration || (type == PropertyClass::Boolean && (shape & 2)))
        choices = (shape & 2) ? QStringList{QStringLiteral("Off~~Switched off"), QStringLiteral("On~~Switched on"),
                                            QStringLiteral("Auto~~By the device")}
                              : QStringList{QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Auto")};
    PropertyClass definition(QStringLiteral("cell_option"), type, choices, QStringLiteral("Code"),
                             QStringLiteral("Options"), QStringLiteral("Cell"), QStringLiteral("A cell."), QString(),
                             0);
    if (shape & 1) {
        definition.setSuffix(QStringLiteral("bits"));
        definition.setSpecialValueText(QStringLiteral("Auto Detect"));
    }
    std::unique_ptr<PropertyClass> limited;
    PropertyClass* option = &definition;
    if (shape & 4) {
        limited = std::make_unique<PropertyClass>(QStringLiteral("cell_option"), type, -5, 300, QStringLiteral("Code"),
                                                  QStringLiteral("Options"), QStringLiteral("Cell"), QString(), 0, 0);
        limited->setChoices(choices);
        option = limited.get();
    }

    // The grid cell.
    {
        PropertyCellValue value(option, text);
        if (PropertyListViewItem::valueText(&value).size() > text.size() + 64)
            return false;
        PropertyListViewItem::stateBadge(&value);
        PropertyListView grid;
        grid.resize(300, 80);
        auto* row = new PropertyListViewItem(&grid, nullptr, &value, true);
        grid.setCurrentItem(row);
        QImage image(300, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int column = 0; column < 2; ++column)
            row->paintCell(&painter, grid.palette(), column, 150, Qt::AlignLeft);
        painter.end();
        grid.updateAdornments(nullptr);
        delete row;
    }

    if (!propertyCellEditorRoundTrip(option, text))
        return false;

    // An empty text reads as the option's default, so only a text that is
    // not empty must come back unchanged.
    const QString accepted = propertyCellAccepted(option, text);
    if (!accepted.isEmpty() && propertyCellAccepted(option, accepted) != accepted)
        return false;
    switch (type) {
    case PropertyClass::Integer:
    case PropertyClass::IntegerHex:
    case PropertyClass::IntegerRange: {
        bool number = false;
        accepted.toLongLong(&number, 0);
        if (!number)
            return false;
        break;
    }
    case PropertyClass::StringList:
    case PropertyClass::DirPathList:
        if (joinEscapedList(splitEscapedList(accepted, true)) != accepted)
            return false;
        break;
    case PropertyClass::String:
    case PropertyClass::Command:
        // A line edit keeps a text of one line whole.
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && accepted != text)
            return false;
        break;
    case PropertyClass::FileName:
    case PropertyClass::DirPath:
    case PropertyClass::OutputFileName: {
        PropertyCellValue value(option, text);
        FileSystemLocationSelectorComboBox selector(&value, nullptr);
        selector.setFileName(text);
        if (selector.fileName() != text)
            return false;
        break;
    }
    default:
        break;
    }
    return true;
}
