#include "user/stock_texts.h"

#include <cstdlib>
#include <cstring>

#include "codepages.h"

namespace {

constexpr auto RuOk = EncodeText(Cp1251, "ОК");
constexpr auto RuCancel = EncodeText(Cp1251, "Отмена");
constexpr auto RuYes = EncodeText(Cp1251, "&Да");
constexpr auto RuNo = EncodeText(Cp1251, "&Нет");
constexpr auto RuError = EncodeText(Cp1251, "Ошибка");

// In StockText's order.
const char* const English[] = {"OK", "Cancel", "&Yes", "&No", "Error"};
const char* const Russian[] = {RuOk.c_str(), RuCancel.c_str(), RuYes.c_str(), RuNo.c_str(), RuError.c_str()};

// In CaptionButtonName's order.
const char* const EnglishButtons[] = {"Minimize", "Maximize", "Restore", "Close"};
const char* const RussianButtons[] = {"Свернуть", "Развернуть", "Восстановить", "Закрыть"};

}  // namespace

UiLanguage UiLanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    const char* locale = lcAll && *lcAll ? lcAll : lcMessages && *lcMessages ? lcMessages : lang;
    if (locale && strncmp(locale, "ru", 2) == 0 && (locale[2] == 0 || locale[2] == '_' || locale[2] == '.'))
        return UiLanguage::Russian;
    return UiLanguage::English;
}

namespace {
// Read once, as the process starts.
const UiLanguage processLanguage = UiLanguageOfLocale(getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG"));
}

UiLanguage UserUiLanguage() { return processLanguage; }

const char* StockTextIn(UiLanguage language, StockText text)
{
    return (language == UiLanguage::Russian ? Russian : English)[static_cast<int>(text)];
}

const char* StockTextOf(StockText text) { return StockTextIn(UserUiLanguage(), text); }

const char* CaptionButtonNameIn(UiLanguage language, CaptionButtonName name)
{
    return (language == UiLanguage::Russian ? RussianButtons : EnglishButtons)[static_cast<int>(name)];
}

std::string CaptionWithoutMnemonic(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && ++i == caption.size()) break;
        out += caption[i];
    }
    return out;
}

unsigned char MnemonicOf(const std::string& caption)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return LowerCp1251(static_cast<unsigned char>(caption[i + 1]));
        ++i;
    }
    return 0;
}
