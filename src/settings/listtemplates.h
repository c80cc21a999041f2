#pragma once
// List templates ("Listenvorlagen"): an ordered list of persons that a report works through
// instead of choosing its persons itself. The ancestor template names the stems of an
// ancestor list (one line per person with its Kekule number); the descendant template names
// the progenitors whose descendants a stem list follows. Exactly one template of each kind
// exists; both are kept here, without any window, and the settings dialog's page shows them.
//
// A template is saved as a text file of its lines (".lvv", ".lvm", ".lvn<d>" for ancestors,
// ".lna", ".lnv", ".lnm", ".lnn<d>" for descendants, <d> the family-name rule) and as a
// table "@ LVV <name>.db" / "@ LVN <name>.db" in the layout of a result table.
//
// Kekule numbers are written as exact integers and read up to the next blank or the end of
// the line, so every number up to 2^53 comes back exactly.

#include "familydb/familydatabase.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Table;
}

namespace settings {

class OptionStore;

// What the list templates need of the list writer's tables (the current result table, its
// work table and the descendant walk). The lists subsystem provides it; the templates only
// call it.
class ListWork {
public:
    virtual ~ListWork() = default;
    // The current result table or chosen list table (nullptr or closed when there is none).
    virtual db::Table* listTable() = 0;
    // Asks the user for a list table and opens it as the current list table; false when
    // cancelled or when it cannot be opened.
    virtual bool openListTable() = 0;
    // Replaces the table at `path` by an empty result table and opens it as the list table.
    virtual void createResultTable(const QString& path) = 0;
    virtual void closeListTable() = 0;
    // The work table of one descendant build: created and opened, asked, filled, dropped.
    virtual void openWorkTable() = 0;
    virtual bool isListed(int pn) = 0;
    virtual void addToWorkTable(int generation, int pn, const QString& sort) = 0;
    virtual void dropWorkTable() = 0;
    // The descendant walk: the stack emptied, the current person pushed, the last entry
    // taken (the database then stands on its person; false when the stack was empty), the
    // children of a couple pushed (kind 0 all, 1 carrying familyName, 2 sons, 3 daughters;
    // false when there were none of the kind).
    virtual void clearDescendants() = 0;
    virtual void pushDescendant(int level) = 0;
    virtual bool popDescendant(int& level) = 0;
    virtual bool pushChildren(int father, int mother, int kind, const QString& familyName, int level) = 0;
    // Texts of the current person: birth and death with their signs, the cleaned sort name
    // and the birth sort date.
    virtual QString birthDateSign() = 0;
    virtual QString deathDateSign() = 0;
    virtual QString normalizeSurname(const QString& name) = 0;
    virtual QString birthSortDate() = 0;
};

// ---- line formats

// Width of the name field of an ancestor and of a descendant line.
inline constexpr int AncestorNameWidth = 35;
inline constexpr int DescendantNameWidth = 55;
// The text filled with blanks up to `width` (a longer text is not cut), then every marker
// character (° ¹ ² ³) moved, in its order, to the end of the filled field.
QString FillNameField(const QString& text, int width);
// A Kekule number as the template writes it: the exact integer, 1 for 0.
QString KekuleTemplateText(double k);
// The ancestor line of a person; `first` puts the blank of the template's first entry in
// front of the family name.
QString AncestorLine(const QString& familyName, const QString& givenNames, int pn, double kek, bool first);
// The descendant line of a person (birth and death texts with their signs, empty when unknown;
// their protected blanks `blank` become plain blanks).
QString DescendantLine(const QString& familyName, const QString& givenNames, const QString& birth,
                       const QString& death, int pn, const QString& blank);
// The number between the first "[" and the first "]"; 0 when a bracket is missing.
int EntryPN(const QString& line);
// The number after the first "#" up to the next white space or the end; 0 without "#".
double EntryKekule(const QString& line);
// The text before the first ", ", without marker characters, trimmed.
QString EntryFamilyName(const QString& line);
// The stem title between braces of a descendant line.
QString EntryStemTitle(const QString& line);
// Whether the entries stand in the case-insensitive order of a sorted list.
bool IsSorted(const QStringList& entries);

// ---- template kinds and files

enum class TemplateKind { Ancestors, Descendants };

// The extension of a template file for the kind chosen (LVGrp / LVGrp2) and the name rule.
QString TemplateExtension(TemplateKind kind, int kindIndex, int nameRule);
// The kind index (and for name stems the name rule, else -1) an extension names; false for
// an extension of no template of that kind.
bool KindOfExtension(TemplateKind kind, const QString& extension, int& kindIndex, int& nameRule);
// Reads a template file: one entry per line, "\r\n", "\n" and "\r" alike, Windows-1252 or
// UTF-8; false when the file cannot be read.
bool ReadTemplateFile(const QString& path, QStringList& lines);
// Writes the lines with "\r\n" (Windows-1252 when every character fits, else UTF-8 with a
// byte order mark) through a temporary file; false when it cannot be written.
bool WriteTemplateFile(const QString& path, const QStringList& lines);

// One template with its state.
struct ListTemplate {
    QStringList entries;
    QString status;  // the text field of the combo box: "Listenvorlage leer", ...
    QString label;   // the count and sort state label
    bool building = false;  // an automatic build runs: its abort button is enabled
};

class ListTemplates {
public:
    ListTemplates(FamilyDatabase& db, OptionStore& options);
    ~ListTemplates();

