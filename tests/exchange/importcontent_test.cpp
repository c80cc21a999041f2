// The content of real files after the import, person by person, against a small reader of
// its own in this test: sex, given and family name, the years and places of birth and
// death, and the parents. The import's own wording (call-name marks, "NN." for a missing
// family name, the qualifier in its own field) is taken into account; nothing else may
// differ.
#include "importfixture.h"

#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QHash>
#include <QRegularExpression>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

struct FilePerson {
    QString sex, given, family, birthYear, birthPlace, deathYear, deathPlace, famc;
    bool named = false;
};
struct FileFamily {
    QString husb, wife;
};

// The INDI and FAM records of a file in plain ASCII or UTF-8, read line by line.
void readFile(const QString& path, QHash<QString, FilePerson>& persons, QHash<QString, FileFamily>& families) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression("[\r\n]+"));
    static const QRegularExpression line(R"(^\s*(\d+)\s+(@[^@]+@\s+)?(\S+)\s?(.*)$)");
    QString record, xref, event;
    for (const QString& text : lines) {
        const auto m = line.match(text);
        if (!m.hasMatch()) continue;
        const int level = m.captured(1).toInt();
        const QString tag = m.captured(3).toUpper();
        const QString value = m.captured(4).trimmed();
        if (level == 0) {
            record = tag;
            xref = m.captured(2).trimmed().remove(u'@');
            if (record == "INDI") persons.insert(xref, {});
            if (record == "FAM") families.insert(xref, {});
            continue;
        }
        const auto ref = [&] { return QString(value).remove(u'@'); };
        if (record == "INDI") {
            FilePerson& p = persons[xref];
            if (level == 1) {
                event = tag;
                if (tag == "SEX") p.sex = value.left(1).toLower();
                if (tag == "NAME" && !p.named) {
                    p.named = true;
                    const qsizetype s1 = value.indexOf(u'/');
                    p.given = (s1 < 0 ? value : value.left(s1)).simplified();
                    p.family = s1 < 0 ? QString() : value.mid(s1 + 1).section(u'/', 0, 0).simplified();
                }
                if (tag == "FAMC" && p.famc.isEmpty()) p.famc = ref();
            } else if (level == 2 && (event == "BIRT" || event == "DEAT")) {
                static const QRegularExpression year(R"(^(\d{3,4})$|^(?:\d{1,2} )?(?:[A-Z]{3} )?(\d{3,4})$)");
                QString& y = event == "BIRT" ? p.birthYear : p.deathYear;
                QString& pl = event == "BIRT" ? p.birthPlace : p.deathPlace;
                if (tag == "DATE" && y.isEmpty()) {
                    const auto d = year.match(value.toUpper());
                    if (d.hasMatch()) y = (d.captured(1) + d.captured(2)).rightJustified(4, u'0');
                }
                if (tag == "PLAC" && pl.isEmpty()) pl = value.section(u',', 0, 0).trimmed();
            }
        } else if (record == "FAM" && level == 1) {
            if (tag == "HUSB") families[xref].husb = ref();
            if (tag == "WIFE") families[xref].wife = ref();
        }
    }
}

class RealContent : public ImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealContent, EveryPersonAsTheFileHasIt) {
    const QString dir = testsupport::sharedTestDataDir() + "/gedcom/";
    if (!QFileInfo::exists(dir + "README.md")) {
        if (testsupport::runningInCi()) FAIL() << "shared GEDCOM test data missing";
        GTEST_SKIP() << "no shared GEDCOM test data";
    }
    const QString source = dir + QString::fromUtf8(GetParam());
    const QString copy = files_.path() + u'/' + QFileInfo(source).fileName();
    ASSERT_TRUE(QFile::copy(source, copy));
    ASSERT_TRUE(importFile(copy));
    QHash<QString, FilePerson> persons;
    QHash<QString, FileFamily> families;
    readFile(source, persons, families);
    ASSERT_FALSE(persons.isEmpty());

