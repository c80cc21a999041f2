/*
 * Turns pairs of related persons into register entries, and cuts or pads texts to a pixel width.
 * Both filing functions run through one helper that settles which person is the heading, fetches
 * the two list references and hands key and reference to the context. The width functions are
 * independent of this and rely on a measuring function passed in, by default that of the report
 * canvas.
 */
#include "reports/phrases/relationregisters.h"

#include "reports/phrases/namephrases.h"
#include "reports/phrases/references.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

namespace reports::phrases {

namespace {

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The name of pn as register keys give it (the context moves to pn).
QString indexedName(PhraseContext& c, int pn, const QString& separator) {
    c.SetPerson(pn);
    return IndexedPersonName(c, separator);
}

void filePair(PhraseContext& c, const QString& relation, int registerNumber, int direction, int a, int b,
              int listKind, bool nameMissingOther) {
    const int n = RelationRegisterIndex(registerNumber);
    if (n < 0 || (direction != 1 && direction != 3) || a <= 0 || b <= 0)
        return;
    // Direction 1 with a = 5 and b = 9 files under 5 and refers to 9; direction 3 swaps the two.
    const int under = direction == 1 ? a : b;
    const int other = direction == 1 ? b : a;
    const QString ownRef = PersonReference(c, under, listKind).trimmed();
    QString otherRef = PersonReference(c, other, listKind).trimmed();
    if (ownRef.isEmpty())
        return;
    if (otherRef.isEmpty()) {
        if (!nameMissingOther)
            return;
        otherRef = QLatin1Char('[') + indexedName(c, other, QStringLiteral(" ")) + QLatin1Char(']');
    }
    // The heading person's name is fetched after the other's, because each fetch moves the context
    // and it has to end on the heading person.
    QString key = rightTrimmed(indexedName(c, under, QStringLiteral("\\:")) + QStringLiteral("  ") + ownRef);
    if (!relation.isEmpty())
        key = relation + QStringLiteral(" !") + key;
    c.File(n, key, QLatin1Char('*') + otherRef);
}

}  // namespace

int RelationRegisterIndex(int registerNumber) {
    switch (registerNumber) {
    case 1: return 7;   // Paten
    case 2: return 8;   // Trauzeugen
    case 4: return 12;  // Verbundene Personen
    default: return -1;
    }
}

void AddRelationToRegister(PhraseContext& c, int registerNumber, int direction, int a, int b, int listKind) {
    filePair(c, QString(), registerNumber, direction, a, b, listKind, false);
}

void AddLinkedPairToRegister(PhraseContext& c, const QString& relation, int registerNumber, int a, int b,
                             int listKind, int direction) {
    filePair(c, relation, registerNumber, direction, a, b, listKind, true);
}

TextWidth ReportCanvasWidth() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return [](const QString& text) { return int(text.size()) * 5; };
    // The metrics are captured by value, so the returned function stays usable after this call has
    // ended.
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), 9));
    return [metrics](const QString& text) { return metrics.horizontalAdvance(text); };
}

// At 5 pixels per character and width 22, "Anna Maria" (50) is cut to "Anna" (20).
QString FitTextToWidth(const QString& text, int width, const TextWidth& measure) {
    QString t = text.trimmed();
    while (!t.isEmpty() && measure(t) > width)
        t.chop(1);
    return t;
}

QString PadTextToWidth(const QString& text, int width, const TextWidth& measure) {
    // Whole blanks are added, so the result can pass the width by part of a blank: "Anna" at 20
    // pixels, padded to 22, ends at 25.
    QString t = FitTextToWidth(text, width, measure);
    // A measure that gives a blank no width would never reach the width.
    for (int guard = 0; measure(t) < width && guard < 10000; ++guard)
        t += QLatin1Char(' ');
    return t;
}

}  // namespace reports::phrases
