// Kekule numbers are doubles, exact up to 2^53 (53 generations): nothing of the program may
// carry one in a narrower type, or a number past 2^31 turns negative, sorts first and falls
// onto another one. This test reads every source under src/ (comments and literals blanked
// out) and reports each place that narrows a Kekule number:
//
//  - a Kekule name is an identifier whose last word is "Kek" or "Kekule", optionally followed
//    by "Nr", "Number" or "Num", digits, a plural "s" and a trailing "_" (kek, Kek, firstKek,
//    CurrentKekule, kek_, slots_.Kek[s]); KekCount, kekuleRows or FindPNByKek are other
//    things (a count, a row number, a look-up by number) and names such as those are not
//    looked at;
//  - a narrow type is int, short, unsigned, char, float and their fixed-width forms of 8 to
//    32 bits (long, qint64, double are wide enough);
//  - it reports: a cast of a Kekule name to a narrow type (static_cast, functional and C
//    style) or qRound/qFloor/qCeil of one; a variable, parameter or member of a narrow type
//    (or a container of one) with a Kekule name; a conversion toInt, toUInt, toShort,
//    toUShort, toFloat or asInteger of a value reached from an identifier holding "kek" by
//    closing parentheses and calls without arguments (text(opt::aKekEdit).trimmed().toInt(),
//    KekBox->currentText().toInt(), fieldByName(f::Kek).asInteger()); the integer read
//    rows::number of the Kekule fields f::Kek and fields::Kekule; a table column of those
//    fields declared Integer, SmallInt or AutoInc; and the text of a Kekule name by
//    QString::number or arg without a format, which keeps six digits ("2.14748e+09").
//
// It does not follow a value through assignments or function results: a function that
// returns a Kekule number is known by its type where it is declared.

#include "support/sourcetext.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kNarrow = QStringLiteral(
    R"((?:unsigned\s+int|unsigned\s+short|unsigned|short|int|char|float|u?int(?:8|16|32)_t|qint(?:8|16|32)|quint(?:8|16|32)))");
// The last word Kek or Kekule: at the start of the identifier, after a lower-case letter or a
// digit (camel case), or after an underscore.
const QString kKekuleName = QStringLiteral(
    R"((?:\b[A-Za-z_]\w*?(?:(?<=[a-z0-9])K|(?<=_)[Kk])|\b[Kk])ek(?:ule)?(?:Nr|Number|Num)?\d*s?_?\b)");
// A Kekule name, reached through members and subscripts: row.kek, slots_.Kek[s], c->kek.
const QString kKekuleOperand =
    QStringLiteral(R"((?:[A-Za-z_]\w*\s*(?:\.|->|::)\s*)*)") + kKekuleName + QStringLiteral(R"((?:\s*\[[^\]\n]*\])?)");
const QString kKekuleField = QStringLiteral(R"(\b(?:f|fields|familydb::fields)::(?:Kek|Kekule)\b)");

struct Rule {
    const char* what;
    QRegularExpression pattern;
};

const QList<Rule>& rules() {
    static const QList<Rule> list = [] {
        QList<Rule> r;
        auto add = [&r](const char* what, const QString& pattern) { r.append({what, QRegularExpression(pattern)}); };
        add("cast", R"(\bstatic_cast\s*<\s*)" + kNarrow + R"(\s*>\s*\(\s*)" + kKekuleOperand + R"(\s*\))");
        add("cast", R"((?<![\w.>:]))" + kNarrow + R"(\s*\(\s*)" + kKekuleOperand + R"(\s*\))");
        add("cast", R"(\(\s*)" + kNarrow + R"(\s*\)\s*\(?\s*)" + kKekuleOperand);
        add("rounding", R"(\bq(?:Round|Floor|Ceil)\s*\(\s*)" + kKekuleOperand + R"(\s*\))");
        add("narrow variable", R"((?<!long )\b)" + kNarrow + R"(\s*[&*]?\s+)" + kKekuleName + R"(\s*(?=[=;,){\[]))");
        add("narrow container", R"(<\s*)" + kNarrow + R"(\s*>\s*[&*]?\s*)" + kKekuleName + R"(\s*(?=[=;,){\[]))");
        add("conversion", QStringLiteral(R"(\b\w*[Kk]ek\w*\b(?:\s*\)|\s*(?:\.|->)\s*\w+\s*\(\s*\))*\s*(?:\.|->)\s*)"
                                         R"((?:toInt|toUInt|toShort|toUShort|toFloat|asInteger)\s*\()"));
        add("six-digit text", R"((?:\bQString::number|\.arg)\s*\(\s*)" + kKekuleOperand + R"(\s*\))");
        add("integer read", R"(\bnumber\s*\([^()\n]*,\s*)" + kKekuleField + R"(\s*\))");
        add("integer column", kKekuleField + R"(\s*,\s*(?:db::)?FieldType::(?:Integer|SmallInt|AutoInc)\b)");
        return r;
    }();
    return list;
}

