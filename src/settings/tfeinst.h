#pragma once
// The settings dialog "Einstellungen - Optionen": the program's option store. Every option
// is the state of one of its controls; every part of the program reads options here, by
// the control's component name. The controls' state lives in an OptionStore, so options
// can be read, set and stored without the window ever being shown.
//
// Setting an option from code behaves as assigning the control's property does: check
// boxes, radio buttons, radio groups and edits run their click or change handler (and with
// it the dependency rules), combo boxes and up-down controls run none. userSet() is a
// user's change in the window and runs the handlers of every kind of control.
//
// While options are being read from a file (LoadingScope), values are set without
// handlers; the reader then runs the rules once on the complete state, so the result does
// not depend on the order of the keys in the file.

#include "settings/optionstore.h"
#include "settings/settingshooks.h"

#include <QDialog>
#include <QHash>
#include <QPoint>
#include <optional>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTabWidget;
class QTableWidget;
class QListWidget;
class QLabel;

namespace settings {
class IniFile;
class ListTemplates;
class AutoTemplates;
struct RelationDefinitions;
enum class TemplateKind;
}
class QVBoxLayout;

class TFEinst : public QDialog {
    Q_OBJECT
public:
    explicit TFEinst(QWidget* parent = nullptr);
    ~TFEinst() override;

    settings::OptionStore& store() { return store_; }
    const settings::OptionStore& store() const { return store_; }
    settings::SettingsHooks hooks;
    // The open database's folders, current person and open mark, as the store is bound.
    familydb::DatabaseState& dbState() { return store_.databaseState(); }
    const familydb::DatabaseState& dbState() const { return store_.databaseState(); }

    // ---- reading options
    QVariant value(const QString& id) const;
    bool checked(const QString& id) const { return value(id).toBool(); }
    int itemIndex(const QString& id) const { return value(id).toInt(); }
    int position(const QString& id) const { return value(id).toInt(); }
    QString text(const QString& id) const { return value(id).toString(); }
    QStringList list(const QString& id) const { return value(id).toStringList(); }
    bool isEnabled(const QString& id) const;
    bool isVisible(const QString& id) const;
    // The items of a combo box or radio group as shown now (some are filled at run time).
    QStringList items(const QString& id) const;
    void setItems(const QString& id, const QStringList& items);
    // The text of the selected item of a combo box or radio group (empty when none).
    QString selectedText(const QString& id) const;

    // ---- setting options from code (handlers as a property assignment runs them)
    void setValue(const QString& id, const QVariant& value);
    void setChecked(const QString& id, bool on) { setValue(id, on); }
    void setItemIndex(const QString& id, int index) { setValue(id, index); }
    void setPosition(const QString& id, int pos) { setValue(id, pos); }
    void setText(const QString& id, const QString& text) { setValue(id, text); }
    void setList(const QString& id, const QStringList& list) { setValue(id, list); }
    void setEnabled(const QString& id, bool on);
    using QDialog::setVisible;
    void setVisible(const QString& id, bool on);

    // ---- the user's actions in the window
    void userSet(const QString& id, const QVariant& value);
    void userClick(const QString& id);  // a button, or a click on a control
    void userLeave(const QString& id);  // focus leaves an edit or grid

    // ---- states of labels and group boxes that are no options ("group:<caption>",
    // "label:<option id>", "menu:<item>")
    bool uiVisible(const QString& id) const;
    bool uiEnabled(const QString& id) const;
    QString uiText(const QString& id) const;
    void setUiVisible(const QString& id, bool on);
    void setUiEnabled(const QString& id, bool on);
    void setUiText(const QString& id, const QString& text);

    // While alive, values are set without running handlers (the readers use it).
    class LoadingScope {
    public:
        explicit LoadingScope(TFEinst& e) : e_(e) { ++e_.loading_; }
        ~LoadingScope() { --e_.loading_; }
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        TFEinst& e_;
    };
    bool loading() const { return loading_ > 0; }

    // Runs every dependency rule and every handler that derives a program-wide value on the
    // current state (after reading a settings or option file, at activation).
    void ApplyRules();

    // ---- the dialog's life cycle and services
    void FormActivate();
    void FormDeactivate();
    void PageCont1Change();
    // The inner page of the list templates changed: the name-stem kind, the caption with the
    // template's file, the "Datei" items of that template, the redundancy and abort buttons.
    void PageCont2Change();
    // Shows the dialog (modeless) on its first page.
    void ShowSettingsPage();
    // Makes the page with that component name the active one of its page control.
    void setActivePage(const QString& page);
    // The widget showing an option or an extra control of the window (by component name).
    QWidget* control(const QString& name) const;

