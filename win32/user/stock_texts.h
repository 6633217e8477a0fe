// The texts that Windows takes from its own UI language rather than from
// the program: the message box's buttons and its default caption, and the
// names assistive technology reads for a title bar's buttons. Our UI
// language comes from the locale, decided once (stock_texts.cpp).
#pragma once
#include <string>

enum class UiLanguage { English, Russian };

// The language of LC_ALL, else LC_MESSAGES, else LANG: the first that is
// set and not empty. Russian for "ru" and "ru_...", English otherwise.
UiLanguage UiLanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The language of this process's locale.
UiLanguage UserUiLanguage();

enum class StockText { Ok, Cancel, Yes, No, ErrorCaption };
// In Windows-1251; '&' marks the mnemonic, as in Windows' resources.
const char* StockTextOf(StockText text);
const char* StockTextIn(UiLanguage language, StockText text);

// Never drawn, so in UTF-8.
enum class CaptionButtonName { Minimize, Maximize, Restore, Close };
const char* CaptionButtonNameIn(UiLanguage language, CaptionButtonName name);

// A caption as drawn: each '&' that marks a mnemonic left out, "&&" as '&'.
std::string CaptionWithoutMnemonic(const std::string& caption);
// The character after the marking '&', lowered (Windows-1251); 0 for none.
unsigned char MnemonicOf(const std::string& caption);
