#include "platform/system/FreeMemory.h"

#include <malloc.h>

void returnFreeMemory() {
    ::malloc_trim(0);
}
