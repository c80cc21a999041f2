#pragma once
// Where tests find their fixtures and a fresh scratch folder of their own.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

QString testDataDir();
QString sourceDataDir();
// The real-world test data written by others (GEDCOM files below gedcom/, each with its origin
// and licence in gedcom/README.md): packed in tests/data, unpacked into the build tree.
QString sharedTestDataDir();
// The LibreOffice a test run shares (tests/support/office.py starts it in this folder of the
// build tree) and that script.
QString sharedOfficeDir();
QString officeScript();
// True when running under CI, where missing test data is an error, not a skip.
inline bool runningInCi() { return !qEnvironmentVariableIsEmpty("VORLIND_CI"); }

}  // namespace testsupport
