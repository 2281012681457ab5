// Software drawing into the back buffer: fills, text, frames, captures and the overlap test.
// Relies on framebuffer.h for the buffer and drawing state, font.h for text, png.cpp for screenshots.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "draw_internal.h"
#include "font.h"
#include "framebuffer.h"
#include "image_limits.h"
#include "platform/display.h"

namespace {
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr double kPi = 3.14159265358979323846;
// Pixel coordinates are kept well inside int range before conversion.
constexpr double kCoordinateLimit = 1 << 30;
constexpr double kWholePixelLimit = 1 << 24;

bool forceGeneralMapping = false;
// Per-axis lookups of the fast path, kept between calls: they grow only for an area wider or taller
// than any drawn before, so drawing the same sizes again allocates nothing.
std::vector<int> columnLookup;
std::vector<int> rowLookup;

// How a local area (a frame, a rectangle, a line of text) lies on the back buffer: its top-left
// corner, rotated by (c, s) and scaled by (kx, ky) about that corner.
struct Mapping {
    double x, y;
    double kx, ky;
    double c, s;
    double w, h;
    // Where a scale is a power of two, multiplying by its inverse gives exactly the quotient, and
    // is much faster.
    bool exactInverseX, exactInverseY;
    double inverseKx, inverseKy;
};

// Inclusive pixel bounds.
struct PixelBox {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
};

// Quarter turns get exact values so that 180 degrees is a clean mirror in both axes.
void ComputeRotation(float degrees, double& c, double& s) {
    double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn < 0) turn += 360.0;
    if (turn == 0) { c = 1; s = 0; }
    else if (turn == 90) { c = 0; s = 1; }
    else if (turn == 180) { c = -1; s = 0; }
    else if (turn == 270) { c = 0; s = -1; }
    else { c = std::cos(turn * kPi / 180.0); s = std::sin(turn * kPi / 180.0); }
}

// The last rotation asked for and its cosine and sine, since thousands of calls share one.
struct RotationCache {
    float degrees = 0;
    double c = 1, s = 0;
};
RotationCache rotationCache;

void RotationOf(float degrees, double& c, double& s) {
    if (!(degrees == rotationCache.degrees)) {
        ComputeRotation(degrees, rotationCache.c, rotationCache.s);
        rotationCache.degrees = degrees;
    }
    c = rotationCache.c;
    s = rotationCache.s;
}

// True for ±2^n whose inverse is a normal number too (no mantissa bits, exponent well inside range).
bool IsPowerOfTwo(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint64_t exponent = (bits >> 52) & 0x7FF;
    return (bits & 0xFFFFFFFFFFFFFull) == 0 && exponent > 64 && exponent < 0x7FF - 64;
}

// The mapping of a w × h local area at (x, y) under the drawing state, stretched by (kx, ky).
Mapping MappingFor(float x, float y, double w, double h, double stretchX, double stretchY) {
    const DrawState& state = TheDrawState();
    Mapping m;
    m.x = static_cast<double>(x) + state.originX;
    m.y = static_cast<double>(y) + state.originY;
    m.kx = state.scaleX * stretchX;
    m.ky = state.scaleY * stretchY;
    RotationOf(state.rotation, m.c, m.s);
    m.w = w;
    m.h = h;
    m.exactInverseX = IsPowerOfTwo(m.kx);
    m.exactInverseY = IsPowerOfTwo(m.ky);
    m.inverseKx = 1.0 / m.kx;
    m.inverseKy = 1.0 / m.ky;
    return m;
}

// Every part comes from floats or is at most 1, so the sum can't overflow a double: it is finite
// exactly when every part is.
bool Drawable(const Mapping& m) {
    const double sum = m.x + m.y + m.kx + m.ky + m.c + m.s + m.w + m.h;
    return std::isfinite(sum) && m.kx != 0 && m.ky != 0 && m.w > 0 && m.h > 0;
}

