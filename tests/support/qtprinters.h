#pragma once
// Readable Qt values in GoogleTest failure messages: texts in double quotes, lists of texts
// as a braced list. Declared in Qt's namespace so that argument-dependent lookup finds them
// from every test, whatever namespace the test itself is in.
#include <QString>
#include <QStringList>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : " \"") << l[i].toStdString() << '"';
    *os << " }";
}
QT_END_NAMESPACE
