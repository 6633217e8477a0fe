/*
 * Converts the lines of both information pages from UTF-8 to CP866 at compile time, then checks
 * their lengths in the same build. A length counts characters after conversion, so a Cyrillic
 * letter counts once although it takes two bytes in the literal. Changing a line's character count
 * therefore means changing its entry in the length tables too.
 */
#include "lettering/page_texts.h"
#include "lettering/maker.h"

// Every line is stretched over the whole baseline, so the runs of blanks
// between words justify the lines.
constexpr PageLine AboutPageText[AboutPageLineCount] = {
    PageText("     Вы  можете  считать  эту  программу "),
    PageText("шуткой - отчасти это  действительно  так,"),
    PageText("ведь она  показывает,  что современный   "),
    PageText("компьютер  способен  выполнять  действия,"),
    PageText("доступные   гениально   примитивному     "),
    PageText("вычислительному  устройству, состоящему  "),
    PageText("из  кусочков   дерева,  нанизанных  на   "),
    PageText("проволочки - бусолькам.                  "),
    PageText("     С  другой  стороны,  сейчас нередко "),
    PageText("используются   программы,  моделирующие  "),
    PageText("работу   микрокалькулятора.   При  всех  "),
    PageText("своих   достоинствах   микрокалькулятор  "),
    PageText("обладает    одним    существенным        "),
    PageText("недостатком -  считая  на  нем,  человек "),
    PageText("теряет навыки устного счета.             "),
    PageText("     Считая   на  счетах,  можно  быстро "),
    PageText("складывать   и   вычитать,   а   простые "),
    PageText("вычисления   в  пределах десяти, которые "),
    PageText("при этом непроизвольно выполняются в уме,"),
    PageText("составляют хорошую тренировку.           "),
};

// The header's extern declaration gives this constexpr array external linkage, so other sources
// can link to it. The first line depends on the address macro: 19 characters and two blanks make
// the 21 expected below.
constexpr PageLine InfoPageText[InfoPageLineCount] = {
    PageText(" " MAKER_WEB_ADDRESS " "),
    PageText("Наши программы для тех, кто любит считать!"),
    PageText(" \"Счётные палочки\":  "),
    PageText("Бусолька - русские счёты на экране "),
    PageText(" Таблица - умножение без подсказок "),
    PageText("  Дроби - числитель и знаменатель  "),
    PageText("   Часы - учимся узнавать время    "),
    PageText(" Монеты - считаем сдачу в магазине "),
    PageText(" Весы - граммы, килограммы, тонны  "),
    PageText("   Линейка - длина в сантиметрах   "),
    PageText("  Календарь - дни, недели, месяцы  "),
    PageText(" Все они ждут вас на нашем сайте!  "),
};

// Being constexpr lets static_assert run it. A text missing from an initializer is zero-filled, so
// its length of 0 fails against a nonzero entry.
constexpr bool LinesHaveLengths(const PageLine* lines, const size_t* lengths, int count)
{
    for (int i = 0; i < count; ++i)
        if (lines[i].length != lengths[i]) return false;
    return true;
}

constexpr size_t AboutPageLengths[AboutPageLineCount] = {41, 41, 41, 41, 41, 41, 41, 41, 41, 41,
                                                         41, 41, 41, 41, 41, 41, 41, 41, 41, 41};
// Length sets letter width, since the baseline is divided by it: over 630 pixels, 21 characters
// get 30 each and 42 get 15.
constexpr size_t InfoPageLengths[InfoPageLineCount] = {21, 42, 21, 35, 35, 35, 35, 35, 35, 35, 35, 35};
static_assert(LinesHaveLengths(AboutPageText, AboutPageLengths, AboutPageLineCount), "about page line lengths");
static_assert(LinesHaveLengths(InfoPageText, InfoPageLengths, InfoPageLineCount), "info page line lengths");
