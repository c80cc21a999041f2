// The person page of the main window: the display of the current Ahnen.db row with
// everything computed around it (Kekule numbers and ancestor line, parent and partner
// panels, preferred life phase and picture, the coloured existence labels, age, last
// change, archive-law lamp, the record counter) and the person history.

#include "common/dates.h"
#include "common/fileservices.h"
#include "common/textroutines.h"
#include "familydb/deathrecord.h"
#include "familydb/fields.h"
#include "familydb/media.h"
#include "familydb/programcontext.h"
#include "familydb/guards.h"
#include "familydb/personpage.h"
#include "mainwindow/dateedits.h"
#include "mainwindow/dberrorguard.h"
#include "mainwindow/historylists.h"
#include "mainwindow/programwindows.h"
#include "mainwindow/settingslink.h"
#include "mainwindow/editing.h"
#include "mainwindow/tforma.h"
#include "mainwindow/gridarea.h"
#include "places/tfort.h"
#include "platform/db/table.h"
#include "reports/phrases/numbersplaces.h"
#include "reports/phrases/phrasecontext.h"
#include "settings/optionids.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

namespace {

namespace f = familydb::fields;

// Line breaks of the program's texts shown in a text control.
QString forDisplay(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

const QColor kExists(217, 255, 222);
const QColor kAbsent(Qt::lightGray);

void paintLabel(QLabel* label, bool exists) {
    // A palette set again sends its change events again: only a change is painted.
    const QVariant was = label->property("exists");
    if (was.isValid() && was.toBool() == exists && label->palette().color(QPalette::Window) == (exists ? kExists : kAbsent))
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, exists ? kExists : kAbsent);
    label->setPalette(p);
    label->setProperty("exists", exists);
}

// A display shows its texts again and again (every move, every thaw): a text control is set
// only when its text changes, since setting it lays it out again. A text the user changed is
// always set (setting it also clears the change mark).
void showText(QLineEdit* e, const QString& text) {
    if (e->text() != text || e->isModified())
        e->setText(text);
}

void showText(QPlainTextEdit* e, const QString& text) {
    if (e->document()->isModified() || e->toPlainText() != text)
        e->setPlainText(text);
}

// Clears the display's running mark whatever leaves DisplayPerson (a return, an exception).
class DisplayRunningGuard {
public:
    explicit DisplayRunningGuard(bool& running) : running_(running) { running_ = true; }
    ~DisplayRunningGuard() { running_ = false; }
    DisplayRunningGuard(const DisplayRunningGuard&) = delete;
    DisplayRunningGuard& operator=(const DisplayRunningGuard&) = delete;

private:
    bool& running_;
};

// A file name taken from the data stays inside its folder: no absolute names, no "..".
bool isPlainRelativeName(const QString& name) {
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\')))
        return false;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

}  // namespace

// ---------------------------------------------------------------- empty page

void TFormA::InitDisplay() {
    for (QLineEdit* e : {PNEdit, AltEdit, LPEdit, ChanEdit, AhnCode, GDat2Edit, SDat2Edit})
        e->clear();
    for (QWidget* w : personFields) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentText(QString());
    }
    // The box's own text goes too: clearing the items leaves the number typed or shown last.
    KekBox->clear();
    KekBox->setEditText(QString());
    for (QLabel* l : {AnzKekLabel, mKekLabel, GLabel, Label25})
        l->clear();
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    XBildPanel->hide();
    Licht->hide();
    if (statusTimer_)
        statusTimer_->stop();
    for (int i = 0; i < 3; ++i)
        setStatusPanel(i, QString());
}

// ---------------------------------------------------------------- texts of a person

QString TFormA::PersonShortText(int pn) { return familydb::PersonShortText(db_, pn); }

QString TFormA::PersonShortTextPlaces(int pn) { return familydb::PersonShortTextPlaces(db_, pn); }

// ---------------------------------------------------------------- moving to a person

void TFormA::DisplayEltern(int pn) {
    // Reached from many handlers, table events among them: a damaged table ends in the error
    // dialog here, never in an exception through Qt's signal delivery.
    RunReportingDbErrors([this, pn] { ShowParentsAndPerson(pn); });
}

