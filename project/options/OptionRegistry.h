#pragma once

// Free helpers around option definitions and their macro-expanded values; the
// project system's own registry operations live in OptionRegistry.cpp too.

#include <QString>

class ProjectElement;
class PropertyClass;
class PropertyClassList;

// Appends the definition unless the list holds that very definition.
void appendUniquePropertyClass(PropertyClassList& list, PropertyClass* definition);

// The element's value of the option for the configuration, through
// inheritance, with its $(...) references expanded when it holds any.
QString expandedPropertyValue(ProjectElement* element, const PropertyClass* definition, const QString& configuration);
