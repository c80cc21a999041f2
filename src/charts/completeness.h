#pragma once
// How far the ancestry of a person has been researched, generation by generation: the
// occupied places of each generation, the distinct persons first met there (the rest are
// repetitions: implex) and a research score from 0 to 1 for each person. Shown as three
// charts in the window "Ahnentafel-Analyse" and written as an RTF report with text bars
// (report kind 18).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QChartView;
class QPushButton;
namespace familydb { class FamilyDatabase; }
namespace reports { class ReportOutput; }
namespace ui { class Interaction; }

namespace charts {

inline constexpr int ReportKindAncestorAnalysis = 18;
inline constexpr int AnalysisMaxGenerations = 30;

// 0.1 for a known family name (not "NN...", not "verh..."), 0.1 for a given name (not
// "NN..."), 0.3 for a birth (or baptism) date without qualifier, 0.3 for such a death (or
// burial) date or a birth from 1900 on, 0.2 shared among the marked marriages that are
// dated without qualifier or are unions without marriage. 0 for a missing person.
double ResearchScore(familydb::FamilyDatabase& db, int pn);

class CompletenessAnalysis {
public:
    explicit CompletenessAnalysis(familydb::FamilyDatabase& db);

    // Walks the ancestors of pn over depth generations (at most 30) and fills the arrays.
    // False when the walk was refused (its message shown).
    bool AnalyseAncestorTable(int pn, int depth, ui::Interaction& ui);
    // Adds one occupied place of generation g.
    void AddAnalysisPlace(int pn, int g);
    // The number of leading generations with occupied places.
    int occupiedGenerations() const;
    // 1 - persons / places up to generation j (1-based), as a share.
    double implexShare(int j) const;
    // The report of kind 18 into the open report (which it closes).
    void WriteAnalysisReport(reports::ReportOutput& out) const;

    // Indexed by generation 1..30 (index 0 unused).
    std::array<double, AnalysisMaxGenerations + 1> PlacesPerGeneration{};
    std::array<double, AnalysisMaxGenerations + 1> PersonsPerGeneration{};
    std::array<double, AnalysisMaxGenerations + 1> ScorePerGeneration{};
    std::array<double, AnalysisMaxGenerations + 1> PersonScorePerGeneration{};
    QString AnalysisTitle;
    int proband = 0;

private:
    familydb::FamilyDatabase& db_;
    QHash<int, double> scores_;
};

}  // namespace charts

class TFATAnalyse : public QWidget {
    Q_OBJECT
public:
    explicit TFATAnalyse(QWidget* parent = nullptr);
    ~TFATAnalyse() override;

    // Analyses pn over depth generations, shows the charts and writes the report.
    bool AnalyseAncestorTable(familydb::FamilyDatabase& db, reports::ReportOutput& out, ui::Interaction& ui, int pn,
                              int depth);
    void DrawCharts(bool scalePercent);
    void Button1Click();
    // Saves one chart (tag 1 upper, 2 middle, 3 lower); answers the file written or empty.
    QString DiagrBtnClick(int tag);
    void SatzBtnClick();

    const charts::CompletenessAnalysis* analysis() const { return analysis_.get(); }
    bool ScalePercent = true;
    // The folder the pictures go to ("Bilder" of the settings).
    QString pictureFolder;
    // True while the main window closes: no question then.
    std::function<bool()> closingWithoutQuestion;
    std::function<void(const QString&, bool)> windowListChanged;

    QChartView* Chart1 = nullptr;
    QChartView* Chart2 = nullptr;
    QChartView* Chart3 = nullptr;
    static const QString WindowListName;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillBarChart(QChartView* view, const QString& subtitle,
                      const std::array<double, charts::AnalysisMaxGenerations + 1>& values);
    void drawImplexChart();

    std::unique_ptr<charts::CompletenessAnalysis> analysis_;
    ui::Interaction* ui_ = nullptr;
    bool listed_ = false;
    bool sized_ = false;
    QStringList titles_[3];  // the title lines of the three charts, fitted to their width
};