// The local coordinates of a back-buffer point given relative to the mapping's corner.
double LocalU(const Mapping& m, double dx, double dy) {
    const double along = m.c * dx + m.s * dy;
    return m.exactInverseX ? along * m.inverseKx : along / m.kx;
}
double LocalV(const Mapping& m, double dx, double dy) {
    const double along = m.c * dy - m.s * dx;
    return m.exactInverseY ? along * m.inverseKy : along / m.ky;
}

int ClampToPixel(double value) {
    return static_cast<int>(std::max(-kCoordinateLimit, std::min(kCoordinateLimit, value)));
}

// Every pixel whose centre may map into the area, with a pixel of margin against rounding.
PixelBox BoundsOf(const Mapping& m) {
    double minX = m.x, maxX = m.x, minY = m.y, maxY = m.y;
    const double corners[3][2] = {{m.w, 0}, {0, m.h}, {m.w, m.h}};
    for (const auto& corner : corners) {
        const double px = m.x + m.c * m.kx * corner[0] - m.s * m.ky * corner[1];
        const double py = m.y + m.s * m.kx * corner[0] + m.c * m.ky * corner[1];
        minX = std::min(minX, px); maxX = std::max(maxX, px);
        minY = std::min(minY, py); maxY = std::max(maxY, py);
    }
    return {ClampToPixel(std::floor(minX - 0.5)) - 1, ClampToPixel(std::floor(minY - 0.5)) - 1,
            ClampToPixel(std::ceil(maxX - 0.5)) + 1, ClampToPixel(std::ceil(maxY - 0.5)) + 1};
}

PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelBox BufferBox() {
    const BackBuffer& buffer = TheBackBuffer();
    return {0, 0, buffer.width - 1, buffer.height - 1};
}

// The local pixel under the centre of back-buffer pixel (px, py): the pixel-centre rule of all
// drawing. False when the centre falls outside the area.
bool LocalPixel(const Mapping& m, int px, int py, int& i, int& j) {
    const double dx = px + 0.5 - m.x;
    const double dy = py + 0.5 - m.y;
    const double u = LocalU(m, dx, dy);
    const double v = LocalV(m, dx, dy);
    if (!(u >= 0 && u < m.w && v >= 0 && v < m.h)) return false;
    i = static_cast<int>(std::floor(u));
    j = static_cast<int>(std::floor(v));
    return true;
}

// Fills the per-axis lookups for an unrotated (or half-turned) mapping; -1 where outside. The
// formulas are LocalU and LocalV with the other axis at 0, which is what they reduce to when s is 0,
// so this gives the very pixels LocalPixel gives.
void BuildLookups(const Mapping& m, const PixelBox& box) {
    columnLookup.resize(box.x1 - box.x0 + 1);
    rowLookup.resize(box.y1 - box.y0 + 1);
    for (int px = box.x0; px <= box.x1; ++px) {
        const double u = LocalU(m, px + 0.5 - m.x, 0.0);
        columnLookup[px - box.x0] = (u >= 0 && u < m.w) ? static_cast<int>(std::floor(u)) : -1;
    }
    for (int py = box.y0; py <= box.y1; ++py) {
        const double v = LocalV(m, 0.0, py + 0.5 - m.y);
        rowLookup[py - box.y0] = (v >= 0 && v < m.h) ? static_cast<int>(std::floor(v)) : -1;
    }
}

// The general path: calls visit(pixel, i, j) for every back-buffer pixel whose centre maps to
// local pixel (i, j), mapping each pixel on its own.
template <class Visit>
void ForEachMapped(const Mapping& m, Visit&& visit) {
    if (!Drawable(m)) return;
    const PixelBox box = Intersect(BoundsOf(m), BufferBox());
    if (box.Empty()) return;
    BackBuffer& buffer = TheBackBuffer();
    for (int py = box.y0; py <= box.y1; ++py) {
        uint32_t* row = buffer.At(box.x0, py);
        for (int px = box.x0; px <= box.x1; ++px) {
            int i, j;
            if (LocalPixel(m, px, py, i, j)) visit(row[px - box.x0], i, j);
        }
    }
}

