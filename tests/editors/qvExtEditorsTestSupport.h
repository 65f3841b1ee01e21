// Helpers of the editors' tests on shown controls: the centre of a client rectangle (where a click
// lands), and the pixels of shown controls.
#pragma once

#include "platform/forms/Controls.h"
#include "support/ControlPixels.h"

inline TPoint RectCentre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

