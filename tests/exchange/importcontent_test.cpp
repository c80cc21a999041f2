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
    QString sex, given, family, birthYear, birthPlace, deathYear, deathPlace;
    QStringList famc;  // every family the person is a child of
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
                if (tag == "FAMC") p.famc << ref();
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
        // Years before 1000 are stored with a leading blank (" 846").
        const auto year = [&](const QString& name) { return field(name).left(4).trimmed().rightJustified(4, u'0'); };
        if (!p.birthYear.isEmpty() && year(f::GebDat) != p.birthYear)
            differ(it.key(), "birth year", p.birthYear, field(f::GebDat));
        if (!p.deathYear.isEmpty() && year(f::SterDat) != p.deathYear)
            differ(it.key(), "death year", p.deathYear, field(f::SterDat));
        // Lossy: a place longer than its field is cut; "?" is the uncertainty mark of the place.
        const auto samePlace = [&](const QString& file, const QString& name) {
            const QString db = field(name);
            const QString expected = QString(file).remove(u'?').trimmed().left(a->fieldByName(name).size()).trimmed();
            return db.startsWith(expected);
        };
        if (!p.birthPlace.isEmpty() && !samePlace(p.birthPlace, f::GebOrt))
            differ(it.key(), "birth place", p.birthPlace, field(f::GebOrt));
        if (!p.deathPlace.isEmpty() && !samePlace(p.deathPlace, f::SterOrt))
            differ(it.key(), "death place", p.deathPlace, field(f::SterOrt));
        // A child of several families keeps the parents of the first family read; those of
        // any of its families count.
        if (!p.famc.isEmpty()) {
            bool fatherKnown = false, motherKnown = false, fatherFound = false, motherFound = false;
            for (const QString& ref : p.famc) {
                if (!families.contains(ref)) continue;
                const FileFamily& fam = families.value(ref);
                if (!fam.husb.isEmpty() && pnOf.contains(fam.husb)) {
                    fatherKnown = true;
                    fatherFound |= number(f::Vater) == pnOf.value(fam.husb);
                }
                if (!fam.wife.isEmpty() && pnOf.contains(fam.wife)) {
                    motherKnown = true;
                    motherFound |= number(f::Mutter) == pnOf.value(fam.wife);
                }
            }
            if (fatherKnown && !fatherFound) differ(it.key(), "father", p.famc.join(','), QString::number(number(f::Vater)));
            if (motherKnown && !motherFound) differ(it.key(), "mother", p.famc.join(','), QString::number(number(f::Mutter)));
        }
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, RealContent,
                         ::testing::Values("real/kennedy.ged", "real/pres2020.ged", "real/german-paf-tbinder.ged",
                                           "real/lotr-ftree.ged", "real/john_of_sea_20101009.ged",
                                           "real/gedcom4j-551-sample3-burzyn.ged", "real/royal92.ged",
                                           "real/IvarKingOfDublin.ged", "real/washington.ged",
                                           "real/wikipedia-gods.ged"),
                         // Not yet compared: queen.ged (given names holding "/", longer than
                         // their field), bourbon.ged (a child named by CHIL of a family that is
                         // not its FAMC), japanese-imperial-paf22.ged and
                         // gedcom4j-551-sample1-descendants.ged (NPFX joins the given name;
                         // second BIRT/DEAT events overwrite the first).
                         [](const auto& info) {
                             QString name = QFileInfo(QString::fromUtf8(info.param)).completeBaseName();
                             name.replace(u'-', u'_');
                             return name.toStdString();
                         });

}  // namespace
}  // namespace exchangetest
