#pragma once
// The drawn ancestor tables are fixed-pitch text: lines of 128 characters in which boxes,
// lines and the ancestors' texts stand at fixed columns. ChartLine is the line under
// construction; SlotTexts turns one slot of the slot array into its texts (number and name,
// religion and occupation, birth, death, marriage) and places them into the line.
//
// Text from the data is kept apart from the line's own drawing characters: a name holding
// "|", "$", "&" or "{" prints as it stands and never becomes a box corner, an emphasis group
// or broken RTF.

#include "settings/chartlines.h"

#include <QString>
#include <array>

namespace reports { class ReportOutput; }

namespace charts {

class AncestorSlotArray;

// Data text made safe for a chart line: characters the line's conversion would treat as
// line pieces or marks stand for themselves when the line is written.
QString ChartDataText(const QString& text);
// A chart text (data made safe, marks of the formatters) as RTF: marks become groups, data
// is escaped, line characters of the first chart setting become box-drawing characters.
QString ChartTextToRtf(const QString& text);
// A chart text with its data characters back as they were (marks kept).
QString ChartTextToPlain(const QString& text);

class ChartLine {
public:
    static constexpr int Width = 128;

    ChartLine() { ClearAtLineBuffer(); }
    void ClearAtLineBuffer() { line_ = QString(Width, u' '); }
    // Copies the first min(length, to-from+1) characters of text to positions from on
    // (1-based); next := from + the number copied. Positions beyond 128 are never written.
    void PutChartText(int from, int to, const QString& text, int* next = nullptr);
    // One character at a position (1..128).
    void put(int pos, QChar c);
    QChar at(int pos) const { return pos >= 1 && pos <= Width ? line_.at(pos - 1) : QChar(u' '); }
    // Positions from..to as text (for tests and the template tables).
    QString text(int from = 1, int to = Width) const;
    // The RTF of positions from..to: "°" blank and the piece underlined with underline,
    // line characters as box drawing; with cutTrailing trailing blanks are cut unless
    // nothing else is left.
    QString ToRtf(bool underline, int from, int to, bool cutTrailing = true) const;
    // Writes ToRtf into the report; with newLine a line end and "\par " follow and the line
    // is cleared. Only the piece that ends a line loses its trailing blanks: a piece followed
    // by more of the same line keeps them, so the columns after it stay in place.
    void WriteChartLine(reports::ReportOutput& out, bool underline, int from, int to, bool newLine);

    // The characters the line is drawn with and turned into RTF with: those of the first
    // chart setting until the writer hands the ones of its run's option.
    void setChars(const settings::ChartLineCharSet& chars) { chars_ = chars; }
    const settings::ChartLineCharSet& chars() const { return chars_; }

    // The line pieces of the line's chart characters.
    QChar vertical() const { return chars_.vertical; }
    QChar horizontal() const { return chars_.horizontal; }
    QChar teeRight() const { return chars_.junctionRight; }
    QChar teeLeft() const { return chars_.junctionLeft; }
    QChar cross() const { return chars_.crossing; }
    QChar cornerTopLeft() const { return chars_.cornerDownRight; }
    QChar cornerBottomLeft() const { return chars_.cornerUpRight; }
    QChar cornerTopRight() const { return chars_.cornerDownLeft; }
    QChar cornerBottomRight() const { return chars_.cornerUpLeft; }

private:
    settings::ChartLineCharSet chars_ = settings::ChartLineCharsFor(0);
    QString line_;
};

// The slot formatters over one slot array; the marriage and union signs are read once, as
// plain characters.
class SlotTexts {
public:
    SlotTexts(AncestorSlotArray& slotArray, ChartLine& line);

    // "<Kek>[/<count>] FName& VName" (empty position: the number and a blank) over
    // from..toPlusOne-1; next as PutChartText gives it.
    void FormatAtSlotNameRtf(int from, int toPlusOne, int slot, int* next = nullptr);
    QString AtSlotNameText(int slot) const;
    // The web site's form: "<Kek>[/<count>] <i>FName</i> VName" ("</i>, " for the order
    // "FName, VName"), every "°" left out of VName, both names written with HTML entities,
    // no emphasis mark; an empty position gives the number and a blank. Fitted to width
    // characters by shortening the names (given name first), never inside an entity or a
    // tag, so the markup always closes. The site takes this text as HTML as it stands; it
    // must not pass it through an RTF conversion, where a backslash in a name would act.
    QString AtSlotNameHtml(int slot, int width = ChartLine::Width) const;
    // AtSlotNameHtml fitted to and placed over from..toPlusOne-1; the line is then read as
    // text (ChartLine::text), never written as RTF.
    void FormatAtSlotNameHtml(int from, int toPlusOne, int slot, int* next = nullptr);
    void FormatAtSlotReligion(int from, int toPlusOne, int slot);
    QString AtSlotReligionText(int slot) const;
    void FormatAtSlotBirth(int from, int to, int slot);
    QString AtSlotBirthLine(int slot) const;
    void FormatAtSlotDeath(int from, int to, int slot);
    QString AtSlotDeathLine(int slot) const;
    // Birth and death without place, " (" and ")" removed.
    QString AtSlotBirthText(int slot) const;
    QString AtSlotDeathText(int slot) const;
    void FormatAtSlotMarriage(int from, int to, int slot);
    QString AtSlotMarriageText(int slot);
    // The marriage shown for a person without partner slot (the proband): the Kekule
    // partner's marked marriage, else the person's first marked marriage. Ehen.db stands on it.
    bool FindAncestorMarriage(int pn, const QString& sex, bool visible, int* partner, double kek);
    // The marriage text of the current Ehen.db row for the person in slot and partner.
    QString FormatMarriageOfSlot(int slot, int partner);
    // "<generation>.Gen." at positions index+1 on.
    void PutGenerationLabel(int index, double kek);

    const QString& marriageSign() const { return marriageSign_; }
    const QString& unionSign() const { return unionSign_; }

private:
    QString marriageDate(bool secondDateQualifier) const;
    QString marriagePlace();

    AncestorSlotArray& slots_;
    ChartLine& line_;
    QString marriageSign_;
    QString unionSign_;
};

// The box edge of generation n from left to right: kind 0 top, 5 bottom of a woman's box, 6
// bottom of a man's box.
void DrawBoxLine(ChartLine& line, int left, int right, int kind, int slot, int n);

}  // namespace charts
