#pragma once
// The descendant chart set ("TafelSatz nach NachfahrenLV"): one chart per stem of the
// descendant list template, each with the stem's descendants over the asked generations, and
// pointers "Tafel k" where a stem's first person is a son or daughter of a person on another
// chart. Each chart is written as its own file and drawn.

#include "charts/graphbuild.h"
#include "charts/graphrender.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace familydb { class FamilyDatabase; class OptionSource; }
namespace ui { class Interaction; }

namespace charts {

// One row of the descendant help table: stem number gen div 100, a person of the stem's
// chart when num is above 0, the stem's first person at (k x 100 + 1, 1).
struct StemRow {
    int pn = 0;
    int gen = 0;
    int num = 0;
};

// One chart of the set, built.
struct StemChart {
    int stem = 0;
    int firstPerson = 0;
    ChartGraph graph;
    bool childLeftOut = false;
};

// Builds the charts of the set from the help table's rows (in gen, num order) for `stems`
// stems of the template.
QList<StemChart> BuildDescendantChartSet(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                         const QList<StemRow>& rows, int stems);

// The title of chart n of the set: "Nachfahrentafel n von m", the stem variant, the stem's
// title and the generations.
QString ChartSetTitle(int n, int stems, int stemVariant, const QString& surnameRule, const QString& stemTitle,
                      int generations);

struct ChartSetRequest {
    QList<int> founders;      // the template's stem founders, in its order
    QStringList stemTitles;   // the template's stem titles (empty: the founder's name)
    int stemVariant = 0;      // 0 all, 1 name stems, 2 father stems, 3 mother stems
    int generations = 4;
    QString folder;           // where the charts are written
    QString prefix = QStringLiteral("nfs_");
};

struct ChartSetResult {
    bool ok = false;
    QStringList pictures;  // the drawn charts, in stem order
    QString message;
};

// The whole set: the help table built (and deleted again) in the database folder, each chart
// written as prefix "tafel" n "_p" first person ".gdot" and drawn with the settings' program
// and format; failures go to ui.
ChartSetResult RunDescendantChartSet(familydb::FamilyDatabase& db, const familydb::OptionSource& options,
                                     ui::Interaction& ui, exchange::CommandRunner& runner, const ChartSetRequest& request);

}  // namespace charts