    // The list writer's tables (needed by the table commands and the descendant build).
    void setListWork(ListWork* work) { work_ = work; }
    ListWork* listWork() const { return work_; }
    // What the main window answers: whether no table is being edited (default: idle) and
    // the Kekule number shown for the current person (default: none).
    std::function<bool()> checkTablesIdle;
    std::function<QString()> shownKekuleText;
    // The main window shows the person it stands on again (after a build or a load).
    std::function<void()> displayPerson;
    // Called whenever entries, status or label changed, so a page can show them.
    std::function<void(TemplateKind)> changed;
    // Pending window messages are processed at every branch or row of a build.
    std::function<void()> processEvents;

    FamilyDatabase& database() { return db_; }
    OptionStore& options() { return options_; }
    ListTemplate& get(TemplateKind kind) { return kind == TemplateKind::Ancestors ? anc_ : desc_; }
    const QStringList& entries(TemplateKind kind) const {
        return kind == TemplateKind::Ancestors ? anc_.entries : desc_.entries;
    }
    // Replaces the entries (as loading does; the changed flag stays as it is).
    void setEntries(TemplateKind kind, const QStringList& entries);
    // Entries beyond this count are refused ("LV-Überlauf").
    void setCapacity(int capacity) { capacity_ = capacity; }

    // ---- names by the family-name rule of the current person of Ahnen.db
    QString FamilyNameByRule();
    QString SurnameByRule();

    // ---- adding, reading, checking
    bool AddAncestorEntry(const QString& familyName, double kek);
    bool AddDescendantEntry(const QString& familyName);
    bool GetLVitem(int& index, int& pn, QString& familyName, double& kek);
    bool GetLV2item(int& index, int& pn, QString& name);
    QString GetLV2StemTitle(int position) const;
    bool ValidateTemplate(const QStringList& entries);
    bool CheckLVDefined();
    bool CheckLV2Defined();
    // Asked to show the template page when a report finds a template empty.
    std::function<void(TemplateKind)> showTemplatePage;

    // ---- commands of the page
    void LstAddBtnClick(TemplateKind kind);
    void LstDelBtnClick(TemplateKind kind, int row);
    void LstClearBtnClick(TemplateKind kind);
    void LstComboBoxDropDown(TemplateKind kind);
    void AbortBtnClick() { abort_ = true; }
    bool aborted() const { return abort_; }
    void setAborted(bool on) { abort_ = on; }
    // Loading a file: ancestors with tag 0 (replace) or 1 (add); descendants replace.
    void ListenvorlageLaden1Click(int tag);
    void ListenVorlageLaden2Click();
    void ListenvorlageSpeichern1Click();
    void ListenVorlageSpeichern2Click();
    // Tags 11, 12 (ancestors from a table or a group list), 21, 22 (descendants).
    bool LoadTemplateFromTable(int tag);
    void ListenvorlageausTabelleLaden(int tag);
    // Tag 1 ancestors, 2 descendants.
    void alsTabelle1Click(int tag);
    void noEinzelpersClick();
    void RestoreListTemplates();

    // The ancestor help table: for each entry of the ancestor template the persons of its
    // stem by kind (0 the father line, 1 the mother line, 2 the line of the parent who
    // carries the entry's family name), entry person first, up to LVCtr generations; one
    // row per person (PN, Kek continued along the line, Num the entry's position from 1,
    // Gen the generation, Sort the entry's family name). A person reached from a second
    // entry is a redundancy: that stem is part of another; they are listed in
    // "Redundanzen.txt" of the database folder, which is shown. With askName the user
    // chooses the table (else "@ Hilfstabelle.db" in the database folder). Result: 1 empty
    // template, -1 no table chosen, 2 redundancies found, 0 none. The table is left open as
    // the list table; *tablePath gets its path.
    int BuildAncestorHelpTable(int kind, bool askName, QString* tablePath = nullptr);
    // "Redundanzprüfung": the help table, "Redundanztest ok" when clean, then the question
    // whether to keep the help table.
    void VFLVRedundanzBtnClick();

    // The file part of the load command, without dialogs (the tests and the page use it).
    // Tag as in ListenvorlageLaden1Click; descendants ignore it.
    void LoadTemplateFile(TemplateKind kind, const QString& path, int tag);
    // The file part of the save command: the entries written to `path` with the kind's
    // extension in place of its own; false (after the message) when it fails.
    bool SaveTemplateFile(TemplateKind kind, const QString& path);
    // The table part of the save command: one row per entry into a new result table.
    void SaveTemplateTable(TemplateKind kind, const QString& path);

private:
    friend class AutoTemplates;
    void refreshLabel(TemplateKind kind);
    void notify(TemplateKind kind);
    void setStatus(TemplateKind kind, const QString& status);
    bool appendLine(TemplateKind kind, const QString& line);
    bool containsPN(TemplateKind kind, int pn);
    void indexDirty(TemplateKind kind);
    bool nnSuppressed(const QString& familyName, const QString& option) const;
    QString proposedName(const QString& familyField) const;
    bool& changedFlag(TemplateKind kind);

    FamilyDatabase& db_;
    OptionStore& options_;
    ListWork* work_ = nullptr;
    ListTemplate anc_;
    ListTemplate desc_;
    // Person numbers present in each template, rebuilt when the entries changed otherwise
    // than by appending, so the duplicate test of an add costs one look-up.
    QHash<int, int> ancPNs_, descPNs_;
    bool ancIndexValid_ = false, descIndexValid_ = false;
    int capacity_ = 1000000;
    bool abort_ = false;
    // The reader's state from call to call.
    struct ReaderState {
        QString previous;
        int stem = 0;
        QString proband;
        bool recurrence = false;
        int running = 0;
    } reader_;
};

}  // namespace settings
