// A popup menu opened at the resting pointer, or a modal form opened over it, as the keyboard or
// a program opens them while the hand keeps still: no move of the pointer tells any window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/os/Backend.h"
#include "support/IdleScript.h"
#include "support/KeyInput.h"

enum class TOverPointer { PopupMenu, ModalForm };

// The name generator of INSTANTIATE_TEST_SUITE_P over ::testing::Values(TOverPointer...).
struct TOverPointerNames {
  std::string operator()(const ::testing::TestParamInfo<TOverPointer>& AInfo) const {
    return AInfo.param == TOverPointer::PopupMenu ? "PopupMenu" : "ModalForm";
  }
};

// Opens AKind at the pointer, lets AWaitMs of the clock pass while it is up (the loop wakes once
// for it), runs ALook, and closes it again.
inline void WhileOpenOverRestingPointer(TOverPointer AKind, DWORD AWaitMs, const std::function<void()>& ALook) {
  POINT at;
  GetCursorPos(&at);
  // A message wakes the loop, which then finds what the step did.
  auto wake = [] { PostMessage(Application->GetHandle(), WM_NULL, 0, 0); };
  auto letTimePass = [AWaitMs, wake] {
    Headless::AdvanceClock(AWaitMs);
    wake();
  };
  if (AKind == TOverPointer::PopupMenu) {
    TPopupMenu* menu = NewPopupMenu(nullptr, "", paLeft, false, {NewItem("&Copy", 0, false, true, nullptr)});
    RunWhenIdle({letTimePass, [&] {
                   ALook();
                   Headless::PressKey(VK_ESCAPE);
                 }});
    menu->Popup(at.X, at.Y);
    Free(menu);
    return;
  }
  auto* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(at.X - 20, at.Y - 20, 120, 80);
  RunWhenIdle({letTimePass, [&] {
                 ALook();
                 form->SetModalResult(mrCancel);
                 wake();
               }});
  form->ShowModal();
  Free(form);
}
