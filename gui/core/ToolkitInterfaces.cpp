#include "ToolkitInterfaces.h"

PrintInterface::~PrintInterface() = default;
LocateInterface::~LocateInterface() = default;
SpotlightInterface::~SpotlightInterface() = default;
URLInterface::~URLInterface() = default;
FindInterface::~FindInterface() = default;
SessionObject::~SessionObject() = default;
PropertyAcceptorInterface::~PropertyAcceptorInterface() = default;
WidgetInitializer::~WidgetInitializer() = default;
EnvironmentOptionsPageFilterInterface::~EnvironmentOptionsPageFilterInterface() = default;
