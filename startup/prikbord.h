// TFrPrikbord: the bulletin board of the start page: the current announcements as note tiles.
#pragma once

#include "platform/ui/frame.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

class QScrollArea;

namespace db {
class Query;
}

// One announcement: subject, date and the text in a read-only memo whose scroll bar a click
// toggles.
class TFrPBMelding : public QFrame {
    Q_OBJECT
public:
    static constexpr int TileWidth = 274;
    static constexpr int TileHeight = 260;

    explicit TFrPBMelding(QWidget* parent = nullptr);

    void FillMess(const QString& Datum, const QString& Onderwerp, const QString& Tekst);
    void ToggleScrollBar();

    QLabel* LOnderwerp;
    QLabel* LDatum;
    QFrame* Line;
    QPlainTextEdit* Memo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Init binds and opens the query of current announcements (Datum <= today <= EindDatum, by the
// server's date, newest Datum first); every Start re-reads it and fills the tiles, reusing the
// tiles there are.
class TFrPrikbord : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrPrikbord(QWidget* parent = nullptr);

    bool IsEmpty() const { return tiles_.isEmpty(); }
    QList<TFrPBMelding*> Tiles() const { return tiles_; }
    TFrPBMelding* LastCard() const { return lastCard_; }
    db::Query* Query() const { return QPrikbord; }

    // Re-reads the announcements and fills the tiles (errors logged, the board as far as it got).
    void FillTiles();

    QScrollArea* ScrollBox;
    QWidget* FlowPanel;

protected:
    void OnInit() override;
    void OnStart() override;

private:
    bool OpenQuery();

    db::Query* QPrikbord;
    QList<TFrPBMelding*> tiles_;
    QPointer<TFrPBMelding> lastCard_;
};
