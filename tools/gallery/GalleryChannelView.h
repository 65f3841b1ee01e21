// The channel view of the editor on a gallery page: its thirteen columns with their editors over
// 1,000 channel rows, grid lines, the new item row, a preview line, the satellite column grouped
// with group footers and the footer counting the channels, the indicator, the navigator and a
// filter box with an active filter; the third row focused.
#pragma once

#include "platform/forms/Controls.h"

class TqvGridTableView;

TqvGridTableView* AddChannelGridView(TWinControl* Parent, const TRect& R);
