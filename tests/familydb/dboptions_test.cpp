// Option values of a database without the settings dialog: an option asked before it is
// set reads its value once set; an option nobody set reads the installed default.
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionValues, ValuesSetAfterBeingAskedAreRead) {
    familydb::OptionValues options;
    const QString oLeb = familydb::options::oLeb;
    EXPECT_FALSE(options.checked(oLeb));  // asked before it is set
    options.set(oLeb, true);
    EXPECT_TRUE(options.checked(oLeb));
    options.set(oLeb, false);
    EXPECT_FALSE(options.checked(oLeb));
    options.set(familydb::options::Edit1, QStringLiteral("1920"));
    EXPECT_EQ(options.number(familydb::options::Edit1), 1920);
    EXPECT_EQ(options.text(familydb::options::Edit1), QStringLiteral("1920"));
    options.set(oLeb, true);
    options.clear();
    EXPECT_FALSE(options.checked(oLeb));
    EXPECT_EQ(options.text(familydb::options::Edit1), QString());
}

// Defaults as the program's start-up installs them: "Unsch" on, "Edit1" a year.
class StandInDefaults : public familydb::OptionSource {
public:
    bool checked(const QString& id) const override { return id == familydb::options::Unsch; }
    int number(const QString& id) const override { return text(id).toInt(); }
    QString text(const QString& id) const override {
        return id == familydb::options::Edit1 ? QStringLiteral("1900") : QString();
    }
};

TEST(OptionValues, AnOptionNobodySetReadsTheInstalledDefault) {
    StandInDefaults defaults;
    const familydb::OptionSource* before = familydb::setDefaultOptions(&defaults);
    familydb::OptionValues options;
    // Not set: the default, also through a database that was given no options at all.
    EXPECT_TRUE(options.checked(familydb::options::Unsch));
    EXPECT_EQ(options.number(familydb::options::Edit1), 1900);
    EXPECT_EQ(options.text(familydb::options::Edit1), QStringLiteral("1900"));
    EXPECT_FALSE(options.checked(familydb::options::oLeb));
    familydb::FamilyDatabase bare;
    EXPECT_TRUE(bare.options().checked(familydb::options::Unsch));
    // Set: the value, also when it is "off" over an "on" default or an empty text.
    options.set(familydb::options::Unsch, false);
    options.set(familydb::options::Edit1, QString());
    EXPECT_FALSE(options.checked(familydb::options::Unsch));
    EXPECT_EQ(options.text(familydb::options::Edit1), QString());
    options.clear();
    EXPECT_TRUE(options.checked(familydb::options::Unsch));
    // Without an installed default an option nobody set reads empty.
    familydb::setDefaultOptions(nullptr);
    EXPECT_FALSE(options.checked(familydb::options::Unsch));
    EXPECT_EQ(options.text(familydb::options::Edit1), QString());
    familydb::setDefaultOptions(before);
}

TEST(OptionValues, ACountReadsPositiveOrTheDefault) {
    // Edit1 stands in for a count: the stand-in default answers 1900 for it.
    StandInDefaults defaults;
    const familydb::OptionSource* before = familydb::setDefaultOptions(&defaults);
    struct Case {
        const char* what;
        QVariant value;  // invalid: not set
        bool installed;
        int expected;
    } cases[] = {
        {"a positive value", 7, true, 7},
        {"nothing set", QVariant(), true, 1900},
        {"0 from a file edited by hand", 0, true, 1900},
        {"a negative value", -3, true, 1900},
        {"0 without installed defaults", 0, false, 1},
        {"a positive value without installed defaults", 12, false, 12},
    };
    for (const Case& c : cases) {
        familydb::setDefaultOptions(c.installed ? &defaults : nullptr);
        familydb::OptionValues options;
        if (c.value.isValid())
            options.set(familydb::options::Edit1, c.value);
        EXPECT_EQ(familydb::PositiveNumber(options, familydb::options::Edit1), c.expected) << c.what;
    }
    familydb::setDefaultOptions(before);
}

}  // namespace
