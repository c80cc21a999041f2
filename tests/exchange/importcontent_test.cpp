// The content of real files after the import, person by person, against a small reader of
// its own in this test: sex, given and family name, the years and places of birth and
// death (of the first event that gives them), and the parents. The import's own wording
// (call-name marks, "NN." for a missing family name, the qualifier in its own field, a name
// prefix in front of the given names) is taken into account, and so are the lossy fields
// the README lists (values cut at their field's length, "?" of a place as its mark);
// nothing else may differ.
#include "importfixture.h"

#include "support/qtprinters.h"
#include "support/testpaths.h"

#include <QHash>
#include <QRegularExpression>

namespace exchangetest {
namespace {

namespace f = familydb::fields;

struct FilePerson {
    QString xref, name, sex, given, family, prefix, givn, birthDate, birthPlace, deathDate, deathPlace;
    QStringList famc, fams;  // every family the person is a child or a partner of
    bool named = false, nameSlashes = false;
};
struct FileFamily {
    QString husb, wife;
};

// The INDI and FAM records of a file in plain ASCII or UTF-8, read line by line. A faulty
// file may use one cross-reference for two records: both are kept, in file order.
void readFile(const QString& path, QList<FilePerson>& persons, QHash<QString, FileFamily>& families) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression("[\r\n]+"));
    static const QRegularExpression line(R"(^\s*(\d+)\s+(@[^@]+@\s+)?(\S+)\s?(.*)$)");
    QString record, xref, event;
    int nameLevel1 = 0;  // NAME lines of the person so far
    for (const QString& text : lines) {
        const auto m = line.match(text);
        if (!m.hasMatch()) continue;
        const int level = m.captured(1).toInt();
        const QString tag = m.captured(3).toUpper();
        const QString value = m.captured(4).trimmed();
        if (level == 0) {
            record = tag;
            xref = m.captured(2).trimmed().remove(u'@');
            if (record == "INDI") {
                persons.append(FilePerson());
                persons.last().xref = xref;
            }
            if (record == "FAM") families.insert(xref, {});
            nameLevel1 = 0;
            continue;
        }
        const auto ref = [&] { return QString(value).remove(u'@'); };
        if (record == "INDI") {
            FilePerson& p = persons.last();
            if (level == 1) {
                event = tag;
                if (tag == "SEX") p.sex = value.left(1).toLower();
                if (tag == "NAME") ++nameLevel1;
                if (tag == "NAME" && !p.named) {
                    p.named = true;
                    const qsizetype s1 = value.indexOf(u'/');
                    p.given = (s1 < 0 ? value : value.left(s1)).simplified();
                    p.family = s1 < 0 ? QString() : value.mid(s1 + 1).section(u'/', 0, 0).simplified();
                    p.nameSlashes = value.count(u'/') > 2;
                    p.name = value.simplified();
                }
                if (tag == "FAMC") p.famc << ref();
                if (tag == "FAMS") p.fams << ref();
            } else if (level == 2 && event == "NAME" && nameLevel1 == 1) {
                if (tag == "NPFX") p.prefix = value;
                if (tag == "GIVN") p.givn = value.simplified();
                // More slashes than the two around the family name: the given names are those
                // of GIVN, and the family name is the first pair of slashes behind them.
                if (tag == "GIVN" && p.nameSlashes && !p.givn.isEmpty() && p.name.startsWith(p.givn))
                    p.family = p.name.mid(p.givn.size()).section(u'/', 1, 1).simplified();
            } else if (level == 2 && (event == "BIRT" || event == "DEAT")) {
                // The first date and the first place of any of the person's births (deaths).
                QString& date = event == "BIRT" ? p.birthDate : p.deathDate;
                QString& pl = event == "BIRT" ? p.birthPlace : p.deathPlace;
                if (tag == "DATE" && date.isEmpty()) date = value.toUpper();
                if (tag == "PLAC" && pl.isEmpty()) pl = value.section(u',', 0, 0).trimmed();
            }
        } else if (record == "FAM" && level == 1) {
            if (tag == "HUSB") families[xref].husb = ref();
            if (tag == "WIFE") families[xref].wife = ref();
        }
    }
}

