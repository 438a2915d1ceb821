// TFEditOnderst: the editor of one support product (name, code, level, service, age group,
// declaration flags and the defaults for allocation requests).
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QString>

namespace db {
class Dataset;
}

namespace ui {
class DBEdit;
}

class TFEditOnderst : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditOnderst(QWidget* parent = nullptr);

    // Appends a product (IndType 1), posts it and edits it; removed again unless accepted.
    bool Insert(db::Dataset& Q);
    // The modal editor of Q's current row; false at once on an empty list.
    bool Edit(db::Dataset& Q);
    // Asks; on Yes the row stays with Deleted 1 and Active 0. True only when removed.
    bool Delete(db::Dataset& Q);

    static QString DeleteQuestion(const QString& beschrijving);
    static inline const QString InfoText = QStringLiteral(
        "Als dit is aangevinkt dan worden de standaard waarden ingevuld bij het selecteren van dit product in een "
        "VOT/VOW.");
    static inline const QString NameRequired = QStringLiteral("Vul de naam van de ondersteuning in.");

    db::DataSource DS;
    ui::DBEdit* EBeschrijving;
    ui::DBEdit* EProdCode;
    ui::DBEdit* EVolume;
    QComboBox* cbNiveau;
    QComboBox* cbDienst;     // "OZL", "OMD"
    QCheckBox* cbActive;
    QCheckBox* cbReisTijd;
    QCheckBox* cbIndirect;
    QCheckBox* cbStandaard;
    QGroupBox* gbStandaard;  // category, volume, unit and frequency
    QComboBox* cbProdCatWMO;
    QComboBox* cbProdCatJW;
    QComboBox* cbEenheid;
    QComboBox* cbFrequentie;
    QComboBox* cbLeeftijd;   // "Jeugd", "Volwassen"
    QPushButton* BInfo;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    void Load(db::Dataset& Q);
    void Store(db::Dataset& Q);
    void UpdateVisibility();
};

extern TFEditOnderst* FEditOnderst;
