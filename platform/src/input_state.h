// What a backend reports while it handles window events; internal to the layer.
#pragma once

void InputKeyDown(int code, bool isRepeat);  // repeats are ignored for counting
void InputKeyUp(int code);
void InputCloseClicked();
// Forgets all presses and held states (a new display, ClearKeyStates).
void InputReset();
