#pragma once
// Component names of the family-book window's options that the family-book blocks and the
// children lines read while a book is written. Each constant is the name of the window's
// control and its key in the window's settings file; the option store holds them by that
// name. Their own namespace keeps them apart from the settings dialog's names.

#include <QString>

namespace reports::options::familybook {

inline const QString mEinz5 = QStringLiteral("mEinz5");            // "Einzelpersonen" "darstellen": single-person blocks and their numbers
inline const QString mEinzKinder = QStringLiteral("mEinzKinder");  // "mit Kindern": a single person's block lists the children
inline const QString mKoFN = QStringLiteral("mKoFN");              // "Kinder ohne FName": children of the family's surname without it
inline const QString mKindTab = QStringLiteral("mKindTab");        // "Kinder-Tabulator" "mit": child lines with a tab stop
inline const QString TabCtr = QStringLiteral("TabCtr");            // "[mm]": the children tab stop in millimetres (20 to 75)
inline const QString mKeep = QStringLiteral("mKeep");              // "Blöcke nicht trennen": block paragraphs kept together
inline const QString mPatAllKind = QStringLiteral("mPatAllKind");  // "alle Kinder mit Paten": godparents under every child
inline const QString mEKEheP = QStringLiteral("mEKEheP");          // "mit EhePartnern": a single person's children with full marriage phrases
inline const QString mHBuch = QStringLiteral("mHBuch");            // "Häuserbuch": the house book instead of the family book

}  // namespace reports::options::familybook
