// The switch of the marriage and burial signs into text or HTML form and back.
#include "settings/optionstore.h"
#include "settings/symbolswitch.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using settings::ScopedSymbols;

// Both strings are UTF-8 literals. The fixture decodes them with fromUtf8 when storing and when
// comparing, so a sign such as ‡ survives both ways.
struct Signs {
    const char* marriage;
    const char* burial;
};

struct SwitchCase {
    Signs user;
    Signs text;
    Signs html;
};

class SymbolSwitchTest : public ::testing::TestWithParam<SwitchCase> {
protected:
    void set(const Signs& s) {
        store.setValue(store.require("Zverh"), QString::fromUtf8(s.marriage));
        store.setValue(store.require("Zbest"), QString::fromUtf8(s.burial));
    }
    // The same check runs several times per case, so where tells which step failed.
    void expect(const Signs& s, const char* where) {
        EXPECT_EQ(store.text("Zverh"), QString::fromUtf8(s.marriage)) << where;
        EXPECT_EQ(store.text("Zbest"), QString::fromUtf8(s.burial)) << where;
    }
    settings::OptionStore store;
};

TEST_P(SymbolSwitchTest, SwitchThenRestoreIsTheIdentity) {
    const SwitchCase& c = GetParam();
    set(c.user);
    settings::SymbolSwitch sw(store);
    sw.UseTextSymbols();
    expect(c.text, "text");
    sw.RestoreSymbols();
    expect(c.user, "after text");
    // This second switch starts from the restored user signs. Had the text form been left in
    // place, the first case would give oo here instead of &infin;.
    sw.UseHtmlSymbols();
    expect(c.html, "html");
    sw.RestoreSymbols();
    expect(c.user, "after html");
    // A restore without a switch changes nothing.
    set({"x", "y"});
    sw.RestoreSymbols();
    expect({"x", "y"}, "unmatched restore");
}

TEST_P(SymbolSwitchTest, NestedSwitchesGiveTheOuterFormBack) {
    const SwitchCase& c = GetParam();
    set(c.user);
    settings::SymbolSwitch sw(store);
    {
        ScopedSymbols html(sw, ScopedSymbols::Form::Html);
        {
            // The inner object is destroyed at its closing brace, before the outer one. Its
            // restore must therefore bring back the HTML form it found, not the user's signs.
            ScopedSymbols text(sw, ScopedSymbols::Form::Text);
            expect(c.text, "inner text");
        }
        expect(c.html, "outer html again");
        EXPECT_TRUE(sw.switched());
    }
    expect(c.user, "all restored");
    EXPECT_FALSE(sw.switched());
}

INSTANTIATE_TEST_SUITE_P(
    Signs, SymbolSwitchTest,
    ::testing::Values(SwitchCase{{"\\u8734?", "\\u9645?"}, {"oo", "‡"}, {"&infin;", "&#9645;"}},
                      SwitchCase{{"\\u8734?", "+"}, {"oo", "+"}, {"&infin;", "+"}},
                      SwitchCase{{"oo", "\\u9645?"}, {"oo", "‡"}, {"oo", "&#9645;"}},
                      SwitchCase{{"verh.", "begr."}, {"verh.", "begr."}, {"verh.", "begr."}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
