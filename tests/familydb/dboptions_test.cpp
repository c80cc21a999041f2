// Option values of a database without the settings dialog: an option asked before it is
// set reads its value once set.
#include "familydb/dboptions.h"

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

}  // namespace
