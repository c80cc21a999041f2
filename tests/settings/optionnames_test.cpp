// Options are named once: the ids code reads are the constants declared beside the catalogue
// (settings/options/, familydb/dboptions.h), so a misspelt name fails to compile instead of
// silently reading an unknown option's empty value. The scan reads every source under src/
// outside src/settings (the catalogue and the settings files, which work on the ids as data) and
// reports a call of an option reader whose argument is a string literal naming an option.
#include "settings/optioncatalogue.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using settings::Catalogue;

QString sourceRoot() { return QDir::cleanPath(testsupport::sourceDataDir() + QStringLiteral("/..")); }

QString readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

struct Names {
    QSet<QString> ids;        // every option's id
    QSet<QString> relative;   // the component names of other windows' options ("GenCtr" of "TFDExch.GenCtr")
};

const Names& catalogueNames() {
    static const Names names = [] {
        Names n;
        for (const settings::OptionDef& d : Catalogue::instance().options()) {
            n.ids.insert(d.id);
            if (d.id != d.name)
                n.relative.insert(d.name);
        }
        return n;
    }();
    return names;
}

// The functions that read or set an option by its id. Those that take a window's own component
// name and put the window in front (optionId, storeExportOption ...) are flagged for such names
// as well.
const QSet<QString>& readers() {
    static const QSet<QString> names{
        QStringLiteral("on"), QStringLiteral("checked"), QStringLiteral("number"), QStringLiteral("text"),
        QStringLiteral("option"), QStringLiteral("setting"), QStringLiteral("require"), QStringLiteral("intValue"),
        QStringLiteral("list"), QStringLiteral("value"), QStringLiteral("setValue"), QStringLiteral("set"),
        QStringLiteral("optionChecked"), QStringLiteral("optionInt"), QStringLiteral("optionText"),
        QStringLiteral("setOptionText"), QStringLiteral("setOptionChecked"), QStringLiteral("setOptionInt"),
        QStringLiteral("optionValue"), QStringLiteral("setOption"), QStringLiteral("storeOption"),
        QStringLiteral("storeExportOption"), QStringLiteral("defaultText"), QStringLiteral("defaultNumber"),
        QStringLiteral("defaultValue"), QStringLiteral("optionId"), QStringLiteral("known"), QStringLiteral("setItemIndex"), QStringLiteral("items"), QStringLiteral("control"),
        QStringLiteral("flag"), QStringLiteral("numberOption"), QStringLiteral("textOption")};
    return names;
}
const QSet<QString>& windowRelativeReaders() {
    static const QSet<QString> names{QStringLiteral("optionId"), QStringLiteral("storeOption"),
                                     QStringLiteral("storeExportOption"), QStringLiteral("defaultText"),
                                     QStringLiteral("defaultNumber")};
    return names;
}

