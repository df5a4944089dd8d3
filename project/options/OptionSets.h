#pragma once

// Option lists of the element option views: appending keeps the first place
// of a definition and leaves null definitions out.

#include "project/macros/MacroTable.h"

#include <initializer_list>

void appendUniqueClass(PropertyClassList& list, PropertyClass* definition);
void appendUniqueClasses(PropertyClassList& list, std::initializer_list<PropertyClass*> definitions);
void appendUniqueClasses(PropertyClassList& list, const PropertyClassList& definitions);
