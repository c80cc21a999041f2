#pragma once
// Temporary option changes of a run on the option store alone: an option file applied for
// the run and single options the run sets. The options in force before the first change come
// back when the guard ends, also when the run ends in an exception.

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace settings {

class OptionStore;

class OptionScope {
public:
    // `rules` runs after every change and after the options came back: the settings dialog
    // passes its dependency rules; a run without the dialog passes none.
    explicit OptionScope(OptionStore& store, std::function<void()> rules = {});
    ~OptionScope();
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;

    // The display options of an option file; a missing file or an empty name changes nothing.
    void applyFile(const QString& path);
    // One option; an id the catalogue does not know is passed over.
    void set(const QString& id, const QVariant& value);

private:
    void keep(int index);
    void keepDisplayOptions();

    OptionStore& store_;
    std::function<void()> rules_;
    std::vector<std::pair<int, QVariant>> saved_;  // each option once, with its value before
    std::vector<bool> kept_;
};

}  // namespace settings
