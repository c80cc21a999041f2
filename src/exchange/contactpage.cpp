// The page "&Forscherkontakte" of the data exchange window: the researcher's contact data
// (also read by the GEDCOM export and the web site's start page) and the researcher-contact
// export with its scope, minimum period, output kind and start button. The run itself is
// headless (contactexport.*); the page holds its settings and starts it.
#include "exchange/tfdexch.h"

#include "familydb/familydatabase.h"
#include "platform/interaction/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace {

// Prefixes the control name with "TFDExch.", so "MNR" is looked up as "TFDExch.MNR".
// readContactOptions builds its keys with it, while the change handlers pass the bare control name
// to storeExportOption.
QString optionId(const QString& control) { return QStringLiteral("TFDExch.") + control; }

// The researcher's contact fields: control name, caption and longest text (0: any).
struct ContactField {
    // The name serves as object name, as option key and as search key for findChild, so renaming
    // an entry also cuts it off from the value stored under the old name.
    const char* name;
    const char* caption;
    // In characters; 0 leaves the limit of QLineEdit unchanged.
    int maxLength;
};
// The order here is the order of the rows in the form. buildContactPage picks out "GV", "MNR" and
// "Telefon" by name, and "GV" and "MNR" must stay in the list because the export settings are read
// from those two edits.
const ContactField kContactFields[] = {
    {"GV", "Kürzel für Genealogischen Verein", 3},
    {"MNR", "Mitglieds-Nr.", 6},
    {"Anrede", "Anrede", 5},
    {"Vorname", "Vorname", 17},
    {"Nachname", "Nachname", 25},
    {"Strasse", "Straße", 25},
    {"Stat", "Staat", 3},
    {"BLZ", "PLZ", 7},
    {"Platz", "Ort", 30},
    {"Telefon", "Telefon", 0},
    {"Faxx", "Fax", 0},
    {"Mail", "E-Mail", 0},
    {"NetAddress", "Homepage", 0},
};

}  // namespace

