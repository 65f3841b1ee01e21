// Keys and text for tests of controls on the headless screen, delivered through the
// application's message loop; with the idle-loop scripts of IdleScript.h for input that a modal
// loop (a menu, a dialog) must receive while it runs.
#pragma once

#include "platform/forms/Forms.h"
#include "platform/os/Backend.h"
#include "support/HeldModifiers.h"
#include "support/IdleScript.h"

// Handles every message waiting, through the application's loop.
inline void Pump() { Application->ProcessMessages(); }

// A key pressed and released (with AShift's modifiers held), and what it caused handled.
inline void Press(BYTE AKey, unsigned AShift = ksNone) {
  Headless::PressKey(AKey, AShift);
  Pump();
}

// Text typed key by key, and what it caused handled.
inline void Type(const String& AText) {
  Headless::TypeText(AText);
  Pump();
}

// The modifier keys of AShift held down while the scope lives, as a hand holds Ctrl over a
// click; released (and that handled) at its end.
class THeldKeys : public THeldModifiers {
 public:
  explicit THeldKeys(unsigned AShift) : THeldModifiers(AShift, Pump) {}
};
