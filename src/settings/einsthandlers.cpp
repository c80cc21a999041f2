// Handlers of the settings dialog that turn options into program-wide values or apply them
// at once, the pages with behaviour of their own (maps, graphs, statistics) and the
// dialog's activation, deactivation and page change.

#include "common/datevalue.h"
#include "common/safefilewriter.h"
#include "common/dates.h"
#include <QMenu>  // before the list, whose menu pointer needs the full type
#include "commonwin/fenstlist.h"
#include "common/charsets.h"
#include "common/fileservices.h"
#include "common/textroutines.h"
#include "familydb/programcontext.h"
#include "platform/interaction/interaction.h"
#include "settings/chartlines.h"
#include "settings/internetaddresses.h"
#include "settings/optionids.h"
#include "settings/programcontext.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QFile>
#include <QTextStream>
#include <cmath>

using namespace settings;

namespace settings {

// Width before height, in millimetres and upright. The item index of pSizeSize picks the entry, so
// the order here must match the items of that box; a name starting with R makes pSizeSizeChange
// switch to landscape.
const PaperSize PaperSizes[8] = {{"A4", 210, 297},   {"A3", 297, 420},   {"A2", 420, 594},   {"A1", 594, 841},
                                 {"A0", 841, 1189},  {"R2", 584, 20000}, {"R1", 889, 20000}, {"R0", 1346, 20000}};

}  // namespace settings

void TFEinst::HintBoxClick() {
    if (hooks.applyShowHints)
        hooks.applyShowHints(on("HintBox"));
}

void TFEinst::mEntSpClick() {
    if (hooks.applyAutoEdit)
        hooks.applyAutoEdit(on("mEntSp"));
}

void TFEinst::NumFClick() {
    if (on("NumF")) {
        const bool yes = ui::interaction().askYesNo(
            QStringLiteral("Verknüpfungsfelder direkt zu verändern\r\nkann sehr gefährlich sein,\r\n"
                           "da dies bei unsachmäßer Ausführung\r\nzu irreparablen Schäden an der Datenbank "
                           "führen kann.\r\nWollen Sie dies trotzdem ermöglichen?"),
            ui::QuestionKind::Warning);
        if (!yes) {
            setChecked("NumF", false);  // runs this handler again for the unchecked box
            // The nested run for the unchecked box has already locked the columns and told the
            // hook, so nothing is left to do here.
            return;
        }
    }
    SetLinkColumnsReadOnly();
    if (hooks.setLinkFieldsEditable)
        hooks.setLinkFieldsEditable(on("NumF"));
}

// The hook takes the opposite of the box: NumF checked means the link columns are not read-only.
void TFEinst::SetLinkColumnsReadOnly() {
    if (hooks.setLinkColumnsReadOnly)
        hooks.setLinkColumnsReadOnly(!on("NumF"));
}

void TFEinst::followResearcherName() {
    // A header line the user left at its signature follows the researcher's name as it is
    // typed on the contact page; one the user wrote himself stays.
    const QString signedNow = ResolveDefault(*this, QStringLiteral("{HeaderLine}"));
    const QString line = text(options::Kopfzeil);
    if (line == QChar(0x00A9) + QStringLiteral(" ") + CopyrightUserName() ||
        (!signedHeaderLine_.isEmpty() && line == signedHeaderLine_))
        setText(options::Kopfzeil, signedNow);
    // Remembered even when the header line was left alone, so the next change of the name is
    // compared with the latest signature.
    signedHeaderLine_ = signedNow;
}



void TFEinst::EStichjTExit() {
    // The mask admits digits only, but an incomplete entry may still be no year: say so and
    // keep the reference year as it was.
    bool ok = false;
    const QString typed = text("EStichjT").trimmed();
    const int year = typed.toInt(&ok);
    // Only a positive whole number replaces the year in force; the text field itself is not
    // changed in either case.
    if (ok && year > 0) {
        referenceYear_ = year;
        return;
    }
    // No valid year has been taken over yet, so the default of the catalogue is used; otherwise
    // the message below would offer 0 or less as the year that stays.
    if (referenceYear_ <= 0)
        referenceYear_ = settings::CatalogueDefaults().number(QStringLiteral("EStichjT"));
    showMessage(2, QStringLiteral("Ehen-Stichjahr: \"") + typed +
                       QStringLiteral("\" ist keine Jahreszahl.\r\nEs bleibt bei ") +
                       QString::number(referenceYear_) + QStringLiteral("."));
}

