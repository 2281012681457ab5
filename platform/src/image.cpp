// Images of equal frames, pixmaps, and the cutting of a PNG sheet into frames.
// Relies on image.h and png.cpp's row-by-row decoding.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data_file.h"
#include "image_limits.h"
#include "platform/image.h"
#include "png_rows.h"

namespace {
size_t PixelCount(int width, int height) {
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

bool SensibleSize(int width, int height, int frames) {
    return width > 0 && height > 0 && frames > 0 && WithinImageLimit(width, height, frames);
}

// Cuts the rows of a sheet into frames as they are decoded, so the whole sheet is never held.
// Frame i is cell firstCell + i, cells running row by row; leftover columns and rows are dropped.
class TCellCutter : public TPngRowSink {
public:
    TCellCutter(int cellWidth, int cellHeight, int firstCell, int count, int flags)
        : cellWidth_(cellWidth), cellHeight_(cellHeight), firstCell_(firstCell), count_(count), flags_(flags) {}

    bool Begin(int width, int height, bool hasAlpha) override {
        cellsPerRow_ = width / cellWidth_;
        const int64_t cells = static_cast<int64_t>(cellsPerRow_) * (height / cellHeight_);
        const int64_t needed = static_cast<int64_t>(firstCell_) + count_;
        if (cells < needed) {
            NoteLoadFault(std::to_string(width) + " x " + std::to_string(height) +
                          " pixels hold fewer than " + std::to_string(needed) + " cells of " +
                          std::to_string(cellWidth_) + " x " + std::to_string(cellHeight_));
            return false;
        }
        // Pictures without an alpha channel, when masked, lose their pure black and nothing else.
        masked_ = !hasAlpha && (flags_ & kImageMasked);
        image_ = std::make_shared<TImage>(cellWidth_, cellHeight_, count_);
        return true;
    }

    void Row(int y, const uint32_t* argb) override {
        const int cellRow = y / cellHeight_;
        const int rowInCell = y % cellHeight_;
        for (int column = 0; column < cellsPerRow_; ++column) {
            const int64_t frame = static_cast<int64_t>(cellRow) * cellsPerRow_ + column - firstCell_;
            if (frame < 0 || frame >= count_) continue;
            const uint32_t* from = argb + static_cast<size_t>(column) * cellWidth_;
            uint32_t* to = image_->Pixels(static_cast<int>(frame)) + static_cast<size_t>(rowInCell) * cellWidth_;
            for (int x = 0; x < cellWidth_; ++x) to[x] = (masked_ && (from[x] & 0x00FFFFFFu) == 0) ? 0 : from[x];
        }
    }

    TImagePtr Image() const { return image_; }

private:
    int cellWidth_, cellHeight_, firstCell_, count_, flags_;
    int cellsPerRow_ = 0;
    bool masked_ = false;
    TImagePtr image_;
};
}  // namespace

TImage::TImage(int width, int height, int frameCount)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      frameCount_(std::max(frameCount, 0)),
      pixels_(PixelCount(width, height) * static_cast<size_t>(frameCount_), 0) {}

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
    ClearLoadFault();
    if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || count <= 0) {
        NoteLoadFault("no cells of " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight) +
                      " to cut");
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes)) return nullptr;
    TCellCutter cutter(cellWidth, cellHeight, firstCell, count, flags);
    if (!DecodePngRows(bytes.data(), bytes.size(), cutter)) return nullptr;
    return cutter.Image();
}

TImagePtr CreateBlankImage(int width, int height, int frames, int flags) {
    (void)flags;  // every image can be written; the flags change nothing here
    if (!SensibleSize(width, height, frames)) return nullptr;
    return std::make_shared<TImage>(width, height, frames);
}
