// Display, renderers and 2D drawing into the layer's own 32-bit ARGB back buffer.
// Everything draws in software; PresentFrame hands the finished buffer to the backend.
//
// Glossary
//   back buffer    the layer-owned width × height ARGB picture that every drawing call writes;
//                  it keeps its content after a present, and cleared pixels read 0xFF000000
//   drawing state  colour (white), scale (1, 1), rotation (0), origin (0, 0): lasts until set again
//                  and is reset by OpenDisplay
//   renderer       the way the backend shows a present; chosen before a display opens
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image.h"

struct TRenderer;  // opaque; compare pointers, or read RendererName

// Flags of OpenDisplay (the games pass 0; SelectRenderer adds its default flags).
constexpr int kDisplayBackBuffer = 2;

// The caption of every window opened afterwards. Start-up sets a default (the program's name).
void SetWindowCaption(const std::string& caption);
const std::string& WindowCaption();

// Renderers: each is created on the first call and kept; nullptr where the machine has none.
TRenderer* Direct3D7Renderer();
TRenderer* Direct3D9Renderer();
TRenderer* OpenGLRenderer();
// The renderer of later displays; defaultFlags are added to every later OpenDisplay. nullptr keeps
// the current one.
void SelectRenderer(TRenderer* renderer, int defaultFlags);
TRenderer* CurrentRenderer();
// "D3D7", "D3D9", "OpenGL", "software" (the fallback where none of the three exists).
std::string RendererName(const TRenderer* renderer);

// Opens a window (depth 0) or the full screen at that depth in place of any earlier display,
// which is closed only once the new one is open.
// Buffers black, drawing state reset, key states forgotten, presses still queued for the earlier
// display among them; hertz paces PresentFrame(-1).
// Where the full-screen mode is refused the desktop's full screen shows the frame stretched;
// where full screen fails altogether a window opens. False only when no display could be opened;
// the earlier display then stays open and shows the frames presented, at its old pace, and the
// sizes, back buffer, drawing state and key states stay as they were.
bool OpenDisplay(int width, int height, int depth, int hertz, int flags);
int DisplayWidth();
int DisplayHeight();

// The mouse pointer is hidden while over the program's window.
void HidePointer();

// The whole back buffer black.
void ClearFrame();
// Shows the back buffer: -1 waits for the pace given to OpenDisplay (sleeping), 0 shows at once.
void PresentFrame(int sync);

// Drawing state.
void SetDrawColor(int r, int g, int b);  // each clamped to 0..255
void SetDrawOrigin(float x, float y);
void SetDrawScale(float sx, float sy);
void SetDrawRotation(float degrees);

// A rectangle in the drawing colour (under origin and scale).
void FillRect(float x, float y, float w, float h);
// Text in the built-in 8 × 16 font, top-left at (x, y), under origin and scale.
void DrawString(const std::string& text, float x, float y);
constexpr int kFontWidth = 8;
constexpr int kFontHeight = 16;

// One frame, top-left at (x, y) under origin, scale and rotation (about the frame's top-left
// corner); transparent pixels leave what is beneath, opaque ones are multiplied by the colour.
// A null image or a frame number the image lacks draws nothing.
void DrawFrame(const TImagePtr& image, float x, float y, int frame);
void DrawFrameStretched(const TImagePtr& image, float x, float y, float w, float h, int frame);

// The back-buffer area of the image's size at (x, y) becomes that frame's picture.
void CaptureImageFrame(const TImagePtr& image, int x, int y, int frame);
// A copy of a back-buffer area; areas outside the buffer read black.
TPixmapPtr CapturePixmap(int x, int y, int w, int h);
// Writes a pixmap back unscaled, its top-left at (x, y).
void PutPixmap(const TPixmapPtr& pixmap, int x, int y);

// True when opaque pixels of the two frames, each placed at its position under the current
// rotation and scale, share a back-buffer pixel.
bool FramesOverlap(const TImagePtr& imageA, float xA, float yA, int frameA,
                   const TImagePtr& imageB, float xB, float yB, int frameB);

// Direct access for tests, benchmarks and screenshots: row-major ARGB, BackBufferWidth() per row.
const uint32_t* BackBufferPixels();
int BackBufferWidth();
int BackBufferHeight();
// Writes the back buffer to a PNG file; false on failure.
bool SaveBackBufferPng(const std::string& path);
