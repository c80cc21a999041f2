/*
 * Collects the entries of one register with their references and hands them out in German order.
 * add() finds an entry through index_, which maps a key to its position in entries_, so the two
 * must change together. sorted() returns pointers into entries_, which hold only until the next
 * add() or clear().
 */
#include "reports/output/registers.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace reports {

void ReportRegister::add(const QString& key, const QString& ref) {
    auto it = index_.constFind(key);
    qsizetype i;
    if (it == index_.constEnd()) {
        i = entries_.size();
        entries_.append(RegisterEntry{key, {}, {}, 0});
        index_.insert(key, i);
    } else {
        i = it.value();
    }
    RegisterEntry& e = entries_[i];
    ++e.filed;
    const QString r = ref.trimmed();
    if (r.isEmpty() || e.seen.contains(r))
        return;
    e.seen.insert(r);
    e.refs.append(r);
}

void ReportRegister::clear() {
    entries_.clear();
    index_.clear();
}

QString ReportRegister::referenceText(const RegisterEntry& e) {
    return e.refs.isEmpty() ? QString() : QStringLiteral(" ") + e.refs.join(QLatin1Char(','));
}

QList<const RegisterEntry*> ReportRegister::sorted() const {
    QList<const RegisterEntry*> out;
    out.reserve(entries_.size());
    for (const RegisterEntry& e : entries_)
        out.append(&e);
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so keys the collator treats as equal, such as two differing only in case, stay in
    // filing order.
    std::stable_sort(out.begin(), out.end(), [&collator](const RegisterEntry* a, const RegisterEntry* b) {
        return collator.compare(a->key, b->key) < 0;
    });
    return out;
}

}  // namespace reports
