#include "lists/stemdescent.h"

#include "familydb/familydatabase.h"
#include "lists/descentleadin.h"
#include "lists/listoptions.h"
#include "reports/entries/ancestorentries.h"
#include "reports/output/reporttext.h"
#include "reports/phrases/lifeevents.h"
#include "reports/phrases/namephrases.h"
#include "reports/phrases/phrasecontext.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace lists {

namespace opt = lists::options;

QString StemDescentLinesText(reports::phrases::PhraseContext& c, const reports::ReportStyles& styles, double a,
                             double b) {
    if (a < b) std::swap(a, b);
    if (a > 0 && b == 0) b = 1;
    if (!c.on(opt::mVorspann) || b < 1 || a <= 1) return QString();
    familydb::FamilyDatabase& db = c.database;
    const double threshold = std::max(1, c.text(opt::aKekEdit).trimmed().toInt());
    const int stemAncestor = db.KekToPN(a);
    if (stemAncestor <= 0) return QString();
    const QList<double> numbers = db.FillKekBox(stemAncestor);
    const int d = int(numbers.size());
    int maxLines = c.number(opt::VorSpCtr);
    if (maxLines < 1 || maxLines > 99) maxLines = 99;
    const int n = std::min(d, maxLines);

    QStringList lists[2];  // lines not through b, lines through b
    const QString entryBreak = QStringLiteral("\\pard \\fi-1134\\li1134\\keep\\widctlpar ");
    for (int i = 0; i < n; ++i) {
        double k = numbers.at(i);
        double h = k;
        while (h != b && h > 1) h = std::floor(h / 2);
        QStringList& list = lists[h == b ? 1 : 0];
        if (!list.isEmpty()) list << QStringLiteral("{\\i auch:}");
        for (;;) {
            k = std::floor(k / 2);
            if (k < threshold || k < 1) break;
            const int p = db.KekToPN(k);
            if (p <= 0 || !db.GoToValPN(p)) {
                c.SetPerson(p);
                list << c.SuppressedPersonText();
                continue;
            }
            c.SetPerson(p);
            QString item = reports::entries::KekuleNumberPrefix(c, k, 0) + reports::phrases::NameWithVariants(c);
            c.SetPerson(p);
            QString birth = reports::phrases::BirthOrBaptismPhrase(c);
            birth.remove(QStringLiteral("\r\n\\line ") + entryBreak);
            birth.remove(entryBreak);
            if (!birth.isEmpty()) item += QStringLiteral(", ") + birth;
            list << item;
        }
    }
    const QString small = styles.sizeSmall;
    QString out;
    if (n < d)
        out += QStringLiteral("{") + styles.optionalCharStyle + small + QStringLiteral(" \\tab Die Darstellung ist auf ") +
               QString::number(n) + QStringLiteral(" von ") + QString::number(d) +
               QStringLiteral(" Abstammungslinien begrenzt.}\\par \r\n");
    for (const QStringList& list : lists) {
        if (list.isEmpty()) continue;
        out += QStringLiteral("{\\keepn") + styles.optionalCharStyle + small + QStringLiteral(" \r\n");
        for (qsizetype i = list.size() - 1; i >= 0; --i) out += list.at(i) + QStringLiteral("\\par \r\n");
        out += QStringLiteral("\\par }\r\n");
    }
    return out;
}

}  // namespace lists