void TFormA::ShowParentsAndPerson(int pn) {
    if (!ATab->isActive())
        return;
    int person = 0, vater = 0, mutter = 0;
    // The parents' panels and the display that follows read in one read of each table file:
    // the rows found here are not read again when a read ends between them.
    familydb::FamilyReadGuard read(db_);
    {
        // The panels' look-ups move Ahnen.db; the displays wake once at the end.
        familydb::BusyGuard busy(db_);
        if (!ATab->isEmpty()) {
            person = ATab->fieldByName(f::PN).asInteger();
            vater = ATab->fieldByName(f::Vater).asInteger();
            mutter = ATab->fieldByName(f::Mutter).asInteger();
        }
        if (db_.GoToPN(pn)) {
            person = pn;
            vater = ATab->fieldByName(f::Vater).asInteger();
            mutter = ATab->fieldByName(f::Mutter).asInteger();
        }
        // A person recorded as his own parent gets an empty panel, not himself.
        showText(Memo1, forDisplay(QStringLiteral("Vater: \r\n") +
                                       (vater == person ? QString() : PersonShortText(vater))));
        showText(Memo3, forDisplay(QStringLiteral("Mutter: \r\n") +
                                       (mutter == person ? QString() : PersonShortText(mutter))));
        db_.GoToPN(person);
        db_.setMovedWhileFrozen(false);
    }
    DisplayRunning = false;
    if (ATab->controlsDisabled()) {
        EnableAnzeigen();
    } else if (!db_.isBusy() && ATab->state() == db::TableState::Browse) {
        // Nobody froze the displays, so waking them reports nothing: show the person here.
        DisplayPerson();
    }
}

// ---------------------------------------------------------------- the display

void TFormA::DisplayPerson() {
    if (DisplayRunning || !ATab->isActive())
        return;
    // Showing a person is reached from table events and timers as well as from commands; a
    // damaged table it reads ends in the error dialog there too.
    RunReportingDbErrors([this] { ShowPersonPage(); });
}

void TFormA::ShowPersonPage() {
    DisplayRunningGuard running(DisplayRunning);
    // The look-ups of one display run in one read of each table file.
    familydb::FamilyReadGuard read(db_);
    if (ATab->isEmpty()) {
        db_.state().CurrentPN = 0;
        PNEdit->clear();
        return;
    }
    // The whole record once; every field below reads from memory.
    ATab->loadRecord();
    db_.state().CurrentPN = ATab->fieldByName(f::PN).asInteger();
    showText(PNEdit, QString::number(db_.state().CurrentPN));
    const bool protectedPerson = db_.options().number(familydb::options::ArchGesBox) > 0 && !db_.CheckArchivGesetz();
    auto value = [this](const QString& field) {
        const db::Field fd = ATab->findField(field);
        return fd.isValid() ? fd.asString() : QString();
    };
    if (shownFieldsFrom_ != personFields.size()) {
        shownFields_.clear();
        for (QWidget* w : personFields) {
            auto* e = qobject_cast<QLineEdit*>(w);
            const QString field = w->property("dataField").toString();
            if (e && !field.isEmpty())
                shownFields_.append({e, field, dateedits::qualifierField(e), field.contains(QLatin1String("Dat"))});
        }
        shownFieldsFrom_ = personFields.size();
    }
    for (const ShownField& s : std::as_const(shownFields_)) {
        const QString v = value(s.field);
        if (s.date) {
            // A date as written: "um 1739", not "  .  .1739" beside a qualifier.
            dateedits::show(s.edit, DateKeyToDisplay(v), s.qualifier.isEmpty() ? QString() : value(s.qualifier));
            continue;
        }
        showText(s.edit, v);
    }
    familydb::AgeDates age;
    age.birth = DateKeyToDisplay(value(f::GebDat));
    age.birthQualifier = value(f::GD);
    age.birth2 = db_.SecondDate(1);
    age.baptism = DateKeyToDisplay(value(f::TaufDat));
    age.baptismQualifier = value(f::TD);
    age.death = DateKeyToDisplay(value(f::SterDat));
    age.deathQualifier = value(f::SD);
    age.death2 = db_.SecondDate(2);
    age.burial = DateKeyToDisplay(value(f::BestDat));
    age.burialQualifier = value(f::BD);
    age.deathWithoutDate = familydb::recordsDeath([&](const QString& field) { return value(field); });
    const QDateTime changed = ATab->fieldByName(f::ActDate).asDateTime();
    const QString firstEntered = value(f::FstDate);

    {
        // The look-ups below move the tables; their displays stay quiet meanwhile.
        familydb::BusyGuard busy(db_);
        familydb::FrozenDisplaysGuard frozen(db_);
        ShowKekule(db_.state().CurrentPN);
        DisplayEhen(db_.state().CurrentPN);
        DisplayLP(db_.state().CurrentPN);
        DisplayMed(db_.state().CurrentPN);
        SetELMLabel();
        DisplayEhePartner();
    }
    UpdateRelativeButtons(*this);

    showText(AltEdit, familydb::PersonAgeText(age, TodayText()));
    showText(ChanEdit, (changed.isValid() ? ExpandDateCentury(changed.toString(QStringLiteral("dd.MM.yyyy")))
                                         : QString()) +
                      QStringLiteral(" / ") + firstEntered);
    // The record counter waits until moving pauses: holding "next" counts once at the end.
    if (!statusTimer_) {
        statusTimer_ = new QTimer(this);
        statusTimer_->setSingleShot(true);
        statusTimer_->setInterval(150);
        connect(statusTimer_, &QTimer::timeout, this, [this] { UpdateStatusleiste(1); });
    }
    statusTimer_->start();
    if (!db_.editing().InsertPending)
        db_.editing().NextKekule = 0;
    AddToPersList();
    ShowArchiveLamp(db_.options().number(familydb::options::ArchGesBox) > 0, !protectedPerson);
    if (Grid)
        Grid->PersonShown();
}

