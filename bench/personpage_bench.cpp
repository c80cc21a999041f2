// personpage_bench [N] [--repeat R] [--seed S] [--kekule K] [--only display|walk]
//
// The person page on a generated family database of N persons (default 100,000, seed 7),
// its Kekule table filled up to K numbers (default: as the proband's pedigree gives), each
// printed beside plain SQLite reading what it needs:
//   display   DisplayEltern + DisplayPerson of a person with 20 children, 6 marriages, 30
//             media and three life phases (median of R displays, default 200) | raw: the
//             person's row, the parents' and the partner's short rows, the person's Kekule
//             numbers and the table's size, the marriages, life phases and media of the
//             person, the child, connection and marriage-connection look-ups
//   picture   the same display with the preferred picture (a 1600x1200 JPEG) shown
//   large     the same with a 6000x4000 JPEG as the preferred picture
//   walk      one step of "next" on the person page (Ahnen.db next, which redisplays), mean
//             over 2,000 steps | raw: the same reads for each person of the walk
//   showing   the floor of showing a step: the page's texts, label colours, style sheets,
//             shown and enabled marks and the grid's row, as a walk left them after each step,
//             set into the same widgets again without reading the database (a text only where
//             it changes, as the page sets it) | raw: as walk
//   privacy   N GoToValPN calls with the state archive law | raw: one prepared SELECT of
//             the dates per person (processor time; blocks of 5,000 persons taking turns)
//   rules     the same | raw: that SELECT with the archive law evaluated on its dates
// The goal for a display is well under 20 ms. With --only, just that part runs (R displays or
// R*10 steps), for a profiler.

#include "benchuser.h"
#include "common/dates.h"
#include "common/datevalue.h"
#include "familydb/programcontext.h"
#include "familydb/paths.h"
#include "lib/familygen.h"
#include "lib/familytables.h"
#include "lib/rawsqlite.h"
#include "mainwindow/startup.h"
#include "mainwindow/gridarea.h"
#include "mainwindow/tforma.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/tablemodel.h"
#include "platform/db/table.h"
#include "platform/interaction/interaction.h"
#include "settings/settingsio.h"
#include "settings/tfeinst.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>
#include "benchprogram.h"

namespace bench_personpage_bench {

namespace {

namespace raw = benchgen::raw;

struct SilentUser : BenchUser {
    SilentUser() : BenchUser(false, true) {}
};

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Adds a person with six wives, twenty children, thirty media and three life phases; answers
// the person's PN.
int addHeavyPerson(benchgen::FamilyData& data, int father) {
    const int heavy = data.personCount() + 1;
    auto newPerson = [&](int pn, const char* sex, const QString& vname, int vater, int mutter, int year) {
        benchgen::Person p;
        p.pn = pn;
        p.vater = vater;
        p.mutter = mutter;
        p.geschl = QString::fromLatin1(sex);
        p.fname = QStringLiteral("Vielmann");
        p.vname = vname;
        p.gebDat = QStringLiteral("%1.03.05").arg(year);
        p.gd = QStringLiteral(" ");
        p.punt = QStringLiteral("nein");
        p.birthYear = year;
        data.persons.push_back(p);
    };
    newPerson(heavy, "m", QStringLiteral("Heinrich"), father, 0, 1850);
    for (int w = 1; w <= 6; ++w) {
        newPerson(heavy + w, "f", QStringLiteral("Frau %1").arg(w), 0, 0, 1852 + w);
        benchgen::Union u;
        u.en = int(data.unions.size()) + 1;
        u.pnm = heavy;
        u.enrM = w;
        u.pnf = heavy + w;
        u.enrF = 1;
        u.v = QStringLiteral("X");
        u.datum = QStringLiteral("01.06.%1").arg(1870 + 3 * w);
        u.d = QStringLiteral(" ");
        data.unions.push_back(u);
    }
    for (int c = 0; c < 20; ++c)
        newPerson(heavy + 7 + c, c % 2 ? "f" : "m", QStringLiteral("Kind %1").arg(c + 1), heavy, heavy + 1 + c % 6,
                  1871 + c);
    for (int m = 1; m <= 30; ++m) {
        benchgen::Medium md;
        md.pn = heavy;
        md.folge = m;
        md.art = QStringLiteral("BILD");
        md.vorzug = m == 17 ? QStringLiteral("X") : QString();
        md.datei = m == 17 ? QStringLiteral("vorzug.jpg") : QStringLiteral("bild%1.jpg").arg(m);
        data.media.push_back(md);
    }
    for (int l = 1; l <= 3; ++l) {
        benchgen::LifePhase lp;
        lp.pn = heavy;
        lp.folge = l;
        lp.art = l == 2 ? QStringLiteral("BER") : QStringLiteral("WOH");
        lp.vorzug = l == 2 ? QStringLiteral("X") : QString();
        lp.vonDatum = QStringLiteral("01.01.%1").arg(1870 + 10 * l);
        lp.v = QStringLiteral(" ");
        lp.lebensph = l == 2 ? QStringLiteral("Müller") : QString();
        lp.ort = QStringLiteral("Hamburg");
        data.lifePhases.push_back(lp);
    }
    return heavy;
}

// What the page shows after a step, for setting it again without any read: the texts of its
// edits, text panels, labels and boxes, the labels' colours, the widgets' style sheets (the
// archive-law lamp), which widgets are hidden or disabled, and the grid's row. The widgets' signals are held while their texts are set, so no
// handler of the page reads anything.
class PageSnapshots {
public:
    explicit PageSnapshots(TFormA& form) : form_(form) {
        for (QWidget* w : form.findChildren<QWidget*>()) {
            all_.push_back(w);
            if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(e->parentWidget()))
                lines_.push_back(e);
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                memos_.push_back(m);
            else if (auto* l = qobject_cast<QLabel*>(w))
                labels_.push_back(l);
            else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
                boxes_.push_back(c);
        }
    }