bool ColumnCovered(const Mapping& m, int px) {
    const double u = LocalU(m, px + 0.5 - m.x, 0.0);
    return u >= 0 && u < m.w;
}

bool RowCovered(const Mapping& m, int py) {
    const double v = LocalV(m, 0.0, py + 0.5 - m.y);
    return v >= 0 && v < m.h;
}

// The run of covered pixels along one axis of an unrotated area within 0..limit - 1: the ends
// estimated from the area's extent, then corrected by the exact test, so the run is the very one
// the per-pixel mapping covers (it is one run: the mapping is monotonic).
template <class Covered>
bool CoveredRun(double start, double extent, int limit, Covered covered, int& first, int& last) {
    const double lo = std::min(start, start + extent), hi = std::max(start, start + extent);
    first = std::clamp(ClampToPixel(std::ceil(lo - 0.5)), 0, limit - 1);
    last = std::clamp(ClampToPixel(std::ceil(hi - 0.5)) - 1, 0, limit - 1);
    while (first > 0 && covered(first - 1)) --first;
    while (first <= last && !covered(first)) ++first;
    while (last < limit - 1 && covered(last + 1)) ++last;
    while (last >= first && !covered(last)) --last;
    return first <= last;
}

// The part of a run of length pixels from start that lies in 0..limit - 1: its first pixel, its
// length and how far into the run it begins. Reckoned in 64 bits, so that any int start and length
// are exact; false when no pixel of the run is inside.
struct Span {
    int first, count, offset;
};

bool ClipSpan(int64_t start, int64_t length, int limit, Span& span) {
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t end = std::min<int64_t>(start + length, limit);
    if (first >= end) return false;
    span = {static_cast<int>(first), static_cast<int>(end - first), static_cast<int>(first - start)};
    return true;
}

// Rows of N pixels, stride apart, filled with one colour. With the count known, the compiler writes
// a short row as a few wide moves, where the library fill of a run of unknown length spends longer
// choosing how to write than writing.
template <size_t N>
void FillRowsOf(uint32_t* corner, size_t stride, int rows, uint32_t color) {
    for (int r = 0; r < rows; ++r) std::fill_n(corner + r * stride, N, color);
}

using RowsFiller = void (*)(uint32_t*, size_t, int, uint32_t);

template <size_t... N>
constexpr std::array<RowsFiller, sizeof...(N)> RowsFillers(std::index_sequence<N...>) {
    return {&FillRowsOf<N>...};
}

// The fills of rows up to 16 pixels wide, by width; wider ones are long enough for the library fill.
constexpr auto kShortRowFills = RowsFillers(std::make_index_sequence<17>());

// The given columns of the given rows filled with one colour.
void FillRows(BackBuffer& buffer, const Span& columns, const Span& rows, uint32_t color) {
    uint32_t* const corner = buffer.At(columns.first, rows.first);
    const size_t stride = buffer.width;
    const size_t n = columns.count;
    if (n < kShortRowFills.size()) {
        kShortRowFills[n](corner, stride, rows.count, color);
        return;
    }
    for (int r = 0; r < rows.count; ++r) std::fill_n(corner + r * stride, n, color);
}

// A solid unrotated area, filled a row run at a time.
void FillUnrotated(const Mapping& m, uint32_t color) {
    BackBuffer& buffer = TheBackBuffer();
    if (!Drawable(m) || buffer.width <= 0 || buffer.height <= 0) return;
    int x0, x1, y0, y1;
    const auto columnCovered = [&m](int px) { return ColumnCovered(m, px); };
    const auto rowCovered = [&m](int py) { return RowCovered(m, py); };
    if (!CoveredRun(m.x, m.c * m.kx * m.w, buffer.width, columnCovered, x0, x1)) return;
    if (!CoveredRun(m.y, m.c * m.ky * m.h, buffer.height, rowCovered, y0, y1)) return;
    FillRows(buffer, {x0, x1 - x0 + 1, 0}, {y0, y1 - y0 + 1, 0}, color);
}

