// A widget.
//
// Where the parts live: Widget.cpp (the widget), WidgetPaint.cpp (painting), WidgetGone.cpp
// (a file that was renamed), WidgetLayout.cpp (the window's layout, filed under the widget).
#pragma once

class TWindow;

// WidgetKeys.cpp is named here below the map, which does not count.
class TWidget {};
