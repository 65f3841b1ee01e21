// Mostly free functions, with a member of the widget: the file is left to its map.
#include "lib/Window.h"

static int Measure(const char* AText) { return 0; }

int TextWidth(const char* AText) { return Measure(AText); }

void TWidget::SetText(const char* AText) {}
