// A press that an editor refuses, for tests of the controls a click lands on while an editor keeps
// the focus with a value it will not give up: an edit that refuses to be left, a log of what a
// press made reach a control's mouse and click events, and a box that takes a held press's mouse.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

// AEdit refuses to be left, as an editor refuses a value it will not give up: leaving it takes
// the focus back and raises ARefusal, which the application reports (its OnException).
inline void RefuseToBeLeft(TEdit* AEdit, const String& ARefusal) {
  AEdit->OnExit = [AEdit, ARefusal](TObject*) {
    AEdit->SetFocus();
    throw Exception(ARefusal);
  };
}

// Notes in ALog each mouse-down, mouse-up, click, double click and context menu that reaches
// AControl's events, after AName.
inline void NotePressEvents(TControl* AControl, const std::string& AName, std::vector<std::string>& ALog) {
  AControl->OnMouseDown = [&ALog, AName](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    ALog.push_back(AName + " mouse down");
  };
  AControl->OnMouseUp = [&ALog, AName](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    ALog.push_back(AName + " mouse up");
  };
  AControl->OnClick = [&ALog, AName](TObject*) { ALog.push_back(AName + " click"); };
  AControl->OnDblClick = [&ALog, AName](TObject*) { ALog.push_back(AName + " double click"); };
  AControl->OnContextPopup = [&ALog, AName](TObject*, TPoint, bool&) { ALog.push_back(AName + " context menu"); };
}

// The application reports an error in a box while the mouse may be held, as a failing action does:
// the box takes the mouse (it cancels the mode). Answered by the message box handler of the test.
inline void ShowAnErrorBox(TComponent* ASender) {
  try {
    throw Exception("Something went wrong");
  } catch (...) {
    Application->HandleException(ASender);
  }
}
