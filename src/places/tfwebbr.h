#pragma once
// The place search window "OrtsSuche (GeoNames-WebServices)": sends the place look-ups of the
// places windows to GeoNames and opens GOV pages, shows the page and a digest of it (result
// lines of a GeoNames answer, the quick text of a GOV page), inserts a chosen value into the
// table that asked, and draws the found places on the web map. It also carries the pages of
// the GOV check run of the places window.

#include "places/geonames.h"
#include "places/placeinsert.h"
#include "places/webquery.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
namespace familydb { class OptionSource; }

class TFWebBr : public QWidget {
    Q_OBJECT
public:
    explicit TFWebBr(QWidget* parent = nullptr);
    ~TFWebBr() override;

    // The options (internet access, marker kind) and the folder of VLNWebBr.ini.
    void setOptions(const familydb::OptionSource* options) { options_ = options; }
    void setSettingsFolder(const QString& folder) { settingsFolder_ = folder; }

    // The record of the table that asked (1 places table, 2 reload table).
    std::function<places::InsertTarget(int source)> insertTarget;
    // The place id of the places table's current record (compared with a GOV page's).
    std::function<QString()> storedPlaceId;
    // A page of the GOV check run was read: its quick text (empty when it had none or failed).
    std::function<void(const places::GovPlace& place, bool extracted)> govCheckPageRead;

    void OpenQuery(const QString& address, const QString& titleText, bool insertionPossible, int kind, int source);
    void Navigate(const QString& address);

    void RetBtnClick();
    void FwdBtnClick();
    void StopBtnClick();
    void KarteBtnClick();
    void EinfBtnClick();

    places::WebQuery* query() const { return query_; }
    int kind() const { return kind_; }
    const places::GovPlace& govPlace() const { return gov_; }

    QTextBrowser* WebBrowser1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QProgressBar* PBar = nullptr;
    QPushButton* RetBtn = nullptr;
    QPushButton* FwdBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* mStdBrows = nullptr;
    QPushButton* KarteBtn = nullptr;
    QPushButton* EinfBtn = nullptr;

signals:
    // A page was read and its digest shown (tests and the GOV check wait for it).
    void pageEvaluated();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void documentComplete(const places::WebAnswer& answer);
    void showGeoNamesAnswer(const QByteArray& bytes);
    void readWindowSettings();
    void writeWindowSettings();
    void showPage(const places::WebAnswer& answer);

    const familydb::OptionSource* options_ = nullptr;
    QString settingsFolder_;
    places::WebQuery* query_ = nullptr;
    QElapsedTimer started_;
    int kind_ = 0;
    int source_ = 1;
    QString title_;
    int pageState_ = 0;
    bool history_ = false;
    int pageCounter_ = 0;
    places::GeoNamesAnswer answer_;
    places::GovPlace gov_;
    QList<places::WebAnswer> pages_;  // the pages read, for back and forward
    int pageIndex_ = -1;
    bool settingsRead_ = false;
};
