#pragma once
// The report kinds: each report code names the page template its file starts from and the
// suffix its file name carries, and the small routines that name report files.

#include <QString>

namespace reports {

struct ReportKind {
    QString pageTemplate;  // file in AF_Texte/Header/ without ".rtf"; empty for an unknown code
    QString suffix;        // "_ALS" ...
    bool known = false;
};

// The page template and suffix of a report code. Code 1 and 2 take "AL_SEITE" instead of
// "AT_SEITE" when the ancestor tables' font set (`atFontSet`) is above 1; code 364 takes
// `userTemplate` (the template edit of the settings, "_SchabloneA" when empty).
ReportKind ReportKindFor(int code, int atFontSet = 0, const QString& userTemplate = QString());

// A title made into a file-name stem: ",", "." and blanks deleted; only digits, "@",
// A-Z, a-z, "_" and the code page 1252 letters 192 to 255 (without 215 and 247) kept.
QString TitleToFileStem(const QString& title);

// The file name of a path without folder and extension, with every "_ALB", "_BSL" and
// "_SRC" removed: the base of the own-file appendices of a report.
QString ReportBaseName(const QString& path);

}  // namespace reports
