// The raster map window: construction, menus, settings, size and status line, map files.

#include "maps/tfkarte.h"

#include "commonwin/fenstlist.h"
#include "common/fileservices.h"
#include "common/foldercontainment.h"
#include "common/showmessage.h"
#include "familydb/familydatabase.h"
#include "maps/mapoptions.h"
#include "maps/mapview.h"
#include "maps/tfplattk.h"
#include "places/orteconstants.h"
#include "places/tffort.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/inifile.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QVBoxLayout>

namespace maps {

// One set of hooks serves all map windows, since the member is static. A hook may be left unset:
// scaleWindow, windowListChanged and placeMapPage are each tested before they are called, and the
// step is then skipped.
MapWindowLinks TFKarte::links;

namespace {

// Order matters, because filters are picked by position. ChooseFile counts from 1 and subtracts
// one, so its filter 6 is entry 5, the ini filter; the map dialogs index the list directly from 0,
// with 7 for the general picture filter.
const QStringList kMapFilters = {QStringLiteral("Alle Dateien (*)"), QStringLiteral("JPEG-Bilder (*.jpg)"),
                                 QStringLiteral("JPEG-Bilder (*.jpg)"), QStringLiteral("Text (*.txt)"),
                                 QStringLiteral("Text (*.txt)"), QStringLiteral("Einstellungen (*.ini)"),
                                 QStringLiteral("Einstellungen (*.ini)"), QStringLiteral("Bilder (*.jpg *.jpeg *.png *.bmp *.tif *.tiff)")};

// One entry of the point colour menu. The name becomes the object name and is read as Latin-1,
// while the caption is read as UTF-8, which "weiß" needs.
struct ColourItem {
    const char* name;
    const char* caption;
    // Red sits in the lowest byte: 0x0000FF is red and 0xFF0000 is blue. It therefore passes
    // through ColorFromBgr before Qt can use it as a colour.
    quint32 bgr;
};
// The position in this table is the colour index that setPointColour receives and stores as
// ImgInx, so reordering entries changes what a stored index means.
const ColourItem kColours[9] = {{"schwarz1", "schwarz", 0x000000}, {"wei2", "weiß", 0xFFFFFF},
                                {"rot1", "rot", 0x0000FF},         {"blau1", "blau", 0xFF0000},
                                {"gelb1", "gelb", 0x00FFFF},       {"hellgruen1", "hellgruen", 0x00FF00},
                                {"rosa1", "rosa", 0xFF00FF},       {"gruen1", "gruen", 0x008000},
                                {"hellblau1", "hellblau", 0xFFFF00}};

}  // namespace

// The order of the steps counts. Settings are read before buildMenus, which takes the initial
// check marks from them; the menus must exist before applyDisplaySettingsToMenus, RebuildMapMenu
// and LoadMap, which look up actions or fill Datei2. The status line is arranged last, from the
// check mark of StatZeilOben.
TFKarte::TFKarte(familydb::FamilyDatabase& db, QWidget* parent) : QWidget(parent, Qt::Window), db_(db) {
    setObjectName(QStringLiteral("FKarte"));
    setWindowTitle(QStringLiteral("Landkarte"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 0);
    outer->setSpacing(0);
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("MainMenu1"));
    outer->setMenuBar(menu_);
    view_ = new MapView(this);
    // The view holds a pointer to the drawn copy, not a picture of its own. Drawing into map.image
    // or loading another map therefore needs no new assignment, just an update of the view.
    view_->image = &map.image;
    statusBar_ = new QWidget(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    auto* row = new QHBoxLayout(statusBar_);
    row->setContentsMargins(0, 2, 0, 2);
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(statusBar_);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        // The outer panels get stretch 1 and the two in the middle stretch 2, so the middle ones
        // take about twice the share of spare width.
        row->addWidget(panels_[i], i == 0 || i == 3 ? 1 : 2);
    }
    PBar1 = new QProgressBar(this);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setVisible(false);
    outer->addWidget(view_);
    outer->addWidget(PBar1);
    outer->addWidget(statusBar_);
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](QPoint p) { popup_->popup(view_->mapToGlobal(p)); });
    view_->onPress = [this](Qt::MouseButton b, Qt::MouseButtons bs, QPoint p) { ImagMouseDown(b, bs, p); };
    view_->onMove = [this](Qt::MouseButtons bs, QPoint p) { ImagMouseMove(bs, p); };
    view_->onRelease = [this](Qt::MouseButton b, QPoint p) { ImagMouseUp(b, p); };
    // Set before the first LoadMap, so that changes reported by the map reach panel 3 from the
    // start.
    map.onChanged = [this](const QString& t) { setStatus(3, t); };

    // FormCreate: the window settings, the map menu, the last map.
    const QString dbDir = db_.state().DatabaseDir;
    windowSettings = ReadWindowSettings(QDir(dbDir).filePath(QStringLiteral("FKarte.ini")), dbDir);
    MapName = windowSettings.MapName;
    PlacesTablePath = windowSettings.PlacesTablePath;
    map.display = windowSettings.display;
    mapList_ = std::make_unique<TFenstList>();
    buildMenus();
    applyDisplaySettingsToMenus();
    RebuildMapMenu();
    move(windowSettings.Left, windowSettings.Top);
    // This size stays if no picture can be loaded; a successful load fits the window to the
    // picture.
    resize(800, 600);
    // With show false the window is not raised and a map without its own settings brings no
    // notice. A missing or unreadable picture is still reported.
    LoadMap(QDir(mapsFolder()).filePath(MapName), false);
    layoutStatus();
}