// True for a whole number small enough that sums of a few of them stay exact ints.
bool IsWholePixel(double value) {
    return value >= -kWholePixelLimit && value <= kWholePixelLimit &&
           value == static_cast<double>(static_cast<int>(value));
}

// A rectangle at scale 1 and no rotation whose corner and size are whole pixels, the common case:
// the pixel-centre rule then covers exactly the pixels from the corner on, so the rows are written
// directly. False, with nothing drawn, for any other rectangle.
bool FillWholePixels(float x, float y, float w, float h, uint32_t color) {
    const DrawState& state = TheDrawState();
    if (state.scaleX != 1 || state.scaleY != 1 || state.rotation != 0) return false;
    const double left = static_cast<double>(x) + state.originX;
    const double top = static_cast<double>(y) + state.originY;
    if (!(w > 0 && h > 0) || !IsWholePixel(left) || !IsWholePixel(top) || !IsWholePixel(w) ||
        !IsWholePixel(h))
        return false;
    BackBuffer& buffer = TheBackBuffer();
    Span columns, rows;
    if (ClipSpan(static_cast<int64_t>(left), static_cast<int64_t>(w), buffer.width, columns) &&
        ClipSpan(static_cast<int64_t>(top), static_cast<int64_t>(h), buffer.height, rows))
        FillRows(buffer, columns, rows, color);
    return true;
}

// The drawing colour as a multiplier of image pixels, c × colour / 255 truncated; white leaves them
// exact.
struct Tint {
    uint32_t r, g, b;
    bool white;
    explicit Tint(const DrawState& state)
        : r(state.r), g(state.g), b(state.b), white(state.r == 255 && state.g == 255 && state.b == 255) {}
    uint32_t Apply(uint32_t pixel) const {
        if (white) return pixel;
        const uint32_t pr = ((pixel >> 16) & 0xFF) * r / 255;
        const uint32_t pg = ((pixel >> 8) & 0xFF) * g / 255;
        const uint32_t pb = (pixel & 0xFF) * b / 255;
        return (pixel & 0xFF000000u) | pr << 16 | pg << 8 | pb;
    }
};

uint32_t MixChannel(uint32_t src, uint32_t dst, uint32_t alpha, int shift) {
    const uint32_t s = (src >> shift) & 0xFF;
    const uint32_t d = (dst >> shift) & 0xFF;
    return ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
}

// Source over an opaque destination; the result stays opaque.
void Blend(uint32_t& dst, uint32_t src) {
    const uint32_t alpha = src >> 24;
    if (alpha == 255) {
        dst = src;
    } else if (alpha != 0) {
        dst = kOpaqueBlack | MixChannel(src, dst, alpha, 16) | MixChannel(src, dst, alpha, 8) |
              MixChannel(src, dst, alpha, 0);
    }
}

bool RowOpaque(const uint32_t* row, int width) {
    for (int i = 0; i < width; ++i)
        if ((row[i] >> 24) != 255) return false;
    return true;
}

// The fast path of pictures: source columns and rows looked up per axis. A stretched row that
// repeats an opaque source row is the row above it again, so it is copied instead of blended.
void DrawUnrotated(const Mapping& m, const uint32_t* pixels, int width, const Tint& tint) {
    if (!Drawable(m)) return;
    const PixelBox box = Intersect(BoundsOf(m), BufferBox());
    if (box.Empty()) return;
    BuildLookups(m, box);
    int first = 0, last = box.x1 - box.x0;  // the covered columns are one run
    while (first <= last && columnLookup[first] < 0) ++first;
    while (last >= first && columnLookup[last] < 0) --last;
    if (first > last) return;
    BackBuffer& buffer = TheBackBuffer();
    const int* columns = columnLookup.data();
    const uint32_t* previous = nullptr;
    int previousJ = -1;
    bool previousOpaque = false;
    for (int py = box.y0; py <= box.y1; ++py) {
        const int j = rowLookup[py - box.y0];
        if (j < 0) continue;
        uint32_t* row = buffer.At(box.x0, py);
        const uint32_t* source = pixels + static_cast<size_t>(j) * width;
        if (j == previousJ && previousOpaque) {
            std::copy(previous + first, previous + last + 1, row + first);
            continue;
        }
        for (int n = first; n <= last; ++n) Blend(row[n], tint.Apply(source[columns[n]]));
        previousOpaque = (j == previousJ) ? previousOpaque : RowOpaque(source, width);
        previousJ = j;
        previous = row;
    }
}

