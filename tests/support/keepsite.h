#pragma once
// A test that writes a whole web site can leave a copy of it for a look from outside: with a
// browser, a link checker and tidy. The copy is made only when the environment variable the
// test names is set; otherwise nothing happens.
#include <QString>

namespace testsupport {

// Copies every file below `from` into $variable/`subfolder` (the subfolder may be empty),
// keeping the files' places below `from`; an earlier copy there is removed first.
void KeepSiteCopy(const char* variable, const QString& from, const QString& subfolder = QString());

}  // namespace testsupport
