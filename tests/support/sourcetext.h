#pragma once
// The program's own sources for tests that check a rule of the code over all of src/.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace testsupport {

// The text with comments, string and character literals blanked out (line breaks kept), so
// that what they hold is not taken for code.
QString codeOnly(const QString& text);

// The files under the checkout's src/ whose names match `nameFilters` ("*.h", "*.cpp"), each
// as its path relative to the checkout and its text, in path order.
QList<std::pair<QString, QString>> programSources(const QStringList& nameFilters);

}  // namespace testsupport
