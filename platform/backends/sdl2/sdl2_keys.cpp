// The map from SDL scancodes to the layer's Windows virtual-key codes.
// Relies on SDL2's scancode numbers only: keys are mapped by position, so the layout never matters.
#include <SDL.h>

#include "platform/input.h"
#include "sdl2_keys.h"

namespace {

// Maps a scancode in the closed range first..last onto consecutive codes from firstKey by its
// offset, and gives 0 outside the range. For example, with first = SDL_SCANCODE_A and firstKey
// 'A', SDL_SCANCODE_C (two past A) gives 'A' + 2 = 'C'. This relies on SDL numbering each range's
// scancodes consecutively.
int VirtualKeyOfRange(SDL_Scancode code, SDL_Scancode first, SDL_Scancode last, int firstKey) {
    return code >= first && code <= last ? firstKey + (code - first) : 0;
}

// Tries each range in turn. A 0 from one range means "not here", so the next range is tried, and 0
// from all of them sends the caller on to its switch.
int VirtualKeyOfRanges(SDL_Scancode code) {
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A')) return key;
    // SDL numbers the digit row from 1 to 9 with 0 after 9, so only 1..9 form a contiguous range.
    // 0 is mapped in VirtualKey's switch.
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_1, SDL_SCANCODE_9, '1')) return key;
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_F1, SDL_SCANCODE_F12, kKeyF1)) return key;
    // The keypad is handled the same way. KP_1..KP_9 map from kKeyPad0 + 1, so KP_3 gives kKeyPad0
    // + 3. KP_0 comes after KP_9 in SDL, so the switch maps it.
    if (int key = VirtualKeyOfRange(code, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, kKeyPad0 + 1))
        return key;
    return 0;
}

// The Windows virtual-key code of a key, 0 for keys the layer doesn't know.
int VirtualKey(SDL_Scancode code) {
    // The ranges are tried first, and the switch covers single keys. Left and right Shift, Ctrl
    // and Alt each collapse onto one code, so callers cannot tell the sides apart.
    if (int key = VirtualKeyOfRanges(code)) return key;
    switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return kKeyPad0;
    case SDL_SCANCODE_KP_ENTER: return kKeyEnter;  // both Enter keys are one key on Windows
    case SDL_SCANCODE_RETURN: return kKeyEnter;
    case SDL_SCANCODE_ESCAPE: return kKeyEscape;
    case SDL_SCANCODE_BACKSPACE: return kKeyBackspace;
    case SDL_SCANCODE_TAB: return kKeyTab;
    case SDL_SCANCODE_SPACE: return kKeySpace;
    case SDL_SCANCODE_LEFT: return kKeyLeft;
    case SDL_SCANCODE_UP: return kKeyUp;
    case SDL_SCANCODE_RIGHT: return kKeyRight;
    case SDL_SCANCODE_DOWN: return kKeyDown;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return kKeyShift;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return kKeyControl;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return kKeyAlt;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_SEMICOLON: return 186;     // VK_OEM_1
    case SDL_SCANCODE_EQUALS: return 187;        // VK_OEM_PLUS
    case SDL_SCANCODE_COMMA: return 188;         // VK_OEM_COMMA
    case SDL_SCANCODE_MINUS: return 189;         // VK_OEM_MINUS
    case SDL_SCANCODE_PERIOD: return 190;        // VK_OEM_PERIOD
    case SDL_SCANCODE_SLASH: return 191;         // VK_OEM_2
    case SDL_SCANCODE_GRAVE: return 192;         // VK_OEM_3
    case SDL_SCANCODE_LEFTBRACKET: return 219;   // VK_OEM_4
    case SDL_SCANCODE_BACKSLASH: return 220;     // VK_OEM_5
    // The non-US hash key shares 220 with the backslash key, so both report the same code.
    case SDL_SCANCODE_NONUSHASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;  // VK_OEM_6
    case SDL_SCANCODE_APOSTROPHE: return 222;    // VK_OEM_7
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;  // VK_OEM_102
    default: return 0;
    }
}

}  // namespace

namespace sdl2 {

int VirtualKeyOfScancode(int scancode) {
    // Numbers that are negative or at or past SDL_NUM_SCANCODES are rejected before the cast. Only
    // values inside SDL's scancode range reach the switch, and rejected ones return 0 like unknown
    // keys.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return VirtualKey(static_cast<SDL_Scancode>(scancode));
}

}  // namespace sdl2
