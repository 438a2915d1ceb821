// TFEditAfwijzing: the refusal date, reason and explanation of a trajectory or indication row.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace db {
class Dataset;
}
namespace ui {
class DBDateEdit;
}

// The caller's row stays in its edit or insert state: the caller posts or cancels it.
class TFEditAfwijzing : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditAfwijzing(QWidget* parent = nullptr);

    // False at once on an empty Q. The date field edits AfgewDate directly; on acceptance the
    // explanation goes to AfgewReden and the chosen reason's code to AfgewezenIndex.
    bool Edit(db::Dataset& Q);

    db::DataSource DS;
    QLabel* LDatum;
    ui::DBDateEdit* EDatum;
    QLabel* LReden;
    QComboBox* CBReden;
    QLabel* LToelichting;
    QPlainTextEdit* MToelichting;
    QPushButton* BOK;
    QPushButton* BNOK;
};

extern TFEditAfwijzing* FEditAfwijzing;
