// What the hours pages reach in the care subsystems above them: hooks that those fill at start
// (indications/registrations.h, declarations/registrations.h, support_plans/registrations.h).
// Hours never includes them; an empty hook hides its action or leaves the look as it is.
#pragma once

#include <QColor>
#include <QDate>

#include <functional>

namespace db {
class Dataset;
class Query;
}

namespace hourshooks {

// Shows the indication of QInd's current row in its editor (the budget editor for UrenBB 1).
inline std::function<void(db::Query& QInd)> ShowIndication;
// The text colour of an indication row by its period.
inline std::function<QColor(const QDate& Begin, const QDate& End)> PeriodColour;
// The declaration overview of an indication, and the registration-declaration overview of
// QInd's current row.
inline std::function<void(int IndId)> PrintDeclOverview;
inline std::function<void(db::Dataset& QInd)> PrintRegDeclOverview;
// The invoice overview of a trajectory of the service.
inline std::function<void(int Product, int TrajectId)> PrintTrajectFact;
// Gives the client the default goal "Overige" of the service's plan: the new goal's key, 0 when
// none was added.
inline std::function<int(int ClientId, int Product)> AddOverigeGoal;

}  // namespace hourshooks
