/*
 * Defines the log interface's virtual destructor out of line, with default behaviour.
 */
#include "BuildLogInterface.h"

BuildLogInterface::~BuildLogInterface() = default;
