#include "SourceAddressMap.h"
