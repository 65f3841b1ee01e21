// The channel editor program: the main window and the application's message loop.
#include "app/UChannelEditor.h"
#include "lookandfeel/qvLookAndFeels.h"

int main() {
  TqvLookAndFeelUnits units;
  Application->Initialize();
  Application->SetTitle(ChannelEditorTexts::AppTitle);
  Application->CreateForm(frmChannelEdit);
  Application->Run();
  // Windows left open go before the look-and-feel units they paint with.
  while (Screen->GetCustomFormCount() > 0) Free(Screen->GetCustomForm(Screen->GetCustomFormCount() - 1));
  return 0;
}