    // ---- relation definitions (the grids PPersGrid and EPersGrid, rows as TAB-joined cells)
    // Fills both grids from definition files; a file that cannot be read gives the
    // built-in kinds of its grid.
    void LoadRelationGrids(const QString& personFile, const QString& marriageFile);
    void showRelationDefinitions(const settings::RelationDefinitions& definitions);
    // Writes a grid as a definition file; false (after a message) when it cannot be written.
    bool WriteRelationGrid(const QString& gridId, const QString& path);
    std::optional<QStringList> GetRelationDefRow(const QString& code) const;
    void InsertGridRow(const QString& gridId, int row);
    void DeleteGridRow(const QString& gridId, int row);
    // The buttons "Zeile einfügen" / "Zeile löschen": tag 1 the person grid, 2 the marriage
    // grid; `row` is the grid's current row.
    void RelationRowButton(int tag, bool insert, int row);
    void DefinitionenVerbPersonenLaden1Click();
    void DefinitionenVerbPersonenSpeichern1Click();
    // Where the dialog writes the definitions at deactivation (the user's data folder).
    static QString PersonRelationFile();
    static QString MarriageRelationFile();

    // ---- chart lines and family-name separators
    // The font prefix and a line as RTF for the chart characters "RTF-Ahnentafeln" chooses.
    QString ChartLineFontPrefix() const;
    QString ChartLineToRtf(const QString& line) const;
    int FindNameSeparator(const QString& name, QString& separator) const;
    void FNSepExit();

    // ---- map page, internet grid, graph page
    void FillBtnClick();
    void UpdateMapButtons();
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void LoeDstBtnClick();
    void UpBtnClick(int tag);
    void KarteSerieLaden1Click();
    void KartenserieSpeichern1Click();
    void SetupInternetGrid();
    void PanelMannDblClick(const QString& panel);
    // Selected rows of a list box (map lists); set by the window or by tests.
    QList<int> selectedRows(const QString& listId) const;
    void selectRows(const QString& listId, const QList<int>& rows);

    // ---- folder choices and dropped files
    void ChooseFolder(const QString& editId);
    // A folder chosen (or dropped) for the edit "NLad" or "NLOrte": it becomes the name or
    // place reload folder, and the reload table of its window is bound to it.
    void ReloadFolderChosen(const QString& editId, const QString& folder);
    // Files dropped at `pos` (dialog coordinates) onto the dialog.
    void FilesDropped(const QStringList& files, const QPoint& pos);

    // ---- derived values and rules (names as the rest of the program calls them)
    void fixEinstellungen();
    void UpdateStructureOptions();
    bool PlacesWanted() const;
    bool DescriptionsWanted() const;
    bool SourceListWanted() const;
    bool PicturesWanted() const;
    void KindGrpClick();
    void DatecopyClick();
    void mTUClick();
    void mTUBeschrClick();
    void mDOCClick();
    void mQListClick();
    void mSecondColumnsClick(const QString& clicked, const QString& other);  // 2-/3-spaltig pairs
    void pSizeClick();
    void pkachelnClick();
    void mbatchClick();
    void mGrVerbPClick();
    void pBilderClick();
    void mVorspannClick();
    void mNFpicClick();
    void mPersNameClick();
    void followResearcherName();
    void NamBox2Change();
    void mSgEhelichClick();
    void ZeitDiagrClick();
    void AlbumBox1Click();
    void ModelGrpClick();
    void SetScopeShort();
    void SetScopeCompact();
    void SetScopeNormal();
    void SetScopeComplete();
    void QuOptGrpChange();
    void ResetSourceOptions();
    void SetStandardSourceOptions();
    void SetMaximalSourceOptions();
    void RegResetBtnClick();
    void HintBoxClick();
    void mEntSpClick();
    void NumFClick();
    void SetLinkColumnsReadOnly();
    void EStichjTExit();
    void Edit1Exit();
    void mDoScaleMouseUp();
    void mXBildClick();
    void mArchivgesClick();
    void mPSigAbkClick();
    void Button4Click();
    void aKekEditChange();
    void OnBeispiel();
    void UnschClick();
    void MapBoxChange();
    void SetupPeriodGrid();
    bool CheckPeriodGrid();
    void pSizeSizeChange();
    void ResetFarbenClick();
    void PersLCtrClick();
    void DateiLCtrClick();
    void DocLCtrClick();

