// The family and event records of the GEDCOM XML import: a family gives its children their
// parents and one union per event it is based on (or one plain union for the couple); an
// event gives its principal participants a birth, baptism, death or burial, or becomes a
// life phase of its first participant.
#include "exchange/gedcomxml/gedcomxmlimport.h"

#include "exchange/gedcom/dateimport.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "platform/db/table.h"

namespace exchange::gedcomxml {

namespace f = familydb::fields;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLink = QStringLiteral("Link");
const QString kRef = QStringLiteral("Ref");
const QString kNote = QStringLiteral("Note");
const QString kEvidence = QStringLiteral("Evidence");
const QString kParticipant = QStringLiteral("Participant");
const QString kRole = QStringLiteral("Role");
const QString kDate = QStringLiteral("Date");
const QString kPlace = QStringLiteral("Place");
const QString kType = QStringLiteral("Type");
const QString kVitalType = QStringLiteral("VitalType");

// Reads the Ref of the first Link child only. A record without a Link and one with a blank Ref
// both give an empty string, which callers pass on to the person lookup and quote in their
// messages.
QString linkRef(const XmlNode& node) {
    const XmlNode* link = node.child(kLink);
    return link ? link->attribute(kRef).trimmed() : QString();
}
// A blank qualifier stands for "no mark" and is stored as an empty string, so the field does not
// hold a lone space.
QString qualifierText(QChar q) { return q == u' ' ? QString() : QString(q); }
// A date of nothing but white space becomes a null string; any other date is passed on unchanged,
// including blanks at its ends.
QString dateText(const QString& date) { return date.trimmed().isEmpty() ? QString() : date; }

// Notes that only repeat what the uncertainty marks of date and place already say.
bool isUncertaintyNote(const QString& text) {
    // The whole note must match. A note that holds one of these sentences together with further
    // text is not recognised here and is kept.
    return text == QLatin1String("Das Datum ist unsicher.") || text == QLatin1String("Der Ort ist unsicher.");
}

// The place given in messages, built like the event's opening tag so that the user can search for
// it in the file.
QString eventWhere(const XmlNode& event) {
    return QStringLiteral("<EventRec Id=\"") + event.attribute(QStringLiteral("Id")) + QStringLiteral("\">");
}

}  // namespace

void GedcomXmlImport::DoFamilyRec(const XmlNode& rec) {
    // 0 means that the partner is unknown; the ordinals start at 1 and keep that value when the
    // file gives no FamilyNbr.
    int husband = 0, wife = 0, enrM = 1, enrF = 1;
    bool unionWritten = false;
    const QString where = QStringLiteral("<FamilyRec Id=\"") + rec.attribute(QStringLiteral("Id")) + QStringLiteral("\">");
    // Resolves one partner element. The person number changes only when the reference is found, so
    // an unknown one leaves 0 and is reported, while an element without any reference passes
    // silently.
    const auto partner = [&](const XmlNode& c, int& pn, int& ordinal) {
        const QString ref = linkRef(c);
        const int found = personOfId(ref);
        if (found > 0) pn = found;
        else if (!ref.isEmpty())
            message(where + QStringLiteral(" <") + c.name + QStringLiteral("> Ref=\"") + ref + u'"',
                    QStringLiteral("Person nicht definiert"));
        bool ok = false;
        const int n = c.childText(QStringLiteral("FamilyNbr")).trimmed().toInt(&ok);
        // An empty or non-numeric FamilyNbr fails the conversion and leaves the ordinal as it was,
        // so a missing element still gives 1.
        if (ok) ordinal = n;
    };
    // The parents first, wherever the record names them, so that a child listed before them
    // still gets both.
    for (const XmlNode& c : rec.children) {
        if (c.name == QLatin1String("HusbFath")) partner(c, husband, enrM);
        else if (c.name == QLatin1String("WifeMoth")) partner(c, wife, enrF);
    }
    // Second pass, with both partners settled: the children get their parents and the events
    // become unions. Neither kind of element depends on where it stands relative to the parents.
    for (const XmlNode& c : rec.children) {
        if (c.name == QLatin1String("Child")) {
            const QString ref = linkRef(c);
            // Moves ATab to the child, and the setValue calls below act on that row. They must
            // therefore stay between this call and postPerson().
            const int child = GoToImportedPerson(ref);
            if (child <= 0) {
                message(where + QStringLiteral(" <Child> Ref=\"") + ref + u'"',
                        QStringLiteral("Kind nicht definiert, Verweis übergangen"));
                continue;
            }
            // A person is never made its own parent, whatever the file says.
            if (husband != child) db_.ATab->setValue(f::Vater, husband);
            // When the mother's number equals the child's, the field is left untouched instead of
            // being written; a mother who is not known is written as 0.
            if (wife != child) db_.ATab->setValue(f::Mutter, wife);
            postPerson();
        } else if (c.name == QLatin1String("BasedOn")) {
            // A BasedOn element may hold several links. Each one that leads to an EventRec makes
            // its own union, and links to other records are passed over without counting as a
            // union.
            for (const XmlNode& link : c.children) {
                const XmlNode* event = FindLinkedRecord(link);
                if (!event || event->name != QLatin1String("EventRec")) continue;
                familyUnion(*event, husband, enrM, wife, enrF);
                unionWritten = true;
            }
        }
    }
    // The plain union is only the fallback. It needs at least one known partner, so a record that
    // names children alone creates none.
    if (!unionWritten && (husband > 0 || wife > 0)) {
        db::Table* e = db_.ETab;
        // Counted before the row exists; the handler below takes the count back when the post
        // fails, so that the total matches the rows stored.
        ++unionsCreated_;
        e->append();
        e->setValue(f::PNM, husband);
        e->setValue(f::ENrM, enrM);
        e->setValue(f::PNF, wife);
        e->setValue(f::ENrF, enrF);
        e->setValue(f::MarriageKind, QString());
        // The plain union gets the same "X" that familyUnion() gives to an event whose type
        // contains "primary".
        e->setValue(f::V, QStringLiteral("X"));
        try {
            e->post();
        } catch (const std::exception&) {
            // Cancelling discards the refused row, so that the table is not left in insert state
            // for the next family.
            e->cancel();
            --unionsCreated_;
        }
    }
}

