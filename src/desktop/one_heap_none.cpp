#include "desktop/one_heap.h"

namespace pomvee::desktop {

void shareOneHeap() {}

}  // namespace pomvee::desktop
