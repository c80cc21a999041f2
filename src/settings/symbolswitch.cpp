#include "settings/symbolswitch.h"

#include "settings/optionstore.h"

namespace settings {

namespace {

const QString kMarriageOption = QStringLiteral("Zverh");
const QString kBurialOption = QStringLiteral("Zbest");
// The RTF escapes the settings offer for the two signs.
const QString kInfinityRtf = QStringLiteral("\\u8734?");
const QString kRectangleRtf = QStringLiteral("\\u9645?");

}  // namespace

void SymbolSwitch::apply(const QString& marriage, const QString& burial) {
    // Always decided on the user's signs, so that a text writer inside an HTML writer gets
    // the text form and not the HTML form left by the outer switch.
    if (savedMarriage_ == kInfinityRtf)
        options_.setValue(options_.require(kMarriageOption), marriage);
    if (savedBurial_ == kRectangleRtf)
        options_.setValue(options_.require(kBurialOption), burial);
}

void SymbolSwitch::use(const QString& marriage, const QString& burial) {
    if (forms_.isEmpty()) {
        savedMarriage_ = options_.text(kMarriageOption);
        savedBurial_ = options_.text(kBurialOption);
    }
    forms_.append({marriage, burial});
    apply(marriage, burial);
}

void SymbolSwitch::UseTextSymbols() { use(QStringLiteral("oo"), QString(QChar(0x2021))); }

void SymbolSwitch::UseHtmlSymbols() { use(QStringLiteral("&infin;"), QStringLiteral("&#9645;")); }

void SymbolSwitch::RestoreSymbols() {
    if (forms_.isEmpty())
        return;
    forms_.removeLast();
    if (forms_.isEmpty()) {
        options_.setValue(options_.require(kMarriageOption), savedMarriage_);
        options_.setValue(options_.require(kBurialOption), savedBurial_);
    } else {
        apply(forms_.last().first, forms_.last().second);
    }
}

}  // namespace settings
