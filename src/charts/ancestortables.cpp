/*
 * Draws ancestor tables as rows of 128 fixed-width columns and writes them into the report as RTF.
 * RunAncestorTableItem checks the request, opens the report file and picks the writer: one draws
 * boxes for four or five generations, the other lists generations six and seven line by line. Both
 * writers load the slots and the font through beginTable, let texts_ fill the shared line_ buffer
 * for each row, send the row out and finish with endTable. beginTable has to come first, because
 * it also clears the buffer and loads the numbers the labels need.
 */
#include "charts/ancestortables.h"

#include "common/dates.h"
#include "common/textroutines.h"
#include "familydb/familydatabase.h"
#include "familydb/guards.h"
#include "platform/interaction/interaction.h"
#include "reports/output/reportoptions.h"
#include "reports/output/reportoutput.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifedates.h"
#include "reports/phrases/phrasecontext.h"
#include "reports/phrases/phraseoptions.h"
#include "settings/chartlines.h"

#include <QDate>
#include <QHash>

namespace charts {

namespace opt = reports::options;

// Gives the row of a box's top line. Slots 1 to 15 are spread so that a child lies between its
// parents, as slot 1 at row 39 between 19 and 59; from slot 16 on boxes follow every five rows, so
// slot 17 starts at row 6.
int AncestorBoxStartRow(int slot) {
    static const int rows[] = {0, 39, 19, 59, 9, 29, 49, 69, 3, 14, 23, 34, 43, 54, 63, 74};
    if (slot >= 1 && slot <= 15) return rows[slot];
    return 1 + 5 * (slot - 16);
}

// An n past the last generation gives 128, the right edge, so that callers can ask for n + 1 as
// the end of any column.
int AncestorColumnStart(int g, int n) {
    static const int four[] = {0, 4, 26, 48, 88, 128};
    static const int five[] = {0, 0, 11, 23, 58, 93, 128};
    if (g == 4) return n >= 1 && n <= 4 ? four[n] : 128;
    return n >= 1 && n <= 5 ? five[n] : 128;
}

bool& ReportPageUsed(reports::ReportOutput& out) { return out.DrawnPageUsed; }

namespace {

QString todayText() {
    return TodayText();
}

}  // namespace

AncestorTables::AncestorTables(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui)
    : db_(db), out_(out), ui_(ui), slots_(db, out.options()), texts_(slots_, line_) {}

AncestorTables::~AncestorTables() = default;

void AncestorTables::refuse(double kek, int generations) {
    ui_.showMessage(1, QStringLiteral("Die Kekule-Nummer ") + FloatToIntText(kek) +
                           QStringLiteral(" ist zu groß für eine Ahnentafel über ") + QString::number(generations) +
                           QStringLiteral(" Generationen:\r\ndie Nummern der Vorfahren wären nicht mehr genau."));
}

bool AncestorTables::beginTable(int pn, int generations, double kek) {
    // Refused before anything is written, so the report gets neither a page break nor a font
    // change.
    if (!AncestorSlotArray::StartNumberFits(kek, generations, db_.KekLimit())) {
        refuse(kek, generations);
        return false;
    }
    bool& used = ReportPageUsed(out_);
    if (used) out_.write(QStringLiteral("\r\n\\par \\page\\pard"));
    used = true;
    // Word narrows the characters by the font command's scaling; readers that ignore scaling
    // (LibreOffice) keep the 128 columns inside the page through the condensed spacing.
    const int chartSetting = out_.options().number(opt::ATFontGrp);
    line_.setChars(settings::ChartLineCharsFor(chartSetting));
    font_ = settings::ChartLineFontPrefix(chartSetting) + QStringLiteral("\\expndtw-12 ");
    out_.write(font_);
    line_.ClearAtLineBuffer();
    return slots_.LoadAncestorTable(pn, generations, 0, kek);
}

void AncestorTables::endTable(int pn, bool standalone, bool par) {
    if (par) out_.write(QStringLiteral("\\par "));
    out_.writeLine(reports::RtfDataText(todayText()));
    if (standalone) {
        // Loading the ancestors moved the person table, so the proband is made current again.
        if (pn > 0) db_.GoToPN(pn);
        if (out_.options().checked(opt::MusikBox)) ui_.beep();
    }
}

// Each occupied, visible slot can give its own entry, so a person in two slots is entered under
// both numbers. A KekCount of 2 turns number 12 into 12/2.
void AncestorTables::writeIndexEntries(int firstSlot, int lastSlot) {
    reports::phrases::PhraseContext c(db_, out_.options(), &out_);
    const bool additions = out_.options().checked(opt::mInxNZus);
    for (int s = firstSlot; s <= lastSlot; ++s) {
        if (!slots_.occupied(s)) continue;
        const SlotRecord& r = slots_.record(s);
        if (!r.Visible) continue;  // a hidden person gets no index entry
        QString number = FloatToIntText(slots_.Kek[static_cast<size_t>(s)]);
        if (r.KekCount > 1) number += u'/' + QString::number(r.KekCount);
        QString given = r.VName + u' ' + number;
        if (additions && c.SetPerson(r.PN)) given += reports::phrases::LifeDatesSummary(c, true);
        const QString entry = reports::phrases::NameIndexEntry(c, r.FName, given);
        if (!entry.isEmpty()) out_.writeLine(entry);
    }
}

// Every column keeps its current slot in running, and m is the row within that slot's box. Slot 2
// starts at row 19: top line at 19, then name, religion, birth, death and marriage, and the bottom
// line at 25. A box without a marriage row closes one row earlier.
bool AncestorTables::WriteAncestorTable(int generations, int pn, bool withIndexEntries, bool standalone, double kek) {
    generations = generations <= 4 ? 4 : 5;
    if (kek < 1) kek = 1;
    familydb::FrozenDisplaysGuard frozen(db_);
    if (!beginTable(pn, generations, kek)) return false;

    // Heading: the proband's number and name, underlined.
    int next = 1;
    texts_.FormatAtSlotNameRtf(1, 64, 1, &next);
    out_.write(QStringLiteral("\\pard \\sa60\\widctlpar    "));
    if (out_.options().number(opt::ATFontGrp) == 2) {
        out_.write(QStringLiteral("\\s3 "));
        line_.WriteChartLine(out_, true, 1, next - 1, true);
        out_.write(QStringLiteral("\\pard\r\n") + font_);
    } else {
        line_.WriteChartLine(out_, true, 1, next - 1, true);
    }
    if (withIndexEntries) writeIndexEntries(1, 31);
    out_.write(QStringLiteral("\\pard \\widctlpar "));

    std::array<int, 7> running{};
    std::array<bool, 7> labelDue{};
    std::array<bool, 7> lineOpen{};
    for (int n = 1; n <= generations; ++n) {
        running[static_cast<size_t>(n)] = slots_.GenerationStart[static_cast<size_t>(n)];
        labelDue[static_cast<size_t>(n)] = true;
    }
    // In a table of five generations running[5] has reached 32 by row 81, where that slot would
    // start, so case 0 draws the last line below slot 31.
    for (int i = 0; i <= 81; ++i) {
        // The nearer generation comes last, so its long texts overlay what the farther columns
        // have already put into the row.
        for (int n = generations; n >= 1; --n) {
            const auto g = static_cast<size_t>(n);
            const int slot = running[g];
            const int m = i - AncestorBoxStartRow(slot);
            const int left = AncestorColumnStart(generations, n);
            const int right = AncestorColumnStart(generations, n + 1);
            const int limit = n >= 4 ? right : left + 60;
            const int edgeRight = n <= 2 ? right + 1 : right;
            // The line stays open from a father's name down to the mother's death row and so joins
            // the two boxes.
            if (lineOpen[g] && n > 1) line_.put(left, line_.vertical());
            // A narrow column's text runs over the next column's line.
            if (m >= 1 && m <= 5 && right - left < 30) line_.put(right, u' ');
            switch (m) {
            // The first box of a generation gets its number one row above the top line; labelDue
            // stops later boxes from repeating it.
            case -1:
                if (labelDue[g]) {
                    texts_.PutGenerationLabel(left, slots_.Kek[static_cast<size_t>(slot)]);
                    labelDue[g] = false;
                }
                break;
            case 0: DrawBoxLine(line_, left, edgeRight, 0, slot, n); break;
            case 1:
                texts_.FormatAtSlotNameRtf(left + 1, limit, slot);
                lineOpen[g] = true;
                if (slot % 2 == 0) line_.put(left, line_.vertical());
                break;
            case 2: texts_.FormatAtSlotReligion(left + 2, limit, slot); break;
            case 3: texts_.FormatAtSlotBirth(left + 1, limit - 1, slot); break;
            case 4:
                texts_.FormatAtSlotDeath(left + 1, limit - 1, slot);
                if (slot % 2 == 1) {
                    if (n > 1) line_.put(left, line_.vertical());
                    lineOpen[g] = false;
                    // Fifth-generation boxes share their edges: slot 17 ends at row 10, and row 11
                    // is already the top line of slot 18.
                    if (n == 5) ++running[g];
                }
                break;
            // A couple's marriage stands in the father's box, which has an even slot. The proband
            // can be of either sex, so slot 1 is looked up instead.
            case 5: {
                bool married = slot % 2 == 0;
                if (slot == 1 && slots_.occupied(1)) {
                    const SlotRecord& p = slots_.record(1);
                    married = texts_.FindAncestorMarriage(p.PN, p.Sex, p.Visible, nullptr, slots_.Kek[1]);
                }
                if (married) {
                    texts_.FormatAtSlotMarriage(left + 1, limit - 1, slot);
                    // The marriage of slot 16 at row 6 takes the place of slot 17's top line.
                    if (n == 5) ++running[g];
                } else {
                    DrawBoxLine(line_, left, edgeRight, 5, slot, n);
                    ++running[g];
                }
                break;
            }
            case 6:
                DrawBoxLine(line_, left, edgeRight, 6, slot, n);
                ++running[g];
                break;
            default: break;
            }
        }
        line_.WriteChartLine(out_, false, 1, ChartLine::Width, true);
    }
    endTable(pn, standalone, false);
    return true;
}

// Five rows hold one couple of generation six and the four parents beside it, and 16 such groups
// cover all slots. Rows 1 to 5 show slot 32 in the first two, the marriage in the third and slot
// 33 in the last two, while slots 64 to 67 take one row each around the marriages.
bool AncestorTables::WriteAncestorTable67(int generations, int pn, bool withIndexEntries, bool standalone, double kek) {
    generations = generations >= 7 ? 7 : 6;
    if (kek < 1) kek = 1;
    familydb::FrozenDisplaysGuard frozen(db_);
    if (!beginTable(pn, generations, kek)) return false;

    if (out_.options().number(opt::ATFontGrp) == 2)
        out_.write(QStringLiteral("\\pard \\s3 {") + FloatToIntText(kek) + QStringLiteral("\\par }\\pard \r\n"));
    else
        out_.write(QStringLiteral(" ") + FloatToIntText(kek) + QStringLiteral("\r\n\\par "));
    if (withIndexEntries) writeIndexEntries(32, generations == 7 ? 127 : 63);

    texts_.PutGenerationLabel(6, slots_.Kek[32]);
    if (generations == 7) texts_.PutGenerationLabel(66, slots_.Kek[64]);
    line_.WriteChartLine(out_, false, 1, ChartLine::Width, true);
    line_.WriteChartLine(out_, false, 1, ChartLine::Width, true);

    int s6 = 32;
    int s7 = 64;
    for (int i = 0; i <= 80; ++i) {
        const int b = i % 5;
        if (i > 0) {
            int next = 5;
            switch (b) {
            case 1:
            case 4:
                line_.put(4, line_.vertical());
                texts_.FormatAtSlotNameRtf(5, 64, s6, &next);
                line_.put(next, u' ');
                line_.put(next + 1, u' ');
                texts_.FormatAtSlotReligion(next + 2, 64, s6);
                break;
            case 2:
            case 0:
                line_.put(4, line_.vertical());
                // The birth ends where the death text begins.
                texts_.FormatAtSlotBirth(5, 34, s6);
                texts_.FormatAtSlotDeath(35, 64, s6);
                if (b == 0) ++s6;
                break;
            case 3:
                line_.put(4, u'<');
                texts_.FormatAtSlotMarriage(18, 64, s6);
                ++s6;
                break;
            default: break;
            }
            if (generations == 7) {
                if (b == 3) {
                    // s7 has already moved past the first father by this row: with s7 = 65, the
                    // marriages are those of slots 64 and 66.
                    texts_.FormatAtSlotMarriage(65, 95, s7 - 1);
                    texts_.FormatAtSlotMarriage(98, 128, s7 + 1);
                    ++s7;
                } else {
                    line_.put(64, line_.vertical());
                    texts_.FormatAtSlotNameRtf(65, 102, s7, &next);
                    line_.put(next, u' ');
                    line_.put(next + 1, u' ');
                    texts_.FormatAtSlotReligion(next + 2, 103, s7);
                    texts_.FormatAtSlotBirth(103, 116, s7);
                    texts_.FormatAtSlotDeath(116, 128, s7);
                    if (b != 2) ++s7;
                }
            }
        }
        if (b != 0 || i == 0) {
            line_.WriteChartLine(out_, false, 1, ChartLine::Width, true);
        } else {
            if (line_.at(127) == u' ' && line_.at(128) == u' ') line_.put(128, u'.');
            // The row is split so that the vertical lines in columns 4 and 64 are not underlined
            // with the texts beside them.
            line_.WriteChartLine(out_, false, 1, 4, false);
            line_.WriteChartLine(out_, true, 5, 63, false);
            line_.WriteChartLine(out_, false, 64, 64, false);
            line_.WriteChartLine(out_, true, 65, 128, true);
        }
    }
    endTable(pn, standalone, true);
    return true;
}

bool RunAncestorTableItem(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                          double k, int generations, const QString& title) {
    if (!db.isDatabaseOpen() || pn <= 0 || !db.GoToPN(pn)) return false;
    if (out.tablesIdle && !out.tablesIdle()) return false;
    if (k < 1) k = 1;
    // Tested here although beginTable does so too, because by then the report file would already
    // be open.
    if (!AncestorSlotArray::StartNumberFits(k, generations, db.KekLimit())) {
        AncestorTables(db, out, ui).refuse(k, generations);
        return false;
    }
    const bool wasOpen = out.OpenReportKind() == ReportKindAncestorTable;
    out.OpenReportFile(title, ReportKindAncestorTable);
    if (out.OpenReportKind() != ReportKindAncestorTable) return false;
    // A report of this kind that was already open keeps its flag, so a table that follows an
    // earlier one starts on a new page.
    if (!wasOpen) ReportPageUsed(out) = false;
    AncestorTables tables(db, out, ui);
    const bool written = generations >= 6 ? tables.WriteAncestorTable67(generations, pn, false, true, k)
                                          : tables.WriteAncestorTable(generations, pn, false, true, k);
    if (out.statusText) out.statusText(QStringLiteral("Ahnentafel in ") + out.OutputFileName());
    return written;
}

}  // namespace charts