// Draws a width × height ARGB picture through the drawing state, tinted by the drawing colour.
void DrawPicture(const uint32_t* pixels, int width, int height, float x, float y, double stretchX,
                 double stretchY) {
    const Mapping m = MappingFor(x, y, width, height, stretchX, stretchY);
    const Tint tint(TheDrawState());
    if (m.s == 0 && !forceGeneralMapping) {
        DrawUnrotated(m, pixels, width, tint);
        return;
    }
    ForEachMapped(m, [&](uint32_t& dst, int i, int j) {
        Blend(dst, tint.Apply(pixels[static_cast<size_t>(j) * width + i]));
    });
}

bool HasFrame(const TImagePtr& image, int frame) {
    return image && frame >= 0 && frame < image->FrameCount() && image->Width() > 0 && image->Height() > 0;
}

// Copies a back-buffer area into out (w per row); pixels outside the buffer read opaque black.
void CopyArea(int x, int y, int w, int h, uint32_t* out) {
    const BackBuffer& buffer = TheBackBuffer();
    for (int row = 0; row < h; ++row) {
        const int64_t by = static_cast<int64_t>(y) + row;
        for (int col = 0; col < w; ++col) {
            const int64_t bx = static_cast<int64_t>(x) + col;
            const bool inside = bx >= 0 && by >= 0 && bx < buffer.width && by < buffer.height;
            out[static_cast<size_t>(row) * w + col] =
                inside ? buffer.pixels[static_cast<size_t>(by) * buffer.width + bx] : kOpaqueBlack;
        }
    }
}

// Whether the frame placed by the mapping has a non-transparent pixel under back-buffer pixel (px, py).
bool SolidAt(const Mapping& m, const uint32_t* pixels, int width, int px, int py) {
    int i, j;
    return LocalPixel(m, px, py, i, j) && (pixels[static_cast<size_t>(j) * width + i] >> 24) != 0;
}
}  // namespace

void ForceGeneralMapping(bool on) { forceGeneralMapping = on; }
bool GeneralMappingForced() { return forceGeneralMapping; }

void ClearFrame() {
    BackBuffer& buffer = TheBackBuffer();
    std::fill(buffer.pixels.begin(), buffer.pixels.end(), kOpaqueBlack);
}

void SetDrawColor(int r, int g, int b) {
    DrawState& state = TheDrawState();
    state.r = static_cast<uint8_t>(std::clamp(r, 0, 255));
    state.g = static_cast<uint8_t>(std::clamp(g, 0, 255));
    state.b = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

void SetDrawOrigin(float x, float y) {
    TheDrawState().originX = x;
    TheDrawState().originY = y;
}

void SetDrawScale(float sx, float sy) {
    TheDrawState().scaleX = sx;
    TheDrawState().scaleY = sy;
}

void SetDrawRotation(float degrees) { TheDrawState().rotation = degrees; }

void FillRect(float x, float y, float w, float h) {
    const DrawState& state = TheDrawState();
    const uint32_t color = kOpaqueBlack | uint32_t{state.r} << 16 | uint32_t{state.g} << 8 | state.b;
    if (!forceGeneralMapping && FillWholePixels(x, y, w, h, color)) return;
    const Mapping m = MappingFor(x, y, w, h, 1.0, 1.0);
    if (m.s == 0 && !forceGeneralMapping) {
        FillUnrotated(m, color);
        return;
    }
    ForEachMapped(m, [color](uint32_t& dst, int, int) { dst = color; });
}

void DrawString(const std::string& text, float x, float y) {
    if (text.empty()) return;
    const int width = static_cast<int>(text.size()) * kFontWidth;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * kFontHeight, 0);
    WriteText(text, 0, 0, 0xFFFFFFFFu, pixels.data(), width, kFontHeight);
    DrawPicture(pixels.data(), width, kFontHeight, x, y, 1.0, 1.0);
}

