#include <malloc.h>

#include "desktop/one_heap.h"

namespace pomvee::desktop {

void shareOneHeap() {
    (void)mallopt(M_ARENA_MAX, 1);
}

}  // namespace pomvee::desktop
