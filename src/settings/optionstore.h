#pragma once
// The state of every option of the catalogue: its value, whether it is enabled and whether
// it is visible. Values are held here (or in the program-wide variable an option is bound
// to); controls of the settings dialog show them and write them back. The store itself
// runs no handlers: setting a value here is what a control's property assignment is,
// the settings dialog adds the handlers and the dependency rules.

#include "settings/optioncatalogue.h"

#include <QObject>
#include <QVariant>
#include <vector>

namespace settings {

class OptionStore : public QObject {
    Q_OBJECT
public:
    explicit OptionStore(QObject* parent = nullptr);

    // The database state whose folders, current person and open mark the store reads and
    // writes (options declared with stateText/stateInt/stateBool). Until bound, the store
    // keeps them in a state of its own. The bound state must outlive the store's use.
    void bindDatabaseState(familydb::DatabaseState& state) { dbState_ = &state; }
    familydb::DatabaseState& databaseState() { return *dbState_; }
    const familydb::DatabaseState& databaseState() const { return *dbState_; }

    const Catalogue& catalogue() const { return Catalogue::instance(); }
    const OptionDef& def(int index) const { return catalogue().options()[index]; }
    int size() const { return static_cast<int>(catalogue().options().size()); }

    // Index of an option; -1 when the id is unknown.
    int indexOf(const QString& id) const { return catalogue().indexOf(id); }
    // Index of an option that must exist; an unknown id is a programming error and throws
    // std::out_of_range.
    int require(const QString& id) const;

    QVariant value(int index) const;
    // Sets the value, brought into the option's range (an up-down clamps, a combo box index
    // outside its items becomes -1, a radio group clamps); true when the value changed.
    bool setValue(int index, const QVariant& value);
    // The value as the option would hold it after setValue.
    QVariant normalised(int index, const QVariant& value) const;

    bool enabled(int index) const { return state_[index].enabled; }
    void setEnabled(int index, bool on);
    bool visible(int index) const { return state_[index].visible; }
    void setVisible(int index, bool on);

    // An edit's maximum length set at run time (0: unlimited, -1: the catalogue's).
    void setMaxLength(int index, int length) { state_[index].maxLength = length; }
    // What the user may type into an edit (0: unlimited).
    int typingLimit(int index) const {
        return state_[index].maxLength >= 0 ? state_[index].maxLength : def(index).maxLength;
    }

    // Every option back to its design state (values, enabled, visible); the program-wide
    // variables some options are bound to only when asked (a new store leaves them alone).
    void resetToDesign(bool programWideValuesToo = true);

    // Typed access by id (the id must exist).
    bool checked(const QString& id) const { return value(require(id)).toBool(); }
    int intValue(const QString& id) const { return value(require(id)).toInt(); }
    QString text(const QString& id) const { return value(require(id)).toString(); }
    QStringList list(const QString& id) const { return value(require(id)).toStringList(); }
    bool enabled(const QString& id) const { return enabled(require(id)); }
    bool visible(const QString& id) const { return visible(require(id)); }

signals:
    void valueChanged(int index);
    void stateChanged(int index);

private:
    struct State {
        QVariant value;
        bool enabled = true;
        bool visible = true;
        int maxLength = -1;
    };
    std::vector<State> state_;
    familydb::DatabaseState ownDbState_;
    familydb::DatabaseState* dbState_ = &ownDbState_;

    // Writes v into the variable or database-state value the option is bound to; false when
    // the option is not bound to one.
    bool writeBound(const OptionDef& d, const QVariant& v);
};

}  // namespace settings