void TFEinst::Edit1Exit() {
    bool ok = false;
    const int year = text("Edit1").trimmed().toInt(&ok);
    if (!ok || year == 0)
        showMessage(2, QStringLiteral("Eingabe fehlerhaft"));
}

void TFEinst::mDoScaleMouseUp() {
    showMessage(0, QStringLiteral("Damit die neue Skalierung wirksam wird müssen Sie Vorlind neu starten"));
}

void TFEinst::mXBildClick() {
    // While a database is being opened the option changes without showing the person again.
    if (!dbState().DatabaseOpening && hooks.displayPerson)
        hooks.displayPerson();
}

void TFEinst::mArchivgesClick() {
    const int law = itemIndex("ArchGesBox");
    // Only item 0 works with the year in Edit1, so the field and its label are active for that
    // item alone.
    setVisible("Edit1", law == 0);
    setUiEnabled("label:Edit1", law == 0);
    if (hooks.showArchiveLamp) {
        // The check is not run while a database is being opened; the lamp then stays off green, as
        // it does when no check is connected.
        const bool green = !dbState().DatabaseOpening && hooks.checkArchivGesetz && hooks.checkArchivGesetz();
        hooks.showArchiveLamp(law > 0, green);
    }
}

void TFEinst::mPSigAbkClick() {
    if (!hooks.loadSignatureCaptions)
        return;
    try {
        hooks.loadSignatureCaptions();
    } catch (...) {
        // The captions are refreshed again at the next deactivation.
    }
}

void TFEinst::Button4Click() {
    // RTF writes a Unicode character as its decimal number followed by a substitute for readers
    // that cannot show it: 8734 is the infinity sign, 9645 a white rectangle.
    static const QString infinity = QStringLiteral("\\u8734?");
    static const QString rectangle = QStringLiteral("\\u9645?");
    // The button switches back and forth, and the text of Zverh tells which way. The user's signs
    // are saved in Zverh2 and Zbest2 only while Zverh is not the infinity sign; saving them on the
    // second click would overwrite them with the special signs.
    if (text("Zverh") != infinity) {
        setText(options::Zverh2, text("Zverh"));
        setText(options::Zbest2, text("Zbest"));
        setText("Zverh", infinity);
        setText("Zbest", rectangle);
    } else {
        setText("Zverh", text(options::Zverh2));
        setText("Zbest", text(options::Zbest2));
    }
}

void TFEinst::aKekEditChange() {
    bool ok = false;
    const double k = text("aKekEdit").trimmed().toDouble(&ok);
    int generation = 0;
    if (ok && k >= 1) {
        // The generation is the whole part of the base-2 logarithm plus the offset from
        // GenBiasBox: 7 gives 2 and 8 gives 3 before the offset. The tiny addend keeps a power of
        // two from dropping a generation when the division comes out just below a whole number. A
        // connected hook replaces this calculation.
        generation = hooks.kekuleGeneration
                         ? hooks.kekuleGeneration(k)
                         : static_cast<int>(std::trunc(std::log(k) / std::log(2.0) + 1e-10)) + StrToIntOrZero(text("GenBiasBox"));
    }
    // An entry that is no number, or is below 1, shows generation 0.
    setText("akGen", QString::number(generation));
}

void TFEinst::OnBeispiel() {
    const bool both = itemIndex("EinzDplBox") == 0;
    setUiEnabled("label:Zget", both);
    setUiEnabled("label:Zbest", both);
    const QString example = hooks.eventExample ? hooks.eventExample() : QString();
    setText("Label19", QStringLiteral("Beispiel:  ") + example);
}

