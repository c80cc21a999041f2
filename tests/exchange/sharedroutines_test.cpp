// The researcher-contact check before an export and the life-phase kind of attribute lines.
#include "exchange/gedcom/keywords.h"
#include "exchange/gedcom/sharedroutines.h"
#include "familydb/dboptions.h"
#include "platform/db/table.h"
#include "platform/db/tabledef.h"
#include "support/qtprinters.h"
#include "support/scriptedinteraction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace exchange::gedcom;

// Each case gets its own option set and scripted user, so notices cannot carry over from one case
// to the next. An empty or blank name brings one notice. The preset word "Nachname" brings two,
// the general one first and then one quoting the name.
TEST(ResearcherContact, FamilyNameMustBeFilledAndNotThePreset) {
    struct Case {
        const char* name;
        bool ok;
        int notices;
    };
    for (const Case& c : {Case{"Meier", true, 0}, Case{"", false, 1}, Case{"  ", false, 1}, Case{"Nachname", false, 2}}) {
        testsupport::ScriptedInteraction user;
        testsupport::InteractionGuard guard(user);
        familydb::OptionValues o;
        o.set("TFDExch.Nachname", QString::fromUtf8(c.name));
        EXPECT_EQ(CheckResearcherContactData(o), c.ok) << c.name;
        const QStringList errors = user.messages(3);
        // An ASSERT, because the indexing below relies on the count: errors[0] needs one entry,
        // errors[1] needs two.
        ASSERT_EQ(errors.size(), c.notices) << c.name;
        if (c.notices > 0) {
            EXPECT_EQ(errors[0], "Sie müssen die Registerkarte\r\n\r\nDatei-Datenaustausch-Export-Forscherkontakte\r\n\r\nsinnvoll ausfüllen!");
        }
        if (c.notices > 1) {
            EXPECT_EQ(errors[1], "\"Nachname\" ist kein gültiger Nachname!");
        }
    }
}

TEST(LifePhaseKind, FromTagListThenOccupationsThenTheTag) {
    // Declared before the table and so destroyed after it: the folder goes only once the table
    // object is gone.
    QTemporaryDir dir;
    db::Table berufe;
    berufe.setDatabaseName(dir.path() + u'/');
    berufe.setTableName("Berufe.db");
    db::TableDef def;
    // The attribute's text is looked up in Vorlage and the kind is taken from Art, so "Bauer"
    // gives "Beruf".
    def.add("Vorlage", db::FieldType::Alpha, 40, true).add("Art", db::FieldType::Alpha, 10);
    def.addIndex("PrimaryIndex", "Vorlage", db::ixPrimary | db::ixUnique);
    berufe.setDefinitionForCreate(def);
    berufe.createTable();
    berufe.open();
    berufe.append();
    berufe.setValue("Vorlage", QStringLiteral("Bauer"));
    berufe.setValue("Art", QStringLiteral("Beruf"));
    berufe.post();

    const KeywordTable& k = StandardKeywords();
    std::array<QStringList, 4> none;
    EXPECT_EQ(LifePhaseKindForTag(k, kw::OCCU, "Bauer", none, &berufe), "Beruf");
    // "Schmied" has no row and the lists are empty, so the tag itself comes back. Without a table,
    // even "Bauer" ends there.
    EXPECT_EQ(LifePhaseKindForTag(k, kw::OCCU, "Schmied", none, &berufe), "OCCU");
    EXPECT_EQ(LifePhaseKindForTag(k, kw::OCCU, "Bauer", none, nullptr), "OCCU");
    // The four lists run in parallel. OCCU stands at index 1 of the second list, so the result is
    // "BER" from index 1 of the first; RESI at index 0 gives "WOH".
    std::array<QStringList, 4> tags{QStringList{"WOH", "BER"}, QStringList{"RESI", "OCCU"}, QStringList{"Wohnort", "Beruf"},
                                    QStringList{"Residence", "Occupation"}};
    EXPECT_EQ(LifePhaseKindForTag(k, kw::OCCU, "Schmied", tags, &berufe), "BER");
    EXPECT_EQ(LifePhaseKindForTag(k, kw::RESI, "Ulm", tags, &berufe), "WOH");
}

}  // namespace
