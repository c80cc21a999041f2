// The place lines of the GEDCOM export's events and the place records (_LOC) they point to.
//
// Without place options a place is written as its text. With "OrtsDatensätze (_LOC)" or
// "OrtsErgänzungen (unter PLAC)" every place text is looked up once in the places table;
// a place found in an extended table (one with place ids and coordinates) gets its
// coordinates, postcode and codes under PLAC and/or a pointer to a place record written
// after the families.

#include "common/coordinates.h"
#include "exchange/gedcom/exportwriter.h"
#include "exchange/gedcom/sharedroutines.h"
#include "exchange/placenames.h"
#include "familydb/fields.h"
#include "places/orteconstants.h"
#include "places/placesservice.h"
#include "places/placestring.h"
#include "platform/db/table.h"

#include <algorithm>
#include <cmath>

namespace exchange::gedcom {

namespace {

const QString kUnsure = QStringLiteral("(?)");

QString textOf(db::Table& t, QLatin1String name) {
    return t.hasField(name) ? t.fieldByName(name).asString().trimmed() : QString();
}

double degreesOf(db::Table& t, QLatin1String name) {
    double value = 0;
    return t.hasField(name) && TryParseDegrees(textOf(t, name), value) ? value : 0;
}

// The head of a line, "<level> <tag> ", in a buffer of its own: the lines of a place are
// written without joining their heads first. (The levels of events are single digits.)
class LevelHead {
public:
    LevelHead(int level, QLatin1StringView tag) {
        text_[size_++] = char16_t(u'0' + level);
        text_[size_++] = u' ';
        for (const char c : tag)
            text_[size_++] = char16_t(uchar(c));
        text_[size_++] = u' ';
    }
    QStringView view() const { return QStringView(text_, size_); }

private:
    char16_t text_[16];
    qsizetype size_ = 0;
};

// "N49.45000" / "E9.98333": the hemisphere letter and the absolute value with five decimals.
QString coordinate(double value, QChar positive, QChar negative) {
    return (value > 0 ? positive : negative) + QString::number(std::fabs(value), 'f', 5);
}

}  // namespace

void ExportWriter::openPlaces() {
    if (!o.placeRecords && !o.placeDetails)
        return;
    orte_ = OpenPlacesForReading(db);
    extendedPlaces_ = orte_ && orte_->hasField(fields::orte::FokoId);
}

ExportWriter::PlaceInfo& ExportWriter::placeInfo(const QString& place) {
    const auto cached = placeCache_.find(place);
    if (cached != placeCache_.end())
        return *cached;
    PlaceInfo info;
    const places::ParsedPlace parsed = places::ParsePlaceString(place);
    if (orte_ && places::FindPlace(*orte_, parsed.Ort, parsed.Zusatz)) {
        namespace of = fields::orte;
        info.found = true;
        info.ort = textOf(*orte_, of::Ort);
        info.zusatz = textOf(*orte_, of::Zusatz);
        info.tz = textOf(*orte_, of::Tz);
        info.plz = textOf(*orte_, of::PLZ);
        info.nat = textOf(*orte_, of::Nat);
        info.terr = textOf(*orte_, of::Terr);
        info.placeId = textOf(*orte_, of::FokoId);
        info.longitude = degreesOf(*orte_, of::gLaenge);
        info.latitude = degreesOf(*orte_, of::gBreite);
        if (orte_->hasField(familydb::fields::Memo))
            info.memo = orte_->fieldByName(familydb::fields::Memo).asString();
    }
    return *placeCache_.insert(place, info);
}

QString ExportWriter::placeForImport(const QString& place, bool uncertain) {
    const QString cacheKey = uncertain ? place + QLatin1Char('?') : place;
    if (const auto known = placeForImport_.constFind(cacheKey); known != placeForImport_.constEnd())
        return *known;
    if (!placeLists_) {
        placeLists_ = std::make_unique<TerritoryLists>();
        placeLists_->LoadTerritoryLists();
        placeCountries_ = OpenPlacesForReading(db);
    }
    // What the import stores of a text: the decomposed text without the uncertainty marks
    // its place registry takes out.
    const auto readBack = [this](const QString& text) {
        QString r = DecomposePlace(text, PlaceMode::StoreDirectly, *placeLists_).result;
        r.remove(QStringLiteral("(?)"));
        r.remove(QLatin1Char('?'));
        return r.trimmed();
    };
    QString written = place;
    if (readBack(place) != place) {
        // The import reads a known last part as the place's state and a known further part
        // as its territory, and keeps them out of the text: the country written after the
        // place and a territory the text does not show bring the stored text back whole.
        QStringList parts = place.split(QLatin1Char(','));
        for (QString& part : parts)
            part = part.trimmed();
        QString nat, terr;
        if (placeCountries_) {
            const places::ParsedPlace parsed = places::ParsePlaceString(place);
            if (places::FindPlace(*placeCountries_, parsed.Ort, parsed.Zusatz)) {
                nat = textOf(*placeCountries_, fields::orte::Nat);
                terr = textOf(*placeCountries_, fields::orte::Terr);
            }
        }
        // A place without a known country whose last part names a state ("Shropshire,
        // England" of "Shropshire, England, UK"): that state, under another of its names.
        if (nat.isEmpty())
            nat = placeLists_->stateOf(parts.last());
        if (!nat.isEmpty()) {
            QString country = placeLists_->stateNameBesides(nat, parts.last());
            if (country.isEmpty())
                country = nat;
            QStringList candidates{place + QStringLiteral(", ") + country};
            // "Tongeren, Vlaams Gewest" of "Tongeren, Limburg, Vlaams Gewest, Belgium": the
            // territory code the import took (Limburg) goes before the part it kept.
            const QString territory = placeLists_->territoryName(terr);
            if (!territory.isEmpty() && parts.size() > 1)
                candidates << parts.first() + QStringLiteral(", ") + territory + QStringLiteral(", ") +
                                  parts.mid(1).join(QStringLiteral(", ")) + QStringLiteral(", ") + country;
            for (const QString& candidate : candidates) {
                if (readBack(candidate) == place) {
                    written = candidate;
                    break;
                }
            }
        }
    }
    // An uncertain place without a known country ("Boston, MA?"): its mark, which kept
    // the last part from being read as a state, goes back where the file had it.
    if (written == place && uncertain && readBack(place) != place && readBack(place + QLatin1Char('?')) == place)
        written = place + QLatin1Char('?');
    placeForImport_.insert(cacheKey, written);
    return written;
}

bool ExportWriter::writePlaceLines(QStringView placeIn, QStringView pq, int level, QStringView moreAddress) {
    // The lines of one place text are the same wherever it is met (what is looked up for it
    // is kept): the bytes of its first writing are copied after that. Not when they were
    // parted by a flush, when a letter the character set lacks was counted (the count goes
    // on per line), or when a held line may go before them.
    if (!moreAddress.isEmpty() || !heldEventLine_.isEmpty() || level < 0 || level > 9)
        return writePlaceLinesOnce(placeIn.toString(), pq, level, moreAddress);
    placeKey_.clear();
    placeKey_ += char16_t(u'0' + level);
    placeKey_ += char16_t(std::min<qsizetype>(pq.size(), 0xFFFF));
    placeKey_.append(pq.utf16(), std::size_t(pq.size()));
    placeKey_.append(placeIn.utf16(), std::size_t(placeIn.size()));
    const quint64 hash = qHash(QStringView(placeKey_.data(), qsizetype(placeKey_.size())), 0);
    const int* const at = placeLinesByHash_.find(hash);
    if (at && placeLines_[std::size_t(*at)].key == placeKey_) {
        const PlaceLinesBytes& known = placeLines_[std::size_t(*at)];
        appendBytes(known.bytes);
        flushIfFull();
        return known.joined;
    }
    const qsizetype from = bufferUsed_;
    const quint64 flushes = flushes_;
    const int unrepresentable = counts.unrepresentable;
    const bool joined = writePlaceLinesOnce(placeIn.toString(), pq, level, {});
    if (!at && flushes == flushes_ && unrepresentable == counts.unrepresentable) {
        placeLinesByHash_.insertOrAssign(hash, int(placeLines_.size()));
        placeLines_.push_back({placeKey_, QByteArray(buffer_.constData() + from, bufferUsed_ - from), joined});
    }
    return joined;
}

bool ExportWriter::writePlaceLinesOnce(const QString& placeIn, QStringView pq, int level, QStringView moreAddress) {
    QString place = placeIn.trimmed();
    QString address;
    const int hash = place.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        address = place.mid(hash + 1).trimmed().replace(StoredPlaceHash, QLatin1Char('#'));
        place = place.left(hash).trimmed();
        // "Certified copy, # Cl 513009": the comma parted the place from its address; kept,
        // the next import would take it off and store another place.
        while (place.endsWith(QLatin1Char(',')))
            place = place.chopped(1).trimmed();
    }
    // An event has one address: a further address line continues it.
    const bool joined = !address.isEmpty() && !moreAddress.isEmpty();
    const bool oneDigit = level >= 0 && level + 2 <= 9;
    if (!address.isEmpty())
        put(oneDigit ? LevelHead(level, QLatin1StringView("ADDR")).view() : QString::number(level) + QStringLiteral(" ADDR "),
            EncodeGedcomValue(address));
    if (joined)
        put(oneDigit ? LevelHead(level + 1, QLatin1StringView("CONT")).view()
                     : QString::number(level + 1) + QStringLiteral(" CONT "),
            EncodeGedcomValue(moreAddress.toString()));
    // The uncertainty mark is no part of the place's name: it is taken out, and said in a
    // note where the place is written with its details.
    const int q = place.indexOf(kUnsure);
    const bool marked = q >= 0;
    if (marked)
        place = (place.left(q) + place.mid(q + kUnsure.size())).simplified();
    if (place.isEmpty())
        return joined;
    const bool uncertain = marked || pq.contains(QLatin1Char('?'));
    QString written = placeForImport(place, uncertain);
    written.replace(StoredPlaceHash, QLatin1Char('#'));
    // The mark of an uncertain place stays with it, where the place's name ends ("Fürth (?),
    // Bayern"), as the next import reads it.
    if (uncertain && !written.endsWith(QLatin1Char('?'))) {
        const qsizetype comma = written.indexOf(QLatin1Char(','));
        written.insert(comma < 0 ? written.size() : comma, QStringLiteral(" ") + kUnsure);
    }
    PlaceInfo* info = orte_ ? &placeInfo(place) : nullptr;
    if (!info || !info->found || !extendedPlaces_) {
        put(oneDigit ? LevelHead(level, QLatin1StringView("PLAC")).view() : QString::number(level) + QStringLiteral(" PLAC "),
            EncodeGedcomValue(written));
        const QString sub = QString::number(level + 1);
        // A plain places table knows postcode and country only; GEDCOM has no standard
        // line for them under PLAC, so they go into the own tags the header declares.
        if (info && info->found && o.placeDetails) {
            if (!info->plz.isEmpty())
                put(sub + QStringLiteral(" _FPOST ") + EncodeGedcomValue(info->plz));
            if (!info->nat.isEmpty())
                put(sub + QStringLiteral(" _FCTRY ") + EncodeGedcomValue(info->nat));
        }
        return joined;
    }
    if (place.size() <= 1)
        return joined;
    const QString lv = QString::number(level);
    const QString sub = QString::number(level + 1);
    if (!pq.trimmed().isEmpty() || marked)
        put(lv + QStringLiteral(" NOTE ") + UncertainPlaceNote);
    // The lines of a place are the same wherever it is met: they are made once.
    if (info->linesLevel != level) {
        info->linesLevel = level;
        info->lines = {lv + QStringLiteral(" PLAC ") + EncodeGedcomValue(written)};
        if (o.placeDetails) {
            if (info->latitude != 0 && info->longitude != 0) {
                const QString deeper = QString::number(level + 2);
                info->lines << sub + QStringLiteral(" MAP")
                            << deeper + QStringLiteral(" LATI ") + coordinate(info->latitude, u'N', u'S')
                            << deeper + QStringLiteral(" LONG ") + coordinate(info->longitude, u'E', u'W');
            }
            const std::pair<const char*, const QString*> details[] = {
                {" _FPOST ", &info->plz}, {" _GOV ", &info->placeId}, {" _FSTAE ", &info->terr}, {" _FCTRY ", &info->nat}};
            for (const auto& [tag, value] : details)
                if (!value->isEmpty())
                    info->lines << sub + QLatin1String(tag) + EncodeGedcomValue(*value);
        }
        if (o.placeRecords) {
            // One record per place text, whatever its case.
            const QString key = place.toLower();
            int n = placeRecordIndex_.value(key);
            if (n == 0) {
                placeRecords_.push_back(*info);
                n = int(placeRecords_.size());
                placeRecordIndex_.insert(key, n);
            }
            info->lines << sub + QStringLiteral(" _LOC @P") + QString::number(n) + QLatin1Char('@');
        }
    }
    for (const QString& line : info->lines)
        put(line);
    return joined;
}