// One union of the family from one of the events it is based on.
void GedcomXmlImport::familyUnion(const XmlNode& event, int husband, int enrM, int wife, int enrF) {
    db::Table* e = db_.ETab;
    ++unionsCreated_;
    e->append();
    const QString type = event.attribute(kType);
    // With the type "Marriage, primary" the kind is "Marriage", the part before the first comma,
    // and V becomes "X". Without "primary" the whole type is taken as the kind, commas included,
    // and V stays blank.
    const bool primary = type.contains(QLatin1String("primary"));
    const QString kind = primary ? type.section(u',', 0, 0) : type;
    QString code = QStringLiteral(" ");
    // UnionKindNames and UnionKinds are read in parallel, the name at index i giving the code at
    // index i. The double bound protects against lists of unequal length. When no name matches,
    // the code remains a single blank.
    for (qsizetype i = 0; i < Program().UnionKindNames.size() && i < Program().UnionKinds.size(); ++i)
        if (Program().UnionKindNames[i].compare(kind.trimmed(), Qt::CaseInsensitive) == 0) {
            code = Program().UnionKinds[i];
            break;
        }
    e->setValue(f::V, primary ? QStringLiteral("X") : QStringLiteral(" "));
    e->setValue(f::MarriageKind, code);
    e->setValue(f::PNM, husband);
    e->setValue(f::ENrM, enrM);
    e->setValue(f::PNF, wife);
    e->setValue(f::ENrF, enrF);
    const QString bc = db_.options().text(familydb::options::BCGrp);
    // The open union row is handed over here, unlike in DoVitalEvent(), where a period comes back
    // as text. The call therefore has to follow append() and precede post().
    const gedcom::PeriodDate d =
        gedcom::ImportDateWithPeriod(event.childText(kDate), true, QStringLiteral("Partnerschaft"), e, bc);
    e->setValue(f::Datum, dateText(d.date.date));
    e->setValue(f::D, qualifierText(d.date.qualifier));
    QString ort, o;
    DoPlace(event.child(kPlace), ort, o);
    e->setValue(f::Ort, ort);
    e->setValue(f::O, o);
    // Every note and every citation of the event, wherever it stands among its children.
    QString unionText, memoText;
    for (const XmlNode& c : event.children) {
        if (c.name == kNote) {
            const QString t = ResolveSourceLinks(c.allText().trimmed());
            // The prefix "Text: " is six characters long, so "Text: Trauung im Dom" leaves
            // "Trauung im Dom" for the Text field. The other notes are gathered for the memo, one
            // per line.
            if (t.startsWith(QLatin1String("Text: "))) unionText = t.mid(6);
            else if (!t.isEmpty()) memoText = memoText.isEmpty() ? t : memoText + kCrLf + t;
        } else if (c.name == kEvidence) {
            // Citations are added while the union row is still open. The collected notes are
            // written to the memo after this loop, so they come after what the citations put
            // there.
            DoEvidence(c, u'o');
        }
    }
    e->setValue(f::Text, unionText);
    if (!memoText.isEmpty()) {
        // Behind what the union's memo holds already: its source line, a period.
        const QString memo = e->value(f::Memo).toString();
        e->setValue(f::Memo, memo.isEmpty() ? memoText : memo + kCrLf + memoText);
    }
    e->post();
    // Runs after the post because the connected persons' rows need the number of the stored union,
    // which is read back from its EN field.
    DoParticipantRoles(event, e->value(f::EN).toInt());
}

