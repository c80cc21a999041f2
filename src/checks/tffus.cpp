#include "checks/tffus.h"

#include "common/dates.h"
#include "common/showmessage.h"
#include "familydb/fields.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace checks {

namespace f = familydb::fields;
namespace t = familydb::tables;

namespace {

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TFFus::TFFus(FamilyDatabase& database, QWidget* parent) : QDialog(parent), database_(database) {
    setObjectName(QStringLiteral("FFus"));
    setWindowTitle(QStringLiteral("Personen-Vergleich und Daten-Übertragung"));
    auto* layout = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    EditA = named(new QLineEdit(database_.state().DatabaseDir), "EditA");
    EditA->setReadOnly(true);
    EditB = named(new QLineEdit(database_.state().DatabaseDir), "EditB");
    BABtn = named(new QPushButton(QStringLiteral("B = A")), "BABtn");
    OpenBtn = named(new QPushButton(QStringLiteral("Öffnen")), "OpenBtn");
    StartBtn = named(new QPushButton(QStringLiteral("Start")), "StartBtn");
    NextBtn = named(new QPushButton(QStringLiteral("weiter")), "NextBtn");
    ListBtn = named(new QPushButton(QStringLiteral("Liste")), "ListBtn");
    PNALab = named(new QLabel, "PNALab");
    PNBLab = named(new QLabel, "PNBLab");
    Label8 = named(new QLabel, "Label8");
    row->addWidget(new QLabel(QStringLiteral("A:")));
    row->addWidget(EditA, 1);
    row->addWidget(PNALab);
    row->addWidget(new QLabel(QStringLiteral("B:")));
    row->addWidget(EditB, 1);
    row->addWidget(PNBLab);
    for (QWidget* w : {static_cast<QWidget*>(BABtn), static_cast<QWidget*>(OpenBtn), static_cast<QWidget*>(StartBtn),
                       static_cast<QWidget*>(NextBtn), static_cast<QWidget*>(ListBtn), static_cast<QWidget*>(Label8)})
        row->addWidget(w);
    layout->addLayout(row);

    auto* params = new QHBoxLayout;
    ComboT = named(new QComboBox, "ComboT");
    ComboT->addItems({QStringLiteral("umfassend"), QStringLiteral("vereinfacht"), QStringLiteral("mit Eltern")});
    ComboT->setCurrentIndex(ModeSimple);
    ComboA = named(new QComboBox, "ComboA");
    ComboA->addItems({QStringLiteral("direkt"), QStringLiteral("phonetisch")});
    ComboA->setCurrentIndex(1);
    SchwCtr = named(new QSpinBox, "SchwCtr");
    SchwCtr->setRange(2, 20);
    SchwCtr->setValue(10);
    DJahrCtr = named(new QSpinBox, "DJahrCtr");
    DJahrCtr->setRange(2, 50);
    DJahrCtr->setValue(30);
    woNN = named(new QCheckBox(QStringLiteral("leere FNamen und  'NN' ausschließen")), "woNN");
    woNN->setChecked(true);
    params->addWidget(ComboT);
    params->addWidget(ComboA);
    params->addWidget(new QLabel(QStringLiteral("Punkte:")));
    params->addWidget(SchwCtr);
    params->addWidget(new QLabel(QStringLiteral("Jahresdifferenz:")));
    params->addWidget(DJahrCtr);
    params->addWidget(woNN);
    params->addStretch(1);
    layout->addLayout(params);

    auto* persons = new QGridLayout;
    PNAEdit = named(new QLineEdit, "PNAEdit");
    PNBEdit = named(new QLineEdit, "PNBEdit");
    PersA = named(new QLabel, "PersA");
    PersB = named(new QLabel, "PersB");
    persons->addWidget(PNAEdit, 0, 0);
    persons->addWidget(PersA, 0, 1);
    persons->addWidget(PNBEdit, 1, 0);
    persons->addWidget(PersB, 1, 1);
    persons->setColumnStretch(1, 1);
    layout->addLayout(persons);

    AGrid1 = named(new QTableWidget(0, 3), "AGrid1");
    AGrid1->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("A"), QStringLiteral("B")});
    AGrid1->horizontalHeader()->setStretchLastSection(true);
    AGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(AGrid1, 1);
    TransferBtn = named(new QPushButton(QStringLiteral("Daten nach A übertragen")), "TransferBtn");
    layout->addWidget(TransferBtn);
    SBar = named(new QLabel, "SBar");
    layout->addWidget(SBar);

    for (QPushButton* b : {StartBtn, NextBtn, ListBtn, TransferBtn}) b->setEnabled(false);
    connect(BABtn, &QPushButton::clicked, this, [this] { BABtnClick(); });
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
    connect(ListBtn, &QPushButton::clicked, this, [this] { ListBtnClick(); });
    connect(TransferBtn, &QPushButton::clicked, this, [this] { TransferField(); });
    resize(1000, 640);
}