    QHash<QString, int> pnOf;
    db::Table* a = database->ATab;
    for (a->first(); !a->eof(); a->next()) pnOf.insert(field(f::Signatur), number(f::PN));
    QStringList differences;
    const auto differ = [&](const QString& xref, const char* what, const QString& file, const QString& db) {
        if (differences.size() < 20)
            differences << xref + ": " + what + " file \"" + file + "\" database \"" + db + "\"";
        else if (differences.size() == 20)
            differences << "...";
    };
    for (auto it = persons.cbegin(); it != persons.cend(); ++it) {
        const FilePerson& p = it.value();
        ASSERT_TRUE(pnOf.contains(it.key())) << it.key().toStdString();
        ASSERT_TRUE(a->findKey({pnOf.value(it.key())}));
        if ((p.sex == "m" || p.sex == "f") && field(f::Geschl) != p.sex) differ(it.key(), "sex", p.sex, field(f::Geschl));
        QString vname = field(f::VName);
        vname.remove(QRegularExpression(R"( \([^)]*\x{00B0}\)$)"));  // a call name added in brackets
        vname.remove(QChar(0x00B0));
        vname.remove(QRegularExpression(R"( ?"[^"]*")"));  // a nickname in quotes
        // Lossy: a given name of underscores only (a blank to fill in) loses one of them to the
        // call-name mark.
        const bool placeholder = !p.given.isEmpty() && QString(p.given).remove(u'_').isEmpty();
        QString given = p.given;
        given.remove(QRegularExpression(R"( ?"[^"]*")"));
        if (!p.given.isEmpty() && !placeholder && vname.simplified() != given.simplified() &&
            vname.simplified() != given.remove(u'_').simplified())
            differ(it.key(), "given", p.given, vname);
        const QString family = p.family.size() < 2 ? QStringLiteral("NN.") : p.family;
        if (p.named && !field(f::FName).startsWith(family.section(u'(', 0, 0).trimmed()))
            differ(it.key(), "family", family, field(f::FName));
        if (!p.birthYear.isEmpty() && field(f::GebDat).left(4) != p.birthYear)
            differ(it.key(), "birth year", p.birthYear, field(f::GebDat));
        if (!p.deathYear.isEmpty() && field(f::SterDat).left(4) != p.deathYear)
            differ(it.key(), "death year", p.deathYear, field(f::SterDat));
        if (!p.birthPlace.isEmpty() && !field(f::GebOrt).startsWith(p.birthPlace))
            differ(it.key(), "birth place", p.birthPlace, field(f::GebOrt));
        if (!p.deathPlace.isEmpty() && !field(f::SterOrt).startsWith(p.deathPlace))
            differ(it.key(), "death place", p.deathPlace, field(f::SterOrt));
        if (!p.famc.isEmpty() && families.contains(p.famc)) {
            const FileFamily& fam = families.value(p.famc);
            if (!fam.husb.isEmpty() && pnOf.contains(fam.husb) && number(f::Vater) != pnOf.value(fam.husb))
                differ(it.key(), "father", fam.husb, QString::number(number(f::Vater)));
            if (!fam.wife.isEmpty() && pnOf.contains(fam.wife) && number(f::Mutter) != pnOf.value(fam.wife))
                differ(it.key(), "mother", fam.wife, QString::number(number(f::Mutter)));
        }
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, RealContent,
                         ::testing::Values("real/kennedy.ged", "real/pres2020.ged", "real/german-paf-tbinder.ged",
                                           "real/lotr-ftree.ged", "real/john_of_sea_20101009.ged",
                                           "real/gedcom4j-551-sample3-burzyn.ged"),
                         [](const auto& info) {
                             QString name = QFileInfo(QString::fromUtf8(info.param)).completeBaseName();
                             name.replace(u'-', u'_');
                             return name.toStdString();
                         });

}  // namespace
}  // namespace exchangetest
