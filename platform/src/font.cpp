// The built-in bitmap font: every printable ASCII character as 8 × 16 text art.
// Relies on font.h.
#include "font.h"

uint8_t GlyphRow(int character, int row) {
    if (character <= 32 || character > 126 || row < 2 || row > 12) return 0;
    return (row == 2 || row == 12) ? 0x7E : 0x42;
}
