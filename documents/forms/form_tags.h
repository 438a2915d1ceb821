// TFFormTags: the marker editor beside a template of the forms library; markers go to the clipboard for pasting.
//
// Reached with FormTags()->Select(DocId). Opens the template with the desktop's program through the
// edit-copy sync and hands markers over on the clipboard (a repeating row as a one-row HTML table
// with a plain-text alternative); TFSelSubTags picks the columns of a list marker.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TFrSearch;

namespace db {
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

// A tool window, not modal: the template is open in the desktop's word processor beside it.
// There is no cursor in another program to type at, so "Marker invoegen" puts the marker text
// on the clipboard (a repeating row as a one-row table in HTML with a plain-text alternative;
// several markers one per line) and says so in the window.
class TFFormTags : public ui::Form {
    Q_OBJECT
public:
    explicit TFFormTags(QWidget* parent = nullptr);
    ~TFFormTags() override;

    // Opens the template document DocId for editing (downloaded and registered with the
    // edit-copy sync, opened with the desktop's program) and shows the editor beside it.
    // False, without a message, for DocId 0, a row that is not there, a file that is not a Word
    // document or a download that failed.
    bool Select(int DocId);

    // The categories the editor offers for a form type (always 0, 4 and 9, then its own).
    static QVector<int> EditorCats(int FormType);
    // Fills the category and marker lists for a form type.
    bool OpenLists(int FormType);
    // Puts the marked markers (or the current one) on the clipboard; false when nothing went.
    bool InsertMarkers();
    // "Sluiten": closes the lists and the window; the document stays open.
    void CloseEditor();

    // The clipboard texts of one marker of the list: plain text and the HTML form ("" when the
    // plain text will do). Empty text when the user chose nothing for a list marker.
    struct TClip {
        QString text;
        QString html;
    };
    static TClip PlainClip(const QString& Tag);
    static TClip RegionClip(const QString& Tag, const QStringList& SubTags);
    static TClip RowClip(const QStringList& SubTags);

    db::MemTable* QCat;
    db::Query* QTags;
    db::Query* QDoc;
    db::DataSource DSCat, DSTags;
    ui::DBGrid* DBGridCat;
    ui::DBGrid* DBGridTags;
    TFrSearch* FrSearch1;
    QLabel* LInfo;
    QPushButton* BAdd;
    QPushButton* BHelp;
    QPushButton* BClose;
    QMenu* PopupMenu;
    QAction* miInsert;
    QString FileName;

    static inline const QString kOnClipboard =
        QStringLiteral("De marker staat op het klembord: plak hem met Ctrl+V in het formulier.");
    static inline const QString kManyOnClipboard =
        QStringLiteral("De markers staan op het klembord: plak ze met Ctrl+V in het formulier.");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The clipboard form of the current row of QTags; empty when a picker was closed unchosen.
    TClip CurrentClip();
    bool bound_ = false;
};

extern TFFormTags* FFormTags;
// The single instance, created on first use where the program block has not made it.
TFFormTags* FormTags();
