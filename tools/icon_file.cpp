#include "icon_file.h"

#include <cstdio>

#include "png_file.h"

namespace {

const int PngSize = 256;

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BITMAPINFOHEADER of twice the height (colour rows, then the mask's), the
// 32-bit rows bottom-up, and the 1-bit AND mask with rows padded to 32 bits.
std::vector<uint8_t> EncodeBitmap(const IconImage& image)
{
    const int n = image.size, maskStride = (n + 31) / 32 * 4;
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, n);
    Put32(out, 2 * n);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 0);   // BI_RGB
    Put32(out, static_cast<uint32_t>(n * n * 4 + maskStride * n));
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) Put32(out, image.pixels[static_cast<size_t>(y) * n + x]);
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < n; ++x)
            if (image.pixels[static_cast<size_t>(y) * n + x] >> 24 < 128) row[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

bool WriteIco(const std::string& path, const std::vector<IconImage>& images)
{
    std::vector<std::vector<uint8_t>> encoded;
    for (const IconImage& image : images) {
        if (image.size < 1 || image.size > PngSize) return false;
        encoded.emplace_back();
        if (image.size < PngSize)
            encoded.back() = EncodeBitmap(image);
        else if (!EncodePng(encoded.back(), image.pixels.data(), image.size, image.size, image.size, PngRgba))
            return false;
    }
    // ICONDIR, one ICONDIRENTRY each, then the images.
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<uint32_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].size % 256));  // 0 stands for 256
        out.push_back(static_cast<uint8_t>(images[i].size % 256));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<uint32_t>(encoded[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(encoded[i].size());
    }
    for (const std::vector<uint8_t>& bytes : encoded) out.insert(out.end(), bytes.begin(), bytes.end());
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    return fclose(file) == 0 && written;
}
