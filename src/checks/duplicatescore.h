#pragma once
// The duplicate scoring engine of the person comparison: a person reduced to a fixed summary
// (names, sex, years, places of its selected marriage and life phase), the surname key and
// its phonetic code, and the points two summaries earn. Headless: the comparison window
// passes its settings as ComparisonSettings.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace checks {

// The comparison modes of the window's "Tiefe" box.
enum ComparisonMode { ModeFull = 0, ModeSimple = 1, ModeParents = 2 };

// How the surname of one database is taken.
enum SurnameRule { RuleFName = 0, RuleFName2 = 1, RuleRightPart = 2, RuleLeftPart = 3 };

struct SurnameSetting {
    int rule = RuleFName;
    QString divider = QStringLiteral("wird");
};

struct PersonSummary {
    int pn = 0;
    QString surname;      // surname key
    QString surnameCode;  // phonetic code or the key itself
    QString givenNames;
    QString sex;
    QString religion;    // mode 0
    QString occupation;  // mode 0
    QString residence;   // mode 0
    double birthValue = 0;
    int birthYear = 0;
    QString birthPlace;  // mode 0
    double deathValue = 0;
    int deathYear = 0;
    QString deathPlace;  // mode 0
    double marriageValue = 0;
    int marriageYear = 0;
    QString marriagePlace;  // mode 0
    int father = 0;  // mode 2
    int mother = 0;  // mode 2
};

// The fields of one person row that a summary reads (stored forms, as in Ahnen.db), with the
// selected marriage and the preferred life phase (empty when the person has none).
struct PersonRecord {
    int pn = 0, vater = 0, mutter = 0;
    QString fname, fname2, vname, geschl, rel;
    QString gebDat, gd, taufDat, td, sterDat, sd, bestDat, bd;
    QString gebOrt, sterOrt;
    QString marriageDatum, marriageD, marriageOrt;  // Ehen.db: display form
    QString phaseText, phaseOrt;                    // LebPhasen.db: Lebensph, Ort
};

struct SearchParameters {
    int threshold = 10;  // 2 .. 20
    int yearDiff = 30;   // 2 .. 50
};

// The surname by the rule: FName, the first part of FName2, or the part right or left of
// " <divider> ".
QString ComparisonSurname(const QString& fname, const QString& fname2, const SurnameSetting& setting);
QChar PhoneticLetterClass(QChar c);
QString PhoneticCode(const QString& text);
int YearScore(int y1, int y2, int yearDiff);

// The keys a reading of many persons works out again and again (the same surnames and given
// names recur): each text's key is worked out once. One memo serves one reading.
struct SummaryMemo {
    QHash<QString, std::pair<QString, QString>> surnames;  // comparison surname -> key, code
    QHash<QString, QString> givenNames;                   // given names -> key
};

// The summary of one person; the fields the mode does not use stay empty. With `memo` the
// name keys already worked out are taken from it.
PersonSummary BuildPersonSummary(const PersonRecord& record, int mode, bool phonetic,
                                 const SurnameSetting& setting, SummaryMemo* memo = nullptr);

// The points of a pair; every mode but the full one doubles the core score.
int ScorePersonPair(const PersonSummary& a, const PersonSummary& b, const SearchParameters& params, int mode);

// Whether an A person takes part when empty and "NN" surnames are excluded.
bool IsUnnamedSurname(const QString& comparisonSurname);

// "hh:mm:ss", hours counting on past 24 for spans of a day or more (span in seconds).
QString FormatDuration(qint64 seconds);

// The progress text of a long run in the status bar: "<caption>: bisher <elapsed> = 12,5%
// noch <remaining>   gesamt <total>   Ende <expected end>", the end as a time alone when it
// falls on the day the run started, else with its date. Spans in seconds.
QString RunEstimateText(const QString& caption, const QDateTime& start, const QDateTime& now, double elapsed,
                        double remaining);

// The time still needed after `done` of `total` steps took `elapsed` seconds. With
// `shrinking`, step i costs total - i (an A person compared with the persons after it inside
// one database), so the later steps are cheaper than the first ones.
double EstimateRemainingSeconds(double elapsed, qint64 done, qint64 total, bool shrinking);

}  // namespace checks
