#pragma once
// The source keys an import gives the sources it reads: a source text already in the source
// table keeps that row's key; a new text gets a new row under a key built from a stem (the
// stem itself when free, else the stem followed by letters). The GEDCOM import and the XML
// import store their sources through this one store.

#include <QHash>
#include <QSet>
#include <QString>

namespace db { class Table; }
namespace ui { class Interaction; }

namespace exchange::gedcom {

// The stem of the keys an import gives new sources, asked of the user ("Stamm für
// Quellenkürzel") with the preset "Q" and two random digits: the answer's first six
// characters; the preset for an empty or cancelled answer and for one that does not begin
// with a letter.
QString AskSourceKeyStem(ui::Interaction& user);
// The stem an answer gives (the rule above), for a given preset.
QString SourceKeyStemFromAnswer(const QString& answer, const QString& preset);

class SourceKeyStore {
public:
    // quellen: the open source table (Quellen.db); it must outlive the store.
    explicit SourceKeyStore(db::Table& quellen) : quellen_(quellen) {}

    // One walk over the source table builds the look-up by text and the set of keys, so that
    // a later citation costs a hash probe rather than a walk.
    void load();
    // The key of the row that holds exactly this text; empty when none.
    QString findByText(const QString& text) const;
    // A key not given yet: the stem when free, else the stem (cut to 14 characters) followed
    // by letters (A, B ... Z, BA ...). Empty when the letters of a stem run out.
    QString newKey(const QString& stem);

    // The run's stem, for texts that bring no stem of their own: given by the caller, or asked
    // of the user (AskSourceKeyStem) when the first new row needs a key, so that a file
    // bringing no source that is not in the table yet is not asked at all.
    void setStem(const QString& stem) {
        stem_ = stem;
        askUser_ = nullptr;
    }
    void askStemOf(ui::Interaction& user) { askUser_ = &user; }

    struct Result {
        QString key;             // empty: no key could be built (too many sources)
        bool duplicate = false;  // the row could not be posted (the key existed after all)
    };
    // The text as a key: the key of the row with the same text, else a new row. A stem that
    // is empty or does not begin with a letter is replaced by the run's stem.
    Result store(const QString& text, const QString& keyStem = QString());

    // New rows written since the store was made.
    int stored() const { return stored_; }

private:
    db::Table& quellen_;
    QHash<QString, QString> keyByText_;
    QSet<QString> keys_;                // upper case
    QHash<QString, long> keyCounters_;  // per stem: the letters to try next
    QString stem_ = QStringLiteral("Q");
    ui::Interaction* askUser_ = nullptr;  // set: the stem is still to be asked
    int stored_ = 0;
};

}  // namespace exchange::gedcom