// Witnesses and others named with a role "kind = text" are connected to the union.
void GedcomXmlImport::DoParticipantRoles(const XmlNode& event, int en) {
    db::Table* vb = db_.VbTab;
    if (!vb) return;
    for (const XmlNode& c : event.children) {
        if (c.name != kParticipant) continue;
        const XmlNode* role = c.child(kRole);
        const QString text = role ? role->allText().trimmed() : QString();
        const qsizetype eq = text.indexOf(QLatin1String(" = "));
        // A role without " = ", such as that of a principal participant, describes no connection
        // and is skipped without a message.
        if (eq < 0) continue;
        const QString ref = linkRef(c);
        const int pnv = personOfId(ref);
        if (pnv <= 0) {
            message(eventWhere(event) + QStringLiteral(" <Participant> Ref=\"") + ref + u'"',
                    QStringLiteral("Verbundene Person unbekannt, nicht übernommen"));
            continue;
        }
        vb->append();
        // For the role "Zeuge = Bruder" the separator is found at index 5, and Art becomes
        // "Zeuge".
        vb->setValue(f::Art, text.left(eq));
        // The row hangs on the union through EN, so PN is 0 and the connected person stands in
        // PNV.
        vb->setValue(f::PN, 0);
        vb->setValue(f::PNV, pnv);
        vb->setValue(f::EN, en);
        try {
            vb->post();
        } catch (const std::exception&) {
            // A refused row is discarded and the loop goes on, so one failed connection does not
            // cost the union its others.
            vb->cancel();
        }
    }
}

// Writes one birth, baptism, death or burial into the row of each principal participant. The type
// picks a table row that names the target fields; a type that fits none of them still passes on
// religion and evidence.
void GedcomXmlImport::DoVitalEvent(const XmlNode& event) {
    const QString vital = event.attribute(kVitalType);
    const QString type = event.attribute(kType);
    // Marriages reach the database through familyUnion(), and events with an empty VitalType are
    // left to DoLPEventRec().
    if (vital.isEmpty() || IndexOfWordPrefix(WordRow::Marriage, vital) >= 0) return;
    // Ties one kind of event to the person fields it fills. The members refer to the field name
    // constants instead of copying them, and a null note means that this kind stores no note.
    struct Row {
        WordRow row;
        const QString& date;
        const QString& qualifier;
        const QString& place;
        const QString& placeQualifier;
        const QString* note;
        const char* memoPrefix;
        QChar sign;
    };
    static const Row rows[] = {
        {WordRow::Birth, f::GebDat, f::GD, f::GebOrt, f::GO, nullptr, "Geburt", u'*'},
        {WordRow::Baptism, f::TaufDat, f::TD, f::TaufOrt, f::TO, &f::TaufPat, "Taufe", u'*'},
        {WordRow::Death, f::SterDat, f::SD, f::SterOrt, f::SO, &f::TodesUrs, "Tod", u'+'},
        {WordRow::Burial, f::BestDat, f::BD, f::BestOrt, f::BO, nullptr, "Bestattung", u'+'},
    };
    const Row* row = nullptr;
    // The first matching row wins, so the order of the table decides if a type should fit more
    // than one word list. Without a match the pointer stays null.
    for (const Row& r : rows)
        if (IndexOfWordPrefix(r.row, type) >= 0) {
            row = &r;
            break;
        }
    const QString date = event.childText(kDate);
    const QString religion = event.childText(QStringLiteral("Religion")).trimmed();
    QString note;
    for (const XmlNode& c : event.children) {
        if (c.name != kNote) continue;
        note = (note + u' ' + c.allText()).trimmed();
        if (isUncertaintyNote(note)) note.clear();
        note = ResolveSourceLinks(note);
    }
    const QString bc = db_.options().text(familydb::options::BCGrp);
    for (const XmlNode& c : event.children) {
        if (c.name != kParticipant) continue;
        // Only the principal participants receive the event; the first other role ends them.
        if (const XmlNode* role = c.child(kRole); role && IndexOfWordPrefix(WordRow::PrincipalRole, role->allText().trimmed()) < 0)
            break;
        const QString ref = linkRef(c);
        // Makes the participant the current person; everything down to postPerson() belongs to
        // this one person. A reference that fails is reported and the next participant is still
        // handled.
        const int q = GoToImportedPerson(ref);
        if (q < 1) {
            message(eventWhere(event) + QStringLiteral(" <Participant> Ref=\"") + ref + u'"',
                    QStringLiteral("Personen-Fehler in DoVitalEvent"));
            continue;
        }
        db::Table* a = db_.ATab;
        if (row) {
            // Without a table to write to, a period is returned in periodText. It goes into
            // personMemo_ under the event's German word, because the person's date field takes
            // only the single date.
            const gedcom::PeriodDate d = gedcom::ImportDateWithPeriod(date, false, QString(), nullptr, bc);
            a->setValue(row->date, dateText(d.date.date));
            a->setValue(row->qualifier, qualifierText(d.date.qualifier));
            if (!d.periodText.isEmpty()) {
                const QString line = QString::fromUtf8(row->memoPrefix) + d.periodText;
                personMemo_ = personMemo_.isEmpty() ? line : personMemo_ + kCrLf + line;
            }
            QString ort, o;
            DoPlace(event.child(kPlace), ort, o);
            a->setValue(row->place, ort);
            a->setValue(row->placeQualifier, o);
            // A baptism's note goes to TaufPat and a death's to TodesUrs. An empty note does not
            // overwrite what the field holds.
            if (row->note && !note.isEmpty()) a->setValue(*row->note, note);
        }
        // Written only when the event names a religion, so an event without one leaves the value
        // set by another event in place.
        if (!religion.isEmpty()) a->setValue(f::Rel, religion);
        // The evidence of an event of no known kind is cited as the person's own.
        for (const XmlNode& ev : event.children)
            if (ev.name == kEvidence) DoEvidence(ev, row ? row->sign : u' ');
        // Posted inside the loop, because the next GoToImportedPerson() moves ATab to another row.
        postPerson();
    }
}