// Every read in `text` that names an option by a literal: "line: call".
QStringList literalReads(const QString& text) {
    static const QRegularExpression call(QStringLiteral(
        R"re((\w+)\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String(?:View)?\s*\(\s*|QString\s*\(\s*|u)?"([^"\\]*)")re"));
    const Names& names = catalogueNames();
    QStringList found;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString function = m.captured(1);
        const QString name = m.captured(2);
        if (!readers().contains(function))
            continue;
        if (!names.ids.contains(name) && !(windowRelativeReaders().contains(function) && names.relative.contains(name)))
            continue;
        const qsizetype lineStart = text.lastIndexOf(u'\n', m.capturedStart()) + 1;
        if (text.mid(lineStart, m.capturedStart() - lineStart).contains(QLatin1String("//")))
            continue;  // a comment
        found << QString::number(text.left(m.capturedStart()).count(u'\n') + 1) + QStringLiteral(": ") + m.captured(0);
    }
    return found;
}

// The ids a text declares as constants spelt out: "name = id".
QStringList declaredIds(const QString& text) {
    static const QRegularExpression constant(
        QStringLiteral(R"re(\bconst\s+QString\s+(\w+)\s*=\s*QStringLiteral\("([^"]*)"\))re"));
    QStringList found;
    for (auto it = constant.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (catalogueNames().ids.contains(m.captured(2)))
            found << m.captured(1) + QStringLiteral(" = \"") + m.captured(2) + u'"';
    }
    return found;
}

TEST(OptionNames, TheScanFindsALiteralReadAndPassesAConstant) {
    struct Case {
        const char* what;
        const char* text;
        int found;
    };
    const Case cases[] = {
        {"a check box read by its name", "if (on(\"mKekm\") && x)\n", 1},
        {"a number read through QStringLiteral", "const int n = number(QStringLiteral(\"GenCtr\"));\n", 1},
        {"over two lines", "s.legend = option(\n    QStringLiteral(\"mLeg\")).toBool();\n", 1},
        {"a window's option by its component name", "o.number(optionId(QStringLiteral(\"ZeitCtr1\")))\n", 1},
        {"a constant", "if (on(opt::mKekm))\n", 0},
        {"a field of a table that is no option", "t.value(QStringLiteral(\"gLaenge\")).toString()\n", 0},
        {"a widget's name", "box->setObjectName(QStringLiteral(\"mKekm\"));\n", 0},
        {"a comment", "// reads on(\"mKekm\") when set\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(literalReads(QString::fromUtf8(c.text)).size(), c.found) << c.what;
    EXPECT_EQ(declaredIds(QStringLiteral("inline const QString GenCtr = QStringLiteral(\"GenCtr\");\n")).size(), 1);
    EXPECT_TRUE(declaredIds(QStringLiteral("using settings::options::GenCtr;\n")).isEmpty());
}

TEST(OptionNames, NoReadOutsideTheSettingsNamesAnOptionByALiteral) {
    const QString src = sourceRoot() + QStringLiteral("/src");
    QStringList found;
    int files = 0;
    for (QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QString relative = QDir(src).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("settings/")))
            continue;
        ++files;
        const QString text = readFile(path);
        for (const QString& read : literalReads(text))
            found << relative + u':' + read;
        // A second constant spelling an id out (the family database's own header excepted,
        // which the settings headers re-export).
        if (relative != QLatin1String("familydb/dboptions.h"))
            for (const QString& id : declaredIds(text))
                found << relative + QStringLiteral(": declares ") + id;
    }
    ASSERT_GT(files, 100) << "the sources were not found under " << src.toStdString();
    EXPECT_TRUE(found.isEmpty()) << "name these options through their constants (settings/options/):\n"
                                 << found.join(u'\n').toStdString();
}

// Each constant declared beside the catalogue names an option the catalogue holds, so a header
// cannot drift from the catalogue.
TEST(OptionNames, EveryDeclaredIdIsACatalogueOption) {
    static const QRegularExpression constant(
        QStringLiteral(R"re(inline\s+const\s+QString\s+(\w+)\s*=\s*QStringLiteral\("([^"]*)"\))re"));
    QStringList headers{QStringLiteral("familydb/dboptions.h")};
    const QString src = sourceRoot() + QStringLiteral("/src/");
    for (const QString& f : QDir(src + QStringLiteral("settings/options")).entryList({QStringLiteral("*.h")}))
        headers << QStringLiteral("settings/options/") + f;
    ASSERT_GT(headers.size(), 10);
    QStringList unknown;
    int declared = 0;
    for (const QString& h : headers) {
        const QString text = readFile(src + h);
        for (auto it = constant.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ++declared;
            if (!Catalogue::instance().find(m.captured(2)))
                unknown << h + QStringLiteral(": ") + m.captured(1) + QStringLiteral(" = \"") + m.captured(2) + u'"';
        }
    }
    EXPECT_GT(declared, 500);
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u'\n').toStdString();
}

// The one default of an option is the catalogue's: a line elsewhere that names an option and
// holds its default number is a second default that the catalogue can no longer change.
QStringList secondDefaults(const QString& relative, const QString& text) {
    struct Default {
        QString name;
        QString value;
        bool ownName;  // the id is the name (not "Window.Name")
    };
    static const std::vector<Default> defaults = [] {
        std::vector<Default> list;
        for (const settings::OptionDef& d : Catalogue::instance().options()) {
            if (d.val != settings::Val::Int || d.store == settings::Store::None)
                continue;
            const int v = d.defaultValue().toInt();
            // 0 and 1 stand for "off", "none" and "first" everywhere; only a real value tells.
            if (v >= 2 || v <= -2)
                list.push_back({d.name, QString::number(v), d.id == d.name});
        }
        return list;
    }();
    // A number as a default stands: assigned or initialised ("= 12"), given to a control
    // ("setValue(12)") or as the last argument, where a file reader takes its default
    // ("readInteger(section, key, 10)"). A control's range is no default.
    static const QRegularExpression given(
        QStringLiteral(R"re((?:(?<![=!<>])=\s*|setValue\(\s*|setCurrentIndex\(\s*|,\s*)(-?\d+)(?=\s*[;),}]))re"));
    static const QRegularExpression range(QStringLiteral(R"re(\bset(?:Range|Minimum|Maximum)\s*\()re"));
    QStringList found;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype comment = line.indexOf(QLatin1String("//"));
        const QString code = comment >= 0 ? line.left(comment) : line;
        if (code.trimmed().isEmpty() || code.contains(range))
            continue;
        QSet<QString> numbers;
        for (auto it = given.globalMatch(code); it.hasNext();)
            numbers.insert(it.next().captured(1));
        if (numbers.isEmpty())
            continue;
        QSet<QString> named;
        for (const Default& d : defaults) {
            if (!numbers.contains(d.value) || !line.contains(d.name) || named.contains(d.name))
                continue;
            // The option is named by its constant ("opt::WMctr"), by a control of that name
            // ("KGenCtr->"), by its id as a literal, or in the line's comment.
            const QString n = QRegularExpression::escape(d.name);
            const QRegularExpression inCode(QStringLiteral("::") + n + QStringLiteral("\\b|\\b") + n +
                                            QStringLiteral("(?:->|\\.)") +
                                            (d.ownName ? QStringLiteral("|\"") + n + u'"' : QString()));
            const QRegularExpression inComment(QStringLiteral("\\b") + n + QStringLiteral("\\b"));
            if (code.contains(inCode) || (comment >= 0 && line.mid(comment).contains(inComment))) {
                named.insert(d.name);
                found << relative + u':' + QString::number(i + 1) + QStringLiteral(": ") + d.name + QStringLiteral(" = ") +
                             d.value + QStringLiteral(": ") + line.trimmed();
            }
        }
    }
    return found;
}

TEST(OptionNames, NoDefaultOfTheCatalogueIsWrittenAgainBesideItsOption) {
    struct Case {
        const char* what;
        const char* text;
        int found;
    };
    const Case cases[] = {
        {"a member initialised beside its option's name", "    int wikimapiaZoom = 12;     // WMctr\n", 1},
        {"a file reader's default", "n = ini.readInteger(kSection, opt::h1Ctr, 650);\n", 1},
        {"a control's start", "GenEdit->setValue(5);  // GenCtr\n", 1},
        {"the option read", "s.wikimapiaZoom = o.number(optid::WMctr);\n", 0},
        {"the control's range", "h1Edit->setRange(300, 650);  // h1Ctr\n", 0},
        {"a compared value", "if (layout != 12 && o.number(opt::WMctr) > 0)\n", 0},
        {"the number in a comment", "int zoom = 0;  // WMctr, 12 in the catalogue\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(secondDefaults(QStringLiteral("x.cpp"), QString::fromUtf8(c.text)).size(), c.found) << c.what;
    const QString src = sourceRoot() + QStringLiteral("/src");
    QStringList found;
    for (QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QString relative = QDir(src).relativeFilePath(path);
        if (!relative.startsWith(QLatin1String("settings/")))
            found << secondDefaults(relative, readFile(path));
    }
    EXPECT_TRUE(found.isEmpty()) << "take these defaults from the catalogue (settings::CatalogueDefaults()):\n"
                                 << found.join(u'\n').toStdString();
}

}  // namespace
