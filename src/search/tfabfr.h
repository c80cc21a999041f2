#pragma once
// The query expert. Created at start; the family database reads whether its places list is
// changed and unsaved. The queries come with the search subsystem.

#include <QString>
#include <QWidget>

// True while the query expert's places list is changed and unsaved.
inline bool PlaceListChanged = false;
// Full path of the query expert's current result table.
inline QString ResultTablePath;

class TFAbfr : public QWidget {
    Q_OBJECT
public:
    explicit TFAbfr(QWidget* parent = nullptr);
    ~TFAbfr() override;
};