    // ---- option files and temporary options
    // Applies an option file for a report run after keeping the current options; a
    // missing file changes nothing. Every call is paired with RestoreSavedOptions (use
    // TemporaryOptions, which pairs them even when the run fails).
    void ApplyOptionFile(const QString& path);
    void RestoreSavedOptions();
    // How many option files are applied at the moment (0: the options are the user's).
    int temporaryOptionDepth() const { return static_cast<int>(savedOptions_.size()); }
    // The user's own display options while a report runs with another option file: the
    // settings writers store these, never a report's.
    const settings::IniFile* userOptionsWhileApplied() const;
    // Saves and loads the display options to and from an option file chosen by the user.
    bool SaveOptionFile(const QString& path);
    bool LoadOptionFile(const QString& path);
    // The menu items "PersonenOptionen speichern unter..." and "PersonenOptionen laden...".
    void OptionenSpeichern1Click();
    void OptionenLaden1Click();
    // Filters of the dialog's open and save dialogs.
    static QStringList OpenDialogFilters();
    static QStringList SaveDialogFilters();

    // False while the event-sign edits still show their own component names, i.e. no
    // settings file has reached them; the database opening checks this.
    bool settingsReached() const;

    // ---- presets of a new person confirmed per person (presetspage.cpp): shows the page
    // "Vor&belegungen" with the button "Weiter: <kind>"; pressing it runs `apply` once and
    // hides the button. Leaving the dialog hides the button and drops `apply`.
    void ShowPresetsForRelative(int kind, std::function<void()> apply);
    void WeiterBtnClick();

    // ---- list templates (listtemplatepage.cpp): the templates and their automatic builds
    // the page and the menu items work on (set once a database object exists).
    void setListTemplates(settings::ListTemplates* templates, settings::AutoTemplates* builds);
    settings::ListTemplates* listTemplates() const { return listTemplates_; }
    settings::AutoTemplates* autoTemplates() const { return autoTemplates_; }
    // Shows a template's entries, status and count on its page.
    void showListTemplate(settings::TemplateKind kind);

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;

private:
    using Handler = std::function<void()>;
    // The window: pages, controls and their binding to the store (tfeinstpages.cpp).
    void buildWindow();
    void buildMenu();
    QWidget* buildPageContent(const QString& page);
    QWidget* makeControl(int index);
    void showValue(int index);
    void showState(int index);
    void showUiState(const QString& id);
    void rebuildGrid(const QString& gridId);
    void showMapPreview(const QString& listId);
    void showMapCounts();
    void SearchProgram(const QString& editId);
    void addListTemplateControls(const QString& page, QVBoxLayout* column);
    void wireListTemplateMenu();
    settings::ListTemplates* listTemplates_ = nullptr;
    settings::AutoTemplates* autoTemplates_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QWidget*> rowLabels_;  // option id -> the label beside its control
    QString editingGrid_;                 // the grid whose cells the user is editing
    QHash<QString, QWidget*> groups_;   // "page|group" and "group" -> group box
    QHash<QString, QAction*> menuItems_;
    QTabWidget* pageCont1_ = nullptr;
    bool activeOnce_ = false;
    struct Handlers {
        Handler onCode;  // also runs for user changes
        Handler onUser;  // only for user changes
        Handler onLeave;
    };
    void registerHandlers();
    void onCode(const QString& id, Handler h);
    void onUser(const QString& id, Handler h);
    void onLeave(const QString& id, Handler h);
    void changed(int index, bool byUser);
    int idx(const QString& id) const { return store_.require(id); }
    bool on(const QString& id) const { return checked(id); }
    bool onAndEnabled(const QString& id) const { return checked(id) && isEnabled(id); }
    void showMessage(int kind, const QString& text);

public:
    struct UiState {
        bool visible = true;
        bool enabled = true;
        QString text;
    };

private:
    settings::OptionStore store_;
    std::vector<Handlers> handlers_;
    QHash<QString, QStringList> itemOverrides_;
    QHash<QString, UiState> ui_;
    int loading_ = 0;
    QString signedHeaderLine_;  // the header line's default as last signed (empty: the account's)
    int referenceYear_ = 0;     // the last valid "Ehen-Stichjahr" (0: none entered yet)
    std::function<void()> presetContinue_;  // the pending "Weiter" of ShowPresetsForRelative
    // Options kept while option files are applied, innermost last; an empty entry stands
    // for an application whose file was missing.
    std::vector<std::unique_ptr<settings::IniFile>> savedOptions_;
};

namespace settings {

// Applies an option file for the lifetime of the guard and gives the user's options back
// when it ends, also when the run between ends in an exception. Guards nest.
class TemporaryOptions {
public:
    TemporaryOptions(TFEinst& einst, const QString& optionFile);
    ~TemporaryOptions();
    TemporaryOptions(const TemporaryOptions&) = delete;
    TemporaryOptions& operator=(const TemporaryOptions&) = delete;

private:
    TFEinst& einst_;
    int depth_;
};

// The use of each of the 18 internet addresses (column "Zuordnung").
QStringList InternetGridUses();

// Paper sizes of relationship charts in millimetres, portrait.
struct PaperSize {
    const char* name;
    int width;
    int height;
};
extern const PaperSize PaperSizes[8];

}  // namespace settings