// "line: rule: text" for every narrowing in one source text.
QStringList narrowings(const QString& source) {
    const QString code = testsupport::codeOnly(source);
    QStringList found;
    for (const Rule& rule : rules()) {
        for (auto it = rule.pattern.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int line = int(code.left(m.capturedStart()).count(u'\n')) + 1;
            found << QString::number(line) + QStringLiteral(": ") + QString::fromLatin1(rule.what) + QStringLiteral(": ") +
                         m.captured().simplified();
        }
    }
    return found;
}

TEST(KekuleNarrowing, TheScanTellsNarrowingFromWideUse) {
    for (const Rule& rule : rules()) ASSERT_TRUE(rule.pattern.isValid()) << rule.what;
    struct Case {
        const char* code;
        int found;
    };
    const Case cases[] = {
        // Narrowing.
        {"drz->setValue(f::Kek, static_cast<int>(kek));", 1},
        {"const QString t = QString::number(int(row.kek));", 1},
        {"x = (int)slots_.Kek[s];", 1},
        {"x = (unsigned int) (firstKek);", 1},
        {"const int n = qRound(CurrentKekule);", 1},
        {"int kek = walk.next();", 1},
        {"void write(int pn, int startKek, const QString& t);", 1},
        {"struct Row { int pn; quint32 kekNr; };", 1},
        {"float kek2 = 0;", 1},
        {"QList<int> keks;", 1},
        {"const int k = text(opt::aKekEdit).trimmed().toInt();", 1},
        {"const int k = KekBox->currentText().toInt(&ok);", 1},
        {"const int k = t->fieldByName(f::Kek).asInteger();", 1},
        {"const int k = q.value(fields::Kekule).toInt();", 1},
        {"const int k = number(work, f::Kek);", 1},
        {"def.add(f::Kek, db::FieldType::Integer, 0, true);", 1},
        {"const QList<db::FieldDef> c{{fields::Kekule, FieldType::SmallInt}};", 1},
        {"line += QString::number(kek);", 1},
        {"line = QStringLiteral(\"%1\").arg(r.firstKek);", 1},
        // Wide, or no Kekule number at all.
        {"drz->setValue(f::Kek, kek);", 0},
        {"const double kek = 2.0 * k;", 0},
        {"qint64 kek = 0; long long firstKek = 1; long int kek3 = 2;", 0},
        {"const int g = static_cast<int>(db.Gen(kek));", 0},
        {"const int n = int(rows.size()); const int c = KekCount(pn);", 0},
        {"int kekuleRows = 0; int FindPNByKek(double kek); int ShowKekNumbers(const QList<double>& n);", 0},
        {"const QString t = FloatToIntText(kek) + QString::number(kek, 'f', 0) + QString::number(KekCount(pn));", 0},
        {"const double k = t->fieldByName(f::Kek).asFloat();", 0},
        {"const int pn = kek->fieldByName(f::PN).asInteger();", 0},
        {"def.add(f::Kek, db::FieldType::Number);", 0},
        {"constexpr unsigned KekuleChecks = CheckIdle | CheckKekule;", 0},
        {"// int kek = 0;\nconst char* s = \"static_cast<int>(kek)\";", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrowings(QString::fromUtf8(c.code)).size(), c.found)
            << c.code << "\n" << narrowings(QString::fromUtf8(c.code)).join(u'\n').toStdString();
}

TEST(KekuleNarrowing, NoSourceNarrowsAKekuleNumber) {
    const auto sources = testsupport::programSources({QStringLiteral("*.h"), QStringLiteral("*.cpp")});
    QStringList found;
    for (const auto& [rel, text] : sources)
        for (const QString& hit : narrowings(text)) found << rel + u':' + hit;
    EXPECT_GT(sources.size(), 500) << "the scan found the sources";
    EXPECT_TRUE(found.isEmpty()) << "Kekule numbers carried in a narrow type (keep them double):\n"
                                 << found.join(u'\n').toStdString();
}

}  // namespace
