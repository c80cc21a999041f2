#include "settings/optionstore.h"

#include "settings/programcontext.h"
#include "settings/relationdefs.h"

#include <algorithm>
#include <stdexcept>

namespace settings {

OptionStore::OptionStore(QObject* parent) : QObject(parent) {
    state_.resize(catalogue().options().size());
    resetToDesign(false);
    // A store that no settings file reached answers what reading an empty settings folder
    // gives: a run from a fresh store writes what the program writes after its start. The
    // folder defaults depend on the database and stay until its settings are read.
    for (int i = 0; i < size(); ++i) {
        const OptionDef& d = def(i);
        if (d.isStored() && d.holdsValue() && !d.boundToVariable() && !d.readDefault.contains(u'{'))
            state_[i].value = normalised(i, CatalogueDefault(d));
    }
    // The relation grids keep files of their own, which the dialog's start reads.
    FillRelationGrids(*this);
}

int OptionStore::require(const QString& id) const {
    const int i = indexOf(id);
    if (i < 0)
        throw std::out_of_range(("unknown option: " + id).toStdString());
    return i;
}

QVariant OptionStore::value(int index) const {
    const OptionDef& d = def(index);
    if (d.boolTarget)
        return *d.boolTarget;
    if (d.intTarget)
        return *d.intTarget;
    if (d.floatTarget)
        return *d.floatTarget;
    if (d.textTarget)
        return *d.textTarget;
    if (d.boolState)
        return dbState_->*d.boolState;
    if (d.intState)
        return dbState_->*d.intState;
    if (d.textState)
        return dbState_->*d.textState;
    return state_[index].value;
}

QVariant OptionStore::normalised(int index, const QVariant& value) const {
    const OptionDef& d = def(index);
    switch (d.val) {
    case Val::Bool:
        return value.toBool();
    case Val::Int: {
        int v = value.toInt();
        if (d.ctl == Ctl::UpDown && d.max > d.min)
            v = std::clamp(v, d.min, d.max);
        const int n = static_cast<int>(d.items.size());
        if (d.ctl == Ctl::ComboBox && n > 0 && (v < -1 || v >= n))
            v = -1;
        if (d.ctl == Ctl::RadioGroup && n > 0)
            v = std::clamp(v, -1, n - 1);
        return v;
    }
    case Val::Float:
        return value.toDouble();
    case Val::Text: {
        QString t = value.toString();
        // The typing limit is the dialog's business; a value set by code (read from a file)
        // keeps up to the width it may be stored with.
        const int limit = state_[index].maxLength >= 0 ? state_[index].maxLength
                          : d.keptLength > 0           ? d.keptLength
                                                       : d.maxLength;
        if (limit > 0 && t.size() > limit)
            t.truncate(limit);
        return t;
    }
    case Val::List:
        return value.toStringList();
    case Val::None:
        break;
    }
    return {};
}

bool OptionStore::setValue(int index, const QVariant& value) {
    const OptionDef& d = def(index);
    if (d.val == Val::None)
        return false;
    const QVariant v = normalised(index, value);
    if (this->value(index) == v)
        return false;
    if (!writeBound(d, v))
        state_[index].value = v;
    emit valueChanged(index);
    return true;
}

void OptionStore::setEnabled(int index, bool on) {
    if (state_[index].enabled == on)
        return;
    state_[index].enabled = on;
    emit stateChanged(index);
}

void OptionStore::setVisible(int index, bool on) {
    if (state_[index].visible == on)
        return;
    state_[index].visible = on;
    emit stateChanged(index);
}

void OptionStore::resetToDesign(bool programWideValuesToo) {
    for (int i = 0; i < size(); ++i) {
        const OptionDef& d = def(i);
        state_[i].enabled = true;
        state_[i].visible = !d.has(Hidden);
        state_[i].maxLength = -1;
        if (d.val == Val::None)
            continue;
        const QVariant v = normalised(i, d.design);
        if (d.boundToVariable() && !programWideValuesToo)
            continue;
        if (!writeBound(d, v))
            state_[i].value = v;
    }
}

bool OptionStore::writeBound(const OptionDef& d, const QVariant& v) {
    if (d.boolTarget)
        *d.boolTarget = v.toBool();
    else if (d.intTarget)
        *d.intTarget = v.toInt();
    else if (d.floatTarget)
        *d.floatTarget = v.toDouble();
    else if (d.textTarget)
        *d.textTarget = v.toString();
    else if (d.boolState)
        dbState_->*d.boolState = v.toBool();
    else if (d.intState)
        dbState_->*d.intState = v.toInt();
    else if (d.textState)
        dbState_->*d.textState = v.toString();
    else
        return false;
    return true;
}

}  // namespace settings
