#pragma once
// The one declaration of every option: each control of the settings dialog (and the few
// controls of other windows whose state the settings files keep), with its kind, caption,
// items or range, design default, the key and read default of the file that stores it,
// and its page and group. The option store, the readers and writers of the settings files
// and the settings dialog all work from this list.
//
// An option is named by its component name; options of windows other than the settings
// dialog are named "Window.Component" (e.g. "TFDExch.GenCtr"), program-wide values that
// have no control by their own name (e.g. "DisclaimerDate").

#include "familydb/databasestate.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <QVariant>
#include <vector>

namespace settings {

// The kind of control that shows an option.
enum class Ctl : unsigned char {
    CheckBox,
    RadioButton,
    ComboBox,     // value: item index, or its text for a text-valued combo
    RadioGroup,   // value: item index
    UpDown,       // value: position, moving with its companion edit
    Edit,
    MaskEdit,
    Memo,
    Colour,       // a panel or group box carrying a colour value
    StringGrid,   // value: the cells of the stored column (or all cells), as a list
    ListBox,      // value: the items
    PageControl,  // value: the component name of the active page
    Button,       // no value
    Label,        // no stored value; a text the dialog shows
    Global        // a program-wide value without a control
};

enum class Val : unsigned char { None, Bool, Int, Text, Float, List };

// Where an option is kept. Each file's reader and writer handles the options of its places.
enum class Store : unsigned char {
    None,          // not kept in any file
    StartSize,     // program settings, section "Size"
    StartFiles,    // program settings, section "Files"
    Start,         // program settings, section "Einstellungen" (and "ALfontsize")
    StartDBList,   // program settings, section "DBList"
    StartPresets,  // program settings, the preset grid in "Einstellungen"
    DbParameters,  // database settings, section "Parameters"
    DbFiles,       // database settings, section "Files"
    DbGeneral,     // database settings, section "Einstellungen" (not in option files)
    Display,       // the display block: database settings and option files, "Einstellungen"
    DbMaps,        // database settings, the map series section "Karten"
    DbSort,        // database settings, the sort list of the query expert
    Exchange,      // database settings, section "DataExchange"
    Checks,        // database settings, the sections of the checks window
    PreviewFont,   // database settings, section "ALMemo"
    PlacesWindow,  // database settings, section "OrteTab"
    Pictures,      // database settings, section "Bilddaten"
    IntNet,        // the internet address table "VLN_IntNet.ini"
    OwnFile        // a file of its own, kept by another part of the program
};

enum OptionFlag : unsigned {
    DbStateOnly = 1u << 0,  // written only together with the database state
    Hidden = 1u << 1,       // invisible at design time
    TextValued = 1u << 2,   // a combo box whose text (not its index) is the value
    Derived = 1u << 3,      // follows another option; needs no key of its own
    KeyAdded = 1u << 4,     // older settings files kept no key; one was added so it survives
    NotKept = 1u << 5,      // deliberately not kept across runs
    PathValue = 1u << 6,    // a file or folder: kept relative to the database folder (folderpaths.h)
};

struct OptionDef {
    QString id;       // unique: component name, or "Window.Component"
    QString name;     // component name (object name of the control)
    QString window;   // "TFEinst", "TFDExch", ...; empty for a program-wide value
    Ctl ctl = Ctl::CheckBox;
    Val val = Val::Bool;
    QString caption;
    QStringList items;       // combo box and radio group items
    int min = 0, max = 0;    // up-down range (max > min when given)
    QString companion;       // the edit moving with an up-down
    QString label;           // a label beside the control
    QString hint;
    QString mask;            // mask edits
    int maxLength = 0;       // edits: the typing limit, 0 = unlimited
    int keptLength = 0;      // edits: what a value set by code keeps, 0 = the typing limit
    QVariant design;         // the state before any settings file is read
    // Storage.
    Store store = Store::None;
    QString section;
    QString key;             // the key in the file (the component name unless it differs)
    QString aliasKey;        // a second key written with the same value
    QString readDefault;     // what a missing key yields; may hold {placeholders}
    // Where in the dialog.
    QString page;            // component name of the page
    QString group;           // caption of the group box (empty: directly on the page)
    unsigned flags = 0;
    // Program-wide C++ variable that holds the value instead of the store.
    bool* boolTarget = nullptr;
    int* intTarget = nullptr;
    double* floatTarget = nullptr;
    QString* textTarget = nullptr;
    // A value of the open database's state (folders, current person ...) that holds the
    // value instead of the store; which database is the store's binding.
    bool familydb::DatabaseState::*boolState = nullptr;
    int familydb::DatabaseState::*intState = nullptr;
    QString familydb::DatabaseState::*textState = nullptr;

