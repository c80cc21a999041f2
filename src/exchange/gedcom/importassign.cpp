// What the second pass enters beyond the standard lines: the values of underscore tags the
// user assigned a field, the special fields of SPFD lines, and in the family mode with own
// union rows a union row for every family event.
#include "common/dates.h"
#include "exchange/gedcom/gedcomimport.h"

#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/sharedroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"

namespace exchange::gedcom {

namespace f = familydb::fields;

namespace {

bool editing(db::Table* t) {
    return t && (t->state() == db::TableState::Edit || t->state() == db::TableState::Insert);
}

// A field of the open row gets its old text, a blank and the value, trimmed, cut to its size.
// A value the field already holds as it stands (a program writing both CAUS and its own tag
// with the same cause) is not added a second time.
void appendToField(db::Table* t, const QString& field, const QString& value) {
    const db::Field fld = t->fieldByName(field);
    const QString old = t->value(field).toString().trimmed();
    if (!value.trimmed().isEmpty() && old.compare(value.trimmed(), Qt::CaseInsensitive) == 0) return;
    QString text = (old + u' ' + value).trimmed();
    if (fld.dataType() != db::FieldType::Memo && fld.size() > 0) text = text.left(fld.size());
    t->setValue(field, text);
}

}  // namespace

// A life phase of the current person appended behind the ones read so far, with the kind
// "EVEN"; the first the import creates for the person is the preferred one.
int GedcomImport::appendLifePhaseRow() {
    FlushLifePhasePlace();
    ctx_.lifePhaseSequence += 3;
    db::Table* l = db_.LTab;
    l->append();
    l->setValue(f::PN, ctx_.currentPerson);
    l->setValue(f::Folge, ctx_.lifePhaseSequence);
    l->setValue(f::Art, QStringLiteral("EVEN"));
    l->setValue(f::VonDatum, PadMissingDay(QString()));
    l->setValue(f::BisDatum, PadMissingDay(QString()));
    if (lifePhasesOfPerson_ == 0) l->setValue(f::Vorzug, QStringLiteral("X"));
    ++lifePhasesOfPerson_;
    return ctx_.lifePhaseSequence;
}

void GedcomImport::ApplyTagAssignment(const QString& value) {
    tagRow_ = -1;
    tagLifePhase_ = 0;
    if (ctx_.firstPass || value.trimmed().isEmpty() || tagRows_.isEmpty()) return;
    // The row of the line's path; the same path comes again and again.
    int row = -1;
    quint64 key = 0;
    if (reader_->UnderscoreTagPathKey(ctx_.lineLevel, key)) {
        auto known = tagRowOfPath_.constFind(key);
        if (known == tagRowOfPath_.constEnd())
            known = tagRowOfPath_.insert(key, FindTagRow(tagRows_, reader_->BuildTagPath(ctx_.lineLevel)));
        row = known.value();
    } else {
        row = FindTagRow(tagRows_, reader_->BuildTagPath(ctx_.lineLevel));
    }
    if (row < 0 || !tagRows_[row].assigned()) return;
    tagRow_ = row;
    const TagAssignment& t = tagRows_[row];
    namespace tables = familydb::tables;
    const QString raw = value.trimmed();
    const QString v = t.field == f::Memo ? raw : safeText(raw);
    if (t.table == tables::Ahnen) {
        if (!personOpen_ || !editing(db_.ATab) || ctx_.recordKind != kw::INDI) return;
        if (t.field == f::Memo) AppendMemo(u'p', 0, v);
        else {
            try {
                appendToField(db_.ATab, t.field, v);
            } catch (const db::DbError&) {
                // A value the field cannot take is left out, as the assignment is the user's.
            }
        }
    } else if (t.table == tables::Ehen) {
        if (!unionOpen_ || !editing(db_.ETab) || ctx_.recordKind != kw::FAM) return;
        if (t.field == f::Memo) AppendMemo(u'e', 0, v);
        else {
            try {
                appendToField(db_.ETab, t.field, v);
            } catch (const db::DbError&) {
            }
        }
    } else if (t.table == tables::LebPhasen) {
        if (!personOpen_ || ctx_.currentPerson <= 0 || ctx_.recordKind != kw::INDI) return;
        db::Table* l = db_.LTab;
        try {
            tagLifePhase_ = appendLifePhaseRow();
            appendToField(l, t.field, v);
            l->post();
        } catch (const db::DbError&) {
            if (editing(l)) l->cancel();
            tagLifePhase_ = 0;
        }
        // The lines below the tag belong to no life phase of the standard tags.
        lifePhaseFolge_ = 0;
    }
}

void GedcomImport::ContinueTagAssignment(int keyword, const QString& value) {
    if (tagRow_ < 0 || tagRow_ >= tagRows_.size() || value.isEmpty()) return;
    const TagAssignment& t = tagRows_[tagRow_];
    namespace tables = familydb::tables;
    const bool concat = keyword == kw::CONC;
    const auto extend = [&](db::Table* table) {
        const db::Field fld = table->fieldByName(t.field);
        QString text = table->value(t.field).toString() + (concat ? QString() : QStringLiteral(" ")) + safeText(value);
        if (fld.dataType() != db::FieldType::Memo && fld.size() > 0) text = text.left(fld.size());
        table->setValue(t.field, text);
    };
    try {
        if (t.table == tables::Ahnen && personOpen_ && editing(db_.ATab)) {
            if (t.field == f::Memo) AppendMemo(u'p', concat ? ContinuationMode : BlankLineMode, value);
            else extend(db_.ATab);
        } else if (t.table == tables::Ehen && unionOpen_ && editing(db_.ETab)) {
            if (t.field == f::Memo) AppendMemo(u'e', concat ? ContinuationMode : BlankLineMode, value);
            else extend(db_.ETab);
        } else if (t.table == tables::LebPhasen && tagLifePhase_ > 0 &&
                   db_.LTab->findKey({ctx_.currentPerson, tagLifePhase_})) {
            db_.LTab->edit();
            extend(db_.LTab);
            db_.LTab->post();
        }
    } catch (const db::DbError&) {
        // Only the tag's own life phase: the one being read stays open for its lines.
        if (t.table == tables::LebPhasen && editing(db_.LTab)) db_.LTab->cancel();
    }
}

// ---------------------------------------------------------------- special fields

void GedcomImport::SpecialFieldLine(bool person) {
    specialField_.clear();
    if (!options_.imSPFD) {
        reader_->MarkIgnoredKeyword(1, kw::SPFD);
        return;
    }
    db::Table* t = person ? db_.ATab : db_.ETab;
    if (person ? !personOpen_ : !unionOpen_) return;
    if (!editing(t)) return;
    const QString v = ctx_.lineText.mid(7);
    const qsizetype comma = v.indexOf(u',');
    bool ok = false;
    const int n = (comma < 0 ? v : v.left(comma)).trimmed().toInt(&ok);
    const QStringList& fields = person ? options_.personSpecialFields : options_.unionSpecialFields;
    const QString field = ok && n >= 1 && n <= fields.size() ? fields.at(n - 1).trimmed() : QString();
    if (field.isEmpty() || !t->hasField(field) || field == f::PN || field == f::EN || field == f::Vater ||
        field == f::Mutter || field == f::PNM || field == f::PNF) {
        logLine(8, QStringLiteral("Spezialfeld nicht zugeordnet"));
        return;
    }
    const QString raw = comma < 0 ? QString() : v.mid(comma + 1).trimmed();
    specialField_ = field;
    const QString text = field == f::Memo ? raw : safeText(raw);
    if (field == f::Memo) {
        AppendMemo(person ? u'p' : u'e', 0, text);
        return;
    }
    try {
        t->setValue(field, text);
    } catch (const db::DbError&) {
        logLine(8, QStringLiteral("ungültiger Wert"));
        specialField_.clear();
    }
}

void GedcomImport::SpecialFieldContinuation(bool person, int keyword, const QString& value) {
    if (specialField_.isEmpty()) return;
    db::Table* t = person ? db_.ATab : db_.ETab;
    if (person ? !personOpen_ : !unionOpen_) return;
    if (!editing(t)) return;
    const QString v = specialField_ == f::Memo ? value : safeText(value);
    if (specialField_ == f::Memo) {
        AppendMemo(person ? u'p' : u'e', keyword == kw::CONC ? ContinuationMode : BlankLineMode, v);
        return;
    }
    QString text = t->value(specialField_).toString();
    if (keyword == kw::CONC) text += v;
    else text += (person ? QStringLiteral(" ") : QStringLiteral("\r\n")) + v;
    try {
        const db::Field fld = t->fieldByName(specialField_);
        if (fld.dataType() != db::FieldType::Memo && fld.size() > 0) text = text.left(fld.size());
        t->setValue(specialField_, text);
    } catch (const db::DbError&) {
        logLine(8, QStringLiteral("ungültiger Wert"));
    }
}

// ---------------------------------------------------------------- family events as union rows

bool GedcomImport::ownEventRow(int keyword) const {
    if (options_.FamGrp != FamilyMode::OwnUnionRows || ctx_.recordKind != kw::FAM) return false;
    switch (keyword) {
    case kw::EVEN:
    case kw::RESI:
    case kw::CENS:
    case kw::MARR:
    case kw::ORDI:
    case kw::ENGA:
    case kw::DIVF:
    case kw::DIV:
    case kw::ANUL:
    case kw::SLGS:
    case kw::MARB:
    case kw::MARC:
    case kw::MARL:
    case kw::MARS: return true;
    default: return false;
    }
}

// The family's union row opened by its FAM line takes the first event; every further event
// gets a row of its own with the same couple. The first MARR row is the family's couple
// record ("V" X); a family without MARR has its last row marked when it ends (closeUnion).
void GedcomImport::StartFamilyEventRecord(int keyword) {
    if (!unionOpen_) return;
    db::Table* e = db_.ETab;
    if (familyRowUsed_) {
        const int husband = unionHusband_, wife = unionWife_;
        closeUnion(false);
        newUnionRow(husband, 0, wife, 0, false);
    }
    familyRowUsed_ = true;
    unionRowEvent_ = true;
    if (keyword == kw::MARR && !familyMarked_) {
        e->setValue(f::V, QStringLiteral("X"));
        familyMarked_ = true;
    }
    if (!e->value(f::MarriageKind).toString().trimmed().isEmpty()) return;
    struct Kind {
        int keyword;
        const char* kind;
        const char* memo;
    };
    static const Kind kinds[] = {{kw::EVEN, "E", nullptr}, {kw::RESI, "W", nullptr}, {kw::MARR, " ", nullptr},
                                 {kw::ENGA, "V", nullptr}, {kw::DIV, "S", nullptr},  {kw::ANUL, "A", nullptr}};
    const QString tag = keywords_.text(keyword);
    for (const FamilyEventName& n : familyEventNames()) {
        if (tag != QLatin1String(n.tag)) continue;
        e->setValue(f::MarriageKind, QString::fromLatin1(n.kind));
        AppendMemo(u'e', 0, QString::fromUtf8(n.name));
        return;
    }
    for (const Kind& k : kinds) {
        if (k.keyword != keyword) continue;
        e->setValue(f::MarriageKind, QString::fromLatin1(k.kind));
        if (keyword == kw::EVEN) {
            const QString text = ctx_.lineText.mid(7).trimmed();
            if (!text.isEmpty()) AppendMemo(u'e', 0, text);
        } else if (k.memo) {
            AppendMemo(u'e', 0, QString::fromUtf8(k.memo));
        }
        break;
    }
}

}  // namespace exchange::gedcom
