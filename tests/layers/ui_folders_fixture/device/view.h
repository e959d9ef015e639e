#pragma once
#include "ui/kit/painter.h"
