// TFLogLinks: the result agreements and goals a journal entry was worked on, as a check list.
#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Query;
}
namespace ui {
class GroupCheckList;
}

// One list per editor. Fill shows the client's items with this entry's links ticked; Save writes
// only what changed: a newly ticked item gets its link row, an item no longer ticked loses this
// entry's link row and nothing else.
class TFLogLinks {
public:
    struct TRow {
        int Item_Id = 0;
        bool Checked = false;  // linked when loaded
        int nr = 0;            // 1-based position
        bool Doel = false;     // a goal; else a result agreement
        int HdId = 0;          // goal: its main goal, life area and product
        int LgId = 0;
        int Product = 0;
        QString Text;
    };
    QVector<TRow> Rows;

    // The client's result agreements of Product (group "Resultaatafspraken"), then, with Goals,
    // its goals of Product still valid after Datum, one group per life area; a client without
    // such a goal gets "Overige" under life area 12 when it has that main goal.
    void Fill(ui::GroupCheckList& List, db::Query& QAfs, db::Query& QDoel, int ClientId, int LogId, int Product,
              const QDate& Datum, bool Goals);
    // Writes the changed links (goal links only with GoalLinks) and gives the lines of the newly
    // ticked agreements ("- text" and two carriage returns each), empty when there are none.
    QString Save(const ui::GroupCheckList& List, int ClientId, int LogId, bool GoalLinks) const;
    // Told when a newly ticked agreement was deleted on another workstation meanwhile: no link.
    static inline const QString kAgreementGone = QStringLiteral(
        "De resultaatafspraak \"%1\" is intussen op een andere werkplek verwijderd; de registratie is er niet aan "
        "gekoppeld.");
    // The report with the summary in front, as the WMO-style setting wants it.
    static QString WithSummary(const QString& Summary, const QString& Report);
    void Clear() { Rows.clear(); }
};
