#pragma once
// Gramps (Debian package "gramps") as the independent reader of our GEDCOM files: it imports
// a file into a scratch home of its own and writes its XML, which the tests count.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace exchangetest {

struct GrampsReading {
    bool ran = false;    // Gramps ran and wrote its XML
    QString xml;         // the unpacked XML
    QString log;         // what Gramps printed
    QString failure;     // why not, when it did not run
    int count(const QString& element) const { return int(xml.count(QLatin1Char('<') + element + QLatin1Char(' '))); }
    // The tags of the lines Gramps did not take ("Line 12: 2 _RUFNAME Karl" gives "_RUFNAME";
    // a record "Line 40: 0 P1 _LOC" gives "_LOC"). The lines below a record it passed over
    // ("Skipped subordinate line") belong to that record and are not counted apart.
    QStringList ignoredTags() const {
        static const QRegularExpression ignored(
            QStringLiteral("(Skipped subordinate line)?\\s+Line\\s+\\d+: (\\d+) (\\S+)(?: (\\S+))?"));
        QStringList tags;
        for (auto it = ignored.globalMatch(log); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty())
                continue;
            const bool record = m.captured(2) == QLatin1String("0") && !m.captured(4).isEmpty();
            tags << (record ? m.captured(4) : m.captured(3));
        }
        return tags;
    }
};

inline QString GrampsProgram() { return QStandardPaths::findExecutable(QStringLiteral("gramps")); }

inline GrampsReading ReadWithGramps(const QString& gedcom, int timeoutMs = 180000) {
    GrampsReading r;
    QTemporaryDir home;
    const QString xml = home.path() + QStringLiteral("/out.gramps");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GRAMPSHOME"), home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(GrampsProgram(), {QStringLiteral("-y"), QStringLiteral("-q"), QStringLiteral("-i"), gedcom,
                              QStringLiteral("-e"), xml, QStringLiteral("-f"), QStringLiteral("gramps")});
    if (!p.waitForFinished(timeoutMs)) {
        r.failure = QStringLiteral("gramps did not finish");
        return r;
    }
    r.log = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    if (p.exitCode() != 0) {
        r.failure = QStringLiteral("gramps ended with %1").arg(p.exitCode());
        return r;
    }
    QProcess gz;
    gz.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), xml});
    gz.waitForFinished(60000);
    r.xml = QString::fromUtf8(gz.readAllStandardOutput());
    r.ran = !r.xml.isEmpty();
    if (!r.ran)
        r.failure = QStringLiteral("gramps wrote no XML");
    return r;
}

}  // namespace exchangetest

// Skips where Gramps is absent (and says so); under CI its absence is a failure.
#define VORLIND_REQUIRE_GRAMPS()                                                          \
    do {                                                                                  \
        if (exchangetest::GrampsProgram().isEmpty()) {                                    \
            if (qEnvironmentVariableIsSet("VORLIND_CI"))                                  \
                FAIL() << "gramps is not installed (scripts/install-deps.sh installs it)"; \
            GTEST_SKIP() << "gramps is not installed: the independent reader check is skipped"; \
        }                                                                                 \
    } while (false)
