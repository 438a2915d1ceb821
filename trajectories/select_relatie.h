// TFSelectRelatie: the modal picker of an employer or commissioner around its list frame.
#pragma once

#include "platform/ui/form.h"

#include <functional>

class QPushButton;
class TFrRelaties;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

// The list frame without caption or help button, with "Selecteer" and "Annuleren"; only
// "Selecteer" chooses the current row.
class TFSelectRelatie : public ui::Form {
    Q_OBJECT
public:
    ~TFSelectRelatie() override;

    db::Query* Q;         // the frame's list
    ui::DBGrid* DBGrid1;  // the frame's grid
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    TFSelectRelatie(QWidget* parent, TFrRelaties* frame, const QString& objectName, const QString& caption);
    // The chosen row's Ident, 0 when cancelled or the list is empty. init prepares the frame
    // before it opens its list; leaving closes it and reads the data module's shared list again.
    int SelectRow(const std::function<void()>& init);

private:
    TFrRelaties* frame_;
    bool cleaned_ = false;
};