void DrawFrame(const TImagePtr& image, float x, float y, int frame) {
    if (!HasFrame(image, frame)) return;
    DrawPicture(image->Pixels(frame), image->Width(), image->Height(), x, y, 1.0, 1.0);
}

void DrawFrameStretched(const TImagePtr& image, float x, float y, float w, float h, int frame) {
    if (!HasFrame(image, frame) || !(w > 0) || !(h > 0)) return;
    DrawPicture(image->Pixels(frame), image->Width(), image->Height(), x, y,
                static_cast<double>(w) / image->Width(), static_cast<double>(h) / image->Height());
}

void CaptureImageFrame(const TImagePtr& image, int x, int y, int frame) {
    if (!HasFrame(image, frame)) return;
    CopyArea(x, y, image->Width(), image->Height(), image->Pixels(frame));
}

// An empty area gives an empty pixmap; one beyond the image limit gives none.
TPixmapPtr CapturePixmap(int x, int y, int w, int h) {
    if (!WithinImageLimit(std::max(w, 0), std::max(h, 0))) return nullptr;
    auto pixmap = std::make_shared<TPixmap>(w, h);
    CopyArea(x, y, pixmap->Width(), pixmap->Height(), pixmap->Pixels());
    return pixmap;
}

// Written opaque whatever the pixmap holds: the back buffer never has transparent pixels.
void PutPixmap(const TPixmapPtr& pixmap, int x, int y) {
    if (!pixmap) return;
    BackBuffer& buffer = TheBackBuffer();
    Span columns, rows;
    if (!ClipSpan(x, pixmap->Width(), buffer.width, columns) ||
        !ClipSpan(y, pixmap->Height(), buffer.height, rows))
        return;
    for (int r = 0; r < rows.count; ++r) {
        const uint32_t* src =
            pixmap->Pixels() + static_cast<size_t>(rows.offset + r) * pixmap->Width() + columns.offset;
        uint32_t* dst = buffer.At(columns.first, rows.first + r);
        for (int n = 0; n < columns.count; ++n) dst[n] = src[n] | kOpaqueBlack;
    }
}

bool FramesOverlap(const TImagePtr& imageA, float xA, float yA, int frameA,
                   const TImagePtr& imageB, float xB, float yB, int frameB) {
    if (!HasFrame(imageA, frameA) || !HasFrame(imageB, frameB)) return false;
    const Mapping a = MappingFor(xA, yA, imageA->Width(), imageA->Height(), 1.0, 1.0);
    const Mapping b = MappingFor(xB, yB, imageB->Width(), imageB->Height(), 1.0, 1.0);
    if (!Drawable(a) || !Drawable(b)) return false;
    const PixelBox box = Intersect(BoundsOf(a), BoundsOf(b));
    const uint32_t* pixelsA = imageA->Pixels(frameA);
    const uint32_t* pixelsB = imageB->Pixels(frameB);
    for (int py = box.y0; py <= box.y1; ++py)
        for (int px = box.x0; px <= box.x1; ++px)
            if (SolidAt(a, pixelsA, imageA->Width(), px, py) && SolidAt(b, pixelsB, imageB->Width(), px, py))
                return true;
    return false;
}

const uint32_t* BackBufferPixels() { return TheBackBuffer().pixels.data(); }

int BackBufferWidth() { return TheBackBuffer().width; }

int BackBufferHeight() { return TheBackBuffer().height; }

bool SaveBackBufferPng(const std::string& path) {
    const BackBuffer& buffer = TheBackBuffer();
    return SavePng(path, buffer.width, buffer.height, buffer.pixels.data(), false);
}
