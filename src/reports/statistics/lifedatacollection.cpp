#include "reports/statistics/lifedatacollection.h"

#include "common/datevalue.h"
#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/childreads.h"
#include "familydb/children.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "platform/db/readstatement.h"
#include "platform/db/table.h"
#include "platform/db/tablefile.h"
#include "reports/charts/kinship.h"
#include "reports/entries/marriageoptions.h"
#include "reports/statistics/subjectstatistics.h"

#include <algorithm>
#include <exception>

namespace reports {

namespace f = familydb::fields;
using familydb::rows::number;
using familydb::rows::text;

namespace {

constexpr int kLineWidth = 90;
const QString kBlankDateField = QStringLiteral("  .  .    ");

// The month of a date field ("dd.mm.yyyy"), 0 when none.
int monthOfField(const QString& field) { return StrToIntOrZero(field.mid(3, 2)); }

struct PersonDates {
    bool found = false;
    bool shown = false;
    QString sex, given, birth = kBlankDateField, death = kBlankDateField;
    int father = 0, mother = 0;
    QString marks[3];  // "Signatur", "VSig", "Status"
    QString cause, places[5];
};

struct CollectedUnion {
    int en = 0, pnm = 0, pnf = 0;
    bool chosen = false;
    QString kind, datum, qualifier, place, text, memo;
};

}  // namespace

QString LifeDateField(const QString& value, const QString& qualifier) {
    const QString t = value.trimmed();
    if (t.isEmpty() || IsEmptyDateText(t)) return kBlankDateField;
    // Typed dates go through their key as the person dates do: the blanks of a missing day
    // and month ("  .  .1993", trimmed ".  .1993") are put back in front, so a year alone
    // stays a year and is not read from the wrong places.
    const QString key = IsStoredDateText(t) ? t : DisplayToDateKey(t);
    return PutQualifierInDateField(DateTextToField10(DateKeyToDisplay(key)), qualifier.trimmed().toLower());
}

QString RomanNumeral(int n) {
    if (n < 1) return QString();
    static const std::pair<int, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                        {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                        {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                        {1, "I"}};
    QString r;
    for (const auto& [value, letters] : parts)
        while (n >= value) {
            r += QLatin1String(letters);
            n -= value;
        }
    return r;
}

struct LifeDataCollector::Impl {
    familydb::FamilyDatabase& db;
    LifeDataTables& t;
    SubjectStatistics* subjects;
    familydb::ChildReads reads;
    std::unique_ptr<::db::Table> phases, connections;
    // One kinship search for the godparents of the whole run.
    std::unique_ptr<charts::KinshipSearcher> kinship;
    bool phasesTried = false, connectionsTried = false;
    // The questions asked for every person, prepared once on the run's own cursors; null
    // when a table lacks a field they name (the cursors then read it).
    std::unique_ptr<::db::ReadStatement> phaseRead, godparentRead;
    bool phaseReadTried = false, godparentReadTried = false;
    bool ancestorRun = false;
    QStringList* out = nullptr;

    // Person state.
    int pn = 0;
    int SexIndex = 0, Category = 2, Period = 1;
    double Birth = 0, Death = 0, PrevEvent = 0, MarriageValue = 0;
    double PartnerBirth = 0, PartnerDeath = 0, AgeDifference = 1000, LastChild = 0;
    bool PartnerRecorded = false, SeveralMarriages = false, HasChildren = false, CountingSide = false;
    double MarriageCount = 0, ChildCount = 0;
    QString line, item;

    Impl(familydb::FamilyDatabase& d, LifeDataTables& tables, SubjectStatistics* s)
        : db(d), t(tables), subjects(s), reads(d) {}

    // ------------------------------------------------------------------ reads

    PersonDates person(int p) {
        PersonDates r;
        if (p <= 0 || !db.GoToPN(p)) return r;
        r.found = true;
        r.sex = text(db.ATab, f::Geschl).trimmed().left(1).toLower();
        r.shown = db.MayShowCurrentPerson();
        if (!r.shown) return r;
        r.given = text(db.ATab, f::VName).trimmed();
        r.birth = LifeDateField(text(db.ATab, f::GebDat), text(db.ATab, f::GD));
        r.death = LifeDateField(text(db.ATab, f::SterDat), text(db.ATab, f::SD));
        r.father = number(db.ATab, f::Vater);
        r.mother = number(db.ATab, f::Mutter);
        r.marks[0] = text(db.ATab, f::Signatur);
        r.marks[1] = text(db.ATab, f::VSig);
        r.marks[2] = text(db.ATab, f::Status);
        r.cause = text(db.ATab, f::TodesUrs);
        r.places[0] = text(db.ATab, f::GebOrt);
        r.places[1] = text(db.ATab, f::SterOrt);
        r.places[2] = text(db.ATab, f::Herkunft);
        r.places[3] = text(db.ATab, f::TaufOrt);
        r.places[4] = text(db.ATab, f::BestOrt);
        return r;
    }

    // A read-only cursor of the run's own on a table of the database, opened once; the
    // cursors the windows follow are not moved.
    static ::db::Table* ownCursor(::db::Table* of, std::unique_ptr<::db::Table>& own, bool& tried) {
        if (!tried) {
            tried = true;
            if (familydb::rows::usable(of)) {
                own = std::make_unique<::db::Table>();
                own->setDatabaseName(of->databaseName());
                own->setTableName(of->tableName());
                try {
                    own->setReadOnly(true);
                    own->open();
                } catch (const std::exception&) {
                    own.reset();
                }
            }
        }
        return own.get();
    }

    // Prepares `sql` once on the cursor `on` when it has all `fields`; null otherwise.
    static ::db::ReadStatement* prepared(::db::Table* on, const QStringList& fields, const QString& sql,
                                         std::unique_ptr<::db::ReadStatement>& statement, bool& tried) {
        if (!tried) {
            tried = true;
            if (on && std::all_of(fields.begin(), fields.end(), [&](const QString& field) { return on->hasField(field); })) {
                try {
                    statement = std::make_unique<::db::ReadStatement>(*on, sql);
                } catch (const std::exception&) {
                    statement.reset();
                }
            }
        }
        return statement.get();
    }

    static QString quoted(const QStringList& fields) {
        QStringList r;
        for (const QString& field : fields) r << ::db::quoteIdent(field);
        return r.join(QStringLiteral(", "));
    }

    // The person's life phases: the preferred residence as a place of life, the other
    // phases (not residences, not "lebt ...") as occupations.
    void collectLifePhases(int p) {
        ::db::Table* l = ownCursor(db.LTab, phases, phasesTried);
        if (!l) return;
        QStringList occupations;
        auto phase = [&](const QString& kind, const QString& preferred, const QString& name, const QString& rawPlace) {
            const QString place = rawPlace.trimmed();
            if (preferred.trimmed().toUpper() == QLatin1String("X") && !place.isEmpty())
                subjects->CollectSubjectItems(ItemPlaces, SubjectPlaces, Period, 1, place);
            const QString trimmed = name.trimmed();
            if (kind.trimmed().toUpper() != QLatin1String("WOH") && !trimmed.startsWith(QStringLiteral("lebt")) &&
                !trimmed.isEmpty())
                occupations << trimmed;
        };
        // In the order of the table's main index: the person's phases by their sequence.
        const QStringList fields = {f::Art, f::Vorzug, f::Lebensph, f::Ort, f::PN, f::Folge};
        if (::db::ReadStatement* s = prepared(
                l, fields,
                QStringLiteral("SELECT ") + quoted(fields.mid(0, 4)) + QStringLiteral(" FROM main.data WHERE ") +
                    ::db::quoteIdent(f::PN) + QStringLiteral(" = ? ORDER BY ") + ::db::quoteIdent(f::Folge) +
                    QStringLiteral(", rowid"),
                phaseRead, phaseReadTried)) {
            try {
                ::db::ReadStatement::Run run(*s);
                s->bind(1, p);
                while (s->step()) phase(s->text(0), s->text(1), s->text(2), s->text(3));
            } catch (const std::exception&) {
                // Unreadable phases leave the occupations uncounted.
            }
            subjects->CollectSubjectItems(ItemOccupations, SubjectLifePhases, Period, Category, occupations.join(u','));
            return;
        }
        try {
            l->setIndexName(QString());
            l->setRange({p}, {p});
            for (l->first(); !l->eof(); l->next())
                phase(text(l, f::Art), text(l, f::Vorzug), text(l, f::Lebensph), text(l, f::Ort));
            l->cancelRange();
        } catch (const std::exception&) {
            // Unreadable phases leave the occupations uncounted.
        }
        subjects->CollectSubjectItems(ItemOccupations, SubjectLifePhases, Period, Category, occupations.join(u','));
    }

    // The surname of a person the privacy filter shows, empty otherwise.
    QString shownSurname(int p) {
        if (p <= 0 || !db.GoToValPN(p)) return QString();
        return text(db.ATab, f::FName).trimmed();
    }

    // The person's godparents (Verbund.db rows of kind "PAT", in index order): their
    // kinship to the child and whether the child bears their surname or given names.
    void collectGodparents(int p, const PersonDates& me) {
        ::db::Table* v = ownCursor(db.VbTab, connections, connectionsTried);
        if (!v) return;
        QList<int> godparents;
        // The rows of the index "PN;Art" for the person and the godparent kind, in its order.
        const QStringList fields = {f::PNV, f::PN, f::Art};
        const QString art = ::db::quoteIdent(f::Art) + QStringLiteral(" COLLATE VLN_DE");
        ::db::ReadStatement* s = prepared(
            v, fields,
            QStringLiteral("SELECT ") + ::db::quoteIdent(f::PNV) + QStringLiteral(" FROM main.data WHERE ") +
                ::db::quoteIdent(f::PN) + QStringLiteral(" = ? AND ") + art + QStringLiteral(" = ? ORDER BY ") + art +
                QStringLiteral(", rowid"),
            godparentRead, godparentReadTried);
        try {
            if (s) {
                ::db::ReadStatement::Run run(*s);
                s->bind(1, p);
                s->bind(2, familydb::kGodparentKind);
                while (s->step()) godparents << int(s->integer(0));
            } else {
                if (!v->hasRecordWith(f::PN, {p})) return;
                v->setIndexFieldNames(QStringLiteral("PN;Art"));
                v->setRange({p, familydb::kGodparentKind}, {p, familydb::kGodparentKind});
                for (v->first(); !v->eof(); v->next()) godparents << number(v, f::PNV);
                v->cancelRange();
            }
        } catch (const std::exception&) {
            return;  // unreadable connections count no godparents
        }
        if (godparents.isEmpty()) return;
        const QString father = shownSurname(me.father);
        const QString mother = shownSurname(me.mother);
        for (const int g : godparents) {
            if (g > 0 && !kinship) kinship = std::make_unique<charts::KinshipSearcher>(db);
            const QString words = g > 0 ? kinship->Text(p, g, 5, 5, false, false) : QString();
            subjects->CountGodparentKinship(Category, Period, words);
            QString surname, given;
            if (g > 0 && db.GoToValPN(g)) {
                surname = text(db.ATab, f::FName).trimmed();
                given = text(db.ATab, f::VName).trimmed();
            }
            subjects->CountGodparentNames(Category, Period, me.given, father, mother, surname, given);
        }
        db.GoToPN(p);
    }

    // A marriage as the person's marriage rows give it, whole: no second read of Ehen.db.
    static CollectedUnion unionOf(const familydb::ChildReads::MarriageRow& m) {
        CollectedUnion u;
        u.en = m.en;
        u.pnm = m.pnm;
        u.pnf = m.pnf;
        u.chosen = m.selected.trimmed().toUpper() == QLatin1String("X");
        u.kind = m.kind.trimmed();
        u.datum = m.date;
        u.qualifier = m.dateQualifier;
        u.place = m.place.trimmed();
        u.text = m.text;
        u.memo = m.memo;
        return u;
    }

    // ------------------------------------------------------------------ summary lines

    void AppendSummaryItem() {
        if (kLineWidth - line.size() < item.size()) {
            if (!line.endsWith(u' ')) line += u' ';
            *out << line;
            line.clear();
        }
        line += item;
        item.clear();
        if (line.size() >= 1 && line.size() <= kLineWidth - 1 && !line.endsWith(u' ')) line += u' ';
    }

    void FlushSummaryLine() {
        if (line.isEmpty()) return;
        if (!line.endsWith(u' ')) line += u' ';
        *out << line;
        line.clear();
    }

    void append(const QString& text) {
        item = text;
        AppendSummaryItem();
    }

    QString add(int sexIndex, int slot, double value, int side, int period) {
        return t.AddLifeDataValue(sexIndex, slot, value, side, period);
    }

    // ------------------------------------------------------------------ person

    void ResetMarriageState() {
        PartnerBirth = 0;
        PartnerDeath = 0;
        AgeDifference = 1000;
        ChildCount = 0;
        LastChild = 0;
        HasChildren = false;
    }

    bool collect(int p) {
        pn = p;
        Birth = PrevEvent = MarriageValue = MarriageCount = 0;
        Death = 0;
        ResetMarriageState();
        out->clear();
        line.clear();
        item.clear();

        const PersonDates me = person(p);
        if (!me.found || !me.shown) return false;
        SexIndex = me.sex == QLatin1String("m") ? 0 : 1;
        Category = SexIndex == 0 ? 2 : 1;

        double b = DateFieldToYears(me.birth);
        if (b == 0) b = DateFieldToYears(me.death) - 60;
        Period = t.PeriodOfDate(b);
        Birth = ExactDateFieldValue(me.birth);

        if (subjects && t.StatisticsActive) {
            subjects->CollectPerson(me.given, me.cause, me.places, Category, Period);
            collectLifePhases(p);
            collectGodparents(p, me);
        }

        t.CountYearEvent(YearBirths, 0, Birth);
        if (Birth != 0) add(0, 29, monthOfField(me.birth), -1, Period);
        PrevEvent = Birth;

        Death = ExactDateFieldValue(me.death);
        t.CountYearEvent(YearDeaths, 0, Death);
        if (Death != 0) add(SexIndex, 31, monthOfField(me.death), -1, Period);

        if (Birth != 0 && Death != 0) {
            const double age = YearSpanNoZero(Birth, Death);
            append(QStringLiteral("a=") + add(SexIndex, 1, age, -1, Period));
            const LifeDataSlot& children = t.slot(3);
            const LifeDataSlot& infants = t.slot(5);
            if (age <= (children.Bins - 1) * children.Width) add(SexIndex, 3, age, -1, Period);
            if (age <= (infants.Bins - 1) * infants.Width) {
                add(SexIndex, 5, age, -1, Period);
                if (t.settings().legitimacy) {
                    const int cls = LegitimacyOfChild(me);
                    const int legit = cls == 1 || cls == 4 || cls == 5 ? 1 : 0;
                    add(legit, 7, age, -1, Period);
                }
            }
            t.AddLivingYears(YearLiving, SexIndex, Birth, Death);
        } else if (Birth != 0) {
            t.AddLivingYears(YearLiving, SexIndex, Birth, Birth + 60);
        } else if (Death != 0) {
            t.AddLivingYears(YearLiving, SexIndex, Death - 60, Death);
        }

        // The marriages in the order the marriage display shows them.
        QList<CollectedUnion> chosen;
        for (const auto& m : reads.Marriages(p, me.sex.isEmpty() ? QStringLiteral("u") : me.sex)) {
            CollectedUnion u = unionOf(m);
            if (u.chosen) chosen << u;
        }
        SeveralMarriages = chosen.size() > 1;
        int j = 0;
        for (const CollectedUnion& u : chosen) {
            ++j;
            if (subjects && t.StatisticsActive && !u.place.isEmpty())
                subjects->CollectSubjectItems(ItemPlaces, SubjectPlaces, Period, 2, u.place);
            CollectMarriage(j, u);
            if (MarriageValue != 0) {
                t.CountYearEvent(YearMarriages, 0, MarriageValue);
                const double own = Death != 0 ? YearSpanNoZero(MarriageValue, Death) : 0;
                const double partner = PartnerDeath != 0 ? YearSpanNoZero(MarriageValue, PartnerDeath) : 0;
                const double duration = std::min(own, partner);
                if (duration > 0) add(SexIndex, 33, duration, 0, Period);
                if (j == 1 && Birth == 0 && Death == 0)
                    t.AddLivingYears(YearLiving, SexIndex, MarriageValue - 25, MarriageValue + 35);
                if (PartnerBirth == 0 && PartnerDeath == 0)
                    t.AddLivingYears(YearLiving, 1 - SexIndex, MarriageValue - 25, MarriageValue + 35);
            }
            CollectChildren(j, u);
            CollectMarriageEnd();
            FlushSummaryLine();
        }
        if (MarriageCount > 0) {
            add(SexIndex, 26, MarriageCount, -1, Period);
            append(QString::number(int(MarriageCount)) + QStringLiteral(" Ehe(n)"));
        }
        if (Death != 0 && PartnerDeath != 0) {
            const double widowhood = YearSpanNoZero(PartnerDeath, Death);
            append(QStringLiteral("w=") + add(0, 30, widowhood, 0, Period));
        }
        FlushSummaryLine();
        return true;
    }

    void CollectMarriage(int j, const CollectedUnion& u) {
        MarriageCount += 1;
        const QString prefix = SeveralMarriages ? RomanNumeral(j) + u'.' : QString();
        QString marriageItem = prefix + QStringLiteral("oo=");
        const int ageSlot = j == 1 ? 9 : 11;
        const QString field = LifeDateField(u.datum, u.qualifier);
        MarriageValue = ExactDateFieldValue(field);
        if (MarriageValue != 0 && PartnerDeath != 0) {
            const double span = YearSpanNoZero(PartnerDeath, MarriageValue);
            append(QStringLiteral("dh=") + add(SexIndex, 15, span, -1, Period));
        }
        if (Birth != 0 && MarriageValue != 0)
            marriageItem += add(SexIndex, ageSlot, YearSpanNoZero(Birth, MarriageValue), -1, Period);
        else
            marriageItem += u'?';
        append(marriageItem);
        PrevEvent = MarriageValue;
        ResetMarriageState();
        LoadPartnerDates(j, u);
        CountingSide = SexIndex == 0 || !PartnerRecorded;
        if (MarriageValue != 0 && CountingSide) add(0, 28, monthOfField(field), -1, Period);
    }

    // The date after a mark in a partner text: a mark before ">" belongs to the other
    // person and is passed over.
    double partnerTextDate(QString text, QChar mark) {
        const qsizetype g = text.indexOf(u'>') + 1;
        auto find = [&]() -> qsizetype {
            qsizetype s = text.indexOf(mark) + 1;
            if (s > 0 && s < text.size() && text.at(s) == mark) ++s;
            return s;
        };
        qsizetype s = find();
        while (s > 0 && s < g) {
            text.remove(s - 1, 1);
            s = find();
        }
        if (s <= 0) return 0;
        ScanLine = text;
        return ExactDateFieldValue(ScanDateAt(int(s)));
    }

    void LoadPartnerDates(int j, const CollectedUnion& u) {
        const int partner = u.pnm == pn ? u.pnf : u.pnm;
        PartnerRecorded = u.pnm > 0 && u.pnf > 0 && partner > 0;
        const int diffSlot = j == 1 ? 13 : 14;
        if (PartnerRecorded) {
            const PersonDates p = person(partner);
            PartnerBirth = ExactDateFieldValue(p.birth);
            PartnerDeath = ExactDateFieldValue(p.death);
            CountAgeDifference(diffSlot);
            return;
        }
        if (u.text.trimmed().isEmpty()) return;
        PartnerBirth = partnerTextDate(u.text, u'*');
        if (PartnerBirth != 0) CountAgeDifference(diffSlot);
        PartnerDeath = partnerTextDate(u.text, u'+');
    }

    void CountAgeDifference(int slot) {
        if (Birth == 0 || PartnerBirth == 0) return;
        AgeDifference = PartnerBirth - Birth;
        append(QStringLiteral("d=") + add(0, slot, AgeDifference, 0, Period));
    }

    QStringList childLines(const CollectedUnion& u) {
        if (db.options().number(reports::options::marriage::KindGrp) == 1) {
            QString memo = u.memo;
            memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return memo.split(u'\n');
        }
        QStringList lines;
        if (u.pnm + u.pnf == 0) return lines;
        int n = 0;
        for (const int child : reads.Children(u.pnm, u.pnf, false)) {
            const PersonDates c = person(child);
            QString given = c.given;
            given.remove(QChar(0x00B0));
            // A hidden child keeps its place in the numbering but shows no dates.
            lines << QString::number(++n) + QStringLiteral(".) ") + given + QStringLiteral(" *") + c.birth +
                         QStringLiteral(" +") + c.death + QString(14, u' ') + u'%' + QString::number(child);
        }
        return lines;
    }

    void CollectChildren(int j, const CollectedUnion& u) {
        bool fromMarriage = true;  // the previous event is still the marriage
        for (const QString& l : childLines(u)) {
            if (l.isEmpty() || l.at(0) < QChar(u' ')) continue;
            const qsizetype dot = l.indexOf(QStringLiteral(".)"));
            if (dot != 1 && dot != 2) continue;
            HasChildren = true;
            if (CountingSide) ChildCount += 1;
            const QString label = l.left(dot + 1);
            QString childItem = label + QStringLiteral("K=");
            qsizetype star = l.indexOf(u'*');
            if (star < 0) continue;
            qsizetype at = star + 1;  // 1-based position of the mark
            if (star + 1 < l.size() && (l.at(star + 1) == u'*' || l.at(star + 1) == u'+')) ++at;
            ScanLine = l;
            const QString field = ScanDateAt(int(at));
            double v = DateFieldToYears(field);
            if (v == 0) continue;
            const int p = t.PeriodOfDate(v);
            v = ExactDateFieldValue(field);
            if (v != 0 && Birth != 0) {
                const double age = YearSpanNoZero(Birth, v);
                if (j == 1 && label == QLatin1String("1."))
                    append(QStringLiteral("aek=") + add(SexIndex, 18, age, -1, p));
                add(SexIndex, 20, age, -1, p);
            }
            if (subjects && t.StatisticsActive && t.settings().childrenGivenNames && ancestorRun && CountingSide &&
                (!l.contains(u'#') || l.contains(QStringLiteral("#p")))) {
                const qsizetype start = dot + 3;
                subjects->CollectChildGivenNames(l.mid(start, std::max<qsizetype>(star - start, 0)).trimmed(), p);
            }
            QString value;
            if (PrevEvent == 0 || v == 0) {
                value = QStringLiteral("?");
            } else if (v == PrevEvent) {
                // Twins: no interval, the twin birth is counted by every parent.
                t.addTwin(p);
                value = FloatToDecimalText(0, 2);
            } else if (!CountingSide) {
                value = FloatToDecimalText(YearSpanNoZero(PrevEvent, v), 2);
            } else {
                value = add(0, fromMarriage ? 17 : 22, YearSpanNoZero(PrevEvent, v), 0, p);
            }
            append(childItem + value);
            if (v != 0) {
                PrevEvent = v;
                LastChild = v;
                fromMarriage = false;
            }
        }
    }

    void CollectMarriageEnd() {
        if (HasChildren && Birth != 0 && LastChild != 0) {
            // Only a dated child gives the age at the last child; the marriage date is no child.
            const double age = YearSpanNoZero(Birth, LastChild);
            append(QStringLiteral("alk=") + add(SexIndex, 23, age, 0, Period));
            HasChildren = false;
            if (AgeDifference < 1000)
                append(QStringLiteral("aplk=") + add(-SexIndex, 24, age - AgeDifference, 0, Period));
        }
        if (PartnerBirth != 0 && PartnerDeath != 0)
            append(QStringLiteral("ap=") + FloatToDecimalText(YearSpanNoZero(PartnerBirth, PartnerDeath), 2));
        if (ChildCount > 0) add(0, 25, ChildCount, 0, Period);
    }

    int LegitimacyOfChild(const PersonDates& me) {
        const StatisticsSettings& s = t.settings();
        if (s.legitimacyFromMark && !s.markText.isEmpty()) {
            const QString& field = me.marks[std::clamp(s.markField, 0, 2)];
            const qsizetype at = field.indexOf(s.markText);
            if (at >= 0 && WordAt(field, int(at), QStringLiteral(" ,")) == s.markText) return 5;
        }
        if (me.mother > 0 && me.father <= 0) return 1;
        if (me.father > 0 && me.mother <= 0) return 2;
        if (me.father > 0 && me.mother > 0) {
            for (const auto& m : reads.Marriages(me.father, QStringLiteral("m"))) {
                if (m.pnf != me.mother || m.selected.trimmed().toUpper() != QLatin1String("X")) continue;
                return m.kind.trimmed().toUpper() == QLatin1String("U") ? 4 : 3;
            }
        }
        return 0;
    }
};

LifeDataCollector::LifeDataCollector(familydb::FamilyDatabase& db, LifeDataTables& tables, SubjectStatistics* subjects)
    : d_(std::make_unique<Impl>(db, tables, subjects)) {}

LifeDataCollector::~LifeDataCollector() = default;

bool LifeDataCollector::CollectLifeData(int pn) {
    d_->out = &LifeDataLines;
    d_->ancestorRun = AncestorStatisticsRun;
    return d_->collect(pn);
}

}  // namespace reports
