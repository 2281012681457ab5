// PNG decoding of every colour type and depth, and 8-bit RGB/RGBA writing, through libpng.
// Relies on image.h and libpng; libpng's errors come back here by longjmp and become false.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data_file.h"
#include "platform/image.h"
#include "png_rows.h"

namespace {
// Sizes no picture of ours comes near; a forged header can't make us allocate more.
constexpr png_uint_32 kMaxSide = 16384;
constexpr size_t kMaxPixels = size_t{1} << 25;

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->offset) png_error(png, "cut short");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

[[noreturn]] void JumpBackOnError(png_structp png, png_const_charp message) {
    NoteLoadFault(std::string("a damaged PNG image (") + (message ? message : "no reason given") + ")");
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// True where a uint32_t keeps its lowest byte first in memory.
bool LittleEndianHost() {
    const uint32_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// Asks libpng for 8-bit pixels laid out in memory as our ARGB words, whatever the file holds and
// whatever the host's byte order; true when the file had alpha or tRNS.
bool RequestArgb(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    const bool littleEndian = LittleEndianHost();
    png_set_expand(png);  // palette to RGB, gray below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (littleEndian) png_set_bgr(png);  // B, G, R, A in memory is 0xAARRGGBB read as a word
    if (!hasAlpha) png_set_filler(png, 0xFF, littleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    else if (!littleEndian) png_set_swap_alpha(png);
    return hasAlpha;
}

// Memory the decoding needs, owned outside the function that calls setjmp (see DecodeGuarded).
struct DecodeBuffers {
    std::vector<uint32_t> pixels;  // one row, or the whole picture when it is interlaced
    std::vector<png_bytep> rows;
};

// Interlaced pictures come in passes over the whole picture, so they are decoded whole and then
// handed over row by row; the others one row at a time.
void ReadRows(png_structp png, int width, int height, int passes, DecodeBuffers& buffers, TPngRowSink& sink) {
    if (passes > 1) {
        buffers.pixels.resize(static_cast<size_t>(width) * height);
        buffers.rows.resize(height);
        for (int y = 0; y < height; ++y)
            buffers.rows[y] = reinterpret_cast<png_bytep>(buffers.pixels.data() + static_cast<size_t>(y) * width);
        png_read_image(png, buffers.rows.data());
        for (int y = 0; y < height; ++y) sink.Row(y, buffers.pixels.data() + static_cast<size_t>(y) * width);
        return;
    }
    buffers.pixels.resize(width);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(buffers.pixels.data()), nullptr);
        sink.Row(y, buffers.pixels.data());
    }
}

bool DecodeInto(png_structp png, png_infop info, DecodeBuffers& buffers, TPngRowSink& sink) {
    png_set_user_limits(png, kMaxSide, kMaxSide);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC already guards the compressed bytes; zlib's second checksum over the
    // inflated data costs a tenth of the decoding and catches nothing more.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || static_cast<size_t>(width) * height > kMaxPixels) {
        NoteLoadFault(std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than a picture may have");
        return false;
    }
    const bool hasAlpha = RequestArgb(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        NoteLoadFault("a PNG image of a pixel format that can't be read");
        return false;
    }
    if (!sink.Begin(static_cast<int>(width), static_cast<int>(height), hasAlpha)) return false;
    ReadRows(png, static_cast<int>(width), static_cast<int>(height), passes, buffers, sink);
    png_read_end(png, nullptr);
    return true;
}

// The part of decoding that libpng may leave by longjmp. It owns nothing, so the jump skips no
// destructor; and since no compiler inlines a function that calls setjmp, the caller's buffers
// stay in memory and are freed normally however this returns.
bool DecodeGuarded(png_structp png, png_infop info, DecodeBuffers& buffers, TPngRowSink& sink) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    return DecodeInto(png, info, buffers, sink);
}

// Collects every row into a picture.
class TPictureSink : public TPngRowSink {
public:
    explicit TPictureSink(TPicture& picture) : picture_(picture) {}
    bool Begin(int width, int height, bool hasAlpha) override {
        picture_.width = width;
        picture_.height = height;
        picture_.hasAlpha = hasAlpha;
        picture_.pixels.resize(static_cast<size_t>(width) * height);
        return true;
    }
    void Row(int y, const uint32_t* argb) override {
        std::memcpy(picture_.pixels.data() + static_cast<size_t>(y) * picture_.width, argb,
                    static_cast<size_t>(picture_.width) * sizeof(uint32_t));
    }

private:
    TPicture& picture_;
};
}  // namespace

bool DecodePngRows(const uint8_t* data, size_t size, TPngRowSink& sink) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        NoteLoadFault("not a PNG image");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBackOnError, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        NoteLoadFault("no memory to decode it");
        return false;
    }
    MemoryReader reader{data, size, 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    DecodeBuffers buffers;
    const bool ok = DecodeGuarded(png, info, buffers, sink);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool DecodePng(const uint8_t* data, size_t size, TPicture& out) {
    TPicture decoded;
    TPictureSink sink(decoded);
    const bool ok = DecodePngRows(data, size, sink);
    out = ok ? std::move(decoded) : TPicture();
    return ok;
}

bool LoadPng(const std::string& path, TPicture& out) {
    out = TPicture();
    std::vector<uint8_t> bytes;
    return ReadDataFile(path, bytes) && DecodePng(bytes.data(), bytes.size(), out);
}

namespace {
void WriteRows(png_structp png, png_infop info, int width, int height, const std::vector<png_byte>& bytes,
               int channels, std::vector<png_bytep>& rows) {
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    rows.resize(height);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(bytes.data() + static_cast<size_t>(y) * width * channels);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
}

// The libpng part of SavePng; false when libpng reported an error.
bool WritePng(std::FILE* file, int width, int height, const std::vector<png_byte>& bytes, int channels,
              std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBackOnError, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    WriteRows(png, info, width, height, bytes, channels, rows);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<png_byte> ArgbToBytes(const uint32_t* argb, size_t count, int channels) {
    std::vector<png_byte> bytes(count * channels);
    for (size_t i = 0; i < count; ++i) {
        png_byte* p = &bytes[i * channels];
        p[0] = static_cast<png_byte>(argb[i] >> 16);
        p[1] = static_cast<png_byte>(argb[i] >> 8);
        p[2] = static_cast<png_byte>(argb[i]);
        if (channels == 4) p[3] = static_cast<png_byte>(argb[i] >> 24);
    }
    return bytes;
}
}  // namespace

bool SavePng(const std::string& path, int width, int height, const uint32_t* argb, bool withAlpha) {
    if (!argb || width <= 0 || height <= 0 || static_cast<png_uint_32>(width) > kMaxSide ||
        static_cast<png_uint_32>(height) > kMaxSide)
        return false;
    const int channels = withAlpha ? 4 : 3;
    const std::vector<png_byte> bytes = ArgbToBytes(argb, static_cast<size_t>(width) * height, channels);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::vector<png_bytep> rows;
    const bool ok = WritePng(file, width, height, bytes, channels, rows);
    const bool closed = std::fclose(file) == 0;
    if (!(ok && closed)) {
        std::remove(path.c_str());  // no half-written file is left behind
        return false;
    }
    return true;
}