// The year of a plain date ("1850", "12 MAY 1850", "ABT 1850"); empty for ranges and phrases.
QString yearOf(const QString& date) {
    static const QRegularExpression year(R"(^(?:(?:ABT|EST|CAL|BEF|AFT) )?(?:\d{1,2} )?(?:[A-Z]{3} )?(\d{3,4})$)");
    const auto m = year.match(date);
    return m.hasMatch() ? m.captured(1).rightJustified(4, u'0') : QString();
}

class RealContent : public ImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealContent, EveryPersonAsTheFileHasIt) {
    const QString dir = testsupport::sharedTestDataDir() + "/gedcom/";
    if (!QFileInfo::exists(dir + "README.md")) {
        if (testsupport::runningInCi()) FAIL() << "GEDCOM test data missing";
        GTEST_SKIP() << "no GEDCOM test data";
    }
    const QString source = dir + QString::fromUtf8(GetParam());
    const QString copy = files_.path() + u'/' + QFileInfo(source).fileName();
    ASSERT_TRUE(QFile::copy(source, copy));
    ASSERT_TRUE(importFile(copy));
    QList<FilePerson> persons;
    QHash<QString, FileFamily> families;
    readFile(source, persons, families);
    ASSERT_FALSE(persons.isEmpty());

    // The persons of each cross-reference in the order they were made, which is file order.
    QHash<QString, QList<int>> pnsOf;
    db::Table* a = database->ATab;
    for (a->first(); !a->eof(); a->next()) pnsOf[field(f::Signatur)] << number(f::PN);
    QHash<QString, int> seen;
    QList<int> pnOfRecord;
    for (const FilePerson& p : persons) pnOfRecord << pnsOf.value(p.xref).value(seen[p.xref]++, 0);
    // A partner line names the record of that cross-reference which names the family back.
    const auto partner = [&](const QString& xref, const QString& family) {
        int first = 0;
        for (qsizetype i = 0; i < persons.size(); ++i) {
            if (persons.at(i).xref != xref) continue;
            if (persons.at(i).fams.contains(family)) return pnOfRecord.at(i);
            if (first == 0) first = pnOfRecord.at(i);
        }
        return first;
    };
    QStringList differences;
    const auto differ = [&](const QString& xref, const char* what, const QString& file, const QString& db) {
        if (differences.size() < 20)
            differences << xref + ": " + what + " file \"" + file + "\" database \"" + db + "\"";
        else if (differences.size() == 20)
            differences << "...";
    };
    const int givenSize = a->fieldByName(f::VName).size();
    for (qsizetype i = 0; i < persons.size(); ++i) {
        const FilePerson& p = persons.at(i);
        const QString& xref = p.xref;
        ASSERT_GT(pnOfRecord.at(i), 0) << xref.toStdString();
        ASSERT_TRUE(a->findKey({pnOfRecord.at(i)}));
        if ((p.sex == "m" || p.sex == "f") && field(f::Geschl) != p.sex) differ(xref, "sex", p.sex, field(f::Geschl));
        QString vname = field(f::VName);
        const bool givenFull = vname.size() >= givenSize;
        vname.remove(QRegularExpression(R"( \([^)]*\x{00B0}\)$)"));  // a call name added in brackets
        vname.remove(QChar(0x00B0));
        vname.remove(QRegularExpression(R"( ?"[^"]*")"));  // a nickname in quotes
        // A NAME line with more slashes than the two around the family name is read by its
        // GIVN line, which holds the given names whole.
        QString given = p.nameSlashes && !p.givn.isEmpty() ? p.givn : p.given;
        // The prefix (NPFX, "Dr", "Rev") leads the given names when the NAME line lacks it.
        if (!p.prefix.isEmpty() && !given.contains(p.prefix, Qt::CaseInsensitive)) given = p.prefix + u' ' + given;
        // Lossy: a given name of underscores only (a blank to fill in) loses one of them to the
        // call-name mark.
        const bool placeholder = !p.given.isEmpty() && QString(p.given).remove(u'_').isEmpty();
        given.remove(QRegularExpression(R"( ?"[^"]*")"));
        // Lossy: given names longer than their field are cut at its length (a nickname in
        // quotes inside the cut part taken out as above).
        const auto sameGiven = [&](const QString& expected) {
            const QString full = expected.simplified();
            return vname.simplified() == full || (givenFull && full.startsWith(vname.simplified()));
        };
        if (!p.given.isEmpty() && !placeholder && !sameGiven(given) && !sameGiven(QString(given).remove(u'_')))
            differ(xref, "given", given, vname);
        const QString family = p.family.size() < 2 ? QStringLiteral("NN.") : p.family;
        // Lossy: a family name longer than its field is cut at its length.
        const QString familyStart = family.section(u'(', 0, 0).trimmed().left(a->fieldByName(f::FName).size()).trimmed();
        if (p.named && !field(f::FName).startsWith(familyStart))
            differ(xref, "family", family, field(f::FName));
        // Years before 1000 are stored with a leading blank (" 846").
        const auto year = [&](const QString& name) { return field(name).left(4).trimmed().rightJustified(4, u'0'); };
        if (const QString y = yearOf(p.birthDate); !y.isEmpty() && year(f::GebDat) != y)
            differ(xref, "birth year", p.birthDate, field(f::GebDat));
        if (const QString y = yearOf(p.deathDate); !y.isEmpty() && year(f::SterDat) != y)
            differ(xref, "death year", p.deathDate, field(f::SterDat));
        // Lossy: a place longer than its field is cut; "?" is the uncertainty mark of the place.
        const auto samePlace = [&](const QString& file, const QString& name) {
            const QString db = field(name);
            const QString expected = QString(file).remove(u'?').trimmed().left(a->fieldByName(name).size()).trimmed();
            return db.startsWith(expected);
        };
        if (!p.birthPlace.isEmpty() && !samePlace(p.birthPlace, f::GebOrt))
            differ(xref, "birth place", p.birthPlace, field(f::GebOrt));
        if (!p.deathPlace.isEmpty() && !samePlace(p.deathPlace, f::SterOrt))
            differ(xref, "death place", p.deathPlace, field(f::SterOrt));
        // A child of several families keeps the parents of the first family read; those of
        // any of its families count.
        if (!p.famc.isEmpty()) {
            QList<int> fathers, mothers;
            for (const QString& ref : p.famc) {
                if (!families.contains(ref)) continue;
                const FileFamily& fam = families.value(ref);
                if (const int pn = partner(fam.husb, ref); pn > 0) fathers << pn;
                if (const int pn = partner(fam.wife, ref); pn > 0) mothers << pn;
            }
            const auto list = [&](const QList<int>& pns) {
                QStringList t;
                for (const int pn : pns) t << QString::number(pn);
                return p.famc.join(u',') + " (PN " + t.join(u',') + u')';
            };
            if (!fathers.isEmpty() && !fathers.contains(number(f::Vater)))
                differ(xref, "father", list(fathers), QString::number(number(f::Vater)));
            if (!mothers.isEmpty() && !mothers.contains(number(f::Mutter)))
                differ(xref, "mother", list(mothers), QString::number(number(f::Mutter)));
        }
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, RealContent,
                         ::testing::Values("real/kennedy.ged", "real/pres2020.ged", "real/german-paf-tbinder.ged",
                                           "real/lotr-ftree.ged", "real/john_of_sea_20101009.ged",
                                           "real/gedcom4j-551-sample3-burzyn.ged", "real/royal92.ged",
                                           "real/IvarKingOfDublin.ged", "real/washington.ged",
                                           "real/wikipedia-gods.ged", "real/queen.ged", "real/bourbon.ged",
                                           "real/japanese-imperial-paf22.ged",
                                           "real/gedcom4j-551-sample1-descendants.ged"),
                         [](const auto& info) {
                             QString name = QFileInfo(QString::fromUtf8(info.param)).completeBaseName();
                             name.replace(u'-', u'_');
                             return name.toStdString();
                         });

}  // namespace
}  // namespace exchangetest
