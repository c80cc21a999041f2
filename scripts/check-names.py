#!/usr/bin/env python3
"""The naming rule of docs/development.md ("Names") on the functions the headers declare.

A function or method that a header under src/ declares is named in Qt's lowerCamel
(`buildFileMenu`), unless it keeps a name of the program's design (`GoToValPN`,
`ATabBeforePost`): such a name is explained in docs/glossary.md (any name written there in
backticks counts, `TFSyn.CalcKinship` gives `TFSyn` and `CalcKinship`) or listed in
scripts/names-allowed.txt, which holds the names the headers had when this check was written.
Constructors, destructors, operators and macros are not looked at; neither are members
defined outside their class (the class declares them).

  check-names.py <repository>              exit 1 and list each header line with a name the
                                           rule does not allow
  check-names.py --self-check              proves the check notices a new UpperCamel name
                                           and accepts the allowed kinds (exit 1 if not)
  check-names.py --list-unexplained <repo> prints every UpperCamel name the headers declare
                                           that the glossary does not explain, one a line
"""
import pathlib
import re
import sys

KEYWORDS_NOT_FUNCTIONS = re.compile(
    r"^(using|typedef|namespace|class|struct|union|enum|static_assert|friend|return|concept)\b")
ACCESS = re.compile(r"^(public|protected|private|signals|Q_SIGNALS|Q_SLOTS)(\s+(slots|Q_SLOTS))?\s*:(?!:)\s*")
ATTRIBUTE = re.compile(r"^\[\[[^\]]*\]\]\s*")
MACRO = re.compile(r"^([A-Z][A-Z0-9_]+)\s*")
NAME_BEFORE_PAREN = re.compile(r"(~?[A-Za-z_]\w*)\s*$")
BACKTICKED = re.compile(r"`([^`]+)`")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def code_only(text):
    """The text with comments, string and character literals and preprocessor lines blanked
    (line breaks kept)."""
    out = list(text)
    n = len(text)

    def blank(start, stop):
        for k in range(start, min(stop, n)):
            if out[k] != "\n":
                out[k] = " "

    i = 0
    line_start = True
    while i < n:
        c = text[i]
        nxt = text[i + 1] if i + 1 < n else ""
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and not c.isspace():
            line_start = False
            if c == "#":  # a directive, continued over lines ending in a backslash
                k = i
                while k < n:
                    end = text.find("\n", k)
                    end = n if end < 0 else end
                    if end > 0 and text[end - 1] == "\\":
                        k = end + 1
                        continue
                    break
                blank(i, end)
                i = end
                continue
        if c == "/" and nxt == "/":
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif c == "/" and nxt == "*":
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end)
            i = end
        elif c == "R" and nxt == '"':
            open_ = text.find("(", i + 2)
            close = ")" + text[i + 2:open_] + '"'
            end = text.find(close, open_) if open_ >= 0 else -1
            end = n if end < 0 else end + len(close)
            blank(i + 1, end)
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")
                                              and not re.search(r"(?<![\w])(u8|u|U|L)$", text[max(0, i - 3):i]))):
            k = i + 1
            while k < n and text[k] != c and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            blank(i + 1, k)
            i = k + 1
        else:
            i += 1
    return "".join(out)


def without_template_arguments(s):
    out = []
    angle = 0
    for c in s:
        if c == "<":
            angle += 1
        elif c == ">" and angle > 0:
            angle -= 1
        elif angle == 0:
            out.append(c)
    return "".join(out)


def peeled(s):
    """The statement without attributes, access specifiers and leading macro invocations."""
    s = " ".join(s.split())
    while True:
        m = ATTRIBUTE.match(s) or ACCESS.match(s)
        if m:
            s = s[m.end():]
            continue
        m = MACRO.match(s)
        if m:
            after = m.end()
            if after < len(s) and s[after] == "(":
                depth = 0
                for k in range(after, len(s)):
                    if s[k] == "(":
                        depth += 1
                    elif s[k] == ")":
                        depth -= 1
                        if depth == 0:
                            s = s[k + 1:].strip()
                            break
                else:
                    return s
                continue
            if m.group(1).startswith(("Q_", "QT_")):
                s = s[after:]
                continue
        return s


def declared_function(statement, class_name):
    """The name of the function a namespace- or class-scope statement declares, or None."""
    s = peeled(statement)
    if s.startswith("template"):
        s = without_template_arguments(s)[len("template"):].strip()
    if not s or KEYWORDS_NOT_FUNCTIONS.match(s) or re.search(r"\boperator\b", s):
        return None
    s = without_template_arguments(s)
    open_ = s.find("(")
    if open_ < 0 or "=" in s[:open_] or re.match(r"\(\s*[*&]", s[open_:]):
        return None
    m = NAME_BEFORE_PAREN.search(s[:open_])
    if not m:
        return None
    name = m.group(1)
    before = s[:m.start()].rstrip()
    if before.endswith("::") or name.startswith("~") or name == class_name:
        return None
    if re.fullmatch(r"[A-Z][A-Z0-9_]*", name):  # a macro
        return None
    if before == "" and class_name is None:
        return None  # a call at namespace scope (a macro's expansion), not a declaration
    return name


