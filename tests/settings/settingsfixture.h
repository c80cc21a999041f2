#pragma once
// A scratch world for settings tests: the settings folder, the home folder, the program
// folder and a database folder inside one temporary folder, a scripted user, and helpers
// that fill every stored option with random values.

#include "common/windowsettings.h"
#include "familydb/programcontext.h"
#include "support/qtprinters.h"
#include "settings/optionstore.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        savedPlaces_ = settings::settingsPlaces();
        settings::settingsPlaces().settingsDir = dir("config/Vorlind/");
        settings::settingsPlaces().homeDir = dir("home/");
        Program().ProgramDir = dir("prog/");
        st.DatabaseDir = dir("db/");
        st.LookupDir = st.DatabaseDir;
        st.DatabaseOpening = false;
        QDir().mkpath(Program().ProgramDir);
        QDir().mkpath(st.DatabaseDir);
        // Lists the program writes for the user (relation definitions ...) stay in here.
        savedUserData_ = commonWindowPlaces().userDataDir;
        commonWindowPlaces().userDataDir = dir("userdata/AF_Daten/");
        guard_ = std::make_unique<testsupport::InteractionGuard>(user);
        guard_->allowUnusedAnswers();
    }
    void TearDown() override {
        guard_.reset();
        settings::settingsPlaces() = savedPlaces_;
        commonWindowPlaces().userDataDir = savedUserData_;
    }

    QString dir(const QString& relative) const { return tmp_.path() + u'/' + relative; }

    // The database state the dialogs of a test read and write (bind each TFEinst to it).
    void bindState(TFEinst& e) { e.store().bindDatabaseState(st); }

    testsupport::ScriptedInteraction user;
    familydb::DatabaseState st;

private:
    QTemporaryDir tmp_;
    settings::SettingsPlaces savedPlaces_;
    QString savedUserData_;
    std::unique_ptr<testsupport::InteractionGuard> guard_;
};

namespace settingstest {

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text that tests the file conventions: blanks at either end, quotes, separators,
// German letters, sometimes a character outside Windows-1252; never a line break.
inline QString randomText(QRandomGenerator& rng) {
    static const QString pieces[] = {"a",   "Z",  " ",  "=",  ";", "[x]", "\"", "ä", "ß", "é", "\\",
                                     "%9", "&%", "0", "\t", "/", ",",  ".",  "∞", "†", "oo"};
    QString t;
    const int n = rng.bounded(0, 12);
    for (int i = 0; i < n; ++i)
        t += pieces[rng.bounded(static_cast<int>(std::size(pieces)))];
    return t;
}

inline QString randomMemo(QRandomGenerator& rng) {
    static const QString pieces[] = {"Zeile", "\r\n", "\n", "\t", "9", "&%", "%9", " ", "/", "*", "äöü", "%"};
    QString t;
    const int n = rng.bounded(0, 40);
    for (int i = 0; i < n; ++i)
        t += pieces[rng.bounded(static_cast<int>(std::size(pieces)))];
    t.replace(QStringLiteral("/*"), QStringLiteral("/ *"));  // confidential parts are dropped on purpose
    return t;
}

// A random value an option can hold and that its file keeps as it is.
inline QVariant randomValue(const TFEinst& e, const settings::OptionDef& d, QRandomGenerator& rng) {
    using settings::Ctl;
    using settings::Val;
    if (d.ctl == Ctl::PageControl) {
        const QStringList pages = e.store().catalogue().pagesOf(d.name);
        if (!pages.isEmpty())
            return pages.at(rng.bounded(static_cast<int>(pages.size())));
        return QStringLiteral("TabSheet") + QString::number(rng.bounded(1, 9));
    }
    switch (d.val) {
    case Val::Bool:
        return rng.bounded(2) == 1;
    case Val::Int:
        if (d.ctl == Ctl::UpDown && d.max > d.min)
            return rng.bounded(d.min, d.max + 1);
        if ((d.ctl == Ctl::ComboBox || d.ctl == Ctl::RadioGroup) && !d.items.isEmpty())
            return rng.bounded(static_cast<int>(d.items.size()));
        if (d.ctl == Ctl::Colour)
            return rng.bounded(0, 0x1000000);
        return rng.bounded(-5, 200);
    case Val::Float:
        return rng.bounded(0, 45000) + rng.bounded(0, 8) / 8.0;
    case Val::Text:
        if (d.ctl == Ctl::Memo)
            return randomMemo(rng);
        if (d.has(settings::TextValued) && !d.items.isEmpty())
            return d.items.at(rng.bounded(static_cast<int>(d.items.size())));
        return randomText(rng);
    case Val::List:
    case Val::None:
        break;
    }
    return {};
}

// Gives every option of the chosen storage places a random value, as a settings file
// would, then lets the rules make the state consistent.
inline void randomise(TFEinst& e, QRandomGenerator& rng, const std::function<bool(const settings::OptionDef&)>& which) {
    {
        TFEinst::LoadingScope scope(e);
        for (int i = 0; i < e.store().size(); ++i) {
            const settings::OptionDef& d = e.store().def(i);
            if (!which(d) || d.val == settings::Val::List || d.val == settings::Val::None)
                continue;
            e.setValue(d.id, randomValue(e, d, rng));
        }
    }
    e.ApplyRules();
}

// Every stored option of the chosen places: its id and value.
inline QMap<QString, QVariant> storedValues(const TFEinst& e, const std::function<bool(const settings::OptionDef&)>& which) {
    QMap<QString, QVariant> out;
    for (int i = 0; i < e.store().size(); ++i) {
        const settings::OptionDef& d = e.store().def(i);
        if (which(d) && d.val != settings::Val::None)
            out.insert(d.id, e.store().value(i));
    }
    return out;
}

}  // namespace settingstest
