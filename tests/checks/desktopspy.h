#pragma once
// Stands in for the desktop while a test runs: every file handed to it is noted, nothing is
// started, and the desktop's own opener is back when the spy goes.

#include "commonwin/externalfiles.h"

#include <QStringList>
#include <QUrl>

struct DesktopSpy {
    DesktopSpy() {
        previous = externalfiles::setLauncher([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    ~DesktopSpy() { externalfiles::setLauncher(previous); }
    DesktopSpy(const DesktopSpy&) = delete;
    DesktopSpy& operator=(const DesktopSpy&) = delete;

    QStringList opened;
    externalfiles::Launcher previous;
};
