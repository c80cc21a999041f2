#pragma once
// Helpers of the common-window tests: typing into controls as a user does, the settings
// reader of the program for the windows' ini files, and scratch places for their files.

#include "support/qtprinters.h"
#include "common/windowsettings.h"
#include "settings/inifile.h"
#include "support/scriptedinteraction.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace windowtest {

// Sends the characters as key presses, the way a user types them.
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        const int key = c.unicode() >= 0x20 && c.unicode() < 0x7f ? int(c.toUpper().unicode()) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

inline void pressKey(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Replaces a field's text by typing over it.
inline void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty()) {
        pressKey(edit, Qt::Key_Delete);
        return;
    }
    typeText(edit, text);
}

// Runs the deferred deletions of closed windows.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Installs the program's ini reader for the windows' settings files while it lives.
class IniReaderScope {
public:
    IniReaderScope() : previous_(UseIniClassForWindowSettings<settings::IniFile>()) {}
    ~IniReaderScope() { SetWindowSettingsOpener(previous_); }

private:
    WindowSettingsOpener previous_;
};

// Points the windows' default places at scratch folders while it lives.
class PlacesScope {
public:
    explicit PlacesScope(const QString& root) : previous_(commonWindowPlaces()) {
        commonWindowPlaces().programDir = testsupport::sourceDataDir() + QLatin1Char('/');
        commonWindowPlaces().settingsDir = root + QStringLiteral("/config/");
        commonWindowPlaces().userDataDir = root + QStringLiteral("/userdata/");
    }
    ~PlacesScope() { commonWindowPlaces() = previous_; }

private:
    CommonWindowPlaces previous_;
};

// Deletes a window at the end of a test unless it already closed itself.
template <typename W>
class WindowOwner {
public:
    explicit WindowOwner(W* window = nullptr) : window_(window) {}
    ~WindowOwner() {
        flushDeletes();
        delete window_.data();
    }
    void reset(W* window) {
        flushDeletes();
        delete window_.data();
        window_ = window;
    }
    W* operator->() const { return window_.data(); }
    W* get() const { return window_.data(); }

private:
    QPointer<W> window_;
};

}  // namespace windowtest