    void capture() {
        State s;
        for (QLineEdit* e : lines_)
            s.texts.push_back(e->text());
        for (QPlainTextEdit* m : memos_)
            s.texts.push_back(m->toPlainText());
        for (QLabel* l : labels_) {
            s.texts.push_back(l->text());
            s.colours.push_back(l->palette().color(QPalette::Window));
        }
        for (QComboBox* c : boxes_)
            s.texts.push_back(c->currentText());
        for (QWidget* w : all_) {
            s.hidden.push_back(w->isHidden());
            s.enabled.push_back(w->isEnabled());
            s.styles.push_back(w->styleSheet());
        }
        s.gridRow = grid() ? grid()->tableModel()->currentRow() : -1;
        states_.push_back(std::move(s));
    }

    // Sets the page to each captured state in turn; answers the mean time of a step in ms.
    double replay() {
        QElapsedTimer t;
        t.start();
        for (const State& s : states_) {
            qsizetype i = 0;
            for (QLineEdit* e : lines_) {
                if (e->text() != s.texts[i]) {
                    const QSignalBlocker quiet(e);
                    e->setText(s.texts[i]);
                }
                ++i;
            }
            for (QPlainTextEdit* m : memos_) {
                if (m->toPlainText() != s.texts[i]) {
                    const QSignalBlocker quiet(m);
                    m->setPlainText(s.texts[i]);
                }
                ++i;
            }
            qsizetype c = 0;
            for (QLabel* l : labels_) {
                if (l->text() != s.texts[i])
                    l->setText(s.texts[i]);
                if (l->palette().color(QPalette::Window) != s.colours[c]) {
                    QPalette p = l->palette();
                    p.setColor(QPalette::Window, s.colours[c]);
                    l->setPalette(p);
                }
                ++i;
                ++c;
            }
            for (QComboBox* b : boxes_) {
                if (b->currentText() != s.texts[i]) {
                    const QSignalBlocker quiet(b);
                    b->setEditText(s.texts[i]);
                }
                ++i;
            }
            for (size_t w = 0; w < all_.size(); ++w) {
                if (all_[w]->isHidden() != s.hidden[w])
                    all_[w]->setHidden(s.hidden[w]);
                if (all_[w]->isEnabled() != s.enabled[w])
                    all_[w]->setEnabled(s.enabled[w]);
                if (all_[w]->styleSheet() != s.styles[w])
                    all_[w]->setStyleSheet(s.styles[w]);
            }
            if (ui::DBGrid* g = grid(); g && s.gridRow >= 0) {
                const QModelIndex index = g->model()->index(s.gridRow, std::max(0, g->currentIndex().column()));
                g->scrollTo(index);
                g->viewport()->update(g->visualRect(index));
            }
        }
        return t.nsecsElapsed() / 1e6 / std::max<size_t>(1, states_.size());
    }

private:
    struct State {
        QStringList texts;
        QList<QColor> colours;
        std::vector<bool> hidden, enabled;
        QStringList styles;
        int gridRow = -1;
    };
    ui::DBGrid* grid() const { return form_.Grid ? form_.Grid->DBGrid1 : nullptr; }

