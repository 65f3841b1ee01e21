// A press that an editor refuses, for tests of the controls a click lands on while an editor keeps
// the focus with a value it will not give up: an edit that refuses to be left (with an exception,
// or quietly), a log of what a press made reach a control's mouse and click events, and a box
// that takes a held press's mouse.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "support/EnumNames.h"
#include "support/IdleScript.h"

// AEdit refuses to be left, as an editor refuses a value it will not give up: leaving it takes
// the focus back and raises ARefusal, which the application reports (its OnException).
inline void RefuseToBeLeft(TEdit* AEdit, const String& ARefusal) {
  AEdit->OnExit = [AEdit, ARefusal](TObject*) {
    AEdit->SetFocus();
    throw Exception(ARefusal);
  };
}

// AEdit refuses to be left without a word, as an editor that keeps a value it will not give up
// without a box: leaving it takes the focus back, and nothing is raised.
inline void RefuseQuietlyToBeLeft(TEdit* AEdit) {
  AEdit->OnExit = [AEdit](TObject*) { AEdit->SetFocus(); };
}

// How an editor that holds the focus refuses to be left.
enum class TRefusal {
  WithABox,     // it raises, and the application shows the refusal in its box
  WithAReport,  // it raises, and the application's handler reports the refusal without a box
  Quietly,      // it takes the focus back without a word
};

inline std::string RefusalName(TRefusal ARefusal) {
  return NameOf(ARefusal, {QJ_NAMED(TRefusal::WithABox), QJ_NAMED(TRefusal::WithAReport), QJ_NAMED(TRefusal::Quietly)});
}

// What a refusal showed: the boxes (answered with Return) and the reports.
struct TRefusalsSeen {
  int Boxes = 0;
  std::vector<String> Reports;
};

// AEdit, which holds the focus, refuses to be left as ARefusal says, with the text "Out of range";
// ASeen notes the boxes (the window system's own, which takes the mouse) and the reports until
// the application's handlers are set again.
inline void RefuseToBeLeft(TEdit* AEdit, TRefusal ARefusal, TRefusalsSeen& ASeen) {
  if (ARefusal == TRefusal::Quietly) {
    RefuseQuietlyToBeLeft(AEdit);
    return;
  }
  RefuseToBeLeft(AEdit, "Out of range");
  if (ARefusal == TRefusal::WithAReport) {
    Application->OnException = [&ASeen](TObject*, Exception* E) { ASeen.Reports.push_back(E->Message()); };
    return;
  }
  Application->OnException = nullptr;
  Application->SetMessageBoxFunc(nullptr);
  OnceIdle([&ASeen] {
    ++ASeen.Boxes;
    Headless::PressKey(VK_RETURN);
  });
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
