/*
 * Builds option definitions for the settings catalogue, one call per option. Each helper adds an
 * entry with a control type and a value type, fills in the design state, which is the default, and
 * returns the entry by reference so that a declaration can chain further settings onto it.
 * Controls come first, then values without a control: those bound to a variable, those the store
 * keeps itself, and those that live in the state of the open database.
 */
#pragma once
// Short forms for declaring options in the catalogue (used by optioncatalogue*.cpp only).

#include "settings/optioncatalogue.h"

namespace settings::decl {

// The text form of a flag default, as progBool hands it to prog().
inline QString on(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
// A colour value as the settings keep it: red in the lowest byte, then green, then blue.
inline int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
// Decimal text of a whole-number default, used by dbInt.
inline QString num(int v) { return QString::number(v); }

// Holds only a reference, so the catalogue must outlive it. Copies of this struct add to the same
// catalogue.
struct D {
    Catalogue& c;

    OptionDef& cb(const QString& name, const QString& caption, bool checked = false) {
        OptionDef& d = c.add(Ctl::CheckBox, Val::Bool, name, caption);
        d.design = checked;
        return d;
    }
    // Each radio button is an option of its own. Nothing here ensures that just one button of a
    // group starts checked, so the declarations have to see to that.
    OptionDef& rb(const QString& name, const QString& caption, bool checked = false) {
        OptionDef& d = c.add(Ctl::RadioButton, Val::Bool, name, caption);
        d.design = checked;
        return d;
    }
    // A combo box whose item index is the value (-1: none selected).
    OptionDef& combo(const QString& name, const QString& caption, const QStringList& items, int index = -1) {
        OptionDef& d = c.add(Ctl::ComboBox, Val::Int, name, caption);
        d.items = items;
        d.design = index;
        return d;
    }
    // A combo box whose design state is given as its text; the value is the item index.
    OptionDef& comboShowing(const QString& name, const QString& caption, const QStringList& items,
                            const QString& text) {
        // The position is looked up at declaration: "b" in a, b, c gives 1. A text that is not
        // among the items gives -1, the same as no selection, so a misspelt default goes
        // unnoticed.
        return combo(name, caption, items, static_cast<int>(items.indexOf(text)));
    }
    // A combo box whose text is the value.
    OptionDef& comboText(const QString& name, const QString& caption, const QStringList& items, const QString& text) {
        OptionDef& d = c.add(Ctl::ComboBox, Val::Text, name, caption);
        d.items = items;
        d.design = text;
        // The control type is the same as for an index combo, so this flag marks the text as the
        // value. It is added with |= to keep flags that are already set.
        d.flags |= TextValued;
        return d;
    }
    // As with combo, the value is the item index and -1 selects nothing. Reordering the items
    // therefore changes what a stored index means.
    OptionDef& rgroup(const QString& name, const QString& caption, const QStringList& items, int index = -1) {
        OptionDef& d = c.add(Ctl::RadioGroup, Val::Int, name, caption);
        d.items = items;
        d.design = index;
        return d;
    }
    // pos is not checked against min and max here, so the declaration has to keep it in range.
    OptionDef& updown(const QString& name, const QString& caption, int min, int max, int pos,
                      const QString& companion) {
        OptionDef& d = c.add(Ctl::UpDown, Val::Int, name, caption);
        d.min = min;
        d.max = max;
        d.design = pos;
        d.companion = companion;
        return d;
    }
    // An edit; without a design text it shows its own component name until settings arrive.
    OptionDef& edit(const QString& name, const QString& caption, const QString& text = QString()) {
        OptionDef& d = c.add(Ctl::Edit, Val::Text, name, caption);
        // The test is for a null string, not an empty one: an explicit empty literal gives an
        // empty edit, whereas leaving the argument out gives the name.
        d.design = text.isNull() ? name : text;
        return d;
    }
    OptionDef& mask(const QString& name, const QString& caption, const QString& text, const QString& m) {
        OptionDef& d = c.add(Ctl::MaskEdit, Val::Text, name, caption);
        d.design = text;
        d.mask = m;
        return d;
    }
    // Starts empty, unlike edit, which falls back to the component name.
    OptionDef& memo(const QString& name, const QString& caption) {
        OptionDef& d = c.add(Ctl::Memo, Val::Text, name, caption);
        d.design = QString();
        return d;
    }
    // value uses the byte order of rgb() above: rgb(255, 0, 0) is 255 and rgb(0, 0, 255) is
    // 16711680.
    OptionDef& colour(const QString& name, const QString& caption, int value) {
        OptionDef& d = c.add(Ctl::Colour, Val::Int, name, caption);
        d.design = value;
        return d;
    }
    // The value is a list of strings, and the design state is an empty list rather than an unset
    // variant.
    OptionDef& grid(const QString& name, const QString& caption) {
        OptionDef& d = c.add(Ctl::StringGrid, Val::List, name, caption);
        d.design = QStringList();
        return d;
    }
    OptionDef& list(const QString& name, const QString& caption) {
        OptionDef& d = c.add(Ctl::ListBox, Val::List, name, caption);
        d.design = QStringList();
        return d;
    }
    // The value is the text given for the active page, not an index, so reordering pages does not
    // affect it.
    OptionDef& pages(const QString& name, const QString& activePage) {
        OptionDef& d = c.add(Ctl::PageControl, Val::Text, name, QString());
        d.design = activePage;
        return d;
    }
    // Carries no value, so no design state is set.
    OptionDef& button(const QString& name, const QString& caption) {
        return c.add(Ctl::Button, Val::None, name, caption);
    }
    // The caption doubles as the default value.
    OptionDef& label(const QString& name, const QString& caption) {
        OptionDef& d = c.add(Ctl::Label, Val::Text, name, caption);
        d.design = caption;
        return d;
    }
    // target is stored as a plain pointer, so the variable must live as long as the definition is
    // used. A null target is allowed and means that the store keeps the value itself, as progBool
    // relies on.
    OptionDef& globalBool(const QString& name, bool* target, bool initial) {
        OptionDef& d = c.add(Ctl::Global, Val::Bool, name, QString());
        d.design = initial;
        d.boolTarget = target;
        return d;
    }
    OptionDef& globalInt(const QString& name, int* target, int initial) {
        OptionDef& d = c.add(Ctl::Global, Val::Int, name, QString());
        d.design = initial;
        d.intTarget = target;
        return d;
    }
    OptionDef& globalFloat(const QString& name, double* target, double initial) {
        OptionDef& d = c.add(Ctl::Global, Val::Float, name, QString());
        d.design = initial;
        d.floatTarget = target;
        return d;
    }
    OptionDef& globalText(const QString& name, QString* target, const QString& initial = QString()) {
        OptionDef& d = c.add(Ctl::Global, Val::Text, name, QString());
        d.design = initial;
        d.textTarget = target;
        return d;
    }
    // Values without a control that the store keeps itself. The default is written once: it
    // is the design state and what a settings file without the key gives.
    OptionDef& progBool(const QString& name, bool initial) { return globalBool(name, nullptr, initial).prog(on(initial)); }
    OptionDef& progFloat(const QString& name, double initial) {
        // QString::number writes at most six significant digits by default, so a longer initial
        // value would differ between the design state and the text: 0.1234567 becomes 0.123457.
        return globalFloat(name, nullptr, initial).prog(QString::number(initial));
    }
    // The same initial value serves as design state and, as text, as the default given to db().
    OptionDef& dbInt(const QString& name, int initial) { return globalInt(name, nullptr, initial).db(num(initial)); }
    OptionDef& startText(const QString& name, const QString& section, const QString& initial) {
        return globalText(name, nullptr, initial).keep(Store::Start, section, initial);
    }
    // Values of the open database's state (see OptionStore::bindDatabaseState).
    OptionDef& stateBool(const QString& name, bool familydb::DatabaseState::*member, bool initial) {
        OptionDef& d = c.add(Ctl::Global, Val::Bool, name, QString());
        d.design = initial;
        // A pointer to member names the field without naming an object, so the declaration does
        // not depend on which database state is bound later.
        d.boolState = member;
        return d;
    }
    OptionDef& stateInt(const QString& name, int familydb::DatabaseState::*member, int initial) {
        OptionDef& d = c.add(Ctl::Global, Val::Int, name, QString());
        d.design = initial;
        d.intState = member;
        return d;
    }
    OptionDef& stateText(const QString& name, QString familydb::DatabaseState::*member,
                         const QString& initial = QString()) {
        OptionDef& d = c.add(Ctl::Global, Val::Text, name, QString());
        d.design = initial;
        d.textState = member;
        return d;
    }
};

}  // namespace settings::decl
