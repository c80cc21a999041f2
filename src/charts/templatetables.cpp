#include "charts/templatetables.h"

#include "charts/ancestorslots.h"
#include "charts/ancestortables.h"
#include "charts/chartline.h"
#include "common/charsets.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/fieldreads.h"
#include "familydb/fields.h"
#include "familydb/guards.h"
#include "platform/interaction/interaction.h"
#include "reports/output/pagetemplate.h"
#include "reports/output/reportkinds.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/phrases/relationregisters.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include "settings/optionids.h"

namespace optid = settings::options;

namespace charts {

namespace f = familydb::fields;
namespace opt = reports::options;

TemplateMarker TemplateMarkerNumber(const QString& line, qsizetype from) {
    for (qsizetype p = line.indexOf(QStringLiteral("xxx"), from); p >= 0;
         p = line.indexOf(QStringLiteral("xxx"), p + 1)) {
        qsizetype d = p + 3;
        while (d < line.size() && d - (p + 3) < 3 && line.at(d).isDigit())
            ++d;
        const int digits = static_cast<int>(d - (p + 3));
        if (d < line.size() && line.at(d).isDigit()) continue;  // four digits and more: no slot
        const int value = line.mid(p + 3, digits).toInt();
        if ((digits == 2 && value >= 1 && value <= 99) || (digits == 3 && value >= 100 && value <= 127))
            return {value, p, 3 + digits};
    }
    return {};
}

std::function<int(const QString&)> TemplateTextWidth() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return [](const QString& text) { return static_cast<int>(text.size()) * 5; };
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSizeF(8);
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780);  // 96 dpi
    device.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(font, &device);
    return [metrics](const QString& text) { return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))); };
}

namespace {

// Twips of a pixel at 96 dpi, as the texts are measured.
constexpr int kTwipsPerPixel = 15;
// The cell widths the lines of generations 6 and 7 need: the last tab stop and the text after it.
constexpr int kWideLayoutTwips6 = 2540 + 182 * kTwipsPerPixel;
constexpr int kWideLayoutTwips7 = 4082 + 68 * kTwipsPerPixel;

// Where a form's table stands while its lines are copied: the right edges of the cells of the
// current row definition, the gap on either side of a cell's text and the cell the copy is in.
class FormTableCells {
public:
    // Follows the row and cell words of text (a line, or its part before a marker).
    void read(QStringView text) {
        static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)(-?\\d+)?"));
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QStringView name = m.capturedView(1);
            const int value = m.capturedView(2).toInt();
            if (name == u"trowd") {
                edges_.clear();
                gap_ = 0;
                left_ = 0;
                cell_ = 0;
            } else if (name == u"trgaph") {
                gap_ = value;
            } else if (name == u"trleft") {
                left_ = value;
            } else if (name == u"cellx") {
                edges_ << value;
            } else if (name == u"cell") {
                ++cell_;
            } else if (name == u"row") {
                cell_ = 0;
            }
        }
    }
    // The width for text in the current cell in twips; 0 outside a known cell.
    int innerWidth() const {
        if (cell_ >= edges_.size()) return 0;
        const int start = cell_ == 0 ? left_ : edges_.at(cell_ - 1);
        return std::max(edges_.at(cell_) - start - 2 * gap_, 0);
    }

private:
    QList<int> edges_;
    int gap_ = 0, left_ = 0;
    qsizetype cell_ = 0;
};

// The text a reader sees of a chart text: the marks gone, data characters as they are.
QString visible(const QString& chartText) {
    QString t = ChartTextToPlain(chartText);
    t.remove(u'&');
    t.remove(u'§');
    t.remove(u'°');
    return t;
}

class TemplateWriter {
public:
    TemplateWriter(familydb::FamilyDatabase& db, reports::ReportOutput& out, int kind)
        : kind_(kind), slots_(db, out.options()), texts_(slots_, line_), base_(TemplateTextWidth()) {
        measure_ = [this](const QString& t) { return base_(visible(t)); };
        blank91_ = reports::phrases::PadTextToWidth(QStringLiteral(" "), 91, base_);
    }

    AncestorSlotArray& slotArray() { return slots_; }

    QString fit(const QString& t, int width) const { return reports::phrases::FitTextToWidth(t, width, measure_); }
    QString pad(const QString& t, int width) const { return reports::phrases::PadTextToWidth(t, width, measure_); }
    QString rtf(const QString& t) const { return ChartTextToRtf(t); }

