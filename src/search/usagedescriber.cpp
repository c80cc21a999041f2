/*
 * Builds the function that turns a person row into display name, short life dates and sort key,
 * with the helpers it needs created once per describer.
 */
#include "search/usagedescriber.h"

#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/table.h"
#include "reports/lists/listwork.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/phrasecontext.h"

#include <memory>

namespace search {

namespace f = familydb::fields;

// The returned maker holds db and options by reference, so both must outlive it. Copies of one
// describer share the same context and work tables.
UsageDescriberMaker UsageDescriberFor(familydb::FamilyDatabase& db, const familydb::OptionSource& options) {
    return [&db, &options]() -> UsageDescriber {
        auto context = std::make_shared<reports::phrases::PhraseContext>(db, options);
        auto work = std::make_shared<reports::ListWorkTables>(db);
        return [&db, context, work](db::Table& person) {
            UsageRowTexts texts;
            const QString fname = person.value(f::FName).toString();
            const QString vname = person.value(f::VName).toString();
            texts.name = fname + u' ' + vname;
            // If the context cannot take the person, the dates stay empty while name and sort key
            // are still filled.
            if (context->SetPerson(person.value(f::PN).toInt())) {
                QString dates = reports::phrases::LifeDatesSummary(*context, true);
                dates.remove(u'(').remove(u')');
                dates.replace(QChar(0x2020), u'+');
                texts.lebDat = dates.trimmed();
            }
            // The birth date joins the key only while ATab stands on the same person; otherwise
            // the key ends after the second " !".
            texts.sort = reports::NormalizeSurname(fname) + QStringLiteral(" !") + vname + QStringLiteral(" !") +
                         (db.ATab->value(f::PN) == person.value(f::PN) ? work->birthSortDate() : QString());
            return texts;
        };
    };
}

}  // namespace search