void TFormA::ShowArchiveLamp(bool visible, bool free) {
    if (Licht->isHidden() == visible)
        Licht->setVisible(visible);
    if (!visible)
        return;
    const QVariant wasProtected = Licht->property("protected");
    if (wasProtected.isValid() && wasProtected.toBool() == !free)
        return;
    // The colour goes into the palette: a style sheet would be parsed and the lamp polished
    // again whenever a walk passes from a free person to a protected one.
    QPalette p = Licht->palette();
    p.setColor(QPalette::Window, free ? QColor(0, 255, 0) : QColor(255, 0, 0));
    Licht->setPalette(p);
    Licht->setAutoFillBackground(true);
    Licht->setProperty("protected", !free);
}

void TFormA::ShowKekule(int pn) {
    // The person's numbers in the order of the PN index: the first is the one a look-up by
    // PN finds. A number asked for (NextKekule) is shown when it is the person's.
    const QList<double> numbers = db_.FillKekBox(pn);
    const double first = numbers.isEmpty() ? 0 : numbers.first();
    familydb::EditingState& editing = db_.editing();
    editing.CurrentKekule = editing.NextKekule != 0 && db_.KekToPN(editing.NextKekule) == pn ? editing.NextKekule : first;
    const int count = ShowKekNumbers(numbers);
    {
        const QSignalBlocker block(KekBox);
        const QString shown = FloatToIntText(db_.editing().CurrentKekule);
        if (KekBox->currentText() != shown)
            KekBox->setEditText(shown);
    }
    bool dn = false, up = false;
    int rows = 0;
    if (KekTab->isActive()) {
        rows = KekTab->recordCount();  // kept by the table between writes
        if (db_.editing().CurrentKekule > 0) {
            // Whether a number lies below and above: a step each way from the number, not
            // its position in the table, which would count the numbers before it.
            KekTab->setIndexName(QString());
            // A grid showing the Kekule table hears of the moves once, at the end.
            struct Quiet {
                db::Table* t;
                explicit Quiet(db::Table* table) : t(table) { t->disableControls(); }
                ~Quiet() {
                    try {
                        t->enableControls();
                    } catch (...) {
                    }
                }
            } quiet(KekTab);
            if (KekTab->findKey({db_.editing().CurrentKekule})) {
                KekTab->prior();
                dn = !KekTab->bof();
                KekTab->findKey({db_.editing().CurrentKekule});
                KekTab->next();
                up = !KekTab->eof();
                KekTab->findKey({db_.editing().CurrentKekule});
            }
        }
    }
    KekDnBtn->setVisible(dn);
    KekUpBtn->setVisible(up);
    KekBoxChange();
    mKekLabel->setVisible(count > 1);
    mKekLabel->setText(count > 1 ? QString::number(count) : QString());
    AnzKekLabel->setText(QStringLiteral("n=%1").arg(rows));
}

void TFormA::KekBoxChange() {
    const double k = StrToFloatOrZero(KekBox->currentText());
    const QString g = QString::number(db_.Gen(k));
    GLabel->setText(g);
    const bool visible = !g.startsWith(QLatin1Char('-'));
    GLabel->setVisible(visible);
    GenLabel->setVisible(visible);
    ShowAncestorLineCode();
}

