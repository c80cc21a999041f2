// AncestorShare lives apart from the pure arithmetic because it reads a table.
#include "common/kekuleanalysis.h"

#include "platform/db/table.h"

#include <cmath>

namespace {

// A sum of 1 also gives 0 bits, so 0 alone does not tell a full share from none.
double bits(double sum) { return sum > 0 ? -std::log(sum) / std::log(2.0) : 0.0; }

}  // namespace

AncestorShareResult AncestorShare(db::Table& kekuleTable, const QString& personField, const QString& numberField,
                                  qint32 pn) {
    AncestorShareResult r;
    kekuleTable.setIndexFieldNames(personField);
    kekuleTable.setRange({pn}, {pn});
    // Cancels the range on normal return and when a field access throws. An exception leaving the
    // destructor would terminate the program, so it is swallowed.
    struct RangeGuard {
        db::Table& t;
        ~RangeGuard() {
            try {
                t.cancelRange();
            } catch (...) {
            }
        }
    } guard{kekuleTable};

    r.RowCount = kekuleTable.recordCount();
    bool first = true;
    for (kekuleTable.first(); !kekuleTable.eof(); kekuleTable.next()) {
        const KekuleAnalysis a = AnalyseKekuleNumber(kekuleTable.fieldByName(numberField).asFloat());
        // Takes the row the table delivers first, without looking for the smallest generation; an
        // empty range leaves 0.
        if (first) {
            r.FirstGeneration = a.Generation;
            first = false;
        }
        if (a.XSide == 1) {
            ++r.XFatherCount;
            r.XFatherShare += a.XShare;
        } else if (a.XSide == 2) {
            ++r.XMotherCount;
            r.XMotherShare += a.XShare;
        }
        r.TotalShare += a.Share;
        r.YLineCount += a.YLine;
        // Doubling makes the share relative to that parent: k = 5 has Share 0.25 and adds 0.5 to
        // the father's side. The proband's own row, Side 0, adds to neither.
        if (a.Side == 2) r.FatherSideShare += 2 * a.Share;
        if (a.Side == 3) r.MotherSideShare += 2 * a.Share;
    }
    // Nonzero only when the person occurs on both sides.
    r.SideProduct = r.FatherSideShare * r.MotherSideShare;
    r.TotalBits = bits(r.TotalShare);
    r.FatherSideBits = bits(r.FatherSideShare);
    r.MotherSideBits = bits(r.MotherSideShare);
    r.SideProductBits = bits(r.SideProduct);
    r.XFatherBits = bits(r.XFatherShare);
    r.XMotherBits = bits(r.XMotherShare);
    return r;
}

