#pragma once
// A window's size and place in its settings file: the keys "Width", "Height", "Left" and
// "Top" of one section, as the windows with a settings file of their own keep them.
//
// The routines serve any reader with readInteger(section, key, default) and
// writeInteger(section, key, value): the program's IniFile as well as the WindowSettingsFile
// of the common windows, which sit below the settings subsystem. A reader given as a null
// pointer stands for a file that cannot be read: the window then takes the rule's defaults.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <optional>

namespace commonwin {

// What a window does without an entry of its own, and the bounds a damaged entry is held to.
struct WindowPlaceRule {
    QSize size;                                       // the size without an entry
    QSize least{0, 0};                                // never smaller (besides the window's minimum)
    QSize most{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};     // never larger
    // The place without an entry; without one the window stays where it is unless a place
    // is stored (a window that a look-up put beside its field, say).
    std::optional<QPoint> place;
};

namespace windowplacekeys {
inline QString width() { return QStringLiteral("Width"); }
inline QString height() { return QStringLiteral("Height"); }
inline QString left() { return QStringLiteral("Left"); }
inline QString top() { return QStringLiteral("Top"); }
// 1 when the stored size is one the user chose (by dragging the frame); a window sizes itself
// by its content otherwise.
inline QString sizeChosen() { return QStringLiteral("SizeChosen"); }
// Read as the default of "Left" and "Top", it tells that a file holds no place.
constexpr int kNoPlace = INT_MIN;
}  // namespace windowplacekeys

// The stored size, the rule's size without one, held within the rule's bounds.
template <typename Ini>
QSize StoredWindowSize(const Ini* ini, const QString& section, const WindowPlaceRule& rule) {
    using namespace windowplacekeys;
    const int w = ini ? ini->readInteger(section, width(), rule.size.width()) : rule.size.width();
    const int h = ini ? ini->readInteger(section, height(), rule.size.height()) : rule.size.height();
    return QSize(std::min(std::max(w, rule.least.width()), rule.most.width()),
                 std::min(std::max(h, rule.least.height()), rule.most.height()));
}

// The stored size when the user chose it (the key "SizeChosen"), held within the rule's
// bounds; nothing otherwise.
template <typename Ini>
std::optional<QSize> chosenWindowSize(const Ini* ini, const QString& section, const WindowPlaceRule& rule) {
    if (!ini || ini->readInteger(section, windowplacekeys::sizeChosen(), 0) != 1)
        return std::nullopt;
    return StoredWindowSize(ini, section, rule);
}

template <typename Ini>
void writeSizeChosen(Ini& ini, const QString& section, bool chosen) {
    ini.writeInteger(section, windowplacekeys::sizeChosen(), chosen ? 1 : 0);
}

// The stored place; the rule's place without one (nothing when the rule names none). A place
// counts as stored only with both "Left" and "Top".
template <typename Ini>
std::optional<QPoint> StoredWindowPosition(const Ini* ini, const QString& section, const WindowPlaceRule& rule) {
    using namespace windowplacekeys;
    if (ini) {
        const int x = ini->readInteger(section, left(), kNoPlace);
        const int y = ini->readInteger(section, top(), kNoPlace);
        if (x != kNoPlace && y != kNoPlace)
            return QPoint(x, y);
    }
    return rule.place;
}

template <typename Ini>
void ReadWindowSize(const Ini* ini, const QString& section, QWidget& window, const WindowPlaceRule& rule) {
    window.resize(StoredWindowSize(ini, section, rule));
}

template <typename Ini>
void ReadWindowPosition(const Ini* ini, const QString& section, QWidget& window, const WindowPlaceRule& rule) {
    if (const std::optional<QPoint> place = StoredWindowPosition(ini, section, rule))
        window.move(*place);
}

// Sizes the window as stored and moves it to the stored place (see the rule for the defaults).
template <typename Ini>
void ReadWindowPlace(const Ini* ini, const QString& section, QWidget& window, const WindowPlaceRule& rule) {
    ReadWindowSize(ini, section, window, rule);
    ReadWindowPosition(ini, section, window, rule);
}

template <typename Ini>
void WriteWindowSize(Ini& ini, const QString& section, QSize size) {
    ini.writeInteger(section, windowplacekeys::width(), size.width());
    ini.writeInteger(section, windowplacekeys::height(), size.height());
}

// Stores a size and the place of the frame's corner, in the order Width, Height, Left, Top.
template <typename Ini>
void WriteWindowPlace(Ini& ini, const QString& section, QPoint place, QSize size) {
    WriteWindowSize(ini, section, size);
    ini.writeInteger(section, windowplacekeys::left(), place.x());
    ini.writeInteger(section, windowplacekeys::top(), place.y());
}

template <typename Ini>
void WriteWindowPlace(Ini& ini, const QString& section, const QWidget& window) {
    WriteWindowPlace(ini, section, window.pos(), window.size());
}

}  // namespace commonwin
