// The window "Verbundene Personen": which person a click on its text chooses.

#include "html/tfanzvbp.h"

#include <gtest/gtest.h>

TEST(LinkedPersonsWindow, AClickChoosesTheLastNumberBeforeTheCursorInItsLine) {
    struct Case {
        const char* before;
        int pn;
    } cases[] = {
        {"Mit PN=7 sind verbunden:\r\n__Pate: PN=12 Zeuge Ot", 12},
        {"__Trauzeuge bei oo (PN=10 Brunn Karl mit PN=11 St", 11},
        {"__Pate: PN=12 Zeuge Otto\r\n__Vormund: ", 0},  // the number is on the line before
        {"__Pate: PN=12", 0},                              // no blank after the number yet
        {"__Pate: PN=abc x", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TFAnzVbP::ClickedPersonNumber(QString::fromUtf8(c.before)), c.pn) << c.before;
}
