#pragma once
// Where tests find their fixtures and a fresh scratch folder of their own.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

inline QString testDataDir() { return QStringLiteral(VORLIND_TEST_DATA_DIR); }
inline QString sourceDataDir() { return QStringLiteral(VORLIND_SOURCE_DATA_DIR); }
// The shared real-world test data (large GEDCOM files); may be absent on a developer machine.
inline QString sharedTestDataDir() { return QStringLiteral(VORLIND_SHARED_TESTDATA_DIR); }
// True when running under CI, where missing shared test data is an error, not a skip.
inline bool runningInCi() { return !qEnvironmentVariableIsEmpty("VORLIND_CI"); }

}  // namespace testsupport
