#pragma once
// Whether a person row records a death. A death is recorded by its date, and also without
// one: by its place, its cause, or a qualifier beside its empty date, and by a burial (a date,
// a place or a qualifier). "?" beside an empty date says the event happened on a date nobody
// knows: the GEDCOM import writes it for "1 DEAT Y", a death with only a note or a cause, and
// a burial with only an address, and the export writes such an event back as "1 DEAT Y". The
// list of persons without a death date, the living word of the reports and every other rule
// that asks whether a person may still live read this one rule.

#include <QString>

#include <functional>

namespace familydb {

inline const QString UnknownDateQualifier = QStringLiteral("?");

// A field's text of the person row by the field's name.
using PersonRowText = std::function<QString(const QString& field)>;

// True when the row records a death or a burial. A death qualifier "l" (still alive at the
// date) and "i" (no qualifier) beside an empty date record nothing.
bool recordsDeath(const PersonRowText& text);

// True when a death (or burial) date field of this qualifier records the event although the
// date text is empty: any qualifier but the blank, "i" and, for a death, "l".
bool qualifierRecordsEvent(const QString& qualifier, bool death);

}  // namespace familydb
