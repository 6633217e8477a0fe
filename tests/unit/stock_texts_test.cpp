// The texts the layer takes from the UI language, and button mnemonics.
#include <gtest/gtest.h>

#include "user/stock_texts.h"

namespace {

TEST(StockTexts, TheLocaleChoosesTheLanguage)
{
    const struct {
        const char *lcAll, *lcMessages, *lang;
        UiLanguage expected;
    } cases[] = {
        {"ru_RU.UTF-8", nullptr, nullptr, UiLanguage::Russian},
        {nullptr, "ru_UA.KOI8-U", "en_GB.UTF-8", UiLanguage::Russian},  // LC_MESSAGES before LANG
        {nullptr, nullptr, "ru", UiLanguage::Russian},
        {"", "", "ru_RU", UiLanguage::Russian},                        // empty counts as unset
        {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", UiLanguage::English},  // LC_ALL wins
        {"C", nullptr, "ru_RU", UiLanguage::English},
        {"rue_UA", nullptr, nullptr, UiLanguage::English},             // Rusyn is another language
        {nullptr, nullptr, nullptr, UiLanguage::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiLanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(StockTexts, MnemonicsAndTheirCaptions)
{
    const struct {
        const char* caption;  // Windows-1251
        const char* drawn;
        unsigned char mnemonic;
    } cases[] = {
        {"&Yes", "Yes", 'y'},
        {"\x26\xC4\xE0", "\xC4\xE0", 0xE4},  // &Да: the lower-case д
        {"OK", "OK", 0},
        {"A && B", "A & B", 0},   // a doubled '&' is the character
        {"A && &B", "A & B", 'b'},
        {"trailing&", "trailing", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptionWithoutMnemonic(c.caption), c.drawn) << c.caption;
        EXPECT_EQ(MnemonicOf(c.caption), c.mnemonic) << c.caption;
    }
}

}  // namespace
