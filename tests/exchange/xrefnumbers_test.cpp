// Person numbers by cross-reference: short ASCII cross-references are packed into numbers,
// the others kept as text; either way only the first 20 characters count and no two
// cross-references share a number.
#include "exchange/gedcom/xrefnumbers.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

using exchange::gedcom::XrefNumbers;

TEST(XrefNumbers, ShortLongAndForeignCrossReferencesStayApart) {
    const QStringList xrefs{
        "I1", "1I", "I10", "I1_1", "I01", "A", "AB",                // packed, all different
        "I12345678", "I123456789",                                  // nine characters packed, ten as text
        "Ä1", "I1ä", "Jürgen",                                      // beyond ASCII: as text
        QStringLiteral("P%1").arg(QString(30, u'x')),              // longer than 20
        QString(QChar(0)) + "I1",                                   // a NUL cannot be packed
    };
    XrefNumbers numbers;
    for (int i = 0; i < xrefs.size(); ++i) {
        EXPECT_FALSE(numbers.contains(xrefs[i])) << xrefs[i].toStdString();
        numbers.insert(xrefs[i], i + 1);
    }
    for (int i = 0; i < xrefs.size(); ++i) {
        EXPECT_TRUE(numbers.contains(xrefs[i])) << xrefs[i].toStdString();
        EXPECT_EQ(numbers.value(xrefs[i]), i + 1) << xrefs[i].toStdString();
    }
    EXPECT_EQ(numbers.value(QStringLiteral("I2")), 0);
    EXPECT_EQ(numbers.value(QStringLiteral("I2"), -1), -1);
    EXPECT_EQ(numbers.value(QString()), 0);
    // Cross-references are told apart whole: two that agree in their first 20 characters
    // are two.
    EXPECT_EQ(numbers.value(QStringLiteral("P%1").arg(QString(30, u'x'))), xrefs.size() - 1);
    EXPECT_FALSE(numbers.contains(QStringLiteral("P%1").arg(QString(19, u'x')) + "yyy"));
    EXPECT_FALSE(numbers.contains(QStringLiteral("P%1").arg(QString(31, u'x'))));
    numbers.clear();
    EXPECT_FALSE(numbers.contains(QStringLiteral("I1")));
    EXPECT_FALSE(numbers.contains(QStringLiteral("Jürgen")));
}

}  // namespace
