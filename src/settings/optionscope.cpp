/*
 * Changes options for a limited time and puts them back when the guard goes out of scope. Both
 * applyFile and set first hand the options they may change to keep, which records index and value
 * in saved_; the destructor writes these back through the store. Saving must come before the
 * change, or the changed value would be restored.
 */
#include "settings/optionscope.h"

#include "settings/inifile.h"
#include "settings/optionids.h"
#include "settings/optionstore.h"
#include "settings/settingsfiles.h"

#include <QFileInfo>

namespace settings {

OptionScope::OptionScope(OptionStore& store, std::function<void()> rules) : store_(store), rules_(std::move(rules)) {}

OptionScope::~OptionScope() {
    if (saved_.empty())
        return;
    try {
        for (const auto& [index, value] : saved_)
            store_.setValue(index, value);
        // Runs once, over the complete restored set, not between single values.
        if (rules_)
            rules_();
    } catch (...) {
        // A destructor must not throw; only a handler of another window could.
    }
}

void OptionScope::keep(int index) {
    if (kept_.empty())
        kept_.assign(static_cast<std::size_t>(store_.size()), false);
    // The first value wins: after set(id, A) and set(id, B) the value from before A comes back.
    if (kept_[static_cast<std::size_t>(index)])
        return;
    kept_[static_cast<std::size_t>(index)] = true;
    saved_.emplace_back(index, store_.value(index));
}

void OptionScope::keepDisplayOptions() {
    for (int i : store_.catalogue().storedIn(Store::Display))
        keep(i);
    keep(store_.require(options::PerGrid));
}

void OptionScope::applyFile(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    keepDisplayOptions();
    ReadDisplayOptions(store_, IniFile(path));
    if (rules_)
        rules_();
}

void OptionScope::set(const QString& id, const QVariant& value) {
    const int index = store_.indexOf(id);
    if (index < 0)
        return;
    // The rules may change other options with this one: all display options come back.
    if (rules_)
        keepDisplayOptions();
    keep(index);
    store_.setValue(index, value);
    if (rules_)
        rules_();
}

}  // namespace settings