TFFus::~TFFus() = default;

void TFFus::done(int result) {
    hits_.clear();
    index_.reset();
    personsA_.reset();
    personsB_.reset();
    QDialog::done(result);
}

void TFFus::BABtnClick() { EditB->setText(EditA->text()); }

ComparisonOptions TFFus::options() const {
    ComparisonOptions o;
    o.mode = ComboT->currentIndex();
    o.phonetic = ComboA->currentIndex() == 1;
    o.skipUnnamed = woNN->isChecked();
    o.params = {SchwCtr->value(), DJahrCtr->value()};
    o.startPN = std::max(1, PNAEdit->text().trimmed().toInt());
    return o;
}

bool TFFus::OpenBtnClick() {
    hits_.clear();
    index_.reset();
    personsA_.reset();
    personsB_.reset();
    AGrid1->setRowCount(0);
    for (QPushButton* b : {StartBtn, NextBtn, ListBtn, TransferBtn}) b->setEnabled(false);
    try {
        same_ = SameDatabaseFolder(EditA->text(), EditB->text());
        personsA_ = std::make_unique<db::Table>();
        personsA_->setDatabaseName(EditA->text());
        personsA_->setTableName(t::Ahnen);
        personsA_->open();
        personsB_ = std::make_unique<db::Table>();
        personsB_->setDatabaseName(same_ ? EditA->text() : EditB->text());
        personsB_->setTableName(t::Ahnen);
        personsB_->setReadOnly(!same_);
        personsB_->open();
        PNALab->setText(QString::number(personsA_->recordCount()));
        PNBLab->setText(QString::number(personsB_->recordCount()));
    } catch (const db::DbError&) {
        personsA_.reset();
        personsB_.reset();
        ShowMessageKind(QStringLiteral("Operation jetzt nicht möglich.\r\nSchließen Sie das Fenster und starten Sie den "
                                       "Personenvergleich erneut."),
                        2);
        return false;
    }
    // The rows of the person grid: the text fields of A's persons.
    for (const db::FieldDef& field : personsA_->definition().fields) {
        if (field.type != db::FieldType::Alpha || field.name == f::Punt) continue;
        const int r = AGrid1->rowCount();
        AGrid1->insertRow(r);
        AGrid1->setItem(r, 0, new QTableWidgetItem(field.name));
        AGrid1->setItem(r, 1, new QTableWidgetItem);
        AGrid1->setItem(r, 2, new QTableWidgetItem);
    }
    StartBtn->setEnabled(true);
    ListBtn->setEnabled(true);
    SBar->clear();
    personsA_->first();
    personsB_->first();
    showPerson(1, personsA_->isEmpty() ? 0 : personsA_->value(f::PN).toInt());
    showPerson(2, personsB_->isEmpty() ? 0 : personsB_->value(f::PN).toInt());
    return true;
}

bool TFFus::prepare() {
    if (!personsA_ && !OpenBtnClick()) return false;
    SBar->setText(QStringLiteral("Vorbereitungen"));
    const ComparisonOptions o = options();
    try {
        unnamed_.clear();
        a_ = ReadPersonSummaries(EditA->text(), o.mode, o.phonetic, o.surnameA, &unnamed_);
        b_ = same_ ? std::vector<PersonSummary>{} : ReadPersonSummaries(EditB->text(), o.mode, o.phonetic, o.surnameB);
    } catch (const db::DbError& e) {
        SBar->clear();
        ShowMessageKind(e.message(), 2);
        return false;
    }
    index_ = std::make_unique<CandidateIndex>(same_ ? a_ : b_, o.mode);
    SearchStats stats;
    SBar->setText(QStringLiteral("Es wird gesucht"));
    hits_ = RunCandidateSearch(a_, unnamed_, *index_, o, same_, stats);
    current_ = 0;
    Label8->setText(QStringLiteral("%1 Treffer").arg(hits_.size()));
    return true;
}

void TFFus::StartBtnClick() {
    if (!prepare()) return;
    if (hits_.empty()) {
        SBar->clear();
        ShowMessageKind(QStringLiteral("Fertig!"), 1);
        return;
    }
    NextBtn->setEnabled(true);
    showHit();
}

void TFFus::NextBtnClick() {
    if (current_ + 1 >= hits_.size()) {
        NextBtn->setEnabled(false);
        SBar->clear();
        ShowMessageKind(QStringLiteral("Fertig!"), 1);
        return;
    }
    ++current_;
    showHit();
}