// Builds the controls with their defaults first and connects the option handlers of the boxes
// afterwards, so setting a default does not store it as a choice of the user. The stored values
// come later through readContactOptions, which finds the edits by their object names.
QWidget* TFDExch::buildContactPage() {
    ContactPage = new QWidget(this);
    ContactPage->setObjectName(QStringLiteral("TabSheet14"));
    auto* h = new QHBoxLayout(ContactPage);
    auto* form = new QFormLayout;
    for (const ContactField& field : kContactFields) {
        const QString control = QLatin1String(field.name);
        auto* e = new QLineEdit(ContactPage);
        e->setObjectName(control);
        if (field.maxLength > 0)
            e->setMaxLength(field.maxLength);
        // The caption row goes in just before "Telefon" and so heads that field and the ones after
        // it; moving "Telefon" in the list moves the heading along.
        if (control == QLatin1String("Telefon"))
            form->addRow(new QLabel(QStringLiteral("Nur für HTML-Start-Seite und GEDCOM-Export:"), ContactPage));
        form->addRow(QString::fromUtf8(field.caption), e);
        // textEdited fires for typing only, not for setText, so loading the stored values does not
        // write them back. The control name is captured by value because it is gone after this
        // pass of the loop.
        connect(e, &QLineEdit::textEdited, this,
                [this, control](const QString& text) { storeExportOption(control, text); });
        if (control == QLatin1String("GV"))
            GV = e;
        else if (control == QLatin1String("MNR"))
            MNR = e;
    }
    // Padding waits until the edit is finished; done at each keystroke, a typed "1" would become
    // "0001" before the second digit arrives.
    connect(MNR, &QLineEdit::editingFinished, this, [this] { MNRExit(); });
    h->addLayout(form, 3);

    auto* right = new QVBoxLayout;
    auto* scope = new QGroupBox(QStringLiteral("Umfang"), ContactPage);
    scope->setObjectName(QStringLiteral("UmfangGrp"));
    auto* scopeLayout = new QVBoxLayout(scope);
    mFOKOLebph = checkBox(QStringLiteral("mFOKOLebph"), QStringLiteral("mit Lebensphasen"), true);
    scopeLayout->addWidget(mFOKOLebph);
    right->addWidget(scope);

    auto* period = new QGroupBox(QStringLiteral("minimale Zeitperiode"), ContactPage);
    period->setObjectName(QStringLiteral("ZeitGrp"));
    auto* periodLayout = new QHBoxLayout(period);
    ZeitCtr1 = new QSpinBox(period);
    ZeitCtr1->setObjectName(QStringLiteral("ZeitCtr1"));
    ZeitCtr1->setRange(0, 50);
    ZeitCtr1->setSingleStep(5);
    ZeitCtr1->setValue(5);
    periodLayout->addWidget(ZeitCtr1);
    periodLayout->addWidget(new QLabel(QStringLiteral("Jahre"), period));
    right->addWidget(period);

    auto* id = new QGroupBox(QStringLiteral("FOKO-Id"), ContactPage);
    id->setObjectName(QStringLiteral("FokoIdGrp"));
    auto* idLayout = new QVBoxLayout(id);
    mFOKOmark = checkBox(QStringLiteral("mFOKOmark"), QStringLiteral("mit Ergebniscode"), false);
    idLayout->addWidget(mFOKOmark);
    right->addWidget(id);

    auto* output = new QGroupBox(QStringLiteral("Ausgabe als"), ContactPage);
    output->setObjectName(QStringLiteral("AusgabeGrp"));
    auto* outputLayout = new QVBoxLayout(output);
    ArtBox = new QComboBox(output);
    ArtBox->setObjectName(QStringLiteral("ArtBox"));
    // The positions are the values of ContactExportSettings::output: 0 for the upload file, 1 for
    // the HTML pages. FoKoBtnClick tests for 1, so new kinds belong at the end.
    ArtBox->addItems({QStringLiteral("*.txt (für FOKO-upload)"), QStringLiteral("HTML-Seiten")});
    outputLayout->addWidget(ArtBox);
    right->addWidget(output);

    for (QCheckBox* b : {mFOKOLebph, mFOKOmark})
        connect(b, &QCheckBox::toggled, this, [this, b](bool on) { storeExportOption(b->objectName(), on); });
    connect(ZeitCtr1, &QSpinBox::valueChanged, this, [this](int n) { storeExportOption(QStringLiteral("ZeitCtr1"), n); });
    connect(ArtBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { storeExportOption(QStringLiteral("ArtBox"), i); });

    PersKrsBtn3 = new QPushButton(QStringLiteral("Personenkreis festlegen"), ContactPage);
    PersKrsBtn3->setObjectName(QStringLiteral("PersKrsBtn3"));
    // Uses the same handler as the other person circle button, so both set one common circle.
    connect(PersKrsBtn3, &QPushButton::clicked, this, [this] { PersKrsBtn1Click(); });
    right->addWidget(PersKrsBtn3);
    right->addStretch(1);
    FoKoBtn = new QPushButton(QStringLiteral("Starten"), ContactPage);
    FoKoBtn->setObjectName(QStringLiteral("FoKoBtn"));
    FoKoBtn->setToolTip(QStringLiteral("Operation starten"));
    connect(FoKoBtn, &QPushButton::clicked, this, [this] { FoKoBtnClick(); });
    right->addWidget(FoKoBtn);
    h->addLayout(right, 2);
    return ContactPage;
}

