// TFrClienten: the client cards of the start page: the clients the user opened last, or the
// result of a name search; TFrClientCard: one card.
//
// Recent clients or a name search; cards are reused and the surplus freed.
#pragma once

#include "platform/ui/frame.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;

namespace db {
class Query;
}

// A card: the client's name, place and services, and a picture by gender. A click colours it
// darker for a second and opens the client's dossier through the callback.
class TFrClientCard : public QFrame {
    Q_OBJECT
public:
    using NavProc = std::function<void(int ClientId)>;

    explicit TFrClientCard(QWidget* parent = nullptr);

    void Init(NavProc NavToClientDossier);
    void FillMess(int ClientId, const QString& Naam, const QString& mv, const QString& wp, const QString& products);
    void Click();

    int ClientId() const { return clientId_; }
    QString Naam() const;
    // Which picture shows: "M", "V" or "" (the neutral one).
    QString Picture() const;

    QLabel* LNaam;
    QLabel* LWoonplaats;
    QLabel* LDiensten;
    QLabel* ImgMan;
    QLabel* ImgVrouw;
    QLabel* ImgNeutraal;
    QTimer* Timer1;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetColour(const QColor& colour);

    int clientId_ = 0;
    NavProc nav_;
};

// Init(callback) once; Start() shows the recent clients, Stop() closes the search. A card's click
// calls the callback with the client's Ident. "Cliënt toevoegen" creates a client (it then heads
// the cards) and each card's menu opens the client editor.
class TFrClienten : public ui::Frame {
    Q_OBJECT
public:
    using NavProc = std::function<void(int ClientId)>;
    static constexpr int MaxCards = 16;

    explicit TFrClienten(QWidget* parent = nullptr);

    using ui::Frame::Init;
    void Init(NavProc NavToDossier);

    // A search for the text, or the recent clients when it is empty.
    void ShowClients(const QString& text);
    void Search();       // Enter or "Zoek cliënten"
    void ClearSearch();  // "Meest recente cliënten"
    void RegioChanged(int index);

    // The cards shown, in order.
    QList<TFrClientCard*> Cards() const { return cards_; }
    int CardClient(int index) const;
    void ChooseCard(int index);
    QString Heading() const;
    // The actions of the block: a new client, and the editor on a card's client.
    void AddClient();
    void EditClient(int ClientId);

    QLabel* LHeading;
    QLineEdit* ESearch;
    QPushButton* BSearch;
    QPushButton* BClear;
    QComboBox* cbRegio;
    QPushButton* BAddClient;
    QScrollArea* ScrollBox1;
    QWidget* PCards;
    db::Query* QRecent;
    db::Query* QSearch;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnStop() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString RegioCondition() const;
    void BuildRecent();
    void FillCards(db::Query& Q);
    void FillRegio();

    NavProc navToDossier_;
    QList<TFrClientCard*> cards_;
    bool filling_ = false;
};
