#include "settings/optioncatalogue.h"

#include "platform/db/nameslots.h"
#include "settings/inifile.h"

#include <stdexcept>

namespace settings {

QVariant OptionDef::defaultValue() const {
    switch (val) {
    case Val::Bool: {
        int v = 0;
        return IniTextToInt(readDefault, v) ? QVariant(v != 0) : design;
    }
    case Val::Int: {
        int v = 0;
        return IniTextToInt(readDefault, v) ? QVariant(v) : design;
    }
    case Val::Float: {
        double v = 0;
        return IniTextToFloat(readDefault, v) ? QVariant(v) : design;
    }
    case Val::Text:
        return readDefault;
    case Val::List:
    case Val::None:
        break;
    }
    return design;
}

OptionDef& OptionDef::keep(Store s, const QString& sect, const QString& def) {
    store = s;
    section = sect;
    readDefault = def;
    if (key.isEmpty())
        key = name;
    return *this;
}

OptionDef& OptionDef::files(const QString& def) {
    keep(Store::DbFiles, QStringLiteral("Files"), def);
    flags |= DbStateOnly;
    return *this;
}

const Catalogue& Catalogue::instance() {
    static const Catalogue catalogue;
    return catalogue;
}

Catalogue::Catalogue() {
    defs_.reserve(900);
    DeclareSettingsDialogOptions(*this);
    DeclareOtherWindowOptions(*this);
    DeclareProgramWideValues(*this);
    finish();
}

OptionDef& Catalogue::add(Ctl ctl, Val val, const QString& name, const QString& caption) {
    OptionDef d;
    d.name = name;
    d.window = window_;
    d.id = (window_.isEmpty() || window_ == QLatin1String("TFEinst")) ? name : window_ + u'.' + name;
    d.ctl = ctl;
    d.val = val;
    d.caption = caption;
    d.page = page_;
    d.group = group_;
    defs_.push_back(std::move(d));
    return defs_.back();
}

void Catalogue::addPage(const QString& name, const QString& caption, const QString& parent) {
    pages_.push_back(PageDef{name, caption, parent});
}

void Catalogue::finish() {
    for (int i = 0; i < static_cast<int>(defs_.size()); ++i) {
        OptionDef& d = defs_[i];
        if (d.isStored() && d.key.isEmpty())
            d.key = d.name;
        // An edit declared without a text of its own shows its name only in the dialog
        // before any settings file reached it (settingsReached); as a value it starts at what
        // a settings file without its key gives, so a store no file reached reads the same
        // text as the program after its start.
        if (d.isStored() && d.ctl == Ctl::Edit && d.design.toString() == d.name && !d.readDefault.contains(u'{'))
            d.design = d.readDefault;
        if (index_.contains(d.id))
            throw std::logic_error(("option declared twice: " + d.id).toStdString());
        index_.insert(d.id, i);
    }
}

int Catalogue::indexOf(const QString& id) const {
    // The privacy filter asks three options per person: the ids asked last are found by the
    // address of their text (each thread has slots of its own; the catalogue never changes).
    thread_local const Catalogue* owner = nullptr;
    thread_local db::NameSlots<6> recent;
    if (owner != this) {
        recent.clear();
        owner = this;
    }
    if (const int* known = recent.find(id))
        return *known;
    const int i = index_.value(id, -1);
    recent.keep(id, i);
    return i;
}

const OptionDef* Catalogue::find(const QString& id) const {
    const int i = indexOf(id);
    return i < 0 ? nullptr : &defs_[i];
}

std::vector<int> Catalogue::storedIn(Store s) const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(defs_.size()); ++i)
        if (defs_[i].store == s)
            out.push_back(i);
    return out;
}

QStringList Catalogue::pagesOf(const QString& pageControl) const {
    QStringList out;
    for (const PageDef& p : pages_)
        if (p.parent == pageControl)
            out << p.name;
    return out;
}

}  // namespace settings
