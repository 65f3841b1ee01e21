// Helpers shared by the dialog units.
#pragma once

#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/System.h"

class TCustomForm;

// Takes the first item off a separated answer list in an environment variable and returns it
// trimmed ("" when the variable is unset or empty; the last item unsets it).
String NextDialogAnswer(const char* Variable, char Separator);

// The pieces of Text between separators, empty ones included.
std::vector<String> SplitAt(const String& Text, char Separator);

// The active form's client centre, or the screen's centre, for placing a dialog.
void CentreDialogForm(TCustomForm* Form);

// The base of a dialog's own drawn control whose picture shows whether it holds the keyboard: it
// paints again whenever its window gains or loses the focus. The form's enter and exit are not
// enough: the dialog's deactivation takes the focus and its activation gives it back without them.
class TFocusShowingControl : public TCustomControl {
  QJ_CLASS(TFocusShowingControl, TCustomControl)
 public:
  using TCustomControl::TCustomControl;

 protected:
  void WndProc(TMessage& Message) override;
};