    bool boundToVariable() const {
        return boolTarget || intTarget || floatTarget || textTarget || boolState || intState || textState;
    }
    bool has(OptionFlag f) const { return (flags & f) != 0; }
    bool isStored() const { return store != Store::None && store != Store::OwnFile; }
    bool holdsValue() const { return val != Val::None; }
    // The read default converted to the option's value type (placeholders unresolved).
    QVariant defaultValue() const;

    // Builder steps used by the catalogue.
    OptionDef& keep(Store s, const QString& sect, const QString& def);
    OptionDef& db(const QString& def) { return keep(Store::DbGeneral, QStringLiteral("Einstellungen"), def); }
    OptionDef& opt(const QString& def) { return keep(Store::Display, QStringLiteral("Einstellungen"), def); }
    OptionDef& prog(const QString& def) { return keep(Store::Start, QStringLiteral("Einstellungen"), def); }
    OptionDef& files(const QString& def);
    OptionDef& exch(const QString& def) { return keep(Store::Exchange, QStringLiteral("DataExchange"), def); }
    OptionDef& checks(const QString& sect, const QString& def) { return keep(Store::Checks, sect, def); }
    OptionDef& withKey(const QString& k) { key = k; return *this; }
    OptionDef& alias(const QString& k) { aliasKey = k; return *this; }
    OptionDef& flag(unsigned f) { flags |= f; return *this; }
    OptionDef& withHint(const QString& h) { hint = h; return *this; }
    OptionDef& withLabel(const QString& l) { label = l; return *this; }
    OptionDef& maxLen(int n) { maxLength = n; return *this; }
    OptionDef& keptLen(int n) { keptLength = n; return *this; }
    OptionDef& bind(bool* p) { boolTarget = p; return *this; }
    OptionDef& bind(int* p) { intTarget = p; return *this; }
    OptionDef& bind(double* p) { floatTarget = p; return *this; }
    OptionDef& bind(QString* p) { textTarget = p; return *this; }
};

// Pages of the settings dialog in tab order: component name and caption.
struct PageDef {
    QString name;
    QString caption;
    QString parent;  // the page control holding it
};

class Catalogue {
public:
    static const Catalogue& instance();

    const std::vector<OptionDef>& options() const { return defs_; }
    const std::vector<PageDef>& pages() const { return pages_; }
    // Index of the option with that id (or, for the settings dialog, its component name);
    // -1 when none.
    int indexOf(const QString& id) const;
    const OptionDef* find(const QString& id) const;
    // Options of one storage place, in catalogue order.
    std::vector<int> storedIn(Store s) const;
    // Page names of a page control ("PageCont1" ...); empty for page controls of windows
    // this list does not describe.
    QStringList pagesOf(const QString& pageControl) const;

    // Building (used once by instance()).
    OptionDef& add(Ctl ctl, Val val, const QString& name, const QString& caption);
    void addPage(const QString& name, const QString& caption, const QString& parent);
    void setPlace(const QString& window, const QString& page, const QString& group) {
        window_ = window;
        page_ = page;
        group_ = group;
    }
    void setGroup(const QString& group) { group_ = group; }

private:
    Catalogue();
    void finish();

    std::vector<OptionDef> defs_;
    std::vector<PageDef> pages_;
    QHash<QString, int> index_;
    QString window_, page_, group_;
};

// Builds the list (one function per area, in optioncatalogue*.cpp).
void DeclareSettingsDialogOptions(Catalogue& c);
void DeclareOtherWindowOptions(Catalogue& c);
void DeclareProgramWideValues(Catalogue& c);

}  // namespace settings
