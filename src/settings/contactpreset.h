#pragma once
// The example home page the researcher's contact data ("TFDExch.NetAddress") starts with. It
// is no real address: what carries it untouched is never published.

#include <QString>

namespace settings {

inline const QString kContactHomePagePreset = QStringLiteral("http://www.meine-homepage.example/");

// The home page as it may be published: empty while it is the untouched preset.
inline QString PublishableHomePage(const QString& netAddress) {
    return netAddress.trimmed() == kContactHomePagePreset ? QString() : netAddress;
}

}  // namespace settings
