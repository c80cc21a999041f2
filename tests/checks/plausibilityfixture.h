#pragma once
// A database for the plausibility tests: persons, unions, life phases and connections given
// as rows, the given-name table in the lookup folder, and the run with every option on.

#include "checks/plausibility.h"
#include "common/charsets.h"
#include "common/dates.h"
#include "familydb/creators.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "support/headlessdb.h"

#include <QFile>
#include <QRegularExpression>
#include <QVariantMap>

namespace checkstest {

namespace f = familydb::fields;
namespace t = familydb::tables;

// A person as real data holds one: names, sex, a birth with its place.
inline QVariantMap person(int pn, int vater, int mutter, const char* sex, const char* fname, const char* vname,
                          const char* gebDat, QVariantMap extra = {}) {
    QVariantMap m{{f::PN, pn},
                  {f::Vater, vater},
                  {f::Mutter, mutter},
                  {f::Geschl, QString::fromUtf8(sex)},
                  {f::FName, QString::fromUtf8(fname)},
                  {f::VName, QString::fromUtf8(vname)},
                  {f::GebDat, QString::fromUtf8(gebDat)},
                  {f::GD, QStringLiteral(" ")},
                  {f::GebOrt, QStringLiteral("Köln")},
                  {f::Punt, QStringLiteral("nein")}};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) m.insert(it.key(), it.value());
    return m;
}

inline QVariantMap marriage(int pnm, int enrM, int pnf, int enrF, const char* v, const char* datum) {
    return {{f::PNM, pnm}, {f::ENrM, enrM}, {f::PNF, pnf}, {f::ENrF, enrF}, {f::V, QString::fromUtf8(v)},
            {f::Datum, QString::fromUtf8(datum)}, {f::D, QStringLiteral(" ")}};
}

inline QVariantMap connection(int pn, int pnv, const char* art) {
    return {{f::PN, pn}, {f::PNV, pnv}, {f::EN, 0}, {f::Art, QString::fromUtf8(art)}};
}

// The message lines of an error file (the lines after the head and its empty line, without
// the closing empty line); "<missing>" when there is no file.
inline QStringList messageLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    // UTF-8: a file in another encoding shows its umlauts broken here.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    const int empty = int(lines.indexOf(QString()));
    lines = lines.mid(empty + 1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The lines without their running numbers ("3.) PN= 5 x" -> "PN= 5 x").
inline QStringList withoutNumbers(const QStringList& lines) {
    QStringList out;
    static const QRegularExpression number(QStringLiteral("^\\d+\\.\\) "));
    for (QString l : lines) out << l.remove(number);
    return out;
}

class PlausiTest : public testsupport::HeadlessDbTest {
protected:
    void SetUp() override {
        HeadlessDbTest::SetUp();
        today_.emplace(QStringLiteral("15.12.2026"));
        createDatabase();
        db::Table names;
        familydb::createProgramTable(names, state().LookupDir, t::VNamen);
        names.close();
        QList<QVariantMap> rows;
        for (const auto& [name, sex] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Johann", "m"}, {"Karl", "m"}, {"Otto", "m"}, {"Paul", "m"}, {"Hans", "m"}, {"Jürgen", "m"},
                 {"Anna", "f"}, {"Maria", "f"}, {"Luise", "f"}, {"Eva", "f"}, {"Käthe", "f"}, {"Grete", "f"},
                 {"Ida", "f"}, {"Ute", "f"}, {"Lotte", "f"}, {"Emil", "m"}, {"Berta", "f"}, {"Fritz", "m"}}) {
            rows << QVariantMap{{f::Vorlage, QString::fromUtf8(name)}, {f::Vorzug, QString::fromUtf8(name)},
                                {f::Art, QString::fromUtf8(sex)}};
        }
        testsupport::appendRows(state().LookupDir, t::VNamen, rows);
    }
    void TearDown() override {
        today_.reset();
        HeadlessDbTest::TearDown();
    }

    void addRows(const QString& table, const QList<QVariantMap>& rows) {
        testsupport::appendRows(state().DatabaseDir, table, rows);
    }

    // Every group and every option, the media folder the database folder.
    static checks::PlausiOptions allGroups() {
        checks::PlausiOptions o;
        for (checks::CheckGroupEdits* g : {&o.ahn, &o.ehe, &o.phas, &o.childs}) g->run = true;
        return o;
    }

    checks::PlausiResult run(checks::PlausiOptions& o) {
        if (!database->ATab || !database->ATab->isActive()) {
            EXPECT_TRUE(openDatabase()) << failures.toStdString();
        }
        return checks::RunPlausibility(*database, o);
    }

    std::optional<FixedToday> today_;  // the day every dated head shows
};

}  // namespace checkstest