// Takes the events that DoVitalEvent() returns from at once because their VitalType is empty. The
// attribute has to be present, though: an event without it is taken by neither method.
void GedcomXmlImport::DoLPEventRec(const XmlNode& event) {
    bool present = false;
    const QString vital = event.attribute(kVitalType, &present);
    if (!present || !vital.isEmpty()) return;
    const XmlNode* first = event.child(kParticipant);
    // An event without a participant gives an empty reference, which ends in the same message as
    // an unknown person.
    const QString ref = first ? linkRef(*first) : QString();
    const int q = personOfId(ref);
    if (q <= 0) {
        message(eventWhere(event) + QStringLiteral(" <Participant> Ref=\"") + ref + u'"',
                QStringLiteral("Personen-Fehler in DoLPEventRec"));
        return;
    }
    // "Beruf: Bäcker": the kind before the colon, the text after it.
    const QString type = event.attribute(kType);
    const qsizetype colon = type.indexOf(u':');
    const QString kind = colon < 0 ? type : type.left(colon);
    // In "Beruf: Bäcker" the colon is at index 5, so the kind is "Beruf" and the text starts at
    // index 7, behind colon and blank. A type without a colon is all kind and has no text.
    const QString info = colon < 0 ? QString() : type.mid(colon + 2);
    db::Table* l = db_.LTab;
    try {
        // Leaves the new life phase row open, so that the note can still be added before the post
        // below.
        appendLifePhase(q, kind, info, event.childText(kDate), event.child(kPlace));
        QString note;
        for (const XmlNode& c : event.children) {
            if (c.name != kNote) continue;
            note = c.allText().trimmed();
            if (isUncertaintyNote(note)) note.clear();
            note = ResolveSourceLinks(note);
        }
        if (!note.isEmpty()) {
            const QString memo = l->value(f::Memo).toString();
            l->setValue(f::Memo, memo.isEmpty() ? note : memo + kCrLf + note);
        }
        l->post();
    } catch (const std::exception&) {
        // The exception may come before the row was opened or while it is being filled, so the
        // state is checked first and only an open row is cancelled. The import then goes on with
        // the next record.
        if (l->state() == db::TableState::Insert || l->state() == db::TableState::Edit) l->cancel();
        message(eventWhere(event), QStringLiteral("LP-Post-Exception"));
    }
}

}  // namespace exchange::gedcomxml
