// Row-by-row PNG decoding for code that keeps only part of a picture; internal to the layer.
// Relies on png.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

// Receives a picture as it is decoded: Begin once with its size (false stops the decoding and the
// result is false), then Row for every row from the top, each width ARGB pixels.
class TPngRowSink {
public:
    virtual ~TPngRowSink() = default;
    virtual bool Begin(int width, int height, bool hasAlpha) = 0;
    virtual void Row(int y, const uint32_t* argb) = 0;
};

// False (and no exception, no abort), with the fault noted for LoadFault, when the bytes are not a
// whole, valid PNG; the sink may then have seen some rows.
bool DecodePngRows(const uint8_t* data, size_t size, TPngRowSink& sink);
