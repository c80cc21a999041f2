#include "settings/programcontext.h"

#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "platform/interaction/interaction.h"
#include "settings/optioncatalogue.h"
#include "settings/settingsio.h"

#include <QDate>
#include <QDir>

namespace settings {

QVariant CatalogueDefault(const OptionDef& def, const QString& databaseDir) {
    if (!def.isStored())
        return def.design;
    if (def.val != Val::Text)
        return def.defaultValue();
    const Catalogue& catalogue = Catalogue::instance();
    if (def.ctl == Ctl::PageControl) {
        // A page is named as the control names it, whatever the case of the stored name.
        for (const QString& page : catalogue.pagesOf(def.name))
            if (page.compare(def.readDefault, Qt::CaseInsensitive) == 0)
                return page;
    }
    return ResolveDefault(def.readDefault, databaseDir, [&](const QString& id) {
        const OptionDef* other = catalogue.find(id);
        return other ? CatalogueDefault(*other, databaseDir).toString() : QString();
    });
}

namespace {

class DefaultsSource final : public familydb::OptionSource {
public:
    bool checked(const QString& id) const override { return value(id).toBool(); }
    int number(const QString& id) const override { return value(id).toInt(); }
    QString text(const QString& id) const override { return value(id).toString(); }

private:
    static QVariant value(const QString& id) {
        const OptionDef* def = Catalogue::instance().find(id);
        return def ? CatalogueDefault(*def) : QVariant();
    }
};

}  // namespace

const familydb::OptionSource& CatalogueDefaults() {
    static const DefaultsSource source;
    return source;
}

QString TextOrDefault(const familydb::OptionSource& options, const QString& id) {
    const QString text = options.text(id);
    return text.isEmpty() ? CatalogueDefaults().text(id) : text;
}

void PrepareProgramContext() {
    Program().ProgramDir = familydb::locateProgramDir();
    Program().ProgramDrive = Program().ProgramDir.left(1);
    Program().CurrentYear = StrToIntOrZero(TodayText().mid(6, 4));
    familydb::setDefaultOptions(&CatalogueDefaults());
    ui::setFileChoiceFolders(familydb::defaultOutputDir(), Program().ProgramDir);
    // The default folders of what the user makes exist from the start, as the shipped
    // folders did: runs that write into an existing folder only find them there.
    QDir().mkpath(familydb::defaultOutputDir());
    QDir().mkpath(familydb::defaultSiteDir());
}

}  // namespace settings