void TFFus::showHit() {
    const DuplicateHit& h = hits_[current_];
    showPerson(1, h.a->pn);
    showPerson(2, h.b->pn);
    SBar->setText(QStringLiteral("Treffer: %1 Punkte").arg(h.score));
}

void TFFus::ListBtnClick() {
    if (!prepare()) return;
    const ComparisonOptions o = options();
    HitListHeader header;
    header.folderA = EditA->text();
    header.folderB = EditB->text();
    header.countA = int(a_.size());
    header.countB = int(same_ ? a_.size() : b_.size());
    header.startPN = o.startPN;
    header.modeText = ComboT->currentText();
    header.treatment = ComboA->currentText();
    header.yearDiff = o.params.yearDiff;
    header.threshold = o.params.threshold;
    header.start = QDateTime::currentDateTime();
    HitListWriter writer(HitListFileName(EditA->text(), EditB->text(), same_, o.startPN));
    for (const DuplicateHit& h : hits_)
        if (!writer.addHit(header, h.score, FormatSummaryLine(*h.a, true, o.mode), FormatSummaryLine(*h.b, false, o.mode))) break;
    writer.finish(false, 0, QDateTime::currentDateTime());
    SBar->clear();
    if (writer.failed()) {
        ShowMessageKind(QStringLiteral("Trefferliste kann nicht geöffnet werden!"), 2);
    } else if (writer.hits() == 0) {
        ShowMessageKind(QStringLiteral("Keine Treffer"), 1);
    } else {
        lastHitList = writer.path();
        ShowMessageKind(QStringLiteral("%1 Treffer in Datei\r\n\r\n%2").arg(writer.hits()).arg(writer.path()), 1);
    }
}

QString TFFus::personLabel(db::Table& table, int pn) {
    if (pn < 1 || !table.findKey({pn})) return {};
    auto text = [&](const QString& first, const QString& q1, const QString& second, const QString& q2) {
        // A blank stored date shows as nothing (not as its empty display mask).
        auto shown = [&](const QString& field) {
            const QString stored = table.value(field).toString().trimmed();
            return stored.isEmpty() ? QString() : DateKeyToDisplay(stored).trimmed();
        };
        const QString a = shown(first);
        if (!a.isEmpty()) return (table.value(q1).toString().trimmed() + u' ' + a).trimmed();
        const QString b = shown(second);
        return b.isEmpty() ? QString() : (table.value(q2).toString().trimmed() + u' ' + b).trimmed();
    };
    return table.value(f::FName).toString() + QStringLiteral(", ") + table.value(f::VName).toString() +
           QStringLiteral(" *") + text(f::GebDat, f::GD, f::TaufDat, f::TD) + QStringLiteral(" +") +
           text(f::SterDat, f::SD, f::BestDat, f::BD);
}

void TFFus::showPerson(int column, int pn) {
    db::Table* table = column == 1 ? personsA_.get() : personsB_.get();
    if (!table) return;
    (column == 1 ? PNAEdit : PNBEdit)->setText(pn > 0 ? QString::number(pn) : QString());
    (column == 1 ? PersA : PersB)->setText(personLabel(*table, pn));
    (column == 1 ? shownA_ : shownB_) = pn;
    const bool found = pn > 0 && table->findKey({pn});
    for (int r = 0; r < AGrid1->rowCount(); ++r) {
        const QString name = AGrid1->item(r, 0)->text();
        AGrid1->item(r, column)->setText(found && table->hasField(name) ? table->value(name).toString() : QString());
    }
    TransferBtn->setEnabled(shownA_ > 0 && shownB_ > 0 && !(same_ && shownA_ == shownB_));
}

bool TFFus::TransferField() {
    const int r = AGrid1->currentRow();
    if (!personsA_ || !personsB_ || r < 0 || shownA_ < 1 || shownB_ < 1) return false;
    if (same_ && shownA_ == shownB_) return false;
    const QString name = AGrid1->item(r, 0)->text();
    if (name == f::PN || !personsB_->hasField(name) || !personsB_->findKey({shownB_})) return false;
    const QVariant value = personsB_->value(name);
    if (!personsA_->findKey({shownA_})) return false;
    try {
        db::TransactionGuard transaction{personsA_.get()};
        personsA_->edit();
        personsA_->setValue(name, value);
        personsA_->post();
        transaction.commit();
    } catch (const db::DbError& e) {
        if (personsA_->state() != db::TableState::Browse) personsA_->cancel();
        ShowMessageKind(e.message(), 2);
        return false;
    }
    showPerson(1, shownA_);
    return true;
}

}  // namespace checks
