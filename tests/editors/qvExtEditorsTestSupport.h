// Helpers of the editors' tests on shown controls: the centre of a client rectangle (where a click
// lands), and the pixels of shown controls.
#pragma once

#include "platform/forms/Controls.h"
#include "support/ControlPixels.h"
#include "support/PixelProbe.h"


