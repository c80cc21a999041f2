// The texts of the window "Verbundene Personen" from the main window: the persons connected to
// the person shown, to the current marriage, or to the link row the connections grid stands
// on. The report's connected-person builders word them (layout kind 8: "PN=" numbers, the
// relation words after "__"); the window shows them as plain text.

#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "html/tfanzvbp.h"
#include "lookup/reportlookup.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/tforma.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "reports/entries/connected.h"
#include "reports/entries/connectedoptions.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "reports/phrases/references.h"

namespace f = familydb::fields;

namespace {

// The options the window's texts are worded with: no source notes, no index entries and no
// registers (mDOC, mNamen, mOrte, mBerufe off), the marriage sign in its text form.
class WindowOptions : public reports::ReportOptions {
public:
    explicit WindowOptions(const familydb::OptionSource& base) : ReportOptions(base) {
        for (const QString& id : {lookup::options::mDOC, reports::options::mNamen, reports::options::mOrte,
                                  reports::options::mBerufe})
            override(id, false);
        if (base.text(reports::options::connected::Zverh) == QStringLiteral("\\u8734?"))
            override(reports::options::connected::Zverh, QStringLiteral("oo"));
    }
};

// The builders' RTF as the window shows it.
QString shown(const familydb::OptionSource& options, const QString& rtf) {
    return reports::entries::LinkedPersonsWindowText(rtf, options.text(reports::options::Zgest));
}

reports::entries::RelationKinds kindsOf(const TFormA& form) { return {form.PersonRelations, form.MarriageRelations}; }

}  // namespace

QString GridArea::PersonConnectionsText(int pn) const {
    if (pn <= 0 || !db_.isDatabaseOpen())
        return QString();
    familydb::BusyGuard busy(db_);
    familydb::FrozenDisplaysGuard frozen(db_);
    WindowOptions options(db_.options());
    reports::phrases::PhraseContext c(db_, options);
    reports::entries::LinkedPersonsFlags flags;
    flags.eachOnOwnLine = true;
    return shown(options,
                 reports::entries::LinkedPersonsText(c, kindsOf(form_), pn, reports::phrases::listkind::PersonNumbers, flags));
}

QString GridArea::MarriageConnectionsText(int en) const {
    const int pn = db_.state().CurrentPN;
    if (en <= 0 || pn <= 0 || !db_.isDatabaseOpen())
        return QString();
    familydb::BusyGuard busy(db_);
    familydb::FrozenDisplaysGuard frozen(db_);
    WindowOptions options(db_.options());
    reports::phrases::PhraseContext c(db_, options);
    return shown(options, reports::entries::MarriageLinksPanelText(c, kindsOf(form_), pn, en));
}

QString GridArea::LinkRowText() const {
    db::Table* v = db_.VbTab;
    db::Table* a = db_.ATab;
    const int pn = db_.state().CurrentPN;
    if (external_ || CurrentGrid.table != familydb::tables::Verbund || !v || !v->isActive() || v->isEmpty() ||
        !a || !a->isActive() || a->state() != db::TableState::Browse || pn <= 0)
        return QString();
    // Only while the persons go by number or along father or mother: another order of the
    // person table is a search, and the window would follow the wrong person.
    const QString order = a->indexName();
    const QString fields = a->indexFieldNames();
    const bool byNumber = fields.isEmpty() ? (order.isEmpty() || order == QStringLiteral("PrimaryIndex") ||
                                              order == f::InxVater || order == f::InxMutter)
                                           : (fields == f::PN || fields == f::Vater || fields == f::Mutter);
    if (!byNumber)
        return QString();
    reports::entries::LinkRow link;
    link.PN = familydb::rows::number(v, f::PN);
    link.PNV = familydb::rows::number(v, f::PNV);
    link.EN = familydb::rows::number(v, f::EN);
    link.Art = familydb::rows::text(v, f::Art);
    link.Memo = familydb::rows::text(v, f::Memo);
    familydb::BusyGuard busy(db_);
    familydb::FrozenDisplaysGuard frozen(db_);
    WindowOptions options(db_.options());
    reports::phrases::PhraseContext c(db_, options);
    return shown(options, reports::entries::LinkedPersonsPanelText(c, kindsOf(form_), pn, link, !backward_));
}

void GridArea::FillLinkedPersonsPanel() {
    TFAnzVbP* w = programWindows().FAnzVbP;
    if (!w || db_.isBusy())
        return;
    QString text;
    try {
        text = LinkRowText();
    } catch (const db::DbError&) {
        // A link that cannot be read shows nothing.
    }
    w->ShowLinkedPersons(db_.state().CurrentPN, text);
}
