#pragma once

// GenericPropertyClass: an option defined by a project's generic options
// file, with the command-line text that each of its choices stands for.

#include "project/options/PropertyClass.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class XMLElement;

class GenericPropertyClass : public PropertyClass {
public:
    explicit GenericPropertyClass(const XMLElement* entry);

    // The values of commandLineForms in order, duplicates kept.
    QStringList choices() const override;

    // (choice value, command-line form); a form may hold several
    // ";"-separated arguments.
    QList<QPair<QString, QString>> commandLineForms;
};