void TFormA::ShowAncestorLineCode() { showText(AhnCode, AncestorLineCode(StrToFloatOrZero(KekBox->currentText()))); }

void TFormA::DisplayLP(int pn) {
    // The place is worded as the reports word it: the preposition the places table gives it
    // ("bei Hamburg") and its qualifier.
    reports::phrases::PhraseContext c(db_, db_.options());
    // The places window's table is open while a database is (and closed for whatever
    // changes or replaces its file): a cursor of the page beside it, closed with it, keeps
    // the look-up's statements from one person to the next.
    const ProgramWindows& windows = programWindows();
    db::Table* places = windows.FOrt ? windows.FOrt->OrtTab : nullptr;
    if (places && places->isActive() &&
        QFileInfo(places->filePath()) == QFileInfo(db_.state().LookupDir + familydb::tables::Orte))
        c.usePlacesTable(familydb::SecondCursor(db_, places, QStringLiteral("LifePhasePlaces")));
    showText(LPEdit, familydb::PreferredLifePhaseText(db_, pn, [&c](const QString& place, const QString& qualifier) {
        return reports::phrases::PlacePreposition(c, place) + reports::phrases::PlaceText(c, place, qualifier);
    }));
}

void TFormA::DisplayMed(int pn) {
    const QString file = familydb::PreferredMediumFile(db_, pn);
    if (file.isEmpty() || !db_.options().checked(familydb::options::mXBild) || !ShowPreferredPicture(file)) {
        preferredPicture_ = QPixmap();
        Image2->clear();
        XBildPanel->hide();
    }
}

