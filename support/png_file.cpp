/*
 * Converts between packed 32-bit pixels and PNG data, encoding through libpng's row-by-row
 * interface and decoding through its simplified one. EncodePng builds the whole PNG in memory,
 * with AppendBytes collecting libpng's output, and WritePng then saves those bytes, so a failed
 * encoding leaves an existing file untouched. ReadPng sets the caller's pixels and sizes only once
 * decoding has succeeded.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

bool EncodePng(std::vector<uint8_t>& out, const uint32_t* pixels, int width, int height, int stride,
               PngChannels channels)
{
    out.clear();
    if (width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int bytes = channels == PngRgba ? 4 : 3;
    // Made before setjmp, because a longjmp past a vector built after it would skip its
    // destructor.
    std::vector<png_byte> row(static_cast<size_t>(width) * bytes);
    // An error in a later libpng call jumps back to here; `out` may then hold part of a PNG.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, channels == PngRgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying, so that the offset of a late row does not overflow int.
        const uint32_t* src = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            png_byte* dst = &row[static_cast<size_t>(x) * bytes];
            // Shifts keep this independent of byte order: 0x80112233 becomes 11 22 33, and 80 for
            // RGBA.
            dst[0] = static_cast<png_byte>(src[x] >> 16);
            dst[1] = static_cast<png_byte>(src[x] >> 8);
            dst[2] = static_cast<png_byte>(src[x]);
            if (bytes == 4) dst[3] = static_cast<png_byte>(src[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              PngChannels channels)
{
    std::vector<uint8_t> bytes;
    if (!EncodePng(bytes, pixels, width, height, stride, channels)) return false;
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "wb"));
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    // Closing flushes buffered bytes and can still fail, so its result counts; release() keeps
    // FileCloser from closing the file twice.
    return fclose(file.release()) == 0;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Bytes in the order B, G, R, A read as 0xAARRGGBB on a little-endian machine; the mask below
    // then drops the alpha.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> buffer(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    for (uint32_t& p : buffer) p &= 0xFFFFFFu;
    pixels.swap(buffer);
    return true;
}
