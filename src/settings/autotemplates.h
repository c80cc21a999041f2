#pragma once
// Automatic list templates: "Liste automatisch erzeugen" fills a template by walking the
// family tree. The ancestor build walks the ancestry of the shown person on the descent
// stack and enters one person per stem (father stems, mother stems or family-name stems).
// The descendant build takes the persons of a chosen list table and enters, for each, the
// progenitor at the top of its line, so that a descendant report can follow every stem
// down from there; a climb of more than 150 generations (a person who is his own
// ancestor) stops it.

#include "settings/listtemplates.h"

#include <QSet>
#include <QVariant>

namespace db {
class Table;
}

namespace settings {

class OptionStore;

// Sets one option for the scope and gives it its old value back at the end, also when the
// scope is left by an exception.
class ScopedOptionValue {
public:
    ScopedOptionValue(OptionStore& store, const QString& id, const QVariant& value);
    ~ScopedOptionValue();
    ScopedOptionValue(const ScopedOptionValue&) = delete;
    ScopedOptionValue& operator=(const ScopedOptionValue&) = delete;

private:
    OptionStore& store_;
    int index_;
    QVariant old_;
};

// Generations a descendant build climbs before it gives up with the endless-loop message.
inline constexpr int MaxClimbGenerations = 150;

class AutoTemplates {
public:
    explicit AutoTemplates(ListTemplates& templates);
    ~AutoTemplates();

    // "Liste automatisch erzeugen" of the ancestor template, from the current person.
    void LstAutoBtnClick();
    // The same for the descendant template, from a list table the user chooses.
    void LstAutoBtn2Click();
    // The descendant build on the list table that is open now (LstAutoBtn2Click after the
    // choice of the table).
    void BuildDescendantTemplate();
    // The upward walk of the kind "Alle" for one person of the table.
    void LVNF_Alle(int start);
    // Records the descendants of a progenitor in the work table.
    void NachfToSTab(int pn);

    // Branches popped by the last ancestor build (its progress).
    int branchesWalked() const { return branches_; }

private:
    bool inListTable(int pn) const { return listPNs_.contains(pn); }
    void endlessLoopWarning();
    bool womanKeptByHusband(int pn);
    void progressLabel(TemplateKind kind);
    // A template being computed says so in its status and label while the build runs; its
    // end disables the abort button again.
    void beginBuilding(TemplateKind kind);
    void endBuilding(TemplateKind kind);

    ListTemplates& t_;
    FamilyDatabase& db_;
    OptionStore& options_;
    QSet<int> listPNs_;          // the persons of the list table, for "nur Personen aus Tabelle"
    std::unique_ptr<db::Table> marriages_;  // Ehen.db read by the woman's husband test
    int branches_ = 0;
};

}  // namespace settings
