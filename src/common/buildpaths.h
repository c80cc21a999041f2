#pragma once
// The folder of the program's data (AF_Daten, AF_Texte) in the build tree. It is defined in one
// generated unit of the build folder, so no other unit's compile flags depend on where the
// tree was checked out and a clone built in another folder reuses the compile cache.

namespace common {

const char* buildDataDir();

}  // namespace common
