#pragma once
// Finds hidden state in C++ source text: variables whose value lives as long as the program
// (or a thread) and that code can change. A value one window sets and a run reads through
// such a variable is an input that a run from another door never gets, so the doors would
// write different files.
//
// What is state (each a Finding of its kind):
// - "namespace": a variable at namespace scope, in a header or a source file, named or in an
//   anonymous namespace, `static`, `inline`, `extern` or plain; a declaration `extern T x;`
//   counts (some source defines it). A definition `T C::x;` of a class's static member is
//   the member, reported with its class.
// - "member": a static data member of a class (`static T x;`, `static inline T x;`).
// - "local": a `static` or `thread_local` variable inside a function body, a lambda or an
//   initializer.
// What is not: a variable that cannot change after its initialisation, namely one declared
// `constexpr`, or `const` at its top level: `const T x`, `T const x`, `const T* const p`,
// `const T& r` (a pointer to const, `const char* p`, can still be pointed elsewhere and is
// state; so is an array of such pointers). `constinit` alone does not make a variable
// constant. `Q_GLOBAL_STATIC(const T, name)` is a constant table; with a type that is not
// const it is state. Functions, types, aliases, templates and their explicit instantiations,
// non-static class members and function parameters are not variables here.
//
// What the scan does not see: code that a macro expands to, and a namespace-scope variable
// initialised with parentheses whose arguments hold no literal (`T x(y);` reads as a
// function declaration).
#include <QList>
#include <QString>
#include <QStringList>

namespace statescan {

struct Finding {
    int line = 0;
    QString kind;         // "namespace", "member" or "local"
    QString key;          // `name`, `Class::name`, `function()::name`
    QString declaration;  // the declaration up to its initializer, on one line
};

// The mutable variables of one file's text.
QList<Finding> findState(const QString& text);

// The scan of every header and source file below `root`/src against an allow-list: what it
// finds that the list does not name ("path: line: kind key: declaration"), and the list's
// entries that name nothing the scan finds ("allow-list: path key"). The list holds one kept
// variable a line, "<path> <key> <reason>"; lines starting with '#' and blank lines are
// skipped, and an entry without a reason is reported as such.
struct TreeScan {
    int files = 0;
    QStringList unlisted;
    QStringList stale;
    QStringList malformed;
};
TreeScan scanTree(const QString& root, const QString& allowListPath);

}  // namespace statescan
