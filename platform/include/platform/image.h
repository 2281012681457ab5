// Images cut into frames, writable images and pixmaps; PNG decoding and writing through libpng.
// Pixels are 32-bit ARGB; an image keeps per-pixel alpha (0 transparent, 255 opaque).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/load_fault.h"

// Flags of LoadFrameStrip and CreateBlankImage.
constexpr int kImageMasked = 1;   // without an alpha channel pure black is transparent
constexpr int kImageFiltered = 4; // accepted and ignored: nothing is ever smoothed
constexpr int kImageDynamic = 8;  // picture replaced at run time (CaptureImageFrame)

// An image of equal frames.
class TImage {
public:
    TImage(int width, int height, int frameCount);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int FrameCount() const { return frameCount_; }
    // Row-major ARGB pixels of one frame; frame must be valid.
    uint32_t* Pixels(int frame) { return pixels_.data() + FrameOffset(frame); }
    const uint32_t* Pixels(int frame) const { return pixels_.data() + FrameOffset(frame); }

private:
    size_t FrameOffset(int frame) const { return static_cast<size_t>(frame) * width_ * height_; }

    int width_;
    int height_;
    int frameCount_;
    std::vector<uint32_t> pixels_;  // the frames one after another: one allocation for a whole sheet
};
using TImagePtr = std::shared_ptr<TImage>;

// A copy of a back-buffer area whose pixels are read and written one by one.
class TPixmap {
public:
    TPixmap(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 32-bit ARGB; outside the pixmap reads 0 and writes nothing.
    int32_t ReadPixel(int x, int y) const;
    void WritePixel(int x, int y, int32_t argb);
    uint32_t* Pixels() { return pixels_.data(); }
    const uint32_t* Pixels() const { return pixels_.data(); }

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};
using TPixmapPtr = std::shared_ptr<TPixmap>;

// Decodes a PNG of any colour type and depth into count frames of cellWidth × cellHeight: cells run
// row by row from the top-left, width / cellWidth to a row, leftovers belong to no cell; frame i is
// cell firstCell + i. nullptr when the file is missing or bad or has too few cells.
TImagePtr LoadFrameStrip(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                         int count, int flags);
// A writable image, every pixel transparent black.
TImagePtr CreateBlankImage(int width, int height, int frames, int flags);

// A decoded picture: row-major ARGB. Used by LoadFrameStrip; also by tests and tools.
struct TPicture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;
};
// Decodes a PNG from memory or a file; false (and no exception, no abort) when it is not a valid PNG.
bool DecodePng(const uint8_t* data, size_t size, TPicture& out);
bool LoadPng(const std::string& path, TPicture& out);
// Writes 8-bit RGBA (withAlpha) or RGB; false on failure. The same pixels give the same bytes.
bool SavePng(const std::string& path, int width, int height, const uint32_t* argb, bool withAlpha);
