// Texts handed to the window system, in Windows-1251.
#pragma once
#include <windows.h>

#include "codepages.h"
#include "lettering/maker.h"

constexpr auto WindowClassName = EncodeText(Cp1251, "Generic");
constexpr auto ButtonClassName = EncodeText(Cp1251, "Button");
constexpr auto MainWindowTitle = EncodeText(Cp1251, "Бусолька      " MAKER_WEB_ADDRESS);
constexpr auto ResetCaption = EncodeText(Cp1251, "0");
constexpr auto AboutCaption = EncodeText(Cp1251, "О программе");
constexpr auto InfoCaption = EncodeText(Cp1251, "Информация");
constexpr auto CloseQuestion = EncodeText(Cp1251, "      Закончить работу?");
constexpr auto CloseCaption = EncodeText(Cp1251, "Exit");

// The window system takes them in UTF-16, so that they read the same under
// every ANSI code page; read back through the ANSI functions on a Windows-1251
// system they are these bytes again.
template <size_t N>
constexpr WideText<WCHAR, N> Wide(const EncodedText<N>& text)
{
    return DecodeText<WCHAR>(Cp1251, text);
}
