// Texts handed to the window system, in Windows-1251.
#pragma once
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
