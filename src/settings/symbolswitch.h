#pragma once
// The marriage and burial signs (options Zverh and Zbest) switched into the form a
// plain-text or HTML writer can put into its file, and back. Writers switch around their
// run; phrase builders read the signs from the options, so everything written meanwhile
// uses the switched form.

#include <QList>
#include <QPair>
#include <QString>

namespace settings {

class OptionStore;

class SymbolSwitch {
public:
    explicit SymbolSwitch(OptionStore& options) : options_(options) {}

    // "\u8734?" (infinity) becomes "oo", "\u9645?" (white rectangle) the double dagger.
    void UseTextSymbols();
    // The same two signs as "&infin;" and "&#9645;".
    void UseHtmlSymbols();
    // Puts the signs back as they were before the first switch. Switches nest: only the
    // restore that matches the first switch puts them back, so a writer called by another
    // writer leaves the outer one's signs in place, and a restore without a switch changes
    // nothing.
    void RestoreSymbols();
    bool switched() const { return !forms_.isEmpty(); }

private:
    void use(const QString& marriage, const QString& burial);
    void apply(const QString& marriage, const QString& burial);

    OptionStore& options_;
    QList<QPair<QString, QString>> forms_;  // the switched signs, innermost last
    QString savedMarriage_;
    QString savedBurial_;
};

// Switches for a scope (restores also when the writer fails).
class ScopedSymbols {
public:
    enum class Form { Text, Html };
    ScopedSymbols(SymbolSwitch& sw, Form form) : sw_(sw) {
        form == Form::Text ? sw_.UseTextSymbols() : sw_.UseHtmlSymbols();
    }
    ~ScopedSymbols() { sw_.RestoreSymbols(); }
    ScopedSymbols(const ScopedSymbols&) = delete;
    ScopedSymbols& operator=(const ScopedSymbols&) = delete;

private:
    SymbolSwitch& sw_;
};

}  // namespace settings
