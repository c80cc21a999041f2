// A source file with state planted at file scope, read by the hidden-state scan's own test
// (tests/common/programwidevariables_test.cpp); it is never compiled.
#include "lists/planted.h"

namespace lists {
namespace {

const QString kTitle = QStringLiteral("Ahnenliste");
int g_keptCount = 0;
QString g_lastTitle;

}  // namespace

QString nextTitle() {
    static const QString dash = QStringLiteral(" - ");
    return kTitle + dash + QString::number(++g_keptCount) + g_lastTitle;
}

}  // namespace lists