    // The name line and the religion line of a slot, each trimmed, joined by two blanks.
    QString nameAndReligion(int s) const {
        return texts_.AtSlotNameText(s).trimmed() + QStringLiteral("  ") + texts_.AtSlotReligionText(s).left(34).trimmed();
    }
    QString slotText6(int s) {
        if (s > AncestorSlotArray::SlotCount) return QString();
        return rtf(fit(nameAndReligion(s), 364)) + QStringLiteral("\\par ") + rtf(fit(texts_.AtSlotBirthLine(s), 182)) +
               QStringLiteral("\\tab ") + rtf(fit(texts_.AtSlotDeathLine(s), 182));
    }
    QString slotText7(int s) {
        if (s > AncestorSlotArray::SlotCount) return QString();
        return rtf(fit(nameAndReligion(s), 225)) + QStringLiteral("\\tab ") + rtf(fit(texts_.AtSlotBirthText(s), 68)) +
               QStringLiteral("\\tab ") + rtf(fit(texts_.AtSlotDeathText(s), 68));
    }
    // The same texts in a cell narrower than the lines above: the name on a line of its own,
    // the dates below it (generation 6: birth and death lines each on its own line;
    // generation 7: both dates on one line, the death at the tab stop in the middle of the
    // cell), everything fitted to the cell.
    QString narrowSlotText6(int s, int width) {
        if (s > AncestorSlotArray::SlotCount) return QString();
        return rtf(fit(nameAndReligion(s), width)) + QStringLiteral("\\par ") + rtf(fit(texts_.AtSlotBirthLine(s), width)) +
               QStringLiteral("\\par ") + rtf(fit(texts_.AtSlotDeathLine(s), width));
    }
    QString narrowSlotText7(int s, int width) {
        if (s > AncestorSlotArray::SlotCount) return QString();
        const int half = width / 2 - 2;
        return rtf(fit(nameAndReligion(s), width)) + QStringLiteral("\\par ") + rtf(fit(texts_.AtSlotBirthText(s), half)) +
               QStringLiteral("\\tab ") + rtf(fit(texts_.AtSlotDeathText(s), half));
    }
    QString marriage(int s) { return s <= AncestorSlotArray::SlotCount ? texts_.AtSlotMarriageText(s) : QString(); }

    // The texts of slot e; `cellTwips` is the inner width of the table cell the marker stands
    // in (0 in a frame or when not known).
    QString slotText(int e, bool inTable, int cellTwips) {
        const bool user = kind_ == ReportKindTemplateUser;
        const QString cell = inTable ? QStringLiteral("\\intbl") : QString();
        if (e <= 31) {
            const QString full = texts_.AtSlotNameText(e).left(127);
            const qsizetype blank = full.indexOf(u' ');
            const QString number = blank < 0 ? full : full.left(blank);
            QString name = blank < 0 ? QString() : full.mid(blank + 1);
            name = rtf(user ? name.trimmed() : fit(name, 200));
            const bool heading = kind_ >= ReportKindTemplate4 && kind_ <= ReportKindTemplate7 &&
                                 (e == 1 || e == 2 || e == 4 || e == 8 || e == 16);
            QString t = heading ? number + QStringLiteral("\\tab ") +
                                      FloatToIntText(slots_.database().Gen(slots_.Kek[static_cast<size_t>(e)])) +
                                      QStringLiteral(".Gen.\\par ") + name
                                : number + QStringLiteral("\\par ") + name;
            if (e < 16 || kind_ == ReportKindTemplateLabels) {
                const QString religion = texts_.AtSlotReligionText(e).left(34);
                t += QStringLiteral("\\par ") + rtf(user ? religion.trimmed() : fit(religion, 200));
            }
            t += QStringLiteral("\\par ") + rtf(fit(texts_.AtSlotBirthLine(e), 200));
            t += QStringLiteral("\\par ") + rtf(fit(texts_.AtSlotDeathLine(e), 200));
            if (e % 2 == 0 || e == 1) t += QStringLiteral("\\par ") + rtf(fit(marriage(e), 200));
            if (heading)
                t = QStringLiteral("\\pard\\plain \\widctlpar") + cell + QStringLiteral("\\tqr\\tx2760\\adjustright {\\fs16 ") +
                    t + QStringLiteral("}");
            return t;
        }
        // The lines of generations 6 and 7 with their tab stops need a wide frame; in a
        // narrower cell the text after a tab would stand outside the cell, off the page.
        const int cellPixels = cellTwips / kTwipsPerPixel;
        if (e <= 63 && cellTwips > 0 && cellTwips < kWideLayoutTwips6) {
            QString t = narrowSlotText6(e, cellPixels);
            if (e % 2 == 0)
                t += QStringLiteral("\\par ") + rtf(fit(marriage(e), cellPixels)) + QStringLiteral("\\par ") +
                     narrowSlotText6(e + 1, cellPixels);
            return QStringLiteral("\\pard\\plain \\widctlpar\\intbl\\adjustright {\\fs16 ") + t + QStringLiteral("}");
        }
        if (e > 63 && cellTwips > 0 && cellTwips < kWideLayoutTwips7) {
            // Each couple with its marriage between husband and wife, as in generation 6.
            QString t = narrowSlotText7(e, cellPixels);
            if (e % 2 == 0) t += QStringLiteral("\\par ") + rtf(fit(marriage(e), cellPixels));
            t += QStringLiteral("\\par ") + narrowSlotText7(e + 1, cellPixels) + QStringLiteral("\\par ") +
                 narrowSlotText7(e + 2, cellPixels);
            if (e % 2 == 0) t += QStringLiteral("\\par ") + rtf(fit(marriage(e + 2), cellPixels));
            t += QStringLiteral("\\par ") + narrowSlotText7(e + 3, cellPixels);
            return QStringLiteral("\\pard \\plain \\widctlpar\\intbl\\tx") +
                   QString::number((cellPixels / 2) * kTwipsPerPixel) + QStringLiteral("\\adjustright {\\fs16 ") + t +
                   QStringLiteral("}");
        }
        if (e <= 63) {
            QString t = slotText6(e);
            if (e % 2 == 0)
                t += QStringLiteral("\\par ") + blank91_ + rtf(fit(marriage(e), 273)) + QStringLiteral("\\par ") +
                     slotText6(e + 1);
            return QStringLiteral("\\pard\\plain \\widctlpar\\intbl\\tx2540\\adjustright {\\fs16 ") + t + QStringLiteral("}");
        }
        QString t = slotText7(e) + QStringLiteral("\\par ") + slotText7(e + 1);
        if (e % 2 == 0)
            t += QStringLiteral("\\par ") + rtf(pad(marriage(e), 172)) + QStringLiteral("  ") + rtf(fit(marriage(e + 2), 172));
        t += QStringLiteral("\\par ") + slotText7(e + 2) + QStringLiteral("\\par ") + slotText7(e + 3);
        return QStringLiteral("\\pard \\plain \\widctlpar\\intbl\\tx3119\\tx4082\\adjustright {\\fs16 ") + t +
               QStringLiteral("}");
    }

private:
    int kind_;
    AncestorSlotArray slots_;
    ChartLine line_;
    SlotTexts texts_;
    std::function<int(const QString&)> base_;
    std::function<int(const QString&)> measure_;
    QString blank91_;
};

}  // namespace

