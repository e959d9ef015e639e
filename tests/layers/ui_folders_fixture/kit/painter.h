#pragma once
// A kit header that reaches up to the device: the check must reject it.
#include "ui/device/view.h"
