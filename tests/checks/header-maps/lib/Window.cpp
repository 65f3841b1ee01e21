// The window, and the one widget member it needs: the file is named after the header of most of
// its members.
#include "lib/Window.h"

TWindow::TWindow() {}

TWindow::~TWindow() {}

bool TWidget::IsWindow() const { return true; }