def declared_functions(text):
    """(line, name) of each function a header's text declares at namespace or class scope."""
    code = code_only(text)
    scopes = [("namespace", None)]
    statement = []
    line = 1
    start_line = 1
    found = []

    def kind_of_brace(s):
        p = peeled(s)
        if re.match(r"^(inline\s+)?namespace\b", p) or re.match(r'^extern\s*"[^"]*"\s*$', p):
            return ("namespace", None)
        q = without_template_arguments(p[len("template"):]).strip() if p.startswith("template") else p
        m = re.match(r"^(class|struct|union)\b(.*)$", q)
        if m and "(" not in without_template_arguments(m.group(2)):
            names = re.sub(r"(?<!:):(?!:).*$", "", m.group(2)).split()
            names = [w for w in names if w != "final"]
            return ("class", names[-1] if names else "")
        return ("block", None)

    started = False
    for c in code:
        if c == "\n":
            line += 1
            statement.append(" ")
            continue
        if not started and not c.isspace():
            started = True
            start_line = line
        scope = scopes[-1][0]
        if c == "{":
            s = "".join(statement)
            if scope != "block":
                kind = kind_of_brace(s)
                if kind[0] == "block":
                    name = declared_function(s, scopes[-1][1] if scope == "class" else None)
                    if name:
                        found.append((start_line, name))
                scopes.append(kind)
            else:
                scopes.append(("block", None))
            statement, started = [], False
        elif c == "}":
            if len(scopes) > 1:
                scopes.pop()
            statement, started = [], False
        elif c == ";":
            if scope != "block":
                name = declared_function("".join(statement), scopes[-1][1] if scope == "class" else None)
                if name:
                    found.append((start_line, name))
            statement, started = [], False
        else:
            statement.append(c)
    return found


def explained_names(glossary_text):
    names = set()
    for quoted in BACKTICKED.findall(glossary_text):
        names.update(IDENTIFIER.findall(quoted))
    return names


def allowed_names(path):
    names = set()
    for raw in path.read_text(encoding="utf-8").splitlines():
        raw = raw.strip()
        if raw and not raw.startswith("#"):
            names.add(raw.split()[0])
    return names


def is_lower_camel(name):
    return name[0].islower() or name[0] == "_"


def headers(root):
    return sorted((root / "src").rglob("*.h"))


def unexplained(root):
    explained = explained_names((root / "docs" / "glossary.md").read_text(encoding="utf-8"))
    names = set()
    for header in headers(root):
        for _, name in declared_functions(header.read_text(encoding="utf-8", errors="replace")):
            if not is_lower_camel(name) and name not in explained:
                names.add(name)
    return names


def check(root):
    allowed = explained_names((root / "docs" / "glossary.md").read_text(encoding="utf-8"))
    allowed |= allowed_names(root / "scripts" / "names-allowed.txt")
    failures = []
    for header in headers(root):
        text = header.read_text(encoding="utf-8", errors="replace")
        for line, name in declared_functions(text):
            if not is_lower_camel(name) and name not in allowed:
                failures.append(f"{header.relative_to(root)}:{line}: {name}")
    return failures


def self_check():
    text = """#pragma once
#include "x.h"
namespace familydb {
class FamilyDatabase;
// A comment naming BadName(int) does not count.
QString goodName(int a);
bool GoToValPN(int pn);
inline int NewUpperName(int a) { return helperCall(a); }
template <class T> T StoreLater(T t);
class TFormA : public QMainWindow {
    Q_OBJECT
public:
    TFormA(QWidget* parent = nullptr);
    ~TFormA() override;
    void ATabBeforePost();
    bool operator==(const TFormA&) const;
    static int AnotherNewName();
    std::function<void(int)> Hook;
    void (*Callback)(int) = nullptr;
signals:
    void personShown(int pn);
};
Q_DECLARE_METATYPE(TFormA)
inline void TFormA::Defined() {}
}
"""
    found = {name for _, name in declared_functions(text)}
    expected = {"goodName", "GoToValPN", "NewUpperName", "StoreLater", "ATabBeforePost", "AnotherNewName",
                "personShown"}
    ok = True
    if found != expected:
        print(f"check-names self-check: declared {sorted(found)}, expected {sorted(expected)}")
        ok = False
    allowed = explained_names("- `TFormA` - the main window; `TFSyn.ATabBeforePost` ...") | {"GoToValPN", "StoreLater"}
    refused = sorted(n for n in found if not is_lower_camel(n) and n not in allowed)
    if refused != ["AnotherNewName", "NewUpperName"]:
        print(f"check-names self-check: refused {refused}, expected AnotherNewName and NewUpperName")
        ok = False
    return ok


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-check":
        return 0 if self_check() else 1
    if len(argv) == 3 and argv[1] == "--list-unexplained":
        for name in sorted(unexplained(pathlib.Path(argv[2]))):
            print(name)
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failures = check(pathlib.Path(argv[1]))
    if failures:
        print("Functions named neither in lowerCamel nor as a name of the design (explain a design name in "
              "docs/glossary.md, or name the function in lowerCamel):")
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
