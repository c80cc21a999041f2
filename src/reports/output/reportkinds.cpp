/*
 * Finds the page template and the file name suffix for a report code, and turns titles and paths
 * into the bare names used for files. The codes stand in a fixed table that is put into a hash on
 * first use; ReportKindFor looks there after dealing with the one code whose template the user can
 * choose. The two name functions at the end stand apart from the table and keep no state.
 */
#include "reports/output/reportkinds.h"

#include "common/textroutines.h"

#include <QFileInfo>
#include <QHash>

namespace reports {

namespace {

struct Row {
    int code;
    const char* pageTemplate;
    const char* suffix;
};

// Codes with one template and suffix each (ranges with one suffix per code are spelt out).
const Row kRows[] = {
    {1, "AT_SEITE", "_AT"},          {2, "AT_SEITE", "_AT"},          {4, "AL_Seite", "_ALS"},
    {6, "SYN_SEITE", "_SYN"},        {7, "AL_Seite", "_AGL"},         {8, "ERF_SEITE", "_ERF"},
    {9, "SL_SEITE", "_VXY"},         {10, "AL_Seite", "_DES"},        {11, "SL_SEITE", "_STA"},
    {12, "AL_Seite", "_SPL"},        {13, "AL_Seite", "_FB"},         {14, "DOC_Seite", "_DOC"},
    {15, "SL_SEITE", "_Plot"},       {16, "FA_SEITE", "_FA"},         {17, "AL_Seite", "_RES"},
    {18, "SL_SEITE", "_ATPlot"},     {19, "L_SEITE", "_TLH"},         {20, "AL_SEITE_Q", "_TLQ"},
    {24, "AT_SEITE", "_SB"},         {25, "AT_SEITE", "_FSLV"},       {26, "AT_SEITE", "_FSLV"},
    {27, "AT_SEITE", "_FSLN"},
    {28, "L_SEITE", "_FOKO"},        {31, "ALU_SEITE", "_ALUV"},      {32, "ALU_SEITE", "_ALUM"},
    {33, "ALU_SEITE", "_ALUN"},      {34, "AL_Seite", "_SIP"},        {35, "AL_Seite", "_VWL"},
    {36, "L_SEITE", "_SG"},          {37, "L_SEITE", "_LD"},          {38, "AL_Seite", "_ALB"},
    {39, "AL_Seite", "_KARTE"},      {40, "AL_Seite", "_ALK"},        {41, "AL_Seite", "_ALV"},
    {42, "AL_Seite", "_ALM"},        {43, "AL_Seite", "_ALN"},        {44, "AL_Seite", "_GL"},
    {51, "L_Seite", "_QV"},          {52, "L_Seite", "_QV"},          {55, "AL_Seite", "_NLnA"},
    {56, "AL_Seite", "_NLnN"},       {57, "AL_Seite", "_NLnS"},       {58, "AL_Seite", "_NLnT"},
    {65, "AL_Seite", "_NSnA"},       {66, "AL_Seite", "_NSnN"},       {67, "AL_Seite", "_NSnS"},
    {68, "AL_Seite", "_NSnT"},       {71, "AL_Seite", "_MFA"},        {75, "AL_Seite", "_NLsA"},
    {76, "AL_Seite", "_NLsN"},       {77, "AL_Seite", "_NLsS"},       {78, "AL_Seite", "_NLsT"},
    {85, "AL_Seite", "_NSsA"},       {86, "AL_Seite", "_NSsN"},       {87, "AL_Seite", "_NSsS"},
    {88, "AL_Seite", "_NSsT"},       {91, "AL_Seite", "_DRZ"},        {121, "L_SEITE", "_SPH"},
    {122, "AL_SEITE_Q", "_SPQ"},     {131, "AL_Seite", "_FBVF"},      {133, "AL_Seite", "_FBNF"},
    {134, "AL_Seite", "_FBNFN"},     {135, "AL_Seite", "_FBNFV"},     {136, "AL_Seite", "_FBNFM"},
    {138, "AL_Seite", "_FBTab"},     {171, "AL_Seite", "_REH"},       {172, "AL_SEITE_Q", "_REQ"},
    {220, "AL_Seite", "_NLeA"},      {221, "AL_Seite", "_NLeN"},      {222, "AL_Seite", "_NLeS"},
    {223, "AL_Seite", "_NLeT"},      {341, "AL_Seite", "_FBU"},       {342, "AL_Seite", "_HBU"},
    {360, "_Template4", "_ATT4"},    {361, "_Template5", "_ATT5"},    {362, "_Template7", "_ATT7"},
    {363, "_Zweckform 3421", "_ATTE"}, {380, "L_SEITE", "_VN"},       {381, "L_SEITE", "_ZN"},
    {382, "L_SEITE", "_LP"},         {383, "L_SEITE", "_TU"},         {384, "L_SEITE", "_PV"},
    {385, "L_SEITE", "_PFN"},        {386, "L_SEITE", "_PVN"},        {387, "L_SEITE", "_Orte"},
    {400, "Leg_SEITE", "_LEG"},      {401, "AL_Seite", "_BSL"},       {402, "LegFB_SEITE", "_LEG"},
    {403, "AL_Seite", "_SRC"},
};

// Built once, on the first call. The hash holds pointers into kRows, which lives as long as the
// program, so they stay valid. A code entered twice in the table would silently resolve to its
// later row.
const QHash<int, const Row*>& rowIndex() {
    static const QHash<int, const Row*> index = [] {
        QHash<int, const Row*> h;
        for (const Row& r : kRows)
            h.insert(r.code, &r);
        return h;
    }();
    return index;
}

}  // namespace

// known is set only where a template and a suffix were found, so callers must test it before using
// either.
ReportKind ReportKindFor(int code, int atFontSet, const QString& userTemplate) {
    ReportKind k;
    if (code == 364) {
        // Code 364 has no row in the table: its template is the user's, trimmed, or "_SchabloneA"
        // when that is empty or blank.
        k.pageTemplate = userTemplate.trimmed().isEmpty() ? QStringLiteral("_SchabloneA") : userTemplate.trimmed();
        k.suffix = QStringLiteral("_ATTB");
        k.known = true;
        return k;
    }
    // A code without a row, such as 3, gives the default ReportKind.
    const Row* r = rowIndex().value(code, nullptr);
    if (!r)
        return k;
    k.pageTemplate = QString::fromLatin1(r->pageTemplate);
    k.suffix = QString::fromLatin1(r->suffix);
    k.known = true;
    // Only the template changes for a higher font set: code 1 with atFontSet 2 gives "AL_SEITE"
    // but keeps the suffix "_AT".
    if ((code == 1 || code == 2) && atFontSet > 1)
        k.pageTemplate = QStringLiteral("AL_SEITE");
    return k;
}

// Drops what is not kept instead of replacing it: "Familie Müller & Co. 2" becomes
// "FamilieMüllerCo2". Different titles can thus give the same stem, and a title of signs alone
// gives an empty one.
QString TitleToFileStem(const QString& title) {
    QString out;
    for (QChar c : title) {
        const ushort u = c.unicode();
        // 192 to 255 are the accented letters of Latin-1; 215 and 247 in their midst are the signs
        // for times and divided by. Letters beyond 255 are dropped.
        const bool keep = (u >= '0' && u <= '9') || u == '@' || (u >= 'A' && u <= 'Z') ||
                          (u >= 'a' && u <= 'z') || u == '_' || (u >= 192 && u <= 255 && u != 215 && u != 247);
        if (keep)
            out += c;
    }
    return out;
}

QString ReportBaseName(const QString& path) {
    // completeBaseName cuts the folder and only the last extension, so "x/Meyer.neu_ALB.rtf" gives
    // "Meyer.neu_ALB".
    QString name = QFileInfo(path).completeBaseName();
    // These are the suffixes of codes 38, 401 and 403; the other suffixes in kRows are not taken
    // off here.
    ReplaceAll(name, QStringLiteral("_ALB"), QString());
    ReplaceAll(name, QStringLiteral("_BSL"), QString());
    ReplaceAll(name, QStringLiteral("_SRC"), QString());
    return name;
}

}  // namespace reports