    TFormA& form_;
    std::vector<QWidget*> all_;
    std::vector<QLineEdit*> lines_;
    std::vector<QPlainTextEdit*> memos_;
    std::vector<QLabel*> labels_;
    std::vector<QComboBox*> boxes_;
    std::vector<State> states_;
};

// The reads one display needs, with plain SQLite.
struct RawPage {
    explicit RawPage(const QString& folder)
        : ahnen(folder + QStringLiteral("Ahnen.db"), true),
          ehen(folder + QStringLiteral("Ehen.db"), true),
          phasen(folder + QStringLiteral("LebPhasen.db"), true),
          medien(folder + QStringLiteral("Medien.db"), true),
          verbund(folder + QStringLiteral("Verbund.db"), true),
          kekule(folder + QStringLiteral("Kekule.db"), true),
          person(ahnen.handle(), QStringLiteral("SELECT * FROM data WHERE \"PN\" = ?")),
          shortRow(ahnen.handle(), QStringLiteral("SELECT \"FName\", \"VName\", \"GebDat\", \"GD\", \"TaufDat\", \"TD\", "
                                                  "\"SterDat\", \"SD\", \"BestDat\", \"BD\", \"GebDat2\", \"SterDat2\" "
                                                  "FROM data WHERE \"PN\" = ?")),
          child(ahnen.handle(), QStringLiteral("SELECT 1 FROM data WHERE \"Vater\" = ? LIMIT 1")),
          kekNumbers(kekule.handle(), QStringLiteral("SELECT \"Kekule\" FROM data WHERE \"PN\" = ? ORDER BY \"Kekule\"")),
          kekCount(kekule.handle(), QStringLiteral("SELECT count(*) FROM data")),
          marriages(ehen.handle(), QStringLiteral("SELECT * FROM data WHERE \"PNM\" = ? AND \"ENrM\" BETWEEN 0 AND 100 "
                                                  "ORDER BY \"ENrM\"")),
          phases(phasen.handle(), QStringLiteral("SELECT * FROM data WHERE \"PN\" = ? ORDER BY \"Folge\"")),
          media(medien.handle(), QStringLiteral("SELECT * FROM data WHERE \"PN\" = ? ORDER BY \"Folge\"")),
          byPN(verbund.handle(), QStringLiteral("SELECT 1 FROM data WHERE \"PN\" = ? LIMIT 1")),
          byPNV(verbund.handle(), QStringLiteral("SELECT 1 FROM data WHERE \"PNV\" = ? LIMIT 1")),
          byEN(verbund.handle(), QStringLiteral("SELECT 1 FROM data WHERE \"EN\" = ? LIMIT 1")) {}

    qint64 read(int pn) {
        qint64 sum = 0;
        auto one = [&](raw::Statement& s, qint64 key) {
            s.reset();
            s.bindInt(1, key);
            bool any = false;
            while (s.step()) {
                any = true;
                sum += sqlite3_column_int64(s.handle(), 0) + sqlite3_column_bytes(s.handle(), 1);
            }
            return any;
        };
        person.reset();
        person.bindInt(1, pn);
        int vater = 0, mutter = 0;
        if (person.step()) {
            vater = sqlite3_column_int(person.handle(), 1);
            mutter = sqlite3_column_int(person.handle(), 2);
            for (int c = 0; c < sqlite3_column_count(person.handle()); ++c)
                sum += sqlite3_column_bytes(person.handle(), c);
        }
        one(shortRow, vater);
        one(shortRow, mutter);
        one(kekNumbers, pn);
        kekCount.reset();
        if (kekCount.step())
            sum += sqlite3_column_int64(kekCount.handle(), 0);
        std::vector<int> ens;
        int partner = 0;
        marriages.reset();
        marriages.bindInt(1, pn);
        while (marriages.step()) {
            ens.push_back(sqlite3_column_int(marriages.handle(), 0));
            if (!partner)
                partner = sqlite3_column_int(marriages.handle(), 3);
        }
        one(shortRow, partner);
        one(phases, pn);
        one(media, pn);
        one(child, pn);
        one(byPN, pn);
        one(byPNV, pn);
        for (int en : ens)
            one(byEN, en);
        return sum;
    }