bool TFormA::ShowPreferredPicture(const QString& fileName) {
    if (!isPlainRelativeName(fileName))
        return false;
    const QString ext = QLatin1Char('.') + QFileInfo(fileName).suffix().toUpper();
    if (!Program().PictureExtensions.contains(ext))
        return false;
    const QString folder =
        familydb::media::MediaFolderOrDatabase(settingslink::optionText(settings::options::JPGEdit), db_.state().DatabaseDir);
    const QString path = familydb::media::FindMediaFile(fileName, folder);
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const int height = 120;
    // A large picture is decoded at the size shown (JPEG decodes scaled for far less).
    if (size.isValid() && size.height() > height * 2)
        reader.setScaledSize(size.scaled(QSize(height * 8, height * 2), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    preferredPicture_ = QPixmap::fromImage(image);
    XBildPanel->show();
    FitPreferredPicture();
    return true;
}

void TFormA::FitPreferredPicture() {
    if (preferredPicture_.isNull() || XBildPanel->isHidden())
        return;
    const int h = qMax(XBildPanel->height(), 120) - 4;
    // A wide picture takes at most half the page's width and never more than the fields
    // leave: it never widens the window.
    int half = centralWidget() ? centralWidget()->width() / 2 : 0;
    if (const QWidget* fields = findChild<QWidget*>(QStringLiteral("Panel1")); fields && centralWidget())
        half = qMin(half, centralWidget()->width() - fields->minimumSizeHint().width() - 40);
    half = qMax(half, 60);
    const QPixmap fitted = preferredPicture_.width() * h > (half - 4) * preferredPicture_.height()
                               ? preferredPicture_.scaledToWidth(half - 4, Qt::SmoothTransformation)
                               : preferredPicture_.scaledToHeight(h, Qt::SmoothTransformation);
    Image2->setPixmap(fitted);
    XBildPanel->setFixedWidth(fitted.width() + 4);
}

void TFormA::SetELMLabel() {
    // DisplayPerson has just restricted Ehen.db to the person's marriages (DisplayEhen).
    const familydb::ExistenceMarks e = familydb::ExistenceOf(db_, db_.state().CurrentPN, true);
    paintLabel(StaticText1, e.media);
    paintLabel(StaticText2, e.marriages);
    paintLabel(StaticText3, e.lifePhases);
    paintLabel(StaticText4, e.children);
    paintLabel(StaticText5, e.children);
    paintLabel(Label30, e.connections);
    paintLabel(Label31, e.marriageConnections);
}

bool TFormA::DisplayEhen(int pn) {
    const bool found = familydb::DisplayEhen(db_, pn);
    if (ETab->isActive() && !ETab->isEmpty()) {
        MarriagePNM = ETab->fieldByName(f::PNM).asInteger();
        MarriagePNF = ETab->fieldByName(f::PNF).asInteger();
    } else {
        MarriagePNM = MarriagePNF = 0;
    }
    return found;
}

void TFormA::DisplayEhePartner() {
    if (!ATab->isActive() || ATab->isEmpty() || ATab->state() != db::TableState::Browse ||
        db_.ParentIndexState() >= 3)
        return;
    // While " alle Kinder " lists rows the panel names the selected child's other parent.
    if (Grid) {
        const QString other = Grid->ChildOtherParentText();
        if (!other.isEmpty()) {
            showText(Memo2, forDisplay(other));
            return;
        }
    }
    const int person = ATab->fieldByName(f::PN).asInteger();
    const bool man = ATab->fieldByName(f::Geschl).asString() == QLatin1String("m");
    int pnm = 0, pnf = 0;
    if (ETab->isActive() && !ETab->isEmpty()) {
        pnm = ETab->fieldByName(f::PNM).asInteger();
        pnf = ETab->fieldByName(f::PNF).asInteger();
    }
    // The other side of the marriage; a person of sex "u" may stand on either side.
    const int partner = person == pnm ? pnf : pnm;
    const QString head = man ? QStringLiteral("Partnerin: \r\n") : QStringLiteral("Partner: \r\n");
    showText(Memo2, forDisplay(head + (partner == person ? QString() : familydb::PersonLine(db_, partner))));
}

void TFormA::AhnSourceDataChange() {
    if (db_.isBusy() || ATab->state() != db::TableState::Browse)
        return;
    DisplayPerson();
}

void TFormA::EhenSourceDataChange() {
    if (db_.isBusy() || !ETab->isActive())
        return;
    try {
        if (!ETab->isEmpty()) {
            MarriagePNM = ETab->fieldByName(f::PNM).asInteger();
            MarriagePNF = ETab->fieldByName(f::PNF).asInteger();
        }
        // "Kinder" tells whether the marriage selected has children (looked up only while
        // no person or marriage is being typed: the look-up moves Ahnen.db).
        if (ATab->state() == db::TableState::Browse && ETab->state() == db::TableState::Browse)
            paintLabel(StaticText4, familydb::EheHatKinder(db_));
        DisplayEhePartner();
        UpdateRelativeButtons(*this);
    } catch (const std::exception&) {
        // A marriage row that cannot be read leaves the panel as it was.
    }
}

// ---------------------------------------------------------------- person history

void TFormA::RemoveFmPersList(int pn) {
    const QString key = QString::number(pn);
    for (const QString& e : history::names(PersonHistory)) {
        const int hash = e.indexOf(QLatin1Char('#'));
        const QString before = hash >= 2 ? e.left(hash - 1).trimmed() : e.trimmed();
        if (before == key || before.isEmpty())
            history::remove(PersonHistory, e);
    }
}

void TFormA::AddToPersList() {
    if (!ATab->isActive() || ATab->isEmpty())
        return;
    const int pn = ATab->fieldByName(f::PN).asInteger();
    RemoveFmPersList(pn);
    const QString entry = QString::number(pn) + QStringLiteral(" #") + KekBox->currentText() + QLatin1Char(' ') +
                          ATab->fieldByName(f::FName).asString() + QLatin1Char(' ') +
                          ATab->fieldByName(f::VName).asString().trimmed() + QStringLiteral(" *") +
                          DateKeyToDisplay(ATab->fieldByName(f::GebDat).asString());
    history::add(PersonHistory, entry);
    navigationRing_.add(double(pn), StrToFloatOrZero(KekBox->currentText()));
}

void TFormA::Lschen1Click() { history::clear(PersonHistory); }

void TFormA::ValidatePersList() {
    if (!ATab->isActive())
        return;
    const int current = db_.state().CurrentPN;
    for (const QString& e : history::names(PersonHistory)) {
        const int pn = StrToIntOrZero(e.section(QLatin1Char(' '), 0, 0));
        if (!db_.GoToPN(pn))
            history::remove(PersonHistory, e);
    }
    db_.GoToPN(current);
}

void TFormA::PersMenuClick(const QString& entry) {
    if (!CheckTablesIdle())
        return;
    const int pn = StrToIntOrZero(entry.section(QLatin1Char(' '), 0, 0));
    if (pn > 0) {
        DisableAnzeigen();
        DisplayEltern(pn);
    }
}
