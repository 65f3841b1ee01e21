// The mouse for tests of controls on the headless screen, at points of a control's client area,
// delivered through the application's message loop as Press and Type deliver keys: each step is
// handled before the next, as a hand's would be. A step of a modal loop (IdleScript.h) queues its
// click with QueueClick instead and lets the loop handle it.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/os/Backend.h"
#include "support/KeyInput.h"

// The mouse moved to AAt, and what it caused handled.
inline void MoveTo(TControl* AControl, TPoint AAt) {
  const TPoint screen = AControl->ClientToScreen(AAt);
  Headless::MoveMouse(screen.X, screen.Y);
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

// The middle of AControl's client area, where a hand clicks a button.
inline TPoint ClientCentre(TControl* AControl) { return {AControl->GetClientWidth() / 2, AControl->GetClientHeight() / 2}; }

// A click at AAt queued and left to whichever loop runs next.
inline void QueueClick(TControl* AControl, TPoint AAt, TMouseButton AButton = mbLeft) {
  const TPoint screen = AControl->ClientToScreen(AAt);
  Headless::Click(screen.X, screen.Y, AButton);
}

// A click in the middle of AControl (a button) queued.
inline void QueueClick(TControl* AControl) { QueueClick(AControl, ClientCentre(AControl)); }
