#pragma once
// The option store read as the family database's option source: what a run without the
// settings dialog hands the database, so every part of the run reads the same options.

#include "familydb/dboptions.h"
#include "settings/optionstore.h"

namespace settings {

class StoreOptions : public familydb::OptionSource {
public:
    explicit StoreOptions(const OptionStore& store) : store_(store) {}
    bool checked(const QString& id) const override { return value(id).toBool(); }
    int number(const QString& id) const override { return value(id).toInt(); }
    QString text(const QString& id) const override { return value(id).toString(); }

private:
    QVariant value(const QString& id) const {
        const int index = store_.indexOf(id);
        return index < 0 ? QVariant() : store_.value(index);
    }
    const OptionStore& store_;
};

}  // namespace settings
