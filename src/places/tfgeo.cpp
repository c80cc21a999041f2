/*
 * Converts one position between degree texts, decimal degrees, Gauss-Krüger values and a locator.
 * Each "Rechnen" button reads the edits of its own form plus the place name and passes a
 * conversion to compute(), which rewrites every form from the one result, so that they agree after
 * a success. The edits are the only store of the position: OpenForRecord copies a record into the
 * degree edits and starts the same path, and both map buttons read the degree edits back. The
 * options should be set before the window is shown, because the look of the map-service button is
 * settled at that moment.
 */
#include "places/tfgeo.h"

#include "common/coordinates.h"
#include "familydb/dboptions.h"
#include "lookup/windowservices.h"
#include "places/geoforms.h"
#include "places/maplinks.h"
#include "places/orteconstants.h"
#include "places/placestring.h"
#include "places/placewebhooks.h"
#include "places/rastermaplink.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace f = fields::orte;

namespace {

QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

TFGeo::TFGeo(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FGeo"));
    setWindowTitle(QStringLiteral("Umrechnung geodätischer Koordinaten"));
    // Closing destroys the window, so a caller must not keep a plain pointer to it beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* geo = new QGroupBox(QStringLiteral("Geografisch"), this);
    auto* g = new QGridLayout(geo);
    // Qt's tab order follows the order of creation: both degree edits, both decimal edits, then
    // the two buttons.
    Edit1 = edit(geo, "Edit1");
    Edit2 = edit(geo, "Edit2");
    Edit7 = edit(geo, "Edit7");
    Edit8 = edit(geo, "Edit8");
    Button1 = button(geo, "Button1", QStringLiteral("Rechnen"));
    Button4 = button(geo, "Button4", QStringLiteral("Rechnen"));
    g->addWidget(new QLabel(QStringLiteral("Grad:Min:Sek"), geo), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Grad, dezimal"), geo), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Länge"), geo), 1, 0);
    g->addWidget(Edit1, 1, 1);
    g->addWidget(Edit7, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Breite"), geo), 2, 0);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(Edit8, 2, 3);
    g->addWidget(Button1, 3, 1);
    g->addWidget(Button4, 3, 3);
    outer->addWidget(geo);

    auto* row = new QHBoxLayout;
    auto* gk = new QGroupBox(QStringLiteral("Gauß-Krüger"), this);
    auto* k = new QGridLayout(gk);
    Edit3 = edit(gk, "Edit3");
    Edit4 = edit(gk, "Edit4");
    Button2 = button(gk, "Button2", QStringLiteral("Rechnen"));
    k->addWidget(new QLabel(QStringLiteral("Rechts"), gk), 0, 0);
    k->addWidget(Edit3, 0, 1);
    k->addWidget(new QLabel(QStringLiteral("Hoch"), gk), 1, 0);
    k->addWidget(Edit4, 1, 1);
    k->addWidget(Button2, 2, 1);
    row->addWidget(gk, 2);
    auto* mh = new QGroupBox(QStringLiteral("Maidenhead"), this);
    auto* m = new QGridLayout(mh);
    Edit5 = edit(mh, "Edit5");
    // Six characters are the longest locator taken here: two letters, two digits, two letters, as
    // in JO62QM.
    Edit5->setMaxLength(6);
    Button3 = button(mh, "Button3", QStringLiteral("Rechnen"));
    m->addWidget(new QLabel(QStringLiteral("-Locator"), mh), 0, 0);
    m->addWidget(Edit5, 1, 0);
    m->addWidget(Button3, 2, 0);
    row->addWidget(mh, 1);
    outer->addLayout(row);

    auto* idPanel = new QGridLayout;
    EditGOV = edit(this, "EditGOV", true);
    EditId = edit(this, "EditId", true);
    // Left editable, unlike the two result edits above: its text goes into each conversion, so a
    // changed name counts from the next "Rechnen" on.
    EditOrt = edit(this, "EditOrt");
    // This caption only lasts until the first show, when UpdateMapButton puts in the chosen
    // service.
    MapXBtn = button(this, "MapXBtn", QStringLiteral("=>&ohne"));
    KarteBtn = button(this, "KarteBtn", QStringLiteral("&Karte"));
    idPanel->addWidget(new QLabel(QStringLiteral("GOV-Eingabe:"), this), 0, 0);
    idPanel->addWidget(EditGOV, 0, 1, 1, 3);
    idPanel->addWidget(new QLabel(QStringLiteral("Berechnete FOKO-Id:"), this), 1, 0);
    idPanel->addWidget(EditId, 1, 1);
    idPanel->addWidget(new QLabel(QStringLiteral("für den Ort"), this), 1, 2);
    idPanel->addWidget(EditOrt, 1, 3);
    idPanel->addWidget(MapXBtn, 2, 1);
    idPanel->addWidget(KarteBtn, 2, 3);
    outer->addLayout(idPanel);

    // Both buttons share one method; the number tells which pair of edits is the input.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(0); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button1Click(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(KarteBtn, &QPushButton::clicked, this, [this] { KarteBtnClick(); });
    connect(MapXBtn, &QPushButton::clicked, this, [this] { MapXBtnClick(); });
    resize(520, 330);
}

