#include "ObjectFileInterface.h"

ObjectFileInterface::~ObjectFileInterface() = default;