void ExportWriter::writePlaceRecords() {
    counts.places = int(placeRecords_.size());
    for (std::size_t i = 0; i < placeRecords_.size(); ++i) {
        const PlaceInfo& p = placeRecords_[i];
        put(u"0 @P", QString::number(i + 1) + QStringLiteral("@ _LOC"));
        put(u"1 NAME ", EncodeGedcomValue(QString(p.ort).replace(StoredPlaceHash, QLatin1Char('#'))));
        if (!p.zusatz.isEmpty())
            put(u"2 NAMC ", EncodeGedcomValue(p.tz + p.zusatz));
        const std::pair<const char*, const QString*> details[] = {
            {"1 _FPOST ", &p.plz}, {"1 _FSTAE ", &p.terr}, {"1 _FCTRY ", &p.nat}, {"1 _GOV ", &p.placeId}};
        for (const auto& [tag, value] : details)
            if (!value->isEmpty())
                put(QLatin1String(tag) + EncodeGedcomValue(*value));
        if (p.latitude != 0 && p.longitude != 0) {
            put(QStringLiteral("1 MAP"));
            put(u"2 LATI ", coordinate(p.latitude, u'N', u'S'));
            put(u"2 LONG ", coordinate(p.longitude, u'E', u'W'));
        }
        if (o.placeMemoTexts && o.memoTexts && !p.memo.trimmed().isEmpty())
            writeNote(1, p.memo);
    }
}

}  // namespace exchange::gedcom
