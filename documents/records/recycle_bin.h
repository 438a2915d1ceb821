// TFPrullenbak: the recycle bin of one document list, opened with that list's own query.
//
// Lists the deleted rows of its caller's own list; a caller statement that does not say which rows
// are its own is refused.
#pragma once

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QPushButton;

namespace db {
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}  // namespace ui

// Lists the documents of the caller's list that are in the recycle bin (Deleted=1), most recently
// deleted first, and puts them back or deletes them for good (through TFEditDoc::TrashDel).
class TFPrullenbak : public ui::Form {
    Q_OBJECT
public:
    explicit TFPrullenbak(QWidget* parent = nullptr);

    // Q: the caller's open query over `documenten`, its statement ending with a lower-case
    // "order by", its live rows chosen by "Deleted=0" in its filter or its statement. Nothing
    // happens when Q is closed; a statement of another shape is refused with a message, so the
    // bin never lists documents of other lists. Afterwards Q, when open, is refreshed.
    void Edit(db::Query& Q);

    // The bin's statement and filter for a caller's statement and filter (Filtered: whether the
    // caller's filter is on); false, and nothing set, for a statement of another shape.
    static bool BinQuery(const QString& Sql, const QString& Filter, bool Filtered, QString& BinSql, QString& BinFilter);

    void DocTerugzetten1Click();
    void Docverwijderen1Click();

    db::Query* QDoc;
    db::DataSource DSDoc;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* DocTerugzetten1;
    QAction* Docverwijderen1;
    QPushButton* BSluiten;

    static inline const QString kRefused = QStringLiteral(
        "De prullenbak van deze lijst kan niet geopend worden: de lijst geeft niet aan welke verwijderde "
        "documenten erbij horen.");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateMenu();
    // The selected rows, or the current one; bookmarks, so that rows leaving the list on the way
    // do not move the others.
    QList<db::Bookmark> Chosen() const;
};

extern TFPrullenbak* FPrullenbak;
