// The removal of further names a note holds already: the memo keeps every line except the
// "Weiterer Name:" lines of the NAME lines whose every word a note's "Weiterer Name:" line
// holds. The result is compared with the rule written plainly (each name looks for its line
// from the top, each line checked against every note), on memos of the kinds an import meets.
#include "exchange/gedcom/recordroutines.h"
#include "support/qtprinters.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using exchange::gedcom::DropRepeatedFurtherNames;

// The rule as it reads, one name and one note at a time.
QString plainRule(const QString& memo, const QStringList& names) {
    const QString lead = QStringLiteral("Weiterer Name: ");
    QStringList lines = memo.split(QStringLiteral("\r\n"));
    QList<qsizetype> own;
    QList<QStringList> ownWords;
    for (const QString& name : names) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (own.contains(i)) continue;
            if (lines.at(i) == lead + name || lines.at(i).startsWith(lead + name + QStringLiteral(" ("))) {
                own << i;
                ownWords << name.split(u' ', Qt::SkipEmptyParts);
                break;
            }
        }
    }
    QList<QStringList> noted;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!own.contains(i) && lines.at(i).startsWith(lead)) noted << lines.at(i).mid(lead.size()).split(u' ', Qt::SkipEmptyParts);
    QList<qsizetype> drop;
    for (qsizetype k = 0; k < own.size() && !noted.isEmpty(); ++k)
        for (const QStringList& held : noted)
            if (std::all_of(ownWords.at(k).begin(), ownWords.at(k).end(), [&](const QString& w) { return held.contains(w); })) {
                drop << own.at(k);
                break;
            }
    std::sort(drop.begin(), drop.end(), std::greater<>());
    for (const qsizetype i : drop) lines.removeAt(i);
    return lines.join(QStringLiteral("\r\n"));
}

struct Case {
    const char* what;
    QString memo;
    QStringList names;
    QString expected;
};

TEST(FurtherNames, RepeatedOnesGoAndEverythingElseStays) {
    const QString nl = QStringLiteral("\r\n");
    const Case cases[] = {
        {"a married name written by its NAME line and again in the note",
         "Weiterer Name: Anna Müller (verh.)" + nl + "Notiz" + nl + "Weiterer Name: Anna Müller (verh.)", {"Anna Müller"},
         "Notiz" + nl + "Weiterer Name: Anna Müller (verh.)"},
        {"no note: nothing goes", "Weiterer Name: Jerzy Wiśniewski" + nl + "Weiterer Name: Юрий Вишневский",
         {"Jerzy Wiśniewski", "Юрий Вишневский"}, "Weiterer Name: Jerzy Wiśniewski" + nl + "Weiterer Name: Юрий Вишневский"},
        {"the note holds the words in another order", "Weiterer Name: Käthe Groß" + nl + "Weiterer Name: Groß Käthe Maria",
         {"Käthe Groß"}, "Weiterer Name: Groß Käthe Maria"},
        {"a word missing from the note keeps the line", "Weiterer Name: Käthe Groß" + nl + "Weiterer Name: Käthe Klein",
         {"Käthe Groß"}, "Weiterer Name: Käthe Groß" + nl + "Weiterer Name: Käthe Klein"},
        {"two NAME lines of one name take two lines",
         "Weiterer Name: Otto Weiß" + nl + "Weiterer Name: Otto Weiß" + nl + "Weiterer Name: Otto Weiß (Rufname)",
         {"Otto Weiß", "Otto Weiß"}, "Weiterer Name: Otto Weiß (Rufname)"},
        {"a name with brackets of its own", "Weiterer Name: Anna (Anni) Lang (aka)" + nl + "Weiterer Name: Lang Anna (Anni)",
         {"Anna (Anni) Lang"}, "Weiterer Name: Lang Anna (Anni)"},
        {"a name that is only the start of a line is not its own, nor held by it",
         "Weiterer Name: Anna Müllerin" + nl + "Weiterer Name: Anna Müller", {"Anna Müller"},
         "Weiterer Name: Anna Müllerin" + nl + "Weiterer Name: Anna Müller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DropRepeatedFurtherNames(c.memo, c.names), c.expected);
        EXPECT_EQ(plainRule(c.memo, c.names), c.expected);
    }
}

// Memos made of a few names, types, notes and other lines in every mixture, as a seeded
// generator gives them: the result is that of the plain rule.
TEST(FurtherNames, MixedMemosAgreeWithThePlainRule) {
    const QStringList words{"Anna", "Müller", "Weiß", "Jürgen", "Wiśniewski", "Вишневский", "von", "(Anni)"};
    const QStringList types{"", " (verh.)", " (aka)", " (Rufname (alt))"};
    QRandomGenerator random(20261217);
    for (int round = 0; round < 400; ++round) {
        QStringList names;
        QStringList lines;
        const int count = 1 + int(random.bounded(6));
        for (int n = 0; n < count; ++n) {
            QStringList name;
            for (int w = 0, k = 1 + int(random.bounded(3)); w < k; ++w) name << words.at(random.bounded(words.size()));
            names << name.join(u' ');
            lines << "Weiterer Name: " + names.last() + types.at(random.bounded(types.size()));
        }
        for (int n = 0, k = int(random.bounded(4)); n < k; ++n) {
            QStringList note;
            for (int w = 0, m = 1 + int(random.bounded(4)); w < m; ++w) note << words.at(random.bounded(words.size()));
            lines.insert(random.bounded(lines.size() + 1), "Weiterer Name: " + note.join(u' '));
        }
        if (random.bounded(2)) lines.insert(random.bounded(lines.size() + 1), QStringLiteral("Geboren in Köln."));
        const QString memo = lines.join(QStringLiteral("\r\n"));
        ASSERT_EQ(DropRepeatedFurtherNames(memo, names), plainRule(memo, names)) << memo.toStdString();
    }
}

}  // namespace
