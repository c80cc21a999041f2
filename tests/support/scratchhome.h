#pragma once
// A scratch home folder for a test: HOME and the XDG folders point into a temporary folder.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Points HOME and the XDG folders at a scratch folder for the lifetime of the object.
class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    QString path() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
    QList<QPair<QByteArray, QByteArray>> saved_;
};

}  // namespace testsupport
