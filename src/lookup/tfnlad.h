#pragma once
// The name reload window "Nachladen: *". It owns the reload table component NLadTab (one of
// "BerufeNL.db", "VNamenNL.db", "TodesUrsNL.db", "AbkuerzNL.db" in NameReloadDir). The main
// window registers its union, relation and media kinds as abbreviations through it.

#include <QString>
#include <QWidget>

namespace db { class Table; }

class TFNLad : public QWidget {
    Q_OBJECT
public:
    explicit TFNLad(QWidget* parent = nullptr);
    ~TFNLad() override;

    db::Table* NLadTab = nullptr;

    // Points NLadTab at "AbkuerzNL.db" without filter or index and opens it. Engine errors
    // reach the caller.
    // Opens AbkuerzNL.db of the reload folder `folder`.
    void OpenAbbreviationReload(const QString& folder);
    // Appends (code, meaning) unless the code is empty, the table is closed or the code is
    // present already; one leading "." is dropped from each text. A row that cannot be
    // posted is cancelled.
    void AddAbbreviation(const QString& code, const QString& meaning);
};

