// TFrClienten: the client cards of the start page: the clients the user opened last.
#pragma once

#include "platform/ui/frame.h"

#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>

#include <functional>

namespace db {
class Query;
}

// Init(callback) once; Start() loads the cards (newest first), Stop() frees them. A click on a
// card calls the callback with the client's Ident. "Cliënt toevoegen" creates a client (it then
// heads the cards) and each card's menu opens the client editor.
class TFrClienten : public ui::Frame {
    Q_OBJECT
public:
    using NavProc = std::function<void(int ClientId)>;

    explicit TFrClienten(QWidget* parent = nullptr);

    using ui::Frame::Init;
    void Init(NavProc NavToDossier);

    // The cards shown, in order; each carries the client's Ident in the property "clientId".
    QList<QPushButton*> Cards() const { return cards_; }
    int CardClient(int index) const;
    void ChooseCard(int index);
    // The actions of the block: a new client, and the editor on a card's client.
    void AddClient();
    void EditClient(int ClientId);

    QLineEdit* ESearch;
    QPushButton* BAddClient;
    QWidget* PCards;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnStop() override;

private:
    void ClearCards();

    NavProc navToDossier_;
    db::Query* QLast = nullptr;
    QList<QPushButton*> cards_;
};