void TFEinst::UnschClick() {
    // Label16 is a live sample: today's date, formatted with the date options as they stand now.
    setText("Label16", FormatQualifiedDate(TodayText(), QStringLiteral("v"), on("Unsch"), on("nurJahr"), text("BCGrp")));
}

void TFEinst::MapBoxChange() {
    // Pairs an item of MapBox with the group of controls belonging to it; an item without an entry
    // here, such as 0, shows no group.
    static const struct {
        int index;
        const char* group;
    } serviceGroups[] = {{1, "MapQuest"}, {2, "MultiMap"},  {5, "Google Maps"},
                         {7, "ACME Mapper"}, {8, "Wikimapia"}, {10, "OpenStreetMap"}};
    // Items 3 and 4 cannot stay selected and fall back to item 0.
    if (itemIndex("MapBox") == 3 || itemIndex("MapBox") == 4)
        setItemIndex("MapBox", 0);
    setUiVisible("group:Link2Map24", false);
    const bool coordinates = (hooks.placesHaveCoordinates && hooks.placesHaveCoordinates()) ||
                             (hooks.reloadPlacesHaveCoordinates && hooks.reloadPlacesHaveCoordinates());
    // Coordinates in either the current or the reload places are enough; with none in both, the
    // box returns to item 0 and is locked.
    if (!coordinates)
        setItemIndex("MapBox", 0);
    setEnabled("MapBox", coordinates);
    // Read only now, because both fallbacks above may have changed the selection. Item 10, for
    // example, shows the OpenStreetMap group and hides the other five.
    const int service = itemIndex("MapBox");
    for (const auto& g : serviceGroups)
        setUiVisible(QStringLiteral("group:") + QLatin1String(g.group), g.index == service);
}

void TFEinst::SetupPeriodGrid() {
    const int rows = position("PerCtr");
    QStringList years = list("PerGrid");
    // Rows are added or removed at the end only, so going from five periods to three keeps the
    // first three limits as they were.
    while (years.size() < rows)
        years << QString();
    while (years.size() > rows)
        years.removeLast();
    setList("PerGrid", years);
    // Open statistics windows lock both the limits and their number, and the label then tells the
    // user why.
    const bool free = !(hooks.statisticsWindowsOpen && hooks.statisticsWindowsOpen());
    setEnabled("PerGrid", free);
    setEnabled("PerCtr", free);
    setUiVisible("label:PerGrid", !free);
    setUiText("label:PerGrid", QStringLiteral("Jetzt keine Änderung möglich!"));
}

bool TFEinst::CheckPeriodGrid() {
    // The limits are stored as typed (an empty or invalid cell gives 0) and then checked row
    // by row: the user is told what is wrong, and what was typed is not thrown away.
    const QStringList cells = list("PerGrid");
    std::array<int, 8> years{};
    // At most eight rows are checked; the smaller count also keeps a longer list from being
    // written past the end of the array.
    const int rows = std::min(static_cast<int>(cells.size()), static_cast<int>(years.size()));
    for (int i = 0; i < rows; ++i)
        years[i] = StrToIntOrZero(cells.at(i).trimmed());
    bool good = true;
    // The loop does not stop at the first problem, so each wrong row gets its own message.
    for (int i = 0; i < rows; ++i) {
        const int year = years[i];
        // Years from 100 to 2209 are accepted. The message quotes what was typed when that differs
        // from the number read, so a word appears as entered, while an empty cell is shown as 0.
        if (year < 100 || year > 2209) {
            const QString typed = cells.at(i).trimmed();
            showMessage(2, QStringLiteral("Perioden: fehlerhaftes Jahr: ") +
                               (typed.isEmpty() || QString::number(year) == typed ? QString::number(year) : typed));
            good = false;
        } else if (i > 0 && year < years[i - 1]) {
            // Equal neighbours pass: 1700 after 1700 is accepted, 1650 after 1700 is not.
            showMessage(2, QStringLiteral("Perioden: Reihenfolge fehlerhaft"));
            good = false;
        }
    }
    return good;
}