TFKarte::~TFKarte() = default;

void TFKarte::setPlacesWindows(TFOrt* places, TFFOrt* reload) {
    places_ = places;
    reload_ = reload;
}

// Gives the maps folder with a closing slash. An empty option stays empty, because adding the
// slash would turn it into the root of the file system.
QString TFKarte::mapsFolder() const {
    QString f = db_.options().text(options::MapEdit);
    if (!f.isEmpty() && !f.endsWith(u'/'))
        f += u'/';
    return f;
}

// Creates an action and enters it in actions_ under its object name, the key by which other
// methods switch or check it. Names must therefore be unique across all menus: a second entry with
// the same name would take the place of the first. An empty handler is allowed and leaves the
// action unconnected.
QAction* TFKarte::addItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (handler)
        connect(a, &QAction::triggered, this, [handler] { handler(); });
    actions_.insert(name, a);
    return a;
}

void TFKarte::buildMenus() {
    // ---- Datei
    Datei2 = menu_->addMenu(QStringLiteral("&Datei"));
    Datei2->setObjectName(QStringLiteral("Datei2"));
    QMenu* karte = Datei2->addMenu(QStringLiteral("Karte"));
    karte->setObjectName(QStringLiteral("KarteMenu"));
    addItem(karte, QStringLiteral("Laden1"), QStringLiteral("Laden..."), [this] { Laden1Click(); });
    addItem(karte, QStringLiteral("Speichern1"), QStringLiteral("Speichern unter..."), [this] { Speichern1Click(); });
    addItem(karte, QStringLiteral("Umbenennen1"), QStringLiteral("Umbenennen..."), [this] { Umbenennen1Click(); });
    QMenu* groesse = karte->addMenu(QStringLiteral("Größenänderung auf..."));
    groesse->setObjectName(QStringLiteral("Vergrern1"));
    // The names N50 to N240 stay distinct from the point size actions, which carry the suffix
    // "pixel1", for example N10pixel1.
    for (int p : {50, 70, 85, 120, 140, 170, 200, 220, 240})
        addItem(groesse, QStringLiteral("N%1").arg(p), QString::number(p) + u'%', [this, p] { N1201Click(p); });
    addItem(Datei2, QStringLiteral("Drucken1"), QStringLiteral("Drucken"), [this] { Drucken1Click(); });
    QMenu* einst = Datei2->addMenu(QStringLiteral("Einstellungen"));
    einst->setObjectName(QStringLiteral("Einstellungen2"));
    addItem(einst, QStringLiteral("Laden2"), QStringLiteral("Laden..."), [this] { Laden2Click(); });
    addItem(einst, QStringLiteral("Speichernunter1"), QStringLiteral("Speichern unter..."), [this] { Speichernunter1Click(); });
    addItem(Datei2, QStringLiteral("Ausgabe1"), QStringLiteral("Ausgabe..."), [this] { Ausgabe1Click(); });
    addItem(Datei2, QStringLiteral("Kartenmenektualisieren1"), QStringLiteral("Kartenmenü aktualisieren"),
            [this] { RebuildMapMenu(); });
    Datei2->addSeparator();

    // ---- Einstellungen
    QMenu* e = menu_->addMenu(QStringLiteral("&Einstellungen"));
    e->setObjectName(QStringLiteral("Einstellungen1"));
    QMenu* gre = e->addMenu(QStringLiteral("Größe des Punktes"));
    gre->setObjectName(QStringLiteral("Gre1"));
    // The group is exclusive by default, so a click on one size unchecks the previous one.
    sizeGroup_ = new QActionGroup(this);
    for (int s : {2, 4, 6, 8, 10, 12, 16}) {
        QAction* a = addItem(gre, QStringLiteral("N%1pixel1").arg(s), QStringLiteral("%1 pixel").arg(s), [this, s] { setPointSize(s); });
        a->setCheckable(true);
        sizeGroup_->addAction(a);
    }
    QMenu* farbe = e->addMenu(QStringLiteral("Farbe des Punktes"));
    farbe->setObjectName(QStringLiteral("Farbe1"));
    for (int i = 0; i < 9; ++i) {
        QPixmap swatch(12, 12);
        swatch.fill(ColorFromBgr(kColours[i].bgr));
        addItem(farbe, QString::fromLatin1(kColours[i].name), QString::fromUtf8(kColours[i].caption),
                [this, i] { setPointColour(i); })
            ->setIcon(QIcon(swatch));
    }
    addItem(e, QStringLiteral("Schrift1"), QStringLiteral("Schriftart..."), [this] { Schrift1Click(); });
    // Adds a checkable entry to the settings menu. Without a handler the check mark itself holds
    // the setting, and code that needs the value reads it from the action.
    auto check = [&](const QString& name, const QString& caption, bool on, std::function<void()> handler = {}) {
        QAction* a = addItem(e, name, caption, std::move(handler));
        a->setCheckable(true);
        a->setChecked(on);
        return a;
    };
    // The starting values of this and the next entry are provisional: applyDisplaySettingsToMenus
    // replaces them with those in map.display right after the menus are built.
    check(QStringLiteral("mClear"), QStringLiteral("Einträge vorher löschen"), true);
    check(QStringLiteral("mOrtsNamen"), QStringLiteral("Punkte mit Ortsnamen"), false);
    check(QStringLiteral("mKreis"), QStringLiteral("Einzelpunkte mit Kreis"), windowSettings.circle);
    QMenu* hg = e->addMenu(QStringLiteral("Text-Hintergrund "));
    hg->setObjectName(QStringLiteral("OrtsnamenHintergrund1"));
    auto* bg = new QActionGroup(this);
    for (const auto& [name, caption] : {std::pair{"wei1", "weiß"}, {"transparent1", "transparent"}}) {
        // Both entries share this handler. Because the group allows one checked entry, reading
        // "wei1" is enough: choosing "transparent" has already unchecked it, which gives false.
        QAction* a = addItem(hg, QString::fromLatin1(name), QString::fromUtf8(caption), [this] {
            map.display.whiteBackground = item(QStringLiteral("wei1"))->isChecked();
        });
        a->setCheckable(true);
        bg->addAction(a);
    }
    check(QStringLiteral("OrtsNzeigen"), QStringLiteral("Ortsnamen anzeigen"), false, [this] { OrtsNzeigenClick(); });
    check(QStringLiteral("StatZeilDez"), QStringLiteral("StatusZeile dezimal"), windowSettings.decimalStatus);
    check(QStringLiteral("StatZeilOben"), QStringLiteral("Statuszeile oben"), windowSettings.statusOnTop,
          [this] { layoutStatus(); });

    // ---- Dienste
    QMenu* d = menu_->addMenu(QStringLiteral("&Dienste"));
    d->setObjectName(QStringLiteral("NeueKarte1"));
    addItem(d, QStringLiteral("Texteintragen1"), QStringLiteral("Text eintragen"), [this] { Texteintragen1Click(); });
    addItem(d, QStringLiteral("Textausdateieintragen1"), QStringLiteral("Text aus Datei eintragen"), {})->setVisible(false);
    QMenu* ber = d->addMenu(QStringLiteral("Beschreibungsdatei ermitteln"));
    ber->setObjectName(QStringLiteral("Berechnung1"));
    addItem(ber, QStringLiteral("frPlattkarten1"), QStringLiteral("für Plattkarten"), [this] { frPlattkarten1Click(); });
    addItem(ber, QStringLiteral("Berechnung2"), QStringLiteral("allgemeine Berechnung"), [this] { ComputePointFile(); });
    QMenu* grid = d->addMenu(QStringLiteral("Gitternetz"));
    grid->setObjectName(QStringLiteral("Gitternetz1"));
    // The tag runs from -1 to 5, as RasterMap::DrawGrid expects, while the object names start at
    // 0: "0,1 Grad" is tag -1 and Gitter0, "10 Grad" is tag 5 and Gitter6.
    int tag = -1;
    for (const char* c : {"0,1 Grad", "0,2 Grad", "0,5 Grad", "1 Grad", "2 Grad", "5 Grad", "10 Grad"}) {
        // Copied for each pass, so that the handler keeps its own value while tag goes on
        // counting.
        const int t = tag++;
        addItem(grid, QStringLiteral("Gitter%1").arg(t + 1), QString::fromLatin1(c), [this, t] { Gitternetz1Click(t); });
    }
    addItem(d, QStringLiteral("Massstabsbalken1"), QStringLiteral("Massstabsbalken"), [this] { Massstabsbalken1Click(); });
    addItem(d, QStringLiteral("Eichpunkte1"), QStringLiteral("Eichpunkte"), [this] { Eichpunkte1Click(); })->setEnabled(false);

    // ---- Anzeige
    QMenu* an = menu_->addMenu(QStringLiteral("&Anzeige"));
    an->setObjectName(QStringLiteral("Anzeige1"));
    addItem(an, QStringLiteral("Lschen1"), QStringLiteral("Löschen"), [this] { Lschen1Click(); });
    QMenu* aus = an->addMenu(QStringLiteral("Punkte aus"));
    aus->setObjectName(QStringLiteral("ausTabelle1"));
    // Each source has a base to which the mode, counted from 1, is added. The lookup table gives
    // 11 to 14, the reload table 21 to 24 and the other places table 1 to 3, as it has no postcode
    // mode. FormActivate builds the same numbers to enable entries, so both places must change
    // together.
    const struct {
        const char* menu;
        const char* caption;
        int base;
        int modes;
    } sources[] = {{"Nachschlagetabelle2", "Orte-Nachschlagetabelle", 10, 4},
                   {"Nachladetabelle2", "Orte-Nachladetabelle", 20, 4},
                   {"OrteTabelle1", "Orte-Tabelle ...", 0, 3}};
    const char* modeCaptions[] = {"alle Orte", "nur Terr/Nat=...", "nur Nat=...", "nur PLZ=..."};
    for (const auto& s : sources) {
        QMenu* sub = aus->addMenu(QString::fromUtf8(s.caption));
        sub->setObjectName(QString::fromLatin1(s.menu));
        for (int m = 1; m <= s.modes; ++m) {
            const int t = s.base + m;
            addItem(sub, QStringLiteral("Punkte%1").arg(t), QString::fromLatin1(modeCaptions[m - 1]),
                    [this, t] { Nachschlagetabelle2Click(t); });
        }
    }
    QMenu* leb = an->addMenu(QStringLiteral("Zu Personen gehörige Orte"));
    leb->setObjectName(QStringLiteral("Lebensorte"));
    // The last digit tells the source, 0 for the current person and 1 for the query table. The
    // entries for places add 10 to it, those for moves between places do not.
    addItem(leb, QStringLiteral("aktuellePerson1"), QStringLiteral("aktuelle Person"), [this] { aktuellePerson1Click(10); });
    addItem(leb, QStringLiteral("ausAbfrageTabelle1"), QStringLiteral("aus Abfrage-Tabelle"), [this] { aktuellePerson1Click(11); });
    QMenu* mig = an->addMenu(QStringLiteral("Ortswechsel von Personen"));
    mig->setObjectName(QStringLiteral("Migrationspfade1"));
    addItem(mig, QStringLiteral("aktuellePerson2"), QStringLiteral("aktuelle Person"), [this] { aktuellePerson1Click(0); });
    addItem(mig, QStringLiteral("ausAbfrageTabelle2"), QStringLiteral("aus Abfrage-Tabelle"), [this] { aktuellePerson1Click(1); });
    addItem(an, QStringLiteral("Abbrechen1"), QStringLiteral("Abbrechen"), [this] { Abbrechen1Click(); });
    addItem(an, QStringLiteral("grer1"), QStringLiteral("größer"), [this] { grer1Click(); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    addItem(an, QStringLiteral("kleiner1"), QStringLiteral("kleiner"), [this] { kleiner1Click(); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    addItem(an, QStringLiteral("Originalsize1"), QStringLiteral("Originalgröße"), [this] { Originalsize1Click(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));

    // ---- Orte im Bereich
    QMenu* ob = menu_->addMenu(QStringLiteral("&Orte im Bereich"));
    ob->setObjectName(QStringLiteral("OrteBereich"));
    // The menu's own action is registered by hand, since it does not come from addItem.
    // updateAreaItems needs it to enable or disable the whole menu.
    actions_.insert(QStringLiteral("OrteBereich"), ob->menuAction());
    QMenu* best = ob->addMenu(QStringLiteral("Orte bestimmen"));
    best->setObjectName(QStringLiteral("Ortebestimmen1"));
    addItem(best, QStringLiteral("Nachschlagetabelle1"), QStringLiteral("aus Nachschlagetabelle"), [this] { Nachschlagetabelle1Click(1); });
    addItem(best, QStringLiteral("Nachladetabelle1"), QStringLiteral("aus Nachladetabelle"), [this] { Nachschlagetabelle1Click(2); });
    addItem(best, QStringLiteral("ausNLTabSQL1"), QStringLiteral("aus Nachladetabelle per SQL"), {})->setVisible(false);
    QMenu* det = ob->addMenu(QStringLiteral("Detailkarte erstellen"));
    det->setObjectName(QStringLiteral("eigeneKarte1"));
    // The numbers 11 and 21 are the same ones that stand for all places of the lookup and the
    // reload table in the point menus; 0 means no places.
    addItem(det, QStringLiteral("ohneOrte1"), QStringLiteral("ohne Orte"), [this] { Detailkarte1Click(0); });
    addItem(det, QStringLiteral("mitOrtenNS1"), QStringLiteral("mit Orten aus Nachschlagetabelle"), [this] { Detailkarte1Click(11); });
    addItem(det, QStringLiteral("mitOrtenNL1"), QStringLiteral("mit Orten aus Nachladetabelle"), [this] { Detailkarte1Click(21); });
    addItem(ob, QStringLiteral("Kartenausschnitt1"), QStringLiteral("Kartenausschnitt"), [this] { Kartenausschnitt1Click(); });
    ob->menuAction()->setEnabled(false);
}

// Carries map.display into the check marks, the opposite direction to writeWindowSettings. It must
// run whenever the display settings are replaced as a whole, otherwise the stale marks would be
// written back at the next save.
void TFKarte::applyDisplaySettingsToMenus() {
    for (QAction* a : sizeGroup_->actions())
        a->setChecked(false);
    // An odd size is rounded down to the even entry below it: 7 / 2 * 2 gives 6 and checks
    // N6pixel1. A size without an entry, such as 14, leaves all sizes unchecked, and PointSize
    // itself is not altered.
    if (QAction* a = item(QStringLiteral("N%1pixel1").arg((map.display.PointSize / 2) * 2)))
        a->setChecked(map.display.PointSize / 2 >= 1 && map.display.PointSize / 2 <= 8);
    item(QStringLiteral("mOrtsNamen"))->setChecked(map.display.placeNames);
    item(QStringLiteral("mClear"))->setChecked(map.display.clearBefore);
    item(QStringLiteral("wei1"))->setChecked(map.display.whiteBackground);
    item(QStringLiteral("transparent1"))->setChecked(!map.display.whiteBackground);
}

// An index outside 0 to 3 is ignored.
void TFKarte::setStatus(int i, const QString& text) {
    if (i >= 0 && i < 4)
        panels_[i]->setText(text);
}

// A box layout shows widgets in the order they were added, so the three are taken out and added
// again in the wanted order. Taking a widget out of the layout does not delete it. The cast relies
// on the constructor having installed a QVBoxLayout.
void TFKarte::layoutStatus() {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->removeWidget(statusBar_);
    outer->removeWidget(PBar1);
    outer->removeWidget(view_);
    if (item(QStringLiteral("StatZeilOben"))->isChecked()) {
        outer->addWidget(statusBar_);
        outer->addWidget(PBar1);
        outer->addWidget(view_);
    } else {
        outer->addWidget(view_);
        outer->addWidget(PBar1);
        outer->addWidget(statusBar_);
    }
    outer->addStretch(0);
}

// The width leads and the height follows from the picture's proportions, so a height dragged by
// the user is set back. For a picture of 1600 x 1200 in a window 808 wide, the view becomes 800 x
// 600 and DisplayScale 2.
void TFKarte::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The resize further down can call this method again before it returns. The counter stops that
    // nested call; without a picture there are no proportions to work with.
    if (resizing_ || !map.isLoaded())
        return;
    ++resizing_;
    // The 8 pixels are the left and right layout margins of 4 each. The lower limit of 10 keeps
    // the divisor of DisplayScale above zero in a very narrow window.
    const int imageW = std::max(10, width() - 8);
    const double aspect = double(map.width()) / double(map.height());
    const int imageH = std::max(10, int(std::nearbyint(imageW / aspect)));
    view_->setFixedSize(imageW, imageH);
    // Picture pixels per view pixel: values above 1 mean the picture is shown reduced.
    DisplayScale = double(map.width()) / double(imageW);
    const int wanted = imageH + statusBar_->sizeHint().height() + menu_->sizeHint().height() +
                       (PBar1->isVisible() ? PBar1->sizeHint().height() : 0);
    if (height() != wanted)
        resize(width(), wanted);
    --resizing_;
}

// A picture below 1600 x 1200 is shown at its own size. A larger one is limited by the side that
// reaches its bound first: 3000 x 2000 has aspect 1.5 and gives a window 1600 wide, 2000 x 2000
// gives 1200. The height is left to resizeEvent.
void TFKarte::FitWindowToPicture() {
    if (!map.isLoaded())
        return;
    const double aspect = double(map.width()) / double(map.height());
    int w = 0;
    if (map.width() < 1600 && map.height() < 1200)
        w = map.width() + 8;
    else
        w = aspect > 1600.0 / 1200.0 ? 1600 : int(std::trunc(1200 * aspect));
    resize(w, height());
    // Called directly because Qt sends no resize event when the size stays the same, and defers it
    // while the window is hidden. A new picture of other proportions needs the calculation even
    // then.
    QResizeEvent ev(size(), size());
    resizeEvent(&ev);
}

// Works on the view's width and adds the margins back, so the picture grows by a quarter: 800
// becomes 1000 in a window of 1008. The factor 0.8 in kleiner1Click is the exact inverse and leads
// back to 800, apart from rounding.
void TFKarte::grer1Click() {
    resize(int(std::nearbyint(view_->width() * 1.25 + 8)), height());
}

void TFKarte::kleiner1Click() {
    resize(int(std::nearbyint(view_->width() * 0.8 + 8)), height());
}

void TFKarte::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormActivate();
}

void TFKarte::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            StopPlaceNameHints();
    }
}

// Runs on showing and on every activation, since tables may have been opened, closed or exchanged
// while another window was in front. It also withdraws an earlier cancel request, so the next run
// does not stop at once.
void TFKarte::FormActivate() {
    if (links.scaleWindow)
        links.scaleWindow(this);
    if (links.windowListChanged)
        links.windowListChanged(kWindowListName, true);
    updateAreaItems();
    item(QStringLiteral("Eichpunkte1"))->setEnabled(CalibrationCount > 0);
    db::Table* orte = placesTable();
    db::Table* fort = reloadTable();
    // A table that is absent, closed or without the longitude field counts as having no
    // coordinates. An exception while asking counts the same, so activation does not fail because
    // of a table.
    auto hasCoordinates = [](db::Table* t) {
        try {
            return t && t->isActive() && t->hasField(fields::orte::gLaenge);
        } catch (const std::exception&) {
            return false;
        }
    };
    const bool placesCoords = hasCoordinates(orte);
    const bool reloadCoords = hasCoordinates(fort);
    item(QStringLiteral("Nachschlagetabelle1"))->setEnabled(placesCoords);
    item(QStringLiteral("Nachladetabelle1"))->setEnabled(reloadCoords);
    for (int m = 1; m <= 4; ++m) {
        item(QStringLiteral("Punkte%1").arg(10 + m))->setEnabled(placesCoords);
        item(QStringLiteral("Punkte%1").arg(20 + m))->setEnabled(reloadCoords);
    }
    item(QStringLiteral("OrtsNzeigen"))->setEnabled(pointsFromPlacesTable_);
    CancelRequested = false;
    StopPlaceNameHints();
}

// The selection needs both width and height. A plain click, with equal corners, or a straight line
// covers no area and keeps the menu disabled.
void TFKarte::updateAreaItems() {
    item(QStringLiteral("OrteBereich"))->setEnabled(x1 != x2 && y1 != y2);
}

// Collects the values that live in the window and its check marks before writing them. mOrtsNamen
// and mClear have no handlers, so map.display must be brought up to date before it is copied into
// windowSettings. Without a database folder the values stay in memory and no file is written.
void TFKarte::writeWindowSettings() {
    windowSettings.MapName = MapName;
    windowSettings.PlacesTablePath = PlacesTablePath;
    windowSettings.Top = y();
    windowSettings.Left = x();
    windowSettings.circle = item(QStringLiteral("mKreis"))->isChecked();
    windowSettings.decimalStatus = item(QStringLiteral("StatZeilDez"))->isChecked();
    windowSettings.statusOnTop = item(QStringLiteral("StatZeilOben"))->isChecked();
    map.display.placeNames = item(QStringLiteral("mOrtsNamen"))->isChecked();
    map.display.clearBefore = item(QStringLiteral("mClear"))->isChecked();
    windowSettings.display = map.display;
    const QString dbDir = db_.state().DatabaseDir;
    if (!dbDir.isEmpty())
        WriteWindowSettings(QDir(dbDir).filePath(QStringLiteral("FKarte.ini")), windowSettings);
}

void TFKarte::closeEvent(QCloseEvent* e) {
    StopPlaceNameHints();
    writeWindowSettings();
    noticeShown_[1] = noticeShown_[2] = false;
    if (links.windowListChanged)
        links.windowListChanged(kWindowListName, false);
    QWidget::closeEvent(e);
}

// ---- files

void TFKarte::LoadMap(const QString& path, bool show) {
    const RasterMap::LoadResult r = map.LoadMap(path);
    if (r == RasterMap::LoadResult::MissingPicture) {
        ShowMessageKind(QStringLiteral("Datei\r\n") + path + QStringLiteral("\r\n") + QStringLiteral("existiert nicht!") +
                            QStringLiteral("\r\n") + QChar(30) + QStringLiteral("Wählen Sie eine Kartenvorlage aus dem Menü Datei"),
                        2);
    } else {
        if (r == RasterMap::LoadResult::Loaded) {
            FitWindowToPicture();
            setStatus(0, QStringLiteral("%1 : %2").arg(map.width()).arg(map.height()));
            const QStringList parts = QDir::fromNativeSeparators(path).split(u'/', Qt::SkipEmptyParts);
            QString shortPath;
            // Shortens long paths to the first folder, the last folder and the file:
            // "/home/user/maps/Europe.jpg" becomes "/home/../maps/Europe.jpg". Paths with fewer
            // than three parts are shown whole.
            if (parts.size() >= 3)
                shortPath = u'/' + parts.first() + QStringLiteral("/../") + parts.at(parts.size() - 2) + u'/' + parts.last();
            else
                shortPath = path;
            setWindowTitle(QStringLiteral("Landkarte:  ") + shortPath);
            setStatus(3, QString());
            // Loading may have replaced the display settings with those of the map, so the check
            // marks have to follow.
            applyDisplaySettingsToMenus();
        } else {
            ShowMessageKind(QStringLiteral("Datei\r\n") + path + QStringLiteral("\r\n") +
                                QStringLiteral("ist kein lesbares Bild!"),
                            2);
        }
        if (show) {
            ResetSelection();
            this->show();
            raise();
            if (!map.hasOwnSettings && r == RasterMap::LoadResult::Loaded)
                ShowMessageKind(QStringLiteral("Diese Karte hat keine eigene Einstellungen-Datei"), 2);
        }
    }
    item(QStringLiteral("Eichpunkte1"))->setEnabled(false);
    view_->update();
}

// Empties and refills the list of maps in the Datei menu from the files in the maps folder. It has
// to run after saving or renaming a map, or the menu would offer outdated names.
void TFKarte::RebuildMapMenu() {
    mapList_->ClearAll();
    mapList_->AttachMenu(Datei2);
    mapList_->SetCapacity(64);
    mapList_->OnSelect = [this](QMenu*, const QString& name) { KartMenuClick(name); };
    QStringList names;
    ListMaps(mapsFolder(), names);
    names.sort(Qt::CaseInsensitive);
    // The sorted names are handed over from last to first, so the order seen in the menu depends
    // on where AddName inserts an entry.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        mapList_->AddName(names.at(i));
}

void TFKarte::KartMenuClick(const QString& name) {
    MapName = name;
    LoadMap(QDir(mapsFolder()).filePath(name), true);
}

// Splits the path into start folder and proposed name. The filter index counts from 1 and is
// clamped to the list, so 0 gives the first filter and too large a value the last. Callers take an
// empty result as cancelled.
QString TFKarte::ChooseFile(bool save, int filterIndex, const QString& path, const QString& title) {
    ui::FileChoice c;
    c.title = title;
    c.folder = QFileInfo(path).path();
    c.proposedName = QFileInfo(path).fileName();
    c.filters = kMapFilters;
    c.filterIndex = std::clamp(filterIndex - 1, 0, int(kMapFilters.size()) - 1);
    return save ? ui::interaction().chooseSaveFile(c) : ui::interaction().chooseOpenFile(c);
}

void TFKarte::Laden1Click() {
    ui::FileChoice c;
    c.title = QStringLiteral("Karte laden");
    c.folder = mapsFolder();
    c.proposedName = QStringLiteral("Karte1.jpg");
    c.filters = {kMapFilters.at(7), kMapFilters.at(1)};
    c.defaultSuffix = QStringLiteral("jpg");
    const QString path = ui::interaction().chooseOpenFile(c);
    if (path.isEmpty())
        return;
    // MapName is stored relative to the maps folder and joined to it again at the next start, so a
    // file outside is refused before anything changes.
    if (!IsInsideFolder(path, mapsFolder(), FolderItself::DoesNotCount, FolderLinks::AsWritten)) {
        ShowMessageKind(QStringLiteral("Sie dürfen nicht das Haupt-Verzeichnis wechseln!"), 2);
        return;
    }
    // A map in a subfolder keeps that part: "Europe/North.jpg" under the maps folder is stored in
    // exactly this form.
    MapName = QDir(mapsFolder()).relativeFilePath(path);
    LoadMap(path, true);
}

void TFKarte::Speichern1Click() {
    ui::FileChoice c;
    c.title = QStringLiteral("Karte abspeichern");
    c.folder = mapsFolder();
    QString proposal = UniqueFileName(mapsFolder(), QStringLiteral("Karte1.jpg"), db_.options().checked(options::mUniqFil));
    c.proposedName = proposal;
    c.filters = {kMapFilters.at(2), QStringLiteral("HTML-Seite mit Ortsmarken (*.htm)")};
    c.defaultSuffix = QStringLiteral("jpg");
    const QString path = ui::interaction().chooseSaveFile(c);
    if (path.isEmpty())
        return;
    if (!IsInsideFolder(path, mapsFolder(), FolderItself::DoesNotCount, FolderLinks::AsWritten)) {
        ShowMessageKind(QStringLiteral("Sie dürfen nicht das Haupt-Verzeichnis wechseln!"), 2);
        return;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix decides what is written. A page goes to the hook and ends here, without a new
    // picture and so without rebuilding the map menu; other names are saved as a picture with its
    // point and settings files.
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) {
        if (links.placeMapPage)
            links.placeMapPage(map, path, PlacesTablePath);
        return;
    }
    if (!map.SaveMapAs(path, true))
        ShowMessageKind(QStringLiteral("Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!"), 2);
    RebuildMapMenu();
}

void TFKarte::Umbenennen1Click() {
    // The name serves as both proposal and answer, as inputText takes the variable and changes it.
    // With no map loaded it is empty and nothing is asked.
    QString name = QFileInfo(map.LoadedMapPath).fileName();
    if (name.isEmpty() ||
        !ui::interaction().inputText(QStringLiteral("KartenNamen ändern"), QStringLiteral("Geben Sie den neuen Namen ein:"), name))
        return;
    QString newPath;
    if (!RenameMap(map.LoadedMapPath, name, &newPath))
        return;
    MapName = QFileInfo(newPath).fileName();
    RebuildMapMenu();
    // Loading again under the new path brings LoadedMapPath, the title and the companion files in
    // line with the renamed map.
    LoadMap(newPath, true);
}

void TFKarte::Laden2Click() {
    // The proposal takes MapName up to its first dot: "Europe.jpg" gives "Europe.ini", the name
    // under which a map's own settings are looked for.
    const QString proposal = QDir(mapsFolder()).filePath(MapName.section(u'.', 0, 0) + QStringLiteral(".ini"));
    const QString path = ChooseFile(false, 6, proposal, QStringLiteral("Einstellungen laden"));
    if (path.isEmpty())
        return;
    // Replaces the current settings without redrawing. What is already on the map keeps its look,
    // and later drawings use the new values.
    ReadMapDisplaySettings(settings::IniFile(path), map.display);
    applyDisplaySettingsToMenus();
}

void TFKarte::Speichernunter1Click() {
    const QString proposal = QDir(mapsFolder()).filePath(MapName.section(u'.', 0, 0) + QStringLiteral(".ini"));
    const QString path = ChooseFile(true, 5, proposal, QStringLiteral("Einstellungen speichern"));
    if (path.isEmpty())
        return;
    settings::IniFile ini(path);
    // These two check marks have no handler, so their state is fetched before writing; otherwise
    // the file would receive the values of the last load or save.
    map.display.placeNames = item(QStringLiteral("mOrtsNamen"))->isChecked();
    map.display.clearBefore = item(QStringLiteral("mClear"))->isChecked();
    WriteMapDisplaySettings(ini, map.display);
    if (!ini.trySave())
        ShowMessageKind(QStringLiteral("Datei ") + path + QStringLiteral(" kann nicht geschrieben werden!"), 2);
}

// The size must be one offered in the menu, because the entry to check is found by its composed
// name, such as N8pixel1 for 8.
void TFKarte::setPointSize(int size) {
    map.display.PointSize = size;
    for (QAction* a : sizeGroup_->actions())
        a->setChecked(a->objectName() == QStringLiteral("N%1pixel1").arg(size));
}

void TFKarte::setPointColour(int i) {
    if (i < 0 || i > 8)
        return;
    // Colour and index are set together so that the two always name the same entry of kColours.
    map.display.PointColor = kColours[i].bgr;
    map.display.ImgInx = i;
}

void TFKarte::Schrift1Click() {
    QFontDialog dialog(map.display.font(), this);
    dialog.setWindowTitle(QStringLiteral("Schriftart"));
    // The font changes only when the dialog is accepted; cancelling leaves the current one.
    if (ui::interaction().execDialog(dialog) == QDialog::Accepted)
        map.display.setFont(dialog.currentFont());
}

void TFKarte::frPlattkarten1Click() {
    // An open window is reused and brought to the front. As it deletes itself on closing, plattk_
    // has to become null at that moment, as a QPointer does, for the next call to create a new
    // one.
    if (!plattk_) {
        plattk_ = new TFPlattK(*this, this);
        plattk_->setAttribute(Qt::WA_DeleteOnClose);
    }
    plattk_->show();
    plattk_->raise();
}

}  // namespace maps
