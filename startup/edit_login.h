// TFEditLogin: an employee's access to the program: login name, password, role, region access
// group, blocking and the reset of the two-factor enrolment.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBLookupComboBox;
}  // namespace ui

// Edits the current row of the employee dataset it is given (over `medewerkers`). The login
// name, role and group travel with the dataset's post, in one transaction with the password or
// blocking statement; the two-factor reset is written at once by statement. Passwords are only ever stored as the salted hash the
// login compares with; the clear text never reaches a statement, the log or the dataset.
class TFEditLogin : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditLogin(QWidget* parent = nullptr);

    // Modal editor on Q's current row; true when accepted (Q is then refreshed on the same row).
    bool Edit(db::Dataset& Q);
    // Removes the login: name, password and pin code emptied, role and group 0, posted.
    void BlockAccount(db::Dataset& QMedw);
    // The employee is active and has a login name.
    bool IsActiveUser(int MedwId);
    // Another employee (Ident other than Id) has this login name, case ignored.
    bool LoginNameExists(const QString& Name, int Id);
    // False, after an error message, when the name holds "@" or ".".
    bool CheckLoginName(const QString& Name);
    // The question before a login is given to (or moved onto) a role with administrator rights
    // or a region access group of all regions; empty when the role and group hand out neither.
    // Administrator rights are those that set up the organisation, the program and the rights
    // themselves (8, 38, 42): with them a user can give himself everything else.
    static QString WideAccessQuestion(int RolId, int GroepId);
    static inline const QList<int> AdminRights{8, 38, 42};

    // Asks, then empties the employee's two-factor secret and trusted workstation at once.
    void BResetAccountClick();
    // Removes every blank from the login name.
    void EBeginExit();

    // The library rights of an employee whose login is blocked; set by the document libraries.
    std::function<void(int MedwId)> DelBibRecht;

    static constexpr int MaxLoginName = 50;

    bool HasLogin = false;

    db::DataSource DS;
    db::DataSource DSRol;
    db::DataSource DSGroep;
    db::Query* QRol;
    db::Query* QGroep;
    db::Query* QCheck;

    ui::DBEdit* DBEdit1;
    ui::DBEdit* EBegin;
    QLabel* LBlockNote;
    QLineEdit* EPw1;
    QLineEdit* EEnd;
    ui::DBLookupComboBox* cbRol;
    ui::DBLookupComboBox* AdvDBLookupComboBox1;
    QPushButton* BInfo;
    QPushButton* BResetAccount;
    QPushButton* BHelpMedw;
    QPushButton* BHelpRol;
    QPushButton* BHelpRegio;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;
    void showEvent(QShowEvent* event) override;

private:
    void BindQueries();
    bool Block();
    bool PostRow(const QString& sql, const db::Params& params);
    void ShowHelp(const QString& topic);
    // What the password fields show while the stored password is untouched: never the hash.
    static QString Mask();

    db::Dataset* q_ = nullptr;
    int ident_ = 0;
    int rolAtOpen_ = 0;
    int groepAtOpen_ = 0;
    bool hasStoredPw_ = false;
    bool pwTouched_ = false;
};

extern TFEditLogin* FEditLogin;
