// The editor's main window built on the headless screen laid out as the end-to-end tests' X
// display (its placement comes from the per-user store, as for the program), so that a test can
// measure where the program will show its parts.
#pragma once

#include "app/UChannelEditor.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "support/XDisplayScreen.h"

class TMeasuredEditor {
 public:
  // The window of the editor started in AFolder (its config.ini), shown.
  explicit TMeasuredEditor(const String& AFolder) : Form(New<TfrmChannelEdit>(nullptr, AFolder + "/config.ini")) {
    Form->Show();
  }
  ~TMeasuredEditor() { Free(Form); }
  TMeasuredEditor(const TMeasuredEditor&) = delete;
  TMeasuredEditor& operator=(const TMeasuredEditor&) = delete;

 private:
  TXDisplayScreenScope FScreen;
  TqvLookAndFeelUnits FUnits;

 public:
  TfrmChannelEdit* const Form;
};