    raw::Connection ahnen, ehen, phasen, medien, verbund, kekule;
    raw::Statement person, shortRow, child, kekNumbers, kekCount, marriages, phases, media, byPN, byPNV, byEN;
};

}  // namespace

int benchMain(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlind"));

    int persons = 100000, repeat = 200, kekuleRows = 0;
    quint64 seed = 7;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--kekule") && i + 1 < args.size())
            kekuleRows = std::max(0, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else
            persons = args[i].toInt();
    }

    SilentUser user;
    ui::Interaction* previous = ui::setInteraction(&user);
    settings::settingsPlaces() = {home.path() + QStringLiteral("/.config/Vorlind/"), home.path() + QLatin1Char('/')};

    std::printf("Generating %d persons (seed %llu) ...\n", persons, static_cast<unsigned long long>(seed));
    benchgen::FamilyData data = benchgen::generateFamily(persons, seed);
    const int proband = benchgen::probandWithAncestors(data, 12);
    const int heavy = addHeavyPerson(data, proband);
    const QString folder = home.path() + QStringLiteral("/db/");
    QDir().mkpath(folder);
    benchgen::writeFamilyDatabase(folder, data, benchgen::WriteMode::RawSqlite);
    const QString pictures = home.path() + QStringLiteral("/bilder/");
    QDir().mkpath(pictures);
    {
        QImage picture(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        picture.save(pictures + QStringLiteral("vorzug.jpg"), "JPEG", 90);
    }

    TFormA* form = CreateProgramWindows(nullptr);
    form->CreateLookupTables(folder);
    form->database().state().DatabaseDir = folder;
    form->database().state().LookupDir = folder;
    form->database().state().PlaceReloadDir = Program().ProgramDir + QStringLiteral("AF_Daten/AF_NLOrte/");
    form->database().state().NameReloadDir = Program().ProgramDir + QStringLiteral("AF_Daten/AF_NLallg/");
    form->database().state().CurrentPN = heavy;
    form->OpenDBank();
    if (!form->isDatabaseOpen()) {
        std::printf("The database did not open.\n");
        return 1;
    }
    form->resize(1400, 900);
    form->show();
    QApplication::processEvents();
    form->database().Kekall2(heavy, 30, 1);
    {
        // Further numbers above the pedigree's, for persons of the whole database: the page
        // must not slow down with the size of the Kekule table.
        db::Table* kek = form->database().KekTab;
        kek->setIndexName(QString());
        kek->last();
        double k = kek->isEmpty() ? 1 : kek->fieldByName(QStringLiteral("Kekule")).asFloat();
        db::TransactionGuard guard({kek});
        for (int i = kek->recordCount(); i < kekuleRows; ++i) {
            kek->append();
            kek->fieldByName(QStringLiteral("Kekule")).setAsFloat(++k);
            kek->fieldByName(QStringLiteral("PN")).setAsInteger(1 + i % persons);
            kek->post();
        }
        guard.commit();
    }
    const int kekuleCount = form->database().KekTab->recordCount();
    SettingsDialog()->setChecked(QStringLiteral("mXBild"), false);

    auto display = [&](int pn) {
        QElapsedTimer t;
        t.start();
        form->DisableAnzeigen();
        form->DisplayEltern(pn);
        return t.nsecsElapsed() / 1e6;
    };
    if (!only.isEmpty()) {
        // Processor time beside the wall clock: on a busy machine it still compares two builds.
        double ms = 0;
        if (only == QLatin1String("display")) {
            const double cpu = threadCpuMs();
            for (int r = 0; r < repeat; ++r)
                ms += display(heavy);
            std::printf("%d displays: %.3f ms each (processor %.3f ms)\n", repeat, ms / repeat,
                        (threadCpuMs() - cpu) / repeat);
        } else {
            display(persons / 2);
            QElapsedTimer t;
            t.start();
            const double cpu = threadCpuMs();
            for (int i = 0; i < repeat * 10; ++i)
                form->ATab->next();
            std::printf("%d steps: %.3f ms each (processor %.3f ms)\n", repeat * 10, t.nsecsElapsed() / 1e6 / (repeat * 10),
                        (threadCpuMs() - cpu) / (repeat * 10));
        }
        form->CloseDBank();
        DestroyProgramWindows();
        familydb::removeProcessTempDir();
        ui::setInteraction(previous);
        return 0;
    }
    std::vector<double> displayMs, pictureMs, rawMs;
    for (int r = 0; r < repeat; ++r)
        displayMs.push_back(display(heavy));
    const bool allThere = form->ATab->fieldByName(QStringLiteral("PN")).asInteger() == heavy &&
                          form->StaticText4->property("exists").toBool() && !form->LPEdit->text().isEmpty();
    SettingsDialog()->setChecked(QStringLiteral("mXBild"), true);
    SettingsDialog()->setText(QStringLiteral("JPGEdit"), pictures);
    for (int r = 0; r < std::max(1, repeat / 4); ++r)
        pictureMs.push_back(display(heavy));
    const bool pictureShown = form->XBildPanel->isVisible();
    // A camera's picture (6000x4000) as the preferred picture: decoded at the size shown.
    {
        QImage large(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < large.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(large.scanLine(y));
            for (int x = 0; x < large.width(); ++x)
                line[x] = qRgb(x % 256, y % 256, (x ^ y) % 256);
        }
        large.save(pictures + QStringLiteral("vorzug.jpg"), "JPEG", 90);
    }
    std::vector<double> largeMs;
    for (int r = 0; r < std::max(1, repeat / 10); ++r)
        largeMs.push_back(display(heavy));
    const bool largeShown = form->XBildPanel->isVisible();
    SettingsDialog()->setChecked(QStringLiteral("mXBild"), false);

    // Walking with "next" from the middle of the table.
    const int steps = std::min(2000, persons / 2);
    display(persons / 2);
    std::vector<int> walked;
    QElapsedTimer walk;
    walk.start();
    for (int i = 0; i < steps; ++i) {
        form->ATab->next();
        walked.push_back(form->ATab->fieldByName(QStringLiteral("PN")).asInteger());
    }
    const double walkMs = walk.nsecsElapsed() / 1e6 / steps;
    QApplication::processEvents();

    // The same walk again, each step's page captured, then set into the page once more with
    // no read at all: what showing alone costs.
    double showingMs = 0;
    {
        PageSnapshots page(*form);
        display(persons / 2);
        for (int i = 0; i < steps; ++i) {
            form->ATab->next();
            page.capture();
        }
        display(persons / 2);
        QApplication::processEvents();
        showingMs = page.replay();
        QApplication::processEvents();
    }

    // The privacy filter with the state archive law, in blocks taking turns with the raw
    // side's blocks (below), so that the machine's load meets both alike; processor time of
    // this thread.
    SettingsDialog()->setChecked(QStringLiteral("oLeb"), true);
    SettingsDialog()->setItemIndex(QStringLiteral("ArchGesBox"), 1);
    int shown = 0, rawShown = 0;
    double privacyMs = 0, rawPrivacyMs = 0, rawRulesMs = 0;
    qint64 sum = 0;
    {
        raw::Connection ahnenRaw(folder + QStringLiteral("Ahnen.db"), true);
        raw::Statement dates(ahnenRaw.handle(),
                             QStringLiteral("SELECT \"GebDat\", \"GD\", \"GebDat2\", \"TaufDat\", \"TD\", \"SterDat\", "
                                            "\"SD\", \"SterDat2\", \"BestDat\", \"BD\", \"Punt\" FROM data WHERE \"PN\" = ?"));
        // The archive law evaluated as the filter does (second dates first, the death or
        // burial date, else the birth or baptism date).
        const double today = ParseDateValue(TodayText(), QStringLiteral(" ")).Value;
        auto column = [&](int c) { return raw::columnText(dates.handle(), c); };
        auto value = [&](int date, int qual, int second, int fallback, int fallbackQual) {
            QString d = DateKeyToDisplay(column(date));
            QString q = column(qual);
            const QString s = DateKeyToDisplay(column(second)).trimmed();
            if (!s.isEmpty() && s != QLatin1String(".  .")) {
                d = s;
                q = QStringLiteral("v");
            }
            return FirstOrSecondDateValue(d, q, DateKeyToDisplay(column(fallback)), column(fallbackQual));
        };
        auto usable = [](int kind) { return kind == 1 || kind == 6 || kind == 7 || kind == 8; };
        const int block = 5000;
        form->DisableAnzeigen();
        for (int from = 1; from <= persons; from += block) {
            const int to = std::min(persons, from + block - 1);
            double t = threadCpuMs();
            for (int pn = from; pn <= to; ++pn)
                shown += form->database().GoToValPN(pn) ? 1 : 0;
            form->database().setMovedWhileFrozen(false);
            privacyMs += threadCpuMs() - t;
            t = threadCpuMs();
            for (int pn = from; pn <= to; ++pn) {
                dates.reset();
                dates.bindInt(1, pn);
                if (dates.step())
                    sum += sqlite3_column_bytes(dates.handle(), 0) + sqlite3_column_bytes(dates.handle(), 5);
            }
            rawPrivacyMs += threadCpuMs() - t;
            t = threadCpuMs();
            for (int pn = from; pn <= to; ++pn) {
                dates.reset();
                dates.bindInt(1, pn);
                if (!dates.step())
                    continue;
                bool free = true;
                const DateValue death = value(5, 6, 7, 8, 9);
                if (death.Value > 0 && usable(death.Kind)) {
                    free = today - death.Value > 10;
                } else {
                    const DateValue birth = value(0, 1, 2, 3, 4);
                    if (birth.Value > 0 && usable(birth.Kind))
                        free = today - birth.Value > 90;
                }
                rawShown += free ? 1 : 0;
            }
            rawRulesMs += threadCpuMs() - t;
        }
    }
    form->database().GoToPN(heavy);
    form->EnableAnzeigen();
    SettingsDialog()->setChecked(QStringLiteral("oLeb"), false);
    form->CloseDBank();

    double rawWalkMs = 0;
    {
        RawPage page(folder);
        for (int r = 0; r < repeat; ++r) {
            QElapsedTimer t;
            t.start();
            sum += page.read(heavy);
            rawMs.push_back(t.nsecsElapsed() / 1e6);
        }
        QElapsedTimer t;
        t.start();
        for (int pn : walked)
            sum += page.read(pn);
        rawWalkMs = t.nsecsElapsed() / 1e6 / std::max<size_t>(1, walked.size());
    }

    std::printf("\n%d persons, %d Kekule numbers\n", persons, kekuleCount);
    std::printf("%-8s %12s %12s %8s  %s\n", "", "layer ms", "raw ms", "ratio", "");
    std::printf("%-8s %12.2f %12.2f %8.2f  display of PN %d: 20 children, 6 marriages, 30 media (median of %d)\n",
                "display", median(displayMs), median(rawMs), median(displayMs) / median(rawMs), heavy, repeat);
    std::printf("%-8s %12.2f %12.2f %8.2f  the same with the preferred picture (1600x1200 JPEG)%s\n", "picture",
                median(pictureMs), median(rawMs), median(pictureMs) / median(rawMs),
                pictureShown ? "" : " -- NOT SHOWN");
    std::printf("%-8s %12.2f %12.2f %8.2f  the same with a camera's picture (6000x4000 JPEG)%s\n", "large",
                median(largeMs), median(rawMs), median(largeMs) / median(rawMs), largeShown ? "" : " -- NOT SHOWN");
    std::printf("%-8s %12.2f %12.2f %8.2f  one step of \"next\" on the page (mean of %d)\n", "walk", walkMs, rawWalkMs,
                walkMs / rawWalkMs, steps);
    std::printf("%-8s %12.2f %12.2f %8.2f  the same steps' page set again without reading (the floor of showing)\n",
                "showing", showingMs, rawWalkMs, showingMs / rawWalkMs);
    std::printf("%-8s %12.1f %12.1f %8.2f  %d GoToValPN calls, state archive law (%d shown)\n", "privacy", privacyMs,
                rawPrivacyMs, privacyMs / rawPrivacyMs, persons, shown);
    std::printf("%-8s %12.1f %12.1f %8.2f  the same, raw side evaluating the archive law too (%d shown)%s\n", "rules",
                privacyMs, rawRulesMs, privacyMs / rawRulesMs, rawShown, rawShown == shown ? "" : " -- MISMATCH");
    if (!allThere)
        std::printf("MISMATCH: the page did not show the person with children and life phase\n");
    std::printf("(%d messages, checksum %lld)\n", user.messages, static_cast<long long>(sum % 1000));
    DestroyProgramWindows();
    familydb::removeProcessTempDir();
    ui::setInteraction(previous);
    return 0;
}

}  // namespace bench_personpage_bench

VORLIND_BENCH_PROGRAM(personpage_bench, bench_personpage_bench::benchMain)
