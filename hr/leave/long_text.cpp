// Description fields: spell-checked; a double click opens the long-text editor on its column.
#include "hr/leave/long_text.h"

#include "core/ui/edit_memo.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/spell_check.h"

namespace leave {

void SetUpDescription(ui::DBMemo* memo, db::DataSource* source, const QString& field, const QString& title) {
    memo->SetDataSource(source);
    memo->SetDataField(field);
    new ui::SpellHighlighter(memo->document());
    OpenTextEditorOnDoubleClick(memo, title);
}

}  // namespace leave
