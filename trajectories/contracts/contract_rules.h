// The rules of contract management that do not depend on a window: the archive rule, the period
// of a new contract and the deletion of a contract with everything that hangs on it.
#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace contracts {

// Documents of a contract: documenten rows with this master type and the contract as master.
constexpr int kMasterType = 10;
constexpr int kDocArea = 12;
inline const QString kDocPrefix = QStringLiteral("Alg");

// The contract list of one tab: running contracts end today or later by the server's date, the
// archive holds those that ended before.
QString ListSql(bool Archief);
// The work agreements of a contract (parameter Contract_Id, the master's key), open ones first,
// each group by date.
QString AgreementsSql();

// A new contract runs from Today for six calendar months (31 August gives the end of February).
QDate NewEndDate(const QDate& Today);

// Deletes the contract's documents (those in the recycle bin too), its work agreements and the
// contract in one transaction; the server files go after the commit, and a file that will not go
// is logged. Step is called once per document (the progress window). False, with nothing deleted,
// when the database refused any part.
bool DeleteContract(int ContractId, const std::function<void(int Count)>& Begin = {},
                    const std::function<void()>& Step = {});

}  // namespace contracts