// Loads the stored options into the controls; without a database they keep what they show. The
// signals of the boxes are blocked meanwhile, since their handlers would store each loaded value
// again.
void TFDExch::readContactOptions() {
    if (!database_)
        return;
    const familydb::OptionSource& o = database_->options();
    for (const ContactField& field : kContactFields)
        if (auto* e = ContactPage->findChild<QLineEdit*>(QLatin1String(field.name)))
            e->setText(o.text(optionId(QLatin1String(field.name))));
    // Never stored: the box keeps its own default ("mit Lebensphasen" on), as the runs read it.
    for (QCheckBox* b : {mFOKOLebph, mFOKOmark}) {
        const QSignalBlocker block(b);
        const QString id = optionId(b->objectName());
        if (!o.text(id).isEmpty())
            b->setChecked(o.checked(id));
    }
    {
        const QSignalBlocker block(ZeitCtr1);
        // A stored number outside the range of the box is pulled to its nearest end: 80 becomes
        // 50, -3 becomes 0.
        ZeitCtr1->setValue(qBound(0, o.number(optionId(QStringLiteral("ZeitCtr1"))), 50));
    }
    {
        const QSignalBlocker block(ArtBox);
        // The output kind is not taken from the options: each load starts again with the upload
        // file.
        ArtBox->setCurrentIndex(0);
    }
}

// Runs when the user leaves the number field. An empty field stays empty instead of turning into
// zeros; "12" becomes "0012", while "12345" is left alone and nothing is stored.
void TFDExch::MNRExit() {
    if (!MNR || MNR->text().isEmpty())
        return;
    const QString padded = exchange::PaddedMembershipNumber(MNR->text());
    if (padded != MNR->text()) {
        MNR->setText(padded);
        // setText does not emit textEdited, so the padded number has to be stored here; otherwise
        // the option would keep the short form last typed.
        storeExportOption(QStringLiteral("MNR"), padded);
    }
}

// Takes a snapshot of the page for one run. Each control is checked for null, so the settings can
// be asked for before the page is built; a missing control then counts as empty, off or 0.
exchange::ContactExportSettings TFDExch::contactSettings() const {
    exchange::ContactExportSettings s;
    s.society = GV ? GV->text().trimmed() : QString();
    s.member = MNR ? MNR->text().trimmed() : QString();
    s.withPhases = mFOKOLebph && mFOKOLebph->isChecked();
    s.minimumPeriod = ZeitCtr1 ? ZeitCtr1->value() : 0;
    s.output = ArtBox ? ArtBox->currentIndex() : 0;
    s.outputDir = database_ ? database_->state().FOKODir : QString();
    s.fileBase = FokoFileBase;
    // Before the first export no upload folder is remembered, and the folder of the database is
    // used instead.
    if (s.outputDir.isEmpty() && database_)
        s.outputDir = database_->state().DatabaseDir;
    return s;
}

// Runs the export from the page state: it settles the person circle, locks the button, hands
// everything to RunContactExport and then keeps the file choice for the next run. A circle that
// cannot be had ends the run before anything is locked.
void TFDExch::FoKoBtnClick() {
    if (!database_ || !database_->isDatabaseOpen())
        return;
    ClearRunDisplay();
    if (closeFindWindows) closeFindWindows();
    familydb::CircleOptions co;
    if (!circleOptions(co))
        return;
    FoKoBtn->setEnabled(false);
    // The destructor unlocks the button on every way out of the function, also when the export
    // throws.
    struct Reenable {
        QPushButton* button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{FoKoBtn};
    repaint();
    exchange::ContactExportSettings s = contactSettings();
    // Holds the map source for the length of the call, because RunContactExport receives only a
    // pointer to it. Without a mapsSource callback that pointer is null.
    std::optional<lists::MapsAppendixSource> maps;
    if (mapsSource)
        maps = mapsSource();
    const exchange::ContactExportResult done = exchange::RunContactExport(
        *database_, database_->options(), s, co, reportOutput ? reportOutput() : nullptr, maps ? &*maps : nullptr);
    // "HTML-Seiten": the site window takes the place-name table the export left.
    if (s.output == 1 && done.status == exchange::ContactExportResult::Written && openNamesPlacesSite)
        openNamesPlacesSite();
    // RunContactExport takes the settings by reference and puts the chosen file into them. An
    // empty base name means there is nothing to remember, so the earlier folder and name stay.
    if (!s.fileBase.isEmpty()) {
        FokoFileBase = s.fileBase;
        database_->state().FOKODir = s.outputDir;
    }
    if (afterImport)
        afterImport();
}