bool WriteTemplateAncestorTable(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui,
                                int kind, int generations, double kek, int pn) {
    const reports::ReportKind k =
        reports::ReportKindFor(kind, out.options().number(opt::ATFontGrp), out.options().text(optid::ATSch));
    const QString path = k.known ? reports::FindPageTemplate(k.pageTemplate) : QString();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        ui.showMessage(0, QStringLiteral("Templ-Fehler"));
        if (out.isOpen()) out.CloseReportFile(false);
        return false;
    }
    QStringList lines = DecodeCp1252(file.readAll()).split(u'\n');
    file.close();
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].contains(QStringLiteral("xxx")))
        ++at;
    if (at >= lines.size()) {
        ui.showMessage(0, QStringLiteral("Templ-Fehler"));
        if (out.isOpen()) out.CloseReportFile(false);
        return false;
    }
    // The row definitions and cells before the first marker set the cell it stands in.
    FormTableCells cells;
    for (qsizetype i = 0; i < at; ++i) cells.read(lines[i]);
    cells.read(QStringView(lines[at]).left(lines[at].indexOf(QStringLiteral("xxx"))));
    lines[at] = lines[at].mid(lines[at].indexOf(QStringLiteral("xxx")));

    familydb::FrozenDisplaysGuard frozen(db);
    TemplateWriter writer(db, out, kind);
    if (kek < 1) kek = 1;
    if (!writer.slotArray().LoadAncestorTable(pn, generations, 0, kek)) {
        AncestorTables(db, out, ui).refuse(kek, generations);
        if (out.isOpen()) out.CloseReportFile(false);
        return false;
    }
    int previous = 0;
    // The form's last line (its closing brace) is left to the report's end.
    for (qsizetype i = at; i + 1 < lines.size(); ++i) {
        QString line = lines[i];
        const bool inTable = line.contains(QStringLiteral("\\cell")) || line.contains(QStringLiteral("\\intbl"));
        qsizetype read = 0;
        for (TemplateMarker m = TemplateMarkerNumber(line); m.slot > 0; m = TemplateMarkerNumber(line, m.position)) {
            cells.read(QStringView(line).mid(read, m.position - read));
            line.remove(m.position, m.length);
            read = m.position;
            if (m.slot != previous) {
                const QString t = writer.slotText(m.slot, inTable, cells.innerWidth());
                line.insert(m.position, t);
                // Inserted text is never read as a marker again.
                m.position += t.size();
                read = m.position;
            }
            previous = m.slot;
        }
        cells.read(QStringView(line).mid(read));
        out.writeLine(line);
    }
    frozen.release();
    out.CloseReportFile(true);
    db.GoToPN(pn);
    if (out.options().checked(opt::MusikBox)) ui.beep();
    return true;
}

bool RunTemplateTableItem(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                          double k, int kind) {
    if (!db.isDatabaseOpen() || pn <= 0 || !db.GoToPN(pn)) return false;
    if (out.tablesIdle && !out.tablesIdle()) return false;
    QString name = familydb::rows::text(db.ATab, f::FName).trimmed();
    if (name.isEmpty()) name = familydb::rows::text(db.ATab, f::VName).trimmed();
    const QString title = name + u'_' + FloatToIntText(db.PNToKek(pn));
    out.OpenReportFile(title, kind);
    if (out.OpenReportKind() != kind) return false;
    return WriteTemplateAncestorTable(db, out, ui, kind, 7, k, pn);
}

}  // namespace charts