void TFEinst::pSizeSizeChange() {
    const int i = itemIndex("pSizeSize");
    if (i < 0 || i >= static_cast<int>(std::size(PaperSizes)))
        return;  // no paper size chosen: width and height stay as they are
    const PaperSize& size = PaperSizes[i];
    // Roll sizes are used in landscape only, so the long side becomes the width.
    if (size.name[0] == 'R' && !on("pquer"))
        setChecked("pquer", true);  // runs this handler again, with "Querformat" set
    int width = size.width;
    int height = size.height;
    // A4 in landscape turns 210 x 297 into 297 x 210 and appears as 29.7 and 21; R2 gives 2000 and
    // 58.4.
    if (on("pquer"))
        std::swap(width, height);
    // The page's width and height are centimetres (A0: 84.1 x 118.9), as the chart writer
    // reads them; the paper sizes are kept in millimetres.
    const QString w = QString::number(width / 10.0), h = QString::number(height / 10.0);
    setText("pWidth", w);
    setText("pHeight", h);
    setUiText("hint:pSizeSize", w + QStringLiteral(" cm x ") + h + QStringLiteral("cm"));
}

void TFEinst::ResetFarbenClick() {
    // The colour numbers are put together from the lowest byte upwards, so PanelMann becomes
    // 0xFFF0E0, PanelFrau 0xE0E0FF and PanelEhe 0xDFFFFF.
    setValue("FillFarb", 0xFFFFFF);
    setValue("PanelMann", 0xE0 | (0xF0 << 8) | (0xFF << 16));
    setValue("PanelFrau", 0xFF | (0xE0 << 8) | (0xE0 << 16));
    setValue("PanelEhe", 0xFF | (0xFF << 8) | (0xDF << 16));
}

void TFEinst::PersLCtrClick() {
    if (hooks.personHistory)
        hooks.personHistory->SetCapacity(position("PersLCtr"));
    if (hooks.addShownPersonToHistory) {
        // The new capacity is already in force here; if adding the shown person fails, it stays
        // and the error is dropped.
        try {
            hooks.addShownPersonToHistory();
        } catch (...) {
        }
    }
}

void TFEinst::DateiLCtrClick() {
    if (hooks.databaseList) {
        hooks.databaseList->SetCapacity(position("DateiLCtr"));
        // The open database is entered after the capacity is set, as its folder and the lookup
        // folder joined by a bar.
        hooks.databaseList->AddName(dbState().DatabaseDir + QStringLiteral(" | ") + dbState().LookupDir);
    }
}

void TFEinst::DocLCtrClick() {
    if (hooks.documentList)
        hooks.documentList->SetCapacity(position("DocLCtr"));
}

// ---- life cycle of the dialog

namespace {

// Pages whose options belong to an option file: on these PageCont1Change puts the file's name in
// the title and shows the menu items for loading and saving it.
const char* const kOptionFilePages[] = {"TabSheet2", "TabSheet3", "TabSheet5", "TabSheet8",
                                        "TabSheet11", "TabSheet17", "TabSheet18"};

}  // namespace

// Runs the handlers of many options by hand, so that samples, locked fields and visible groups
// match the current values, folders and open windows each time the dialog is activated.
void TFEinst::FormActivate() {
    // The third kind of ancestor list names the family-name rule.
    QStringList kinds = items("LVGrp");
    // The third entry exists only in a list of at least three, and writing to it in a shorter one
    // would be out of range.
    if (kinds.size() > 2) {
        kinds[2] = QStringLiteral("Stämme ") + selectedText("FNGrp");
        setItems("LVGrp", kinds);
    }
    UnschClick();
    OnBeispiel();
    if (hooks.refreshListTemplateCounts)
        hooks.refreshListTemplateCounts();
    PageCont1Change();
    setText("NLad", dbState().NameReloadDir);
    setText("NLOrte", dbState().PlaceReloadDir);
    mDOCClick();
    mQListClick();
    SetupPeriodGrid();
    fixEinstellungen();
    MapBoxChange();
    mVorspannClick();
    ReadInternetAddresses(*this);
    // The family-name separators of this database, one per line.
    QFile separators(dbState().DatabaseDir + QStringLiteral("FNTeiler.ini"));
    // Without a database, without the file or with no word in it, the list keeps the separators it
    // already has.
    if (!dbState().DatabaseDir.isEmpty() && separators.open(QIODevice::ReadOnly)) {
        const QStringList words = ParseNameSeparators(DecodeUtf8OrCp1252(separators.readAll()));
        if (!words.isEmpty())
            setItems("FNSep", words);
    }
    if (hooks.researcherFieldWidth) {
        const int width = hooks.researcherFieldWidth();
        // A width of 0 or less is ignored and leaves the length limit of the name field unchanged.
        if (width > 0)
            store_.setMaxLength(idx("Forsch"), width);
    }
    AlbumBox1Click();
    mNFpicClick();
    mbatchClick();
    pkachelnClick();
    mVorspannClick();
    mArchivgesClick();
    pBilderClick();
    mSgEhelichClick();
}

