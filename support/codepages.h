// Single-byte code pages and the compile-time conversion of UTF-8 literals
// into them: Windows-1251 for text handed to the window system, CP866 for
// the stroke font. The window system decodes Windows-1251 with the same table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Codepage {
    char32_t high[128];  // code points of the bytes 0x80..0xFF; 0 where undefined
};

constexpr Codepage Cp1251 = {{
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
        0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
        0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
        0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
        0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
        0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
        0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
        0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
        0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
        0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
        0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
        0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
        0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
}};

constexpr Codepage Cp866 = {{
        0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
        0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
        0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
        0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
        0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
        0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
        0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
        0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
}};

constexpr char32_t DecodeByte(const Codepage& page, unsigned char byte)
{
    return byte < 0x80 ? byte : page.high[byte - 0x80];
}

// UTF-8 of a text in this page; an undefined byte becomes U+FFFD.
inline std::string Utf8Of(const Codepage& page, const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        char32_t cp = DecodeByte(page, c);
        if (cp == 0) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The byte of a code point, or `missing` where the page has none.
inline unsigned char EncodeByte(const Codepage& page, char32_t cp, unsigned char missing)
{
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    for (int i = 0; i < 128; ++i)
        if (page.high[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return missing;
}

// Case in Windows-1251, for its Latin and Russian letters.
inline unsigned char LowerCp1251(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) return static_cast<unsigned char>(c + 0x20);
    return c == 0xA8 ? 0xB8 : c;  // Ё
}

inline unsigned char UpperCp1251(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || c >= 0xE0) return static_cast<unsigned char>(c - 0x20);
    return c == 0xB8 ? 0xA8 : c;  // ё
}

template <size_t Capacity>
struct EncodedText {
    char bytes[Capacity];  // NUL-terminated
    size_t length;
    constexpr const char* c_str() const { return bytes; }
};

// Never defined: reaching it in a constant expression stops the build, which
// is what a character outside the code page or malformed UTF-8 must do.
void CharacterNotInCodepage();

constexpr unsigned char EncodeCodePoint(const Codepage& page, char32_t cp)
{
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    for (int i = 0; i < 128; ++i)
        if (page.high[i] == cp) return static_cast<unsigned char>(0x80 + i);
    CharacterNotInCodepage();
    return 0;
}

// Converts a UTF-8 literal; the result never needs more room than the input.
template <size_t Capacity, size_t N>
constexpr EncodedText<Capacity> EncodeText(const Codepage& page, const char (&utf8)[N])
{
    static_assert(N <= Capacity, "text does not fit");
    EncodedText<Capacity> out{};
    size_t i = 0, n = 0;
    while (i + 1 < N) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            CharacterNotInCodepage();
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            if (i + 1 >= N || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) CharacterNotInCodepage();
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        out.bytes[n++] = static_cast<char>(EncodeCodePoint(page, cp));
    }
    out.bytes[n] = 0;
    out.length = n;
    return out;
}

template <size_t N>
constexpr EncodedText<N> EncodeText(const Codepage& page, const char (&utf8)[N])
{
    return EncodeText<N, N>(page, utf8);
}

// Text of a code page in UTF-16 (all our pages lie in the BMP).
template <typename Char, size_t Capacity>
struct WideText {
    Char chars[Capacity];  // NUL-terminated
    constexpr const Char* c_str() const { return chars; }
};

template <typename Char, size_t Capacity>
constexpr WideText<Char, Capacity> DecodeText(const Codepage& page, const EncodedText<Capacity>& text)
{
    WideText<Char, Capacity> out{};
    for (size_t i = 0; i < text.length; ++i)
        out.chars[i] = static_cast<Char>(DecodeByte(page, static_cast<unsigned char>(text.bytes[i])));
    out.chars[text.length] = 0;
    return out;
}
