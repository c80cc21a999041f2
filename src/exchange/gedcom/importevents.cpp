// The details of the events of persons and families in the second pass: dates, places of
// later marriages and family events, causes, types, notes, religion notes, the citations of
// sources with their pages and data, temples and contact lines.

#include "exchange/gedcom/dateimport.h"
#include "exchange/gedcom/gedcomimport.h"
#include "exchange/gedcom/recordroutines.h"
#include "exchange/gedcom/sharedroutines.h"
#include "exchange/gedcom/worktables.h"
#include "common/dates.h"
#include "common/datevalue.h"
#include "familydb/datalists.h"
#include "familydb/dboptions.h"
#include "familydb/familydatabase.h"
#include "familydb/fields.h"
#include "familydb/programcontext.h"
#include "platform/db/table.h"

namespace exchange::gedcom {

namespace f = familydb::fields;
namespace wf = workfields;

namespace {

enum class Group { None, Birth, Baptism, Death, Burial, LifePhase, Marriage, FamilyEvent, Change };

Group eventGroup(int recordKind, int parent) {
    if (parent == kw::CHAN) return Group::Change;
    if (recordKind == kw::INDI) {
        switch (parent) {
        case kw::BIRT: return Group::Birth;
        case kw::CHR:
        case kw::BAPM: return Group::Baptism;
        case kw::DEAT: return Group::Death;
        case kw::CREM:
        case kw::BURI: return Group::Burial;
        default: return LifePhaseKeywords().contains(parent) ? Group::LifePhase : Group::None;
        }
    }
    if (recordKind == kw::FAM) {
        if (parent == kw::MARR || parent == kw::ORDI) return Group::Marriage;
        if (FamilyEventKeywords().contains(parent)) return Group::FamilyEvent;
        if (LifePhaseKeywords().contains(parent)) return Group::LifePhase;
    }
    return Group::None;
}

QString qualifierText(QChar q) { return q == u' ' ? QString() : QString(q); }
QString dateText(const QString& date) { return date.trimmed().isEmpty() ? QString() : date; }
// The date as the fields hold it: an empty one in the padded form every post writes (the
// stored form of a person's dates, the shown form of union and life-phase dates); a person's
// empty date in its one stored form, whatever the date reader handed back.
QString storedPersonDate(const QString& date) { return StoredDateValue(PadMissingYear(dateText(date))); }
QString storedEventDate(const QString& date) { return PadMissingDay(dateText(date)); }

bool endsWithIgnoringBraces(QString text, const QString& tail) {
    while (text.endsWith(u'{') || text.endsWith(u'}') || text.endsWith(u' ')) text.chop(1);
    return !tail.isEmpty() && text.endsWith(tail);
}

}  // namespace

// The words of a marriage's kind that no union kind names: in the union's free text when
// that is still empty and they fit, else in its memo.
void GedcomImport::keepUnionTypeText(const QString& text) {
    if (text.isEmpty()) return;
    db::Table* e = db_.ETab;
    if (e->value(f::Text).toString().trimmed().isEmpty() && text.size() <= e->fieldByName(f::Text).size())
        e->setValue(f::Text, text);
    else
        AppendMemo(u'e', 0, text);
}

QString GedcomImport::bcSuffix() const { return db_.options().text(familydb::options::BCGrp); }

// Level-2 lines under the events of INDI and FAM records (and level-3 lines of a citation).
bool GedcomImport::eventDetailLine(int keyword, int parent, const QString& rest) {
    // A family event with a union row of its own is filled like a marriage.
    const Group group = ownEventRow(parent) ? Group::Marriage : eventGroup(ctx_.recordKind, parent);
    const bool person = ctx_.recordKind == kw::INDI;
    const bool ownRows = options_.FamGrp == FamilyMode::OwnUnionRows;
    const bool laterMarriage = group == Group::Marriage && !ownRows && ctx_.marriageCount > 1;
    const QString v = rest.trimmed();
    const QChar target = person ? (group == Group::LifePhase ? u'g' : u'p') : u'e';
    switch (keyword) {
    case kw::DATE:
        if (parent == kw::SOUR) {
            eventSourceLine(keyword, parent, rest);
        } else if (person && parent == kw::RELI) {
            // The religion field holds no date: the day of a conversion or a confirmation
            // of faith goes to the memo, the export writes it back as the person's note.
            const DateMessage message = [this](int pointer, const QString& text) { logLine(pointer, text); };
            const ParsedDate d = ParseGedcomDate(v, true, message);
            QString date = d.date;
            date.remove(QLatin1String("  ."));
            date = date.trimmed() + qualifierText(d.qualifier);
            if (date.isEmpty()) date = v;
            if (!date.isEmpty()) AppendMemo(u'p', 0, ReligionDateLead + date);
        } else {
            eventDate(parent);
        }
        return true;
    case kw::PLAC:
        if (person && parent == kw::RELI) {
            // The religion field holds no place: it goes to the memo beside its date.
            if (!v.isEmpty()) AppendMemo(u'p', 0, ReligionPlaceLead + v);
            return true;
        }
        if (person || group == Group::None) return false;
        if (group == Group::Marriage && !laterMarriage) return false;  // the marriage's own place
        {
            QString place = rest.trimmed();
            while (place.endsWith(u',')) place.chop(1);
            if (place.isEmpty()) return true;
            place = NormaliseImportPlace(place);
            if (group == Group::Marriage) AppendMemo(u'e', 1, place);
            else AppendMemo(u'e', 1, QStringLiteral("in ") + place);
        }
        return true;
    case kw::CAUS:
        ctx_.level2Context = kw::CAUS;
        if (group == Group::Death && personOpen_) {
            // The cause of a second death event joins the memo when the first gave one.
            GedcomImportContext::EventTake* take = personEventTake(parent);
            if (take && take->causeFrom != 0 && take->causeFrom != take->count) {
                if (!v.isEmpty()) AppendMemo(u'p', 0, QStringLiteral("Weitere Todesursache: ") + v);
            } else {
                db_.ATab->setValue(f::TodesUrs, v);
                if (take && !v.isEmpty()) take->causeFrom = take->count;
            }
        }
        else if (group == Group::LifePhase && person) AppendMemo(u'g', 0, QStringLiteral("Ursache: ") + v);
        else logLine(3, QStringLiteral("hier ungültig"));
        return true;
    case kw::TYPE:
        if (parent == kw::NAME || parent == kw::ASSO || parent == kw::_ASSO) return false;
        if (person) {
            if (group != Group::LifePhase) {
                // The descriptor of a birth, baptism, death or burial ("2 TYPE Totgeburt")
                // is kept beside the event's notes; only a TYPE under an event the import
                // does not know stays unknown.
                QString prefix;
                switch (group) {
                case Group::Birth: prefix = QStringLiteral("Notiz zur Geburt: "); break;
                case Group::Baptism: prefix = QStringLiteral("Notiz zur Taufe: "); break;
                case Group::Death: prefix = QStringLiteral("Notiz zum Tod: "); break;
                case Group::Burial: prefix = QStringLiteral("Notiz zur Bestattung: "); break;
                default: logLine(8, QStringLiteral("Type hier nicht bekannt")); return true;
                }
                if (!v.isEmpty() && personOpen_) AppendMemo(u'p', 0, prefix + v);
                return true;
            }
            db::Table* l = db_.LTab;
            if (v.isEmpty() || !lifePhaseRowOpen()) return true;
            const QString before = l->value(f::Lebensph).toString();
            if (!AttributeKeywords().contains(parent) && !before.isEmpty()) {
                // The event's line carried its own value: its TYPE is kept apart from it.
                AppendMemo(u'g', 0, LifePhaseTypeLead + v);
                return true;
            }
            if (AttributeKeywords().contains(parent)) {
                l->setValue(f::Lebensph, (v + QStringLiteral(": ") + before).left(l->fieldByName(f::Lebensph).size()));
            } else if (before.isEmpty()) {
                l->setValue(f::Lebensph, v.left(l->fieldByName(f::Lebensph).size()));
                l->setValue(f::Art, LifePhaseKindForTag(keywords_, parent, v, tagColumns_, nullptr).left(4));
            }
            return true;
        }
        if (!unionOpen_) return true;
        {
            const QString upper = v.toUpper();
            QString code;
            if (upper == QLatin1String("RELI")) code = QStringLiteral("K");
            else if (upper == QLatin1String("CIVIL")) code = QStringLiteral("Z");
            else {
                for (qsizetype i = 0; i < Program().UnionKindNames.size() && i < Program().UnionKinds.size(); ++i)
                    if (Program().UnionKindNames.at(i).compare(v, Qt::CaseInsensitive) == 0) code = Program().UnionKinds.at(i);
            }
            db::Table* e = db_.ETab;
            if (ownRows && (group == Group::Marriage || group == Group::FamilyEvent)) {
                lastMarriageType_ = v;
                if (code.isEmpty() && parent != kw::EVEN) {
                    // An event stays what its tag says whatever words a file gives its kind
                    // (a marriage "Religious marriage", an engagement "Verlobung per Brief");
                    // the words are kept with it.
                    keepUnionTypeText(v);
                } else {
                    if (code.isEmpty()) {
                        code = QStringLiteral("X");
                        logLine(3, QStringLiteral("Type nicht bekannt"));
                        keepUnionTypeText(v);
                    }
                    e->setValue(f::MarriageKind, code);
                }
            } else if (group == Group::Marriage) {
                lastMarriageType_ = v;
                if (!e->value(f::MarriageKind).toString().trimmed().isEmpty()) {
                    if (upper == QLatin1String("RELI")) AppendMemo(u'e', 1, QStringLiteral("(Kirchliche Trauung)"));
                    else if (upper == QLatin1String("CIVIL")) AppendMemo(u'e', 1, QStringLiteral("(Ziviltrauung)"));
                } else if (!code.isEmpty()) {
                    e->setValue(f::MarriageKind, code);
                } else if (parent == kw::MARR && !laterMarriage) {
                    keepUnionTypeText(v);
                }
            } else {
                AppendMemo(u'e', 0, v);
            }
        }
        return true;
    case kw::NOTE: {
        if (group == Group::None && parent != kw::SOUR) return false;
        QString prefix;
        switch (group) {
        case Group::Birth: prefix = QStringLiteral("Notiz zur Geburt: "); break;
        case Group::Baptism: prefix = QStringLiteral("Notiz zur Taufe: "); break;
        case Group::Death: prefix = QStringLiteral("Notiz zum Tod: "); break;
        case Group::Burial: prefix = QStringLiteral("Notiz zur Bestattung: "); break;
        default: break;
        }
        const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
        if (rest.contains(u'@') && !xref.isEmpty()) AppendNoteRecord(target, xref, prefix);
        // The program's own note on an uncertain place says what the mark of its PLAC says.
        else if (rest.trimmed() != UncertainPlaceNote) AppendMemo(target, 0, prefix + rest.trimmed());
        return true;
    }
    case kw::RELI:
        ctx_.level2Context = kw::RELI;
        switch (group) {
        case Group::Birth: AppendMemo(u'p', 0, QStringLiteral("Notiz zur Geburt: ") + v); break;
        case Group::Baptism: AppendMemo(u'p', 0, QStringLiteral("Notiz zur Taufe: ") + v); break;
        case Group::Death: AppendMemo(u'p', 0, QStringLiteral("Notiz zum Tod: ") + v); break;
        case Group::Burial: AppendMemo(u'p', 0, QStringLiteral("Notiz zur Bestattung: ") + v); break;
        default: AppendMemo(target, 1, u'(' + v + u')'); break;
        }
        return true;
    case kw::SOUR:
    case kw::PAGE:
    case kw::DATA:
    case kw::TEXT:
        // A citation under a line without an event of its own (SEX, SSN, a NOTE, a tag of
        // another program) still cites the source for the person or the family.
        if (keyword != kw::SOUR && parent != kw::SOUR) return false;
        // Below a tag the import does not know, the page of the citation belongs to the
        // record, not to the event or life phase read before the tag.
        if (keyword == kw::SOUR && (parent == 0 || parent == kw::Unknown)) ctx_.memoTarget = person ? u'p' : u'e';
        eventSourceLine(keyword, parent, rest);
        return true;
    case kw::CONT:
    case kw::CONC:
        if (parent != kw::SOUR) return false;
        eventSourceLine(keyword, parent, rest);
        return true;
    case kw::OBJE:
    case kw::_OBJE: {
        // A media record named under an event: its file (and its text) in the memo.
        const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
        if (!rest.contains(u'@') || xref.isEmpty() || group == Group::None) return false;
        QString prefix;
        QChar memo = person ? u'p' : u'e';
        switch (group) {
        case Group::Birth: prefix = QStringLiteral("Bild zur Geburt: "); break;
        case Group::Baptism: prefix = QStringLiteral("Bild zur Taufe: "); break;
        case Group::Death: prefix = QStringLiteral("Bild zum Tod: "); break;
        case Group::Burial: prefix = QStringLiteral("Bild zur Bestattung: "); break;
        case Group::LifePhase: memo = person ? u'g' : u'e'; break;
        case Group::Marriage:
        case Group::FamilyEvent: break;
        default:
            logLine(3, QStringLiteral("hier unbekannt"));
            return true;
        }
        if (!notes_->findKey({xref})) return true;
        const QString file = notes_->value(wf::TXT2).toString();
        const QString text = ResolveTextReferences(notes_->value(wf::Memo).toString()).trimmed();
        AppendMemo(memo, 0, prefix + QStringLiteral("~~") + file + u' ');
        if (!text.isEmpty()) AppendMemo(memo, 1, QStringLiteral("/°") + text + QStringLiteral("°/ "));
        return true;
    }
    case kw::TEMP: AppendMemo(target, 0, TempleLead + v); return true;
    case kw::PHON:
    case kw::EMAI:
    case kw::FAX:
    case kw::WWW: {
        if (group == Group::None) return false;
        const QString lead = keyword == kw::PHON   ? QStringLiteral("Tel.: ")
                             : keyword == kw::EMAI ? QStringLiteral("eMail: ")
                             : keyword == kw::FAX  ? QStringLiteral("Fax: ")
                                                   : QString();
        AppendMemo(target, 0, lead + v);
        return true;
    }
    default: return false;
    }
}

void GedcomImport::eventDate(int parent) {
    const Group group = ownEventRow(parent) ? Group::Marriage : eventGroup(ctx_.recordKind, parent);
    const PreparedDateLine prepared = PrepareDateLine(ctx_.lineText, ctx_.lineLevel, kw::DATE);
    if (prepared.level == 1) {  // "NOT MARRIED"
        AppendMemo(ctx_.recordKind == kw::FAM ? u'e' : u'p', 0, QStringLiteral("Unverheiratet"));
        return;
    }
    const QString value = prepared.line.mid(7).trimmed();
    const QString phrase = prepared.remark;
    const DateMessage message = [this](int pointer, const QString& text) { logLine(pointer, text); };
    const QString bc = bcSuffix();
    db::Table* a = db_.ATab;
    // The value read once: whether the date fields can hold it is whether the reading
    // refused anything, and the refusals go to the log where the date is taken.
    struct ReadDate {
        PeriodDate date;
        QList<std::pair<int, QString>> refusals;
        bool unreadable() const { return !refusals.isEmpty(); }
    };
    const auto readOnce = [&](bool display) {
        ReadDate r;
        r.date = ImportDateWithPeriod(value, display, QString(), nullptr, bc,
                                      [&r](int pointer, const QString& text) { r.refusals.append({pointer, text}); });
        return r;
    };
    const auto logRefusals = [this](const ReadDate& r) {
        for (const auto& [pointer, text] : r.refusals) logLine(pointer, text);
    };

    struct PersonDate {
        const QString& date;
        const QString& qualifier;
        const QString* second;
        const char* event;
        const char* phraseLead;
        const char* furtherLead;
    };
    const PersonDate* pd = nullptr;
    static const PersonDate birth{f::GebDat, f::GD, &f::GebDat2, "Geburt", "Notiz zum Geburtsdatum: ",
                                  "Weiteres Geburtsdatum:"};
    static const PersonDate baptism{f::TaufDat, f::TD, nullptr, "Taufe", "Notiz zum Taufdatum: ", "Weiteres Taufdatum:"};
    static const PersonDate death{f::SterDat, f::SD, &f::SterDat2, "Tod", "Notiz zum Todessdatum: ",
                                  "Weiteres Sterbedatum:"};
    static const PersonDate burial{f::BestDat, f::BD, nullptr, "Bestattung", "Notiz zum Bestattungsdatum: ",
                                   "Weiteres Bestattungsdatum:"};
    switch (group) {
    case Group::Birth: pd = &birth; break;
    case Group::Baptism: pd = &baptism; break;
    case Group::Death: pd = &death; break;
    case Group::Burial: pd = &burial; break;
    default: break;
    }
    if (pd) {
        if (!personOpen_ || !personEditing()) return;
        // A value the date fields cannot hold ("1076 or 1088", "1917 BC") is kept whole as the
        // date's phrase: the export writes it back as the event's date text.
        const ReadDate read = readOnce(false);
        const QString whole = wholeDateValueToKeep(ctx_.lineText.mid(7), value);
        const QString kept = !whole.isEmpty() ? whole : read.unreadable() ? DatePhraseOf(ctx_.lineText.mid(7)) : phrase;
        if (!kept.isEmpty()) AppendMemo(u'p', 0, QString::fromUtf8(pd->phraseLead) + kept);
        if (!whole.isEmpty()) return;  // the fields hold no part of it
        GedcomImportContext::EventTake* take = personEventTake(parent);
        if (take && take->dateFrom != 0 && take->dateFrom != take->count) {
            // A second event of the kind (trees merged by another program often carry two
            // births). The date read first stays unless the later one only makes it more
            // exact; any other later date is kept in the memo, never lost.
            logRefusals(read);
            const PeriodDate& d = read.date;
            const bool hasSecond = pd->second && !IsEmptyDateText(a->value(*pd->second).toString());
            if (d.periodText.isEmpty() && !hasSecond &&
                ImpliedByDate(a->value(pd->date).toString(), a->value(pd->qualifier).toString(), d.date))
                return;  // the same date again, or a coarser one of it, says nothing new
            if (d.periodText.isEmpty() && !hasSecond &&
                RefinesDate(a->value(pd->date).toString(), a->value(pd->qualifier).toString(), d.date)) {
                a->setValue(pd->date, storedPersonDate(d.date.date));
                a->setValue(pd->qualifier, qualifierText(d.date.qualifier));
                take->dateFrom = take->count;
            } else if (!d.periodText.isEmpty()) {
                AppendMemo(u'p', 0, QString::fromUtf8(pd->furtherLead) + d.periodText);
            } else if (!dateText(d.date.date).isEmpty()) {
                const ParsedDate shown = ParseGedcomDate(value, true);
                AppendMemo(u'p', 0, QString::fromUtf8(pd->furtherLead) +
                                        FormatQualifiedDate(shown.date, qualifierText(shown.qualifier), true, false, bc));
            }
            return;
        }
        DatePeriod period;
        if (pd->second && db_.HasSecondDates() && FindDatePeriod(value, &period) != 0) {
            const ParsedDate first = ParseGedcomDate(period.first, false, message);
            a->setValue(pd->date, storedPersonDate(first.date));
            a->setValue(pd->qualifier, qualifierText(first.qualifier));
            a->setValue(*pd->second, storedPersonDate(ParseGedcomDate(period.second, false, message).date));
            if (take && !dateText(first.date).isEmpty()) take->dateFrom = take->count;
            return;
        }
        logRefusals(read);
        const PeriodDate& d = read.date;
        a->setValue(pd->date, storedPersonDate(d.date.date));
        a->setValue(pd->qualifier, qualifierText(d.date.qualifier));
        if (!d.periodText.isEmpty()) AppendMemo(u'p', 0, QString::fromUtf8(pd->event) + d.periodText);
        if (take && !dateText(d.date.date).isEmpty()) take->dateFrom = take->count;
        return;
    }
    switch (group) {
    case Group::Change:
        if (ctx_.recordKind == kw::INDI && personOpen_ && personEditing())
            a->setValue(f::FstDate, dateText(ParseGedcomDate(value, true, message).date));
        return;
    case Group::Marriage: {
        db::Table* e = db_.ETab;
        if (!unionOpen_ || (e->state() != db::TableState::Edit && e->state() != db::TableState::Insert)) return;
        const bool first = options_.FamGrp == FamilyMode::OwnUnionRows || ctx_.marriageCount <= 1;
        if (first) {
            // As a person's dates: a value the date fields cannot hold is kept whole as the
            // phrase of the union row's own date, under a lead of its own (the memo's other
            // "Notiz zum Datum" lines belong to family events told in words).
            const ReadDate read = readOnce(true);
            const QString whole = wholeDateValueToKeep(ctx_.lineText.mid(7), value);
            const QString kept = !whole.isEmpty() ? whole : read.unreadable() ? DatePhraseOf(ctx_.lineText.mid(7)) : phrase;
            if (!kept.isEmpty()) AppendMemo(u'e', 0, UnionDatePhraseLead + kept);
            if (!whole.isEmpty()) return;
            DatePeriod period;
            if (db_.HasSecondDates() && FindDatePeriod(value, &period) != 0) {
                const ParsedDate start = ParseGedcomDate(period.first, true, message);
                e->setValue(f::Datum, storedEventDate(start.date));
                e->setValue(f::D, qualifierText(start.qualifier));
                e->setValue(f::Datum2, storedEventDate(ParseGedcomDate(period.second, true, message).date));
                return;
            }
            logRefusals(read);
            const PeriodDate& d = read.date;
            e->setValue(f::Datum, storedEventDate(d.date.date));
            e->setValue(f::D, qualifierText(d.date.qualifier));
            if (!d.periodText.isEmpty()) AppendMemo(u'e', 0, QStringLiteral("Heirat") + d.periodText);
            return;
        }
        // A later marriage of the same family: its date goes to the memo as a line of its own.
        const PeriodDate d = ImportDateWithPeriod(value, true, QString(), nullptr, bc, message);
        if (!d.periodText.isEmpty()) AppendMemo(u'e', 0, QStringLiteral("Heirat") + d.periodText);
        else AppendMemo(u'e', 0, QStringLiteral("Heirat am ") + d.date.date.trimmed());
        if (!phrase.isEmpty()) AppendMemo(u'e', 0, QStringLiteral("Notiz zum Datum: ") + phrase);
        return;
    }
    case Group::FamilyEvent: familyEventText(parent, value, phrase); return;
    case Group::LifePhase: {
        if (ctx_.recordKind == kw::FAM) {
            familyEventText(parent, value, phrase);
            return;
        }
        db::Table* l = db_.LTab;
        if (!personOpen_ || !lifePhaseRowOpen()) return;
        // A calendar the fields cannot hold is kept whole; a period without its start fits
        // a life phase's end date.
        const QString whole = value.isEmpty() ? wholeDateValueToKeep(ctx_.lineText.mid(7), value) : QString();
        const QString kept = !whole.isEmpty() ? whole : UnreadableDate(value) ? DatePhraseOf(ctx_.lineText.mid(7)) : phrase;
        if (!kept.isEmpty()) AppendMemo(u'g', 0, LifePhaseDatePhraseLead + kept);
        const DatePeriod period = SplitDatePeriod(value);
        const ParsedDate from = ParseGedcomDate(period.first, true, message);
        const ParsedDate to = period.second.isEmpty() ? ParsedDate{} : ParseGedcomDate(period.second, true, message);
        l->setValue(f::VonDatum, storedEventDate(from.date));
        l->setValue(f::V, qualifierText(from.qualifier));
        l->setValue(f::BisDatum, storedEventDate(to.date));
        l->setValue(f::B, qualifierText(to.qualifier));
        // A single date of a kind that lasts (an occupation, a residence) holds "in" that year.
        const QString kind = l->value(f::Art).toString().trimmed();
        if (!kind.isEmpty() && familydb::periodKinds().contains(kind) && dateText(to.date).isEmpty() &&
            !dateText(from.date).isEmpty() && !value.toUpper().contains(QLatin1String("FROM")) &&
            qualifierText(from.qualifier).isEmpty())
            l->setValue(f::V, QStringLiteral("i"));
        return;
    }
    default: return;
    }
}

// A family event (or a family's life-phase tag) as a line of the marriage memo: the tag's
// meaning, " am " and the date in words.
void GedcomImport::familyEventText(int parent, const QString& value, const QString& phrase) {
    if (!unionOpen_) return;
    QString name;
    const QString tag = keywords_.text(parent);
    const qsizetype row = tagColumns_[1].indexOf(tag);
    if (row >= 0 && row < tagColumns_[2].size()) name = tagColumns_[2].at(row).trimmed();
    int mode = 0;
    if (FamilyEventKeywords().contains(parent)) {
        if (!name.isEmpty() && endsWithIgnoringBraces(unionMemo_, name)) {
            name.clear();
            mode = -1;
        }
    } else if (parent == kw::EVEN) {
        name.clear();
        mode = -1;
    }
    const DateMessage message = [this](int pointer, const QString& text) { logLine(pointer, text); };
    QString text;
    const QString upper = value.toUpper();
    if (upper.contains(QLatin1String("BET")) || upper.contains(QLatin1String("FROM"))) {
        const DatePeriod p = SplitDatePeriod(value);
        text = QStringLiteral("zwischen ") + ParseGedcomDate(p.first, true, message).date.trimmed() + QStringLiteral(" und ") +
               ParseGedcomDate(p.second, true, message).date.trimmed();
    } else {
        const ParsedDate d = ParseGedcomDate(value, true, message);
        text = FormatQualifiedDate(d.date, qualifierText(d.qualifier), true, false, bcSuffix()).trimmed();
    }
    AppendMemo(u'e', mode, name + QStringLiteral(" am ") + text);
    if (!phrase.isEmpty()) AppendMemo(u'e', 0, QStringLiteral("Notiz zum Datum: ") + phrase);
}

// A citation: SOUR under an event or a name, and the PAGE, DATE, DATA and TEXT lines of a
// citation. A pointer names a source record (its key joins the person's source list or the
// marriage's source token); a text without a pointer becomes a source of its own.
void GedcomImport::eventSourceLine(int keyword, int parent, const QString& rest) {
    const bool person = ctx_.recordKind == kw::INDI;
    const bool family = ctx_.recordKind == kw::FAM;
    if (!person && !family) return;
    const DateMessage message = [this](int pointer, const QString& text) { logLine(pointer, text); };
    const int mode = keyword == kw::CONC ? ContinuationMode : BlankLineMode;
    switch (keyword) {
    case kw::SOUR: {
        ctx_.level2Context = kw::SOUR;
        citationLevel_ = ctx_.lineLevel;
        pageText_.clear();
        const QString xref = ExtractXref(QStringView(ctx_.lineText).mid(6));
        citationHasPointer_ = rest.contains(u'@') && !xref.isEmpty();
        citationKey_.clear();
        if (rtfCitation(parent, citationHasPointer_ ? xref : QString(), citationHasPointer_ ? QString() : rest))
            return;
        citationKey_ = citationHasPointer_ ? keyBySource_.value(xref) : QString();
        if (!citationHasPointer_ && !rest.trimmed().isEmpty()) citationKey_ = storeSource(rest.trimmed());
        cite(parent, citationKey_);
        return;
    }
    case kw::DATA: return;  // its DATE and TEXT lines follow one level deeper
    case kw::PAGE:
    case kw::DATE: {
        QString item;
        if (keyword == kw::PAGE) {
            item = NormalisePage(rest.trimmed());
        } else {
            const ParsedDate d = ParseGedcomDate(rest.trimmed(), true, message);
            item = d.date;
            item.remove(QLatin1String("  ."));
            item = item.trimmed() + qualifierText(d.qualifier);
        }
        if (rtfCitationDetail(keyword, item, person)) return;
        if (item.isEmpty() || citationKey_.isEmpty()) return;
        if (pageText_.split(u'/').contains(item)) return;
        pageText_ += u'/' + item;
        citeLocation(item);
        return;
    }
    case kw::TEXT:
    case kw::CONT:
    case kw::CONC: {
        const QString text = keyword == kw::CONC ? rest : rest.trimmed();
        if (text.trimmed().isEmpty()) return;
        if (rtfCitationDetail(keyword, text, person)) return;
        // The cited passage goes to the memo of the person or marriage, marked by its key.
        if (keyword == kw::TEXT)
            AppendMemo(person ? u'p' : u'e', 0,
                       (citationKey_.isEmpty() ? QString() : u'/' + citationKey_ + QStringLiteral("/: ")) + text);
        else
            AppendMemo(person ? u'p' : u'e', mode, text);
        return;
    }
    default: return;
    }
}

}  // namespace exchange::gedcom
