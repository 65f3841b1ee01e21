// The mouse for tests of controls on the headless screen, at points of a control's client area,
// delivered through the application's message loop as Press and Type deliver keys: each step is
// handled before the next, as a hand's would be. A step of a modal loop (IdleScript.h) queues its
// click with QueueClick instead and lets the loop handle it.
#pragma once

#include <vector>

#include "platform/forms/Controls.h"
#include "platform/os/Backend.h"
#include "support/KeyInput.h"

// The mouse moved to AAt, and what it caused handled.
inline void MoveTo(TControl* AControl, TPoint AAt) {
  const TPoint screen = AControl->ClientToScreen(AAt);
  Headless::MoveMouse(screen.X, screen.Y);
  Pump();
}

// The mouse moved off AControl's window altogether, beside its top-level window where no window of
// the test lies, and what it caused handled: the control hears no message of its own window.
inline void MoveOffTheWindow(TControl* AControl) {
  TControl* top = AControl;
  while (top->GetParent()) top = top->GetParent();
  Headless::MoveMouse(top->GetLeft() + top->GetWidth() + 10, top->GetTop() + 10);
  Pump();
}

// AButton pressed wherever the mouse is (and held).
inline void Down(TMouseButton AButton = mbLeft) {
  Headless::MouseDown(AButton);
  Pump();
}

// AButton pressed at AAt (and held).
inline void Down(TControl* AControl, TPoint AAt, TMouseButton AButton = mbLeft) {
  MoveTo(AControl, AAt);
  Down(AButton);
}

// AButton released wherever the mouse is.
inline void Up(TMouseButton AButton = mbLeft) {
  Headless::MouseUp(AButton);
  Pump();
}

inline void Click(TControl* AControl, TPoint AAt, TMouseButton AButton = mbLeft) {
  Down(AControl, AAt, AButton);
  Up(AButton);
}

// A click at AAt with the modifier keys of AShift held.
inline void ClickWith(unsigned AShift, TControl* AControl, TPoint AAt) {
  THeldKeys held(AShift);
  Click(AControl, AAt);
}

// Two clicks at AAt within the double-click time.
inline void DoubleClick(TControl* AControl, TPoint AAt, TMouseButton AButton = mbLeft) {
  Click(AControl, AAt, AButton);
  Click(AControl, AAt, AButton);
}

// AButton pressed at AFrom, the mouse moved to ATo in one step and released there.
inline void Drag(TControl* AControl, TPoint AFrom, TPoint ATo, TMouseButton AButton = mbLeft) {
  Down(AControl, AFrom, AButton);
  MoveTo(AControl, ATo);
  Up(AButton);
}

// The left button pressed at the first screen point of APath and the mouse moved through the
// others, each move handled before the next as a hand's would be; the button stays down. The
// moves that decide whether the press starts a drag go to the loop that waits to see it; a path
// that never leaves the drag square releases the button there, and the answer is false.
inline bool PressAndMoveAlong(const std::vector<TPoint>& APath) {
  if (APath.empty()) return false;
  size_t next = 1;
  bool released = false;
  auto step = [&] {
    if (next < APath.size()) {
      Headless::MoveMouse(APath[next].X, APath[next].Y);
      ++next;
    } else if (!released) {
      Headless::MouseUp(mbLeft);
      released = true;
    }
  };
  Headless::MoveMouse(APath.front().X, APath.front().Y);
  Pump();
  Headless::SetIdleHandler(step);
  Down();
  Headless::SetIdleHandler(nullptr);
  for (; next < APath.size() && !released; ++next) {
    Headless::MoveMouse(APath[next].X, APath[next].Y);
    Pump();
  }
  return !released;
}

// The same drag released at the end of APath.
inline void DragAlong(const std::vector<TPoint>& APath) {
  if (PressAndMoveAlong(APath)) Up();
}

// The middle of AControl's client area, where a hand clicks a button.
inline TPoint ClientCentre(TControl* AControl) { return {AControl->GetClientWidth() / 2, AControl->GetClientHeight() / 2}; }

// A click at AAt queued and left to whichever loop runs next.
inline void QueueClick(TControl* AControl, TPoint AAt, TMouseButton AButton = mbLeft) {
  const TPoint screen = AControl->ClientToScreen(AAt);
  Headless::Click(screen.X, screen.Y, AButton);
}

// A click in the middle of AControl (a button) queued.
inline void QueueClick(TControl* AControl) { QueueClick(AControl, ClientCentre(AControl)); }
