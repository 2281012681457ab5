// Images of equal frames, pixmaps, and the cutting of a PNG sheet into frames.
// Relies on image.h and png.cpp's LoadPng.
#include <algorithm>
#include <cstdint>

#include "platform/image.h"

namespace {
// No image of ours comes near this; a bad call can't ask for gigabytes.
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

size_t PixelCount(int width, int height) {
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

bool SensibleSize(int width, int height, int frames) {
    return width > 0 && height > 0 && frames > 0 &&
           static_cast<int64_t>(width) * height * frames <= kMaxImagePixels;
}

// Pictures without an alpha channel, when masked, lose their pure black and nothing else.
void ApplyMask(TPicture& picture, int flags) {
    if (picture.hasAlpha || !(flags & kImageMasked)) return;
    for (uint32_t& pixel : picture.pixels)
        if ((pixel & 0x00FFFFFFu) == 0) pixel = 0;
}

void CopyCell(const TPicture& picture, int cell, int cellsPerRow, TImage& image, int frame) {
    const int left = (cell % cellsPerRow) * image.Width();
    const int top = (cell / cellsPerRow) * image.Height();
    uint32_t* out = image.Pixels(frame);
    for (int y = 0; y < image.Height(); ++y) {
        const uint32_t* row = picture.pixels.data() + static_cast<size_t>(top + y) * picture.width + left;
        std::copy(row, row + image.Width(), out + static_cast<size_t>(y) * image.Width());
    }
}
}  // namespace

TImage::TImage(int width, int height, int frameCount)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      frames_(static_cast<size_t>(std::max(frameCount, 0)), std::vector<uint32_t>(PixelCount(width, height), 0)) {}

TPixmap::TPixmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(PixelCount(width, height), 0) {}

int32_t TPixmap::ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return static_cast<int32_t>(pixels_[static_cast<size_t>(y) * width_ + x]);
}

void TPixmap::WritePixel(int x, int y, int32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint32_t>(argb);
}

TImagePtr LoadFrameStrip(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                         int count, int flags) {
    if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || count <= 0) return nullptr;
    TPicture picture;
    if (!LoadPng(path, picture)) return nullptr;
    const int cellsPerRow = picture.width / cellWidth;
    const int64_t cells = static_cast<int64_t>(cellsPerRow) * (picture.height / cellHeight);
    if (cells < static_cast<int64_t>(firstCell) + count) return nullptr;
    ApplyMask(picture, flags);
    auto image = std::make_shared<TImage>(cellWidth, cellHeight, count);
    for (int i = 0; i < count; ++i) CopyCell(picture, firstCell + i, cellsPerRow, *image, i);
    return image;
}

TImagePtr CreateBlankImage(int width, int height, int frames, int flags) {
    (void)flags;  // every image can be written; the flags change nothing here
    if (!SensibleSize(width, height, frames)) return nullptr;
    return std::make_shared<TImage>(width, height, frames);
}