void TFEinst::FormDeactivate() {
    if (hooks.loadSignatureCaptions)
        hooks.loadSignatureCaptions();
    setUiVisible("WeiterBtn", false);
    presetContinue_ = nullptr;
    // The program folder is read-only: the definitions go to the user's data folder, where
    // the relation kinds are read from first.
    if (WriteRelationGrid(QStringLiteral("PPersGrid"), PersonRelationFile()) &&
        WriteRelationGrid(QStringLiteral("EPersGrid"), MarriageRelationFile()) && hooks.relationDefinitionsChanged)
        hooks.relationDefinitionsChanged(PersonRelationFile(), MarriageRelationFile());
    if (hooks.writeRelationDefinitions)
        hooks.writeRelationDefinitions();
    WriteInternetAddresses(*this);
    if (!dbState().DatabaseDir.isEmpty()) {
        // Written in code page 1252 with one trimmed word per line, blank ones left out;
        // FormActivate reads the file back when the dialog is next activated.
        SafeFileWriter separators(dbState().DatabaseDir + QStringLiteral("FNTeiler.ini"));
        if (separators.open()) {
            QByteArray bytes;
            for (const QString& s : items("FNSep"))
                if (!s.trimmed().isEmpty())
                    bytes += EncodeCp1252(s.trimmed()) + "\r\n";
            separators.write(bytes);
            separators.commit();
        }
    }
    // The reference year is taken over here as well, so a new entry counts once the dialog is
    // left; an invalid one brings up the message at this point.
    EStichjTExit();
}

void TFEinst::PageCont1Change() {
    aKekEditChange();
    const QString page = text("PageCont1");
    bool optionPage = false;
    for (const char* p : kOptionFilePages)
        optionPage = optionPage || page == QLatin1String(p);
    // The title names the option file only on pages that belong to one.
    if (optionPage)
        setWindowTitle(QStringLiteral("Einstellungen  ") + ShortenPathForDisplay(dbState().OptFileN));
    else
        setWindowTitle(QStringLiteral("Einstellungen"));
    if (page == QLatin1String("TabSheet1"))
        DatecopyClick();
    // TabSheet9 is not among the option file pages, so the plain title set above is replaced here
    // by one naming the map option file.
    if (page == QLatin1String("TabSheet9")) {
        FillBtnClick();
        setWindowTitle(QStringLiteral("Einstellungen  ") + ShortenPathForDisplay(dbState().MapOptFN));
    }
    setUiVisible("menu:OptionenLaden1", optionPage);
    setUiVisible("menu:OptionenSpeichern1", optionPage);
    setUiVisible("menu:KarteSerieLaden1", page == QLatin1String("TabSheet9"));
    setUiVisible("menu:KartenserieSpeichern1", page == QLatin1String("TabSheet9"));
    setUiVisible("menu:DefinitionenVerbPersonenLaden1", page == QLatin1String("TabSheet12"));
    setUiVisible("menu:DefinitionenVerbPersonenSpeichern1", page == QLatin1String("TabSheet12"));
    // The rules and the handlers of dependent fields run again after every page change, once the
    // title and menus are set.
    fixEinstellungen();
    PageCont2Change();
    AlbumBox1Click();
    mNFpicClick();
    NamBox2Change();
}