// Runs at each show, so an option changed while the window was hidden is taken up.
void TFGeo::showEvent(QShowEvent* event) {
    UpdateMapButton();
    QWidget::showEvent(event);
}

void TFGeo::UpdateMapButton() {
    const int service = options_ ? options_->number(optid::MapBox) : 0;
    MapXBtn->setText(QStringLiteral("=>&") + places::MapServiceShortName(service));
    // Service 0 means none chosen, and without an installed opener a click could do nothing;
    // either one hides the button.
    MapXBtn->setVisible(service != 0 && bool(lookup::windowServices().openInternetUrl));
    KarteBtn->setVisible(bool(places::rasterMapShower()));
}

void TFGeo::OpenForRecord(QWidget* caller, db::Table& table) {
    Edit1->setText(table.value(f::gLaenge).toString());
    Edit2->setText(table.value(f::gBreite).toString());
    // The window's lower edge meets the caller's upper edge: a caller at y 500 and a frame of 360
    // give y 140. A caller at y 200 would give -160, which becomes 0 so that the title bar stays
    // on the screen.
    if (caller)
        move(caller->x(), std::max(0, caller->y() - frameGeometry().height()));
    // The name is split in place; only what remains in `place` is shown, and the parts taken off
    // are dropped.
    QString place = table.value(f::Ort).toString(), zusatz, tz, suffix;
    places::SplitPlaceName(place, zusatz, tz, suffix);
    EditOrt->setText(place);
    // Comes last, since it reads the two degree edits and the place name filled above.
    Button1Click(0);
}

template <typename Compute>
void TFGeo::compute(Compute&& work) {
    // The conversion delivers all forms at once or throws, so the edits never show a mixture of
    // old and new values. Exceptions other than DegreeConversionError pass through to the caller.
    places::GeoForms forms;
    try {
        forms = work();
    } catch (const DegreeConversionError& e) {
        // Nothing is written: every edit keeps what it held.
        ui::interaction().showMessage(3, QString::fromStdString(e.what()));
        return;
    }
    // The edits that served as input are overwritten too, so the typed text gives way to the form
    // the conversion returns.
    Edit1->setText(forms.degLon);
    Edit2->setText(forms.degLat);
    Edit7->setText(forms.decLon);
    Edit8->setText(forms.decLat);
    Edit3->setText(forms.easting);
    Edit4->setText(forms.northing);
    Edit5->setText(forms.locator);
    EditGOV->setText(forms.govInput);
    EditId->setText(forms.id);
    // The position text is ready to be copied.
    EditGOV->setFocus();
    EditGOV->selectAll();
    update();
}

void TFGeo::Button1Click(int tag) {
    // The edits are read inside the lambda, when compute() runs it within its try block.
    if (tag == 0)
        compute([&] { return places::GeoFromDegrees(Edit1->text(), Edit2->text(), EditOrt->text()); });
    else
        compute([&] { return places::GeoFromDecimal(Edit7->text(), Edit8->text(), EditOrt->text()); });
}

void TFGeo::Button2Click() {
    compute([&] { return places::GeoFromGaussKrueger(Edit3->text(), Edit4->text(), EditOrt->text()); });
}

void TFGeo::Button3Click() {
    compute([&] { return places::GeoFromLocator(Edit5->text(), EditOrt->text()); });
}

void TFGeo::KarteBtnClick() {
    // Passes on the degree edits as they stand, including text typed since the last conversion.
    if (const auto& show = places::rasterMapShower())
        show(3, Edit1->text(), Edit2->text(), EditOrt->text());
}

void TFGeo::MapXBtnClick() {
    const auto& open = lookup::windowServices().openInternetUrl;
    if (!options_ || !open)
        return;
    const places::MapLinkSettings s = places::MapLinkSettingsFrom(*options_, lookup::windowServices().internetAddress);
    // Services 1 to 3 and 5 to 10 work as they are, while 4 also needs a link id. Service 0 or 11
    // ends here without a message.
    if (!((s.service >= 1 && s.service <= 3) || (s.service >= 5 && s.service <= 10) ||
          (s.service == 4 && !s.linkId.isEmpty())))
        return;
    // Only the position is filled in; name, postcode and country keep their defaults.
    places::PlaceLinkData p;
    p.lon = Edit1->text();
    p.lat = Edit2->text();
    const QString address = places::AnchorAddress(places::MapServiceLink(s, p));
    if (!address.isEmpty())
        open(address);
}
