/*
 * Words a sample of the event phrases from the person table's current row and switches automatic
 * editing for the grid. The sample runs through the same phrase functions and options as given by
 * the caller, then is reduced to plain text by unprotecting blanks and cutting brace groups.
 */
#include "mainwindow/personoptions.h"

#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/fields.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/tforma.h"
#include "platform/db/table.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "reports/phrases/datephrases.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"

namespace {

// Drops each group from "{" to the first "}" after it and the two characters that follow
// that "}"; to the end of the text when no "}" follows.
QString dropBraceGroups(QString s) {
    // The search resumes at the cut, because the rest of the text has moved up to it. In "a{b}xyc"
    // the braces stand at 1 and 3, so five characters go and "ac" remains; qMin stops the cut at
    // the end of a shorter text.
    for (qsizetype open = s.indexOf(QLatin1Char('{')); open >= 0; open = s.indexOf(QLatin1Char('{'), open)) {
        const qsizetype close = s.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            s.truncate(open);
            break;
        }
        s.remove(open, qMin(close + 3, s.size()) - open);
    }
    return s;
}

}  // namespace

QString BuildEventExample(familydb::FamilyDatabase& db, const familydb::OptionSource& options) {
    namespace f = familydb::fields;
    namespace ph = reports::phrases;
    namespace opt = reports::options;
    db::Table* a = db.ATab;
    if (!a || !a->isActive() || a->isEmpty())
        return QString();
    ph::PhraseContext c(db, options);
    // A field the table lacks reads as empty text.
    auto value = [a](const QString& field) { return a->hasField(field) ? a->fieldByName(field).asString() : QString(); };
    // The values are matched by position, so birth and baptism must keep the same order.
    ph::EventData birth{c.text(opt::Zgeb), DateKeyToDisplay(value(f::GebDat)), value(f::GD), value(f::GebOrt),
                        value(f::GO), QString()};
    ph::EventData baptism{c.text(opt::Zget), DateKeyToDisplay(value(f::TaufDat)), value(f::TD), value(f::TaufOrt),
                          value(f::TO), QString()};
    const ph::DateFlags flags = ph::DateFlagsOf(c);
    // Only the value 1 selects the pair rules; any other value words both events.
    const QString phrase = c.number(opt::EinzDplBox) != 1 ? ph::BothEventsPhrase(c, birth, baptism, flags)
                                                          : ph::EventPairPhrase(c, birth, baptism, flags);
    return dropBraceGroups(UnprotectBlanks(phrase, c.protectedBlank()));
}

// Sets the data source the grid has at this moment, and does nothing while grid or source is
// missing.
void ApplyAutoEdit(TFormA& main, bool on) {
    if (main.Grid && main.Grid->DBGrid1 && main.Grid->DBGrid1->dataSource())
        main.Grid->DBGrid1->dataSource()->setAutoEdit(on);
}
