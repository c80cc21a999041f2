#pragma once
// The internet address table "VLN_IntNet.ini": eighteen addresses (e-mail recipients, home
// pages, a gazetteer, map services, the geographic names web service) shown in column 2 of
// the grid IntNetGrid of the settings dialog, one row each.

#include <QString>
#include <QStringList>

class TFEinst;

namespace settings {

constexpr int kInternetAddressCount = 18;

// The file in the user's settings folder.
QString InternetAddressFile();
// The built-in address of a row (1..18).
QString DefaultInternetAddress(int row);
// What each row is used for (column 1 of the grid), rows 1..18.
QString InternetAddressUse(int row);

// Fills rows 1..18 from the file; a missing key gives the built-in address, a key present
// with an empty value stays empty.
void ReadInternetAddresses(TFEinst& einst);
// Writes rows 1..18; a failure shows "Schreibfehler: " with the file and keeps the old file.
void WriteInternetAddresses(const TFEinst& einst);

}  // namespace settings
