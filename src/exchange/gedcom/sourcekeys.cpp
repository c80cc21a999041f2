/*
 * Gives source texts their rows and short keys in the source table. store() first looks the text
 * up among those load() collected and those stored since, and appends a row under a key from
 * newKey() when there is no match. load() has to run before the first store(), since without it
 * texts and keys already in the table count as new. The text map and the upper-case key set are
 * extended with each new row, so the table is walked once.
 */
#include "exchange/gedcom/sourcekeys.h"

#include "familydb/fields.h"
#include "platform/db/dberror.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QRandomGenerator>

namespace exchange::gedcom {

namespace f = familydb::fields;

// Blanks are trimmed before the cut, so " Kirche 12" gives "Kirche"; "1890" gives the preset.
QString SourceKeyStemFromAnswer(const QString& answer, const QString& preset) {
    const QString stem = answer.trimmed().left(6);
    if (stem.isEmpty() || !stem.at(0).isLetter()) return preset;
    return stem;
}

QString AskSourceKeyStem(ui::Interaction& user) {
    // Two digits padded with zero: a drawn 7 makes "Q07".
    const QString preset =
        QStringLiteral("Q") + QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(100), 2, 10, QLatin1Char('0'));
    QString answer = preset;
    // The title is short enough for the dialog's title bar; the prompt says what the stem is for.
    if (!user.inputText(QStringLiteral("Quellenkürzel"),
                        QStringLiteral("Die Quellen dieser Datei erhalten in der Quellentabelle Kürzel,\r\n"
                                       "die mit diesem Stamm beginnen (z. B. %1, %1A, %1B).\r\n\r\n"
                                       "Stamm (bis zu 6 Zeichen, zuerst ein Buchstabe):")
                            .arg(preset),
                        answer))
        return preset;
    return SourceKeyStemFromAnswer(answer, preset);
}

void SourceKeyStore::load() {
    keyByText_.clear();
    keys_.clear();
    quellen_.setIndexName(QString());
    for (quellen_.first(); !quellen_.eof(); quellen_.next()) {
        const QString key = quellen_.value(f::Abk).toString();
        keys_.insert(key.toUpper());
        const QString memo = quellen_.value(f::Memo).toString();
        // Of several rows with the same text the first keeps the look-up; the keys of the others
        // still count as taken.
        if (!memo.isEmpty() && !keyByText_.contains(memo)) keyByText_.insert(memo, key);
    }
}

QString SourceKeyStore::findByText(const QString& text) const {
    if (text.isEmpty()) return QString();
    return keyByText_.value(text);
}

// Keys are compared in upper case, so "Abc" is taken when "ABC" exists. The result is not reserved
// here; store() enters it.
QString SourceKeyStore::newKey(const QString& stem) {
    const auto letters = [](long n) {
        // Base 26 with A as zero: 0 gives A, 25 gives Z, 26 gives BA. Zero needs its own case
        // because the loop would return no letter for it.
        if (n == 0) return QStringLiteral("A");
        QString s;
        while (n > 0) {
            s.prepend(QChar(u'A' + static_cast<char16_t>(n % 26)));
            n /= 26;
        }
        return s;
    };
    QString key = stem.left(20);
    // Each stem goes on from the letters it reached, so many keys of one stem cost no walk
    // over the keys given before.
    long& counter = keyCounters_[stem.toUpper()];
    while (keys_.contains(key.toUpper())) {
        // 26 to the fifth less one: the suffix has at most five letters, and with 14 characters of
        // stem the key stays within 20.
        if (counter > 11881375) return QString();
        key = (stem.left(14) + letters(counter++)).left(20);
    }
    return key;
}

// An empty text never matches, so it gets a new row on every call.
SourceKeyStore::Result SourceKeyStore::store(const QString& text, const QString& keyStem) {
    Result r;
    r.key = findByText(text);
    if (!r.key.isEmpty()) return r;
    // The first new row of the run: now the run needs its stem.
    if (askUser_) {
        stem_ = AskSourceKeyStem(*askUser_);
        // Cleared so that the question comes once per run.
        askUser_ = nullptr;
    }
    QString stem = keyStem.trimmed();
    if (stem.isEmpty() || !stem.at(0).isLetter()) stem = stem_;
    r.key = newKey(stem);
    // Leaves before append(), so the table stays untouched when no key is left.
    if (r.key.isEmpty()) return r;
    const qsizetype nl = text.indexOf(u'\r');
    quellen_.append();
    quellen_.setValue(f::Abk, r.key);
    quellen_.setValue(f::Bedeutung, (nl < 0 ? text : text.left(nl)).left(48));
    quellen_.setValue(f::Memo, text);
    try {
        quellen_.post();
    } catch (const db::DbError&) {
        quellen_.cancel();
        r.duplicate = true;
    }
    keys_.insert(r.key.toUpper());
    keyByText_.insert(text, r.key);
    ++stored_;
    return r;
}

}  // namespace exchange::gedcom
