// The channel editor program: the main window and the application's message loop.
#include <cstdio>

#include "app/UChannelEditor.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "platform/os/Backend.h"

int main() {
  // Without a screen a person sees, nothing could ever reach the message loop.
  if (const String problem = OpenScreenBackend(); !problem.empty()) {
    std::fprintf(stderr, "QJEdit: %s\n", problem.c_str());
    return 1;
  }
  TqvLookAndFeelUnits units;
  Application->Initialize();
  Application->SetTitle(ChannelEditorTexts::AppTitle);
  Application->CreateForm(frmChannelEdit);
  Application->Run();
  // Windows left open go before the look-and-feel units they paint with.
  while (Screen->GetCustomFormCount() > 0) Free(Screen->GetCustomForm(Screen->GetCustomFormCount() - 1));
  return 0;
}
