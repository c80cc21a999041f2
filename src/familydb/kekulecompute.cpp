#include "familydb/kekulecompute.h"

#include "common/textroutines.h"

#include <algorithm>
#include <unordered_set>

namespace familydb {

namespace {

struct PathEntry {
    double kek = 0;
    int gens = 0;
    int pn = 0;
    int vater = 0;
    int mutter = 0;  // 0 once the mother is taken
};

class Walk {
public:
    explicit Walk(const KekuleInput& in) : in_(in), path_(std::size_t(std::max(in.pathMax, 1)) + 1) {}

    KekuleResult run();

private:
    bool aborted() const { return in_.abortRequested && in_.abortRequested(); }
    bool pushPath(const KekuleParents& parents);
    void popPath();
    void overflow(double kek, int pn);

    const KekuleInput& in_;
    std::vector<PathEntry> path_;  // entries 1..pathMax
    int depth_ = 0;
    int pn_ = 0;
    double kek_ = 0;
    int gens_ = 0;
    bool overflowWarned_ = false;
    KekuleResult result_;
};

// Records the current person on the path; false (a loop) when the person is already one of
// its own descendants on it.
bool Walk::pushPath(const KekuleParents& parents) {
    if (depth_ >= int(path_.size()) - 1) {
        result_.events.push_back({KekuleEvent::Kind::PathFull, kek_, pn_, {}});
        return true;
    }
    ++depth_;
    path_[depth_] = {kek_, gens_, pn_, parents.vater, parents.mutter};
    for (int j = 1; j < depth_; ++j) {
        if (path_[j].pn != pn_)
            continue;
        QStringList lines;
        for (int i = j; i <= depth_; ++i)
            lines << kekuleLoopLine(path_[i].pn, path_[i].kek);
        result_.events.push_back({KekuleEvent::Kind::Loop, kek_, pn_, lines});
        --depth_;
        return false;
    }
    return true;
}

// Warns once per walk, and only for a person who has parents to leave out.
void Walk::overflow(double kek, int pn) {
    if (overflowWarned_)
        return;
    const auto it = in_.parents->find(pn);
    if (it == in_.parents->end() || it->second.vater + it->second.mutter <= 0)
        return;
    result_.events.push_back({KekuleEvent::Kind::Overflow, kek, pn, {}});
    overflowWarned_ = true;
}

// Goes back to the deepest person on the path whose mother is still to be visited and makes
// that mother the current person.
void Walk::popPath() {
    if (gens_ == 0)
        --depth_;  // the top person's mother would lie beyond the generation limit
    pn_ = 0;
    while (depth_ > 0) {
        PathEntry& top = path_[depth_];
        pn_ = top.mutter;
        kek_ = top.kek * 2 + 1;
        gens_ = top.gens - 1;
        if (pn_ != 0 && kek_ > in_.kekLimit) {
            // Beyond the limit the mother's number is no longer exact (it would fall on her
            // husband's): her line is left out like a father's.
            overflow(kek_, top.pn);
            pn_ = 0;
        }
        if (pn_ == 0)
            --depth_;
        else
            break;
    }
    if (depth_ > 0)
        path_[depth_].mutter = 0;
}

KekuleResult Walk::run() {
    pn_ = in_.proband;
    kek_ = in_.start;
    gens_ = in_.generations;
    std::unordered_set<double> stored;
    bool ok = true;
    for (;;) {
        bool goOn = true;
        // Up the father line.
        while (pn_ > 0 && gens_ > 0 && goOn && !aborted()) {
            const auto found = in_.parents->find(pn_);
            if (found == in_.parents->end())
                break;  // a parent number without a person ends the line like a missing parent
            const KekuleParents parents = found->second;
            const bool noLoop = pushPath(parents);
            // +0.0 makes a negative zero the same number as zero.
            if (stored.insert(kek_ + 0.0).second) {
                result_.rows.push_back({kek_, pn_});
            } else {
                ok = false;
                result_.failed = true;
                result_.failedKek = kek_;
                result_.failedPN = pn_;
            }
            --gens_;
            if (in_.progress && result_.rows.size() % 100 == 0)
                in_.progress(int(result_.rows.size()));
            kek_ *= 2;
            goOn = kek_ <= in_.kekLimit && ok;
            if (goOn)
                pn_ = path_[std::max(depth_, 1)].vater;
            else if (ok)
                overflow(kek_, pn_);
            goOn = goOn && noLoop;
        }
        // Back to the deepest open mother.
        popPath();
        if (depth_ < 1 || aborted() || !ok)
            break;
    }
    return std::move(result_);
}

}  // namespace

KekuleResult computeKekule(const KekuleInput& input) {
    if (!input.parents)
        return {};
    return Walk(input).run();
}

void sortKekuleRows(std::vector<KekuleRow>& rows) {
    std::sort(rows.begin(), rows.end(), [](const KekuleRow& a, const KekuleRow& b) { return a.kek < b.kek; });
}

QString kekuleLoopLine(int pn, double kek) {
    return QStringLiteral("PN=%1  Kek=%2").arg(pn).arg(FloatToIntText(kek));
}

QString kekuleOverflowText(double kek, int pn) {
    return QStringLiteral("Kekule-Überlauf ") + FloatToIntText(kek) + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Eltern von PN=") + QString::number(pn) + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Rechnung wird fortgeführt");
}

}  // namespace familydb
