/*
 * Sends place queries to web services, shows each answer as plain text with a digest below it, and
 * lets the user insert a value or draw the places on a map. OpenQuery() stores the kind and source
 * of the query and calls Navigate(); the answer comes back through the query's finished signal to
 * documentComplete(), which keeps the page for back and forward and fills gov_ or answer_. The
 * back and forward buttons send stored pages through the same method with history_ set. The insert
 * and map buttons work on what the last evaluation left in gov_ or answer_, chosen by kind_.
 */
#include "places/tfwebbr.h"

#include "common/coordinates.h"
#include "commonwin/externalfiles.h"
#include "familydb/dboptions.h"
#include "lookup/windowservices.h"
#include "places/placewebhooks.h"
#include "places/webmapfiles.h"
#include "places/webmapscript.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "commonwin/windowplacefile.h"
#include "settings/inifile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace {

const QString kSection = QStringLiteral("OrtsSuche");
const QString kIniFile = QStringLiteral("VLNWebBr.ini");

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
}

}  // namespace

TFWebBr::TFWebBr(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FWebBr"));
    setWindowTitle(QStringLiteral("OrtsSuche (GeoNames-WebServices)"));
    setMinimumSize(700, 580);
    resize(743, 600);
    query_ = new places::WebQuery(this);

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    RetBtn = button(this, "RetBtn", QStringLiteral("<"), QStringLiteral("Seite zurück"));
    FwdBtn = button(this, "FwdBtn", QStringLiteral(">"), QStringLiteral("Seite vor"));
    StopBtn = button(this, "StopBtn", QStringLiteral("X"), QStringLiteral("Anhalten"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->hide();
    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setRange(0, 100);
    PBar->setTextVisible(false);
    mStdBrows = new QCheckBox(QStringLiteral("Std.-Browser"), this);
    mStdBrows->setObjectName(QStringLiteral("mStdBrows"));
    KarteBtn = button(this, "KarteBtn", QStringLiteral("Karte"), QStringLiteral("Ergebnisse in Landkarte darstellen"));
    EinfBtn = button(this, "EinfBtn", QStringLiteral("Einfügen"), QStringLiteral("Werte in rufende Tabelle einfügen"));
    for (QPushButton* b : {KarteBtn, EinfBtn}) {
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
    }
    for (QPushButton* b : {RetBtn, FwdBtn, StopBtn})
        bar->addWidget(b);
    bar->addWidget(PBar, 1);
    outer->addLayout(bar);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenLinks(false);
    // The stretch factors 409 and 170 share the spare height, about 71 percent for the page and 29
    // for the digest.
    outer->addWidget(WebBrowser1, 409);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    outer->addWidget(Memo2, 170);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Edit1, 1);
    bottom->addStretch(1);
    bottom->addWidget(mStdBrows);
    bottom->addWidget(KarteBtn);
    bottom->addWidget(EinfBtn);
    outer->addLayout(bottom);

    // No page has been read yet (pageIndex_ is -1), so there is nothing to go back to, go forward
    // to or stop.
    RetBtn->setEnabled(false);
    FwdBtn->setEnabled(false);
    StopBtn->setEnabled(false);
    connect(RetBtn, &QPushButton::clicked, this, [this] { RetBtnClick(); });
    connect(FwdBtn, &QPushButton::clicked, this, [this] { FwdBtnClick(); });
    connect(StopBtn, &QPushButton::clicked, this, [this] { StopBtnClick(); });
    connect(KarteBtn, &QPushButton::clicked, this, [this] { KarteBtnClick(); });
    connect(EinfBtn, &QPushButton::clicked, this, [this] { EinfBtnClick(); });
    // Each progress signal adds 5, so the bar is full after 20 signals and then stays at 100 until
    // the evaluation or the stop button sets it to 0.
    connect(query_, &places::WebQuery::progress, this, [this] { PBar->setValue(std::min(100, PBar->value() + 5)); });
    connect(query_, &places::WebQuery::finished, this, [this](const places::WebAnswer& a) { documentComplete(a); });
}

TFWebBr::~TFWebBr() = default;

void TFWebBr::showEvent(QShowEvent* event) {
    // The settings are read at the first show and not in the constructor, because
    // setSettingsFolder() can only be called once the object exists.
    if (!settingsRead_)
        readWindowSettings();
    RetBtn->setEnabled(pageIndex_ > 0);
    QWidget::showEvent(event);
}

void TFWebBr::changeEvent(QEvent* event) {
    // Saves the place and the check box whenever the window loses activation while it is visible,
    // so the file is up to date even before the window is closed.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        writeWindowSettings();
    QWidget::changeEvent(event);
}

void TFWebBr::closeEvent(QCloseEvent* event) {
    query_->stop();
    writeWindowSettings();
    QWidget::closeEvent(event);
}

void TFWebBr::readWindowSettings() {
    // Set even when there is no folder, so reading is tried only once.
    settingsRead_ = true;
    if (settingsFolder_.isEmpty())
        return;
    settings::IniFile ini(QDir(settingsFolder_).filePath(kIniFile));
    ini.load();
    commonwin::ReadWindowPlace(&ini, kSection, *this, {.size = minimumSize()});
    mStdBrows->setChecked(ini.readBool(kSection, QStringLiteral("mStdBrows"), false));
}

void TFWebBr::writeWindowSettings() {
    // A window whose settings were never read would overwrite the stored values with its defaults.
    if (settingsFolder_.isEmpty() || !settingsRead_)
        return;
    settings::IniFile ini(QDir(settingsFolder_).filePath(kIniFile));
    // The file is loaded before its own section is erased and rebuilt, so that entries of other
    // sections are still there when it is saved.
    ini.load();
    ini.eraseSection(kSection);
    commonwin::WriteWindowPlace(ini, kSection, *this);
    ini.writeBool(kSection, QStringLiteral("mStdBrows"), mStdBrows->isChecked());
    if (!ini.trySave())
        ui::interaction().showMessage(2, QStringLiteral("Ini-Datei VLNWebBr.ini kann nicht geschrieben werden!"));
}

// Starts a new look-up. The kind and source stored here decide later how documentComplete()
// evaluates the page, which result the map draws and which table receives a value. All state is
// set before Navigate(), since the evaluation depends on it.
void TFWebBr::OpenQuery(const QString& address, const QString& titleText, bool insertionPossible, int kind, int source) {
    kind_ = kind;
    source_ = source;
    // Kinds 6 and 7 open an address in the browser instead of inserting a value, so the caption
    // has to match the switch in EinfBtnClick().
    if (kind == 6 || kind == 7) {
        EinfBtn->setText(QStringLiteral("Darstellen"));
        EinfBtn->setToolTip(QStringLiteral("Im Standard-Browser anzeigen"));
    } else {
        EinfBtn->setText(QStringLiteral("Einfügen"));
        EinfBtn->setToolTip(QStringLiteral("Werte in rufende Tabelle einfügen"));
    }
    ++pageCounter_;
    FwdBtn->setEnabled(false);
    StopBtn->setEnabled(true);
    show();
    Memo2->setPlainText(QStringLiteral("Bitte Warten"));
    Edit1->setText(address);
    // The ampersand is taken out of the caption so that it does not appear in the window title or
    // in the digest, which also receives title_.
    title_ = places::QueryKindCaption(kind).remove(u'&') + QStringLiteral(" ( = ") + titleText + u')';
    if (kind == 58 || kind == 59)
        setWindowTitle(QStringLiteral("Genealogisches Ortsverzeichnis: Experten-Ansicht"));
    else
        setWindowTitle(QStringLiteral("GeoNames-WebServices: ") + title_);
    // Kinds 9 and 10 get no insertion, even when the caller allows it.
    EinfBtn->setEnabled(insertionPossible && kind != 9 && kind != 10);
    PBar->setValue(0);
    // State 1 means that the next page belongs to an opened query and gets a digest. Once
    // KarteBtnClick() has set it to 2, a new page is evaluated only if it contains the quick text.
    pageState_ = 1;
    // Drops the previous result so that the map and the insert button cannot use old places while
    // the new answer is on its way.
    answer_ = places::GeoNamesAnswer();
    started_.start();
    Navigate(address);
}

// Requests the address if the internet option is on; without an options object, access counts as
// off. Clearing history_ makes documentComplete() append the answer to the page list instead of
// treating it as a stored page.
void TFWebBr::Navigate(const QString& address) {
    history_ = false;
    const bool allowed = options_ && options_->checked(optid::mInternet);
    if (!allowed) {
        ui::interaction().showMessage(2, QStringLiteral("Internet-Zugang ist seitens Vorlind nicht aktiviert\r\n\r\n"
                                                        "Siehe ''Einstellungen - Einstellungen''"));
        // A GOV check waiting for this page ends here.
        if ((kind_ == 59) && govCheckPageRead)
            govCheckPageRead(places::GovPlace(), false);
        return;
    }
    // The answer arrives later through the finished signal, which the constructor connects to
    // documentComplete().
    query_->get(address);
}

void TFWebBr::showPage(const places::WebAnswer& a) {
    // The page's text as a browser shows it; nothing of the page runs here.
    WebBrowser1->setPlainText(places::AnswerText(a));
}

// Evaluates a page, either fresh from the query or replayed from pages_. GOV pages go to gov_ and
// XML answers to answer_; other pages only produce a message. The checks run in a fixed order:
// skipped page, failed or empty page, GOV, XML, rest.
void TFWebBr::documentComplete(const places::WebAnswer& a) {
    // The timer is invalid until the first OpenQuery(); a page requested directly through
    // Navigate() before that counts as 0 ms.
    const QString elapsed = places::ElapsedQueryText(started_.isValid() ? started_.elapsed() : 0);
    StopBtn->setEnabled(false);
    // With five pages and index 2 on show, a new page removes those at 3 and 4 and becomes index
    // 3. On a replay, the parameter refers to an element of pages_, so the list must stay
    // unchanged then.
    if (!history_) {
        // The page goes into the history, after the page shown last.
        while (pages_.size() > pageIndex_ + 1)
            pages_.removeLast();
        pages_ << a;
        pageIndex_ = int(pages_.size()) - 1;
        RetBtn->setEnabled(pageIndex_ > 0);
    }
    showPage(a);
    const QString text = places::AnswerText(a);
    // A page with this word is evaluated as a GOV page whatever the kind of the query, and even
    // when no query is awaited.
    const bool quick = text.contains(QLatin1String("Quicktext"));
    // Every way out below this point ends with this call. It has to come last, because it clears
    // history_, which the code before it still tests, and tells listeners that the digest is
    // ready.
    auto end = [this] {
        PBar->setValue(0);
        history_ = false;
        emit pageEvaluated();
    };
    // Such a page is shown and kept in the history, but the digest of the last result stays in
    // place.
    if (!history_ && pageState_ != 1 && !quick) {
        end();
        return;
    }
    if (history_)
        setWindowTitle(QStringLiteral("Inhalte aus dem Cache"));
    // A failed or empty page ends here, and a GOV check run waiting for it ends cleanly.
    if (!a.ok || a.bytes.trimmed().isEmpty()) {
        QStringList lines{QStringLiteral("Kein Ergebnis") + elapsed};
        if (!a.error.isEmpty())
            lines << a.error;
        Memo2->setPlainText(lines.join(u'\n'));
        if (kind_ == 59 && govCheckPageRead)
            govCheckPageRead(places::GovPlace(), false);
        end();
        return;
    }
    if (kind_ == 58 || kind_ == 59 || quick) {
        Memo2->clear();
        // gov_ is replaced here for a replayed page too, so the map and insert buttons follow the
        // page that is on show.
        const QStringList extract = places::ExtractGovQuickText(text);
        gov_ = places::ParseGovQuickText(extract);
        QString shown = extract.join(QStringLiteral("\r\n")).trimmed();
        if (!shown.isEmpty()) {
            QString memo = QStringLiteral("Ergebnis") + elapsed + QStringLiteral(": Auszug aus Quicktext") +
                           QStringLiteral("\r\n") + shown;
            // Only the place ids are compared. The note is left out when no callback is set.
            const QString stored = storedPlaceId ? storedPlaceId() : QString();
            if (storedPlaceId && stored != gov_.id)
                memo += QStringLiteral("\r\nDie Daten unterscheiden sich von denen in der OrteTabelle.");
            Memo2->setPlainText(memo);
        } else {
            Memo2->setPlainText(QStringLiteral("Kein Ergebnis") + elapsed);
        }
        if (kind_ == 59 && govCheckPageRead)
            govCheckPageRead(gov_, !shown.isEmpty());
        end();
        return;
    }
    // An answer counts as XML by its declaration, with leading white space allowed, or by its
    // content type; "text/xml; charset=UTF-8" is enough without a declaration.
    const QByteArray head = a.bytes.left(200).trimmed();
    if (head.startsWith("<?xml") || a.contentType.contains(QLatin1String("xml"), Qt::CaseInsensitive)) {
        answer_ = places::ParseGeoNamesAnswer(a.bytes);
        const places::GeoNamesDigest d = places::DigestGeoNamesAnswer(answer_, kind_, title_, elapsed, history_);
        Memo2->setPlainText(d.lines.join(u'\n'));
        if (!answer_.parsed && !answer_.errorText.isEmpty())
            ui::interaction().showMessage(3, answer_.errorText);
        // The id is passed on only when the digest found one and a receiver is registered.
        if (!d.geonameId.isEmpty() && places::placeWebHooks().setGeonameId)
            places::placeWebHooks().setGeonameId(d.geonameId);
    } else if (!history_) {
        // Neither GOV nor XML: the first line of the page's text is shown as the message. A
        // replayed page skips this, so paging back does not raise the message again.
        Memo2->setPlainText(QStringLiteral("Kein Ergebnis") + elapsed);
        ui::interaction().showMessage(1, QStringLiteral("Vorlind: \r\n") + text.section(u'\n', 0, 0));
    }
    end();
}

void TFWebBr::RetBtnClick() {
    if (pageIndex_ <= 0) {
        RetBtn->setEnabled(false);
        return;
    }
    // Must be set before documentComplete(), which would otherwise append the stored page as a new
    // one. It is cleared again at the end of the evaluation.
    history_ = true;
    FwdBtn->setEnabled(true);
    --pageIndex_;
    RetBtn->setEnabled(pageIndex_ > 0);
    documentComplete(pages_.at(pageIndex_));
}

void TFWebBr::FwdBtnClick() {
    // Nothing follows the page on show. This also covers the empty list, where -1 + 1 >= 0 holds.
    if (pageIndex_ + 1 >= pages_.size()) {
        FwdBtn->setEnabled(false);
        return;
    }
    history_ = true;
    RetBtn->setEnabled(true);
    ++pageIndex_;
    // With three pages and index 0, the first click leads to index 1 and leaves the button on (2 <
    // 3); the second leads to index 2 and turns it off.
    FwdBtn->setEnabled(pageIndex_ + 1 < pages_.size());
    documentComplete(pages_.at(pageIndex_));
}

void TFWebBr::StopBtnClick() {
    query_->stop();
    StopBtn->setEnabled(false);
    PBar->setValue(0);
}

// Draws the places of the last result on a web map. The script lines are collected first, and
// files are written only when at least one place was found.
void TFWebBr::KarteBtnClick() {
    ++pageCounter_;
    StopBtn->setEnabled(false);
    RetBtn->setEnabled(pageIndex_ > 0);
    FwdBtn->setEnabled(false);
    pageState_ = 2;
    setWindowTitle(QStringLiteral("GoogleMaps: Karte der gefundenen Orte"));
    const bool standard = options_ && options_->checked(optid::mGMapStd);
    QStringList lines = places::StartWebMapScript(standard);
    // The address service may be unset; the GOV places then get an empty base address.
    const auto& address = lookup::windowServices().internetAddress;
    const QString govBase = address ? address(6) : QString();
    QList<places::WebMapPlace> found =
        (kind_ == 58 || kind_ == 59) ? places::GovMapPlaces(gov_, govBase) : places::ResultMapPlaces(answer_);
    if (kind_ == 10 && insertTarget) {
        // The centre of the search after its results.
        const places::InsertTarget t = insertTarget(source_);
        if (t.table && t.table->isActive() && !t.table->isEmpty()) {
            places::WebMapPlace c;
            // The centre is numbered after the results: with five places found it gets number 6.
            c.num = int(found.size()) + 1;
            TryParseDegrees(t.table->value(QStringLiteral("gBreite")).toString(), c.lat);
            TryParseDegrees(t.table->value(QStringLiteral("gLaenge")).toString(), c.lng);
            c.latgms = t.table->value(QStringLiteral("gBreite")).toString();
            c.lnggms = t.table->value(QStringLiteral("gLaenge")).toString();
            c.place = QStringLiteral("Zentrum = ") + t.placeText;
            c.nat = t.table->value(QStringLiteral("Nat")).toString();
            c.terr = t.table->value(QStringLiteral("Terr")).toString();
            c.plz = t.table->value(QStringLiteral("PLZ")).toString();
            // A centre at 0/0 counts as having no coordinates and is left out; one value other
            // than zero is enough to keep it.
            if (c.lat != 0 || c.lng != 0)
                found << c;
        }
    }
    // The line index counts from 0, while the centre's own number above counts from 1.
    for (int i = 0; i < found.size(); ++i)
        lines << places::WebMapPlaceLine(i, found.at(i));
    if (found.isEmpty()) {
        ui::interaction().showMessage(2, QStringLiteral("Es kann keine Karte angezeigt werden.\r\n"
                                                        "Im Ergebnis sind keine Koordinaten enthalten."));
        return;
    }
    const QString page = places::WriteWebMap(lines);
    // WriteWebMap() has already told the user what went wrong.
    if (page.isEmpty())
        return;
    // This window shows no script pages: the map opens in the standard browser either way.
    externalfiles::OpenFileExternally(page);
}

// Inserts the chosen value into the table that asked. GOV kinds hand over the whole parsed place;
// the other kinds take the digest line on which the text cursor stands.
void TFWebBr::EinfBtnClick() {
    if (!insertTarget)
        return;
    const places::InsertTarget target = insertTarget(source_);
    if (kind_ == 58 || kind_ == 59) {
        places::InsertGovValues(target, gov_);
        return;
    }
    const QString line = Memo2->textCursor().block().text();
    const int lineNumber = Memo2->textCursor().blockNumber();
    // Blocks count from 0, so the first line of the digest can never be chosen. Blank lines are
    // ignored without a message as well.
    if (lineNumber == 0 || line.trimmed().isEmpty())
        return;
    int number = 0;
    const QString value = places::SelectedResultValue(answer_, kind_, line, number);
    // The look-up reports the result number through its last argument. Below 1, the line belongs
    // to no result and the user is told; a result with an empty value ends silently instead.
    if (number < 1) {
        ui::interaction().showMessage(1, QStringLiteral("Einfügen nicht möglich"));
        return;
    }
    if (value.isEmpty())
        return;
    // The kind decides which sort of value the line holds and so which question is asked. Kinds
    // not listed do nothing.
    switch (kind_) {
    case 2:
    case 4: places::AskInsertPostcode(target, value); break;
    case 5: places::AskInsertCountryTerritory(target, value); break;
    case 6:
    case 7: {
        // Nothing is inserted for these kinds, so the target stays unused. Without a registered
        // opener the click has no effect.
        const auto& open = lookup::windowServices().openInternetUrl;
        // The service gives the article without its scheme.
        const QString url = value.contains(QLatin1String("://")) ? value : QStringLiteral("https://") + value;
        if (open)
            open(url);
        break;
    }
    case 1:
    case 3:
    case 8:
    case 10: places::AskInsertCoordinates(target, value); break;
    default: break;
    }
}
