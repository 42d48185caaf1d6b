#include "system/search.h"

#include "platform/platform.h"

MAVO_STATE uint8_t transfer_area[128];
