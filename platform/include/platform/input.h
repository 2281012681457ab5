// Keyboard by polling, with Windows virtual-key codes, and the window's close request.
// Every call first handles pending window events.
#pragma once

// Virtual-key codes the games use. Letters are 'A'..'Z' (65..90), main-row digits '0'..'9'
// (48..57); the keypad digits have codes of their own (96..105) so they never read as the main
// row, while keypad Enter is Enter (13), as on Windows.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyAlt = 18;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKey1 = 49;
constexpr int kKey2 = 50;
constexpr int kKey3 = 51;
constexpr int kKey4 = 52;
constexpr int kKey5 = 53;
constexpr int kKeyC = 67;
constexpr int kKeyM = 77;
constexpr int kKeyPad0 = 96;
constexpr int kKeyF1 = 112;
constexpr int kKeyPadEnter = kKeyEnter;  // no code of its own on Windows
constexpr int kKeyCount = 256;

// Times the key went down since the last call for it or the last clearing (auto-repeat does not
// count); the count then restarts at 0.
int KeyPressCount(int code);
// Non-zero while the key is down.
int KeyHeld(int code);
// Forgets presses and held states; a key held through it reads released until pressed again.
void ClearKeyStates();
// Clears key states, waits (sleeping) until a key is pressed and consumes that press; returns its
// code. A close-box click does not end the wait.
int WaitAnyKey();
// True once after the window's close box was clicked.
bool TerminateRequested();
