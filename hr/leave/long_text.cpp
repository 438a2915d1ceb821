// Description fields: spell-checked; a double click opens the long-text editor on its column.
#include "hr/leave/long_text.h"

#include "core/ui/edit_memo.h"
#include "platform/db/datasource.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"

#include <QEvent>

namespace {

class LongTextOpener : public QObject {
public:
    LongTextOpener(ui::DBMemo* memo, db::DataSource* source, QString field, QString title)
        : QObject(memo), memo_(memo), source_(source), field_(std::move(field)), title_(std::move(title)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick || memo_->isReadOnly() || !source_->DataSet()) return false;
        if (!FEditMemo) FEditMemo = new TFEditMemo;
        FEditMemo->EditDSField(source_, field_, title_);
        (void)watched;
        return true;
    }

private:
    ui::DBMemo* memo_;
    db::DataSource* source_;
    QString field_;
    QString title_;
};

}  // namespace

namespace leave {

void SetUpDescription(ui::DBMemo* memo, db::DataSource* source, const QString& field, const QString& title) {
    memo->setToolTip(QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen."));
    new ui::SpellHighlighter(memo->document());
    memo->viewport()->installEventFilter(new LongTextOpener(memo, source, field, title));
}

}  // namespace leave
