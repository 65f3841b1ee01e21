// Mostly the window's members, in a file named after the widget: TWindow is declared in Window.h
// (Widget.h declares it forward only), and neither the macro nor the declaration is a definition.
#include "lib/Window.h"

QJ_IMPLEMENT_CLASS(TWindow)

void Arrange(int AColumns);

template <class T>
void TWindow<T>::Arrange() {}

void TWindow::TPart::Place() {}

int TWidget::Width() const { return TWindow::DefaultWidth(); }
