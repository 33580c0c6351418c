/*
 * Definitions of the shared world-to-window offset, zero until something sets it.
 */
#include "physics/view_offset.h"

int32_t OffsetX = 0;
int32_t OffsetY = 0;
