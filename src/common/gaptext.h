#pragma once
// A text being cut and rewritten from left to right, for the routines that repeat "find the
// next mark, cut or replace it, search again": the text is never shifted as a whole, so such
// a routine stays linear in the length of its text.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <utility>

// The part before the gap is `done_`, the part after it is `rest_` from index `at_` on;
// positions are those of the whole current text. Changes happen at or after the gap, or a few
// characters before it, so moving the gap costs no more than the characters passed.
class GapText {
public:
    explicit GapText(QString text) : rest_(std::move(text)) { done_.reserve(rest_.size()); }

    qsizetype size() const { return done_.size() + rest_.size() - at_; }
    QChar operator[](qsizetype i) const {
        return i < done_.size() ? done_[i] : rest_[at_ + i - done_.size()];
    }

    // The first occurrence of needle at or after `from`; -1 when none. Searching from a
    // position well before the gap costs that distance again.
    qsizetype indexOf(QStringView needle, qsizetype from) const {
        from = qMax<qsizetype>(from, 0);
        const qsizetype gap = done_.size();
        for (qsizetype i = from; i < gap; ++i)
            if (matchesAt(needle, i)) return i;
        const qsizetype r = QStringView(rest_).indexOf(needle, at_ + qMax<qsizetype>(0, from - gap));
        return r < 0 ? -1 : r - at_ + gap;
    }

    QString mid(qsizetype p, qsizetype n) const {
        const qsizetype gap = done_.size();
        if (p >= gap) return rest_.mid(at_ + p - gap, n);
        QString r;
        r.reserve(n);
        for (qsizetype i = p; i < p + n && i < size(); ++i) r += (*this)[i];
        return r;
    }

    void remove(qsizetype p, qsizetype n) { replace(p, n, QStringView()); }
    void replace(qsizetype p, qsizetype n, QStringView with) {
        moveGap(p);
        at_ += qMin(n, rest_.size() - at_);
        done_ += with;
    }
    void truncate(qsizetype p) {
        moveGap(p);
        at_ = rest_.size();
    }
    QString take() {
        done_ += QStringView(rest_).mid(at_);
        at_ = rest_.size();
        return std::move(done_);
    }

    // True when needle stands at position i.
    bool matchesAt(QStringView needle, qsizetype i) const {
        if (i + needle.size() > size()) return false;
        for (qsizetype k = 0; k < needle.size(); ++k)
            if ((*this)[i + k] != needle[k]) return false;
        return true;
    }

private:
    void moveGap(qsizetype p) {
        const qsizetype gap = done_.size();
        if (p >= gap) {
            done_ += QStringView(rest_).mid(at_, p - gap);
            at_ += p - gap;
            return;
        }
        const qsizetype k = gap - p;
        if (at_ >= k) {  // the characters go back into the consumed part of rest_
            at_ -= k;
            for (qsizetype i = 0; i < k; ++i) rest_[at_ + i] = done_[p + i];
        } else {
            rest_.replace(qsizetype(0), at_, done_.constData() + p, k);
            at_ = 0;
        }
        done_.truncate(p);
    }

    QString done_;
    QString rest_;
    qsizetype at_ = 0;
};
