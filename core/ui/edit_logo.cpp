// TFEditLogo: shows one picture column of the organisation's logos row and replaces or empties it.
#include "core/ui/edit_logo.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/ui/settings_dialog.h"
#include "platform/db/query.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPixmap>
#include <QVBoxLayout>

// Shows one picture column of the logos row and stores a replacement or an empty value once the
// user accepts. Edit opens the query, puts the row in edit or append mode and runs the dialog.
// Meanwhile the Open and Delete buttons touch only change_ and newPicture_ and redraw the preview.
// After acceptance Edit turns that pending change into a field write and posts it, so cancelling
// has nothing to undo but the untouched edit.
TFEditLogo* FEditLogo = nullptr;

TFEditLogo::TFEditLogo(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditLogo"));
    setWindowTitle(QStringLiteral("Logo"));
    resize(534, 299);
    QLogo = new db::Query(this);
    QLogo->SetSQL(QStringLiteral("Select * from logos"));
    QLogo->SetUpdateTable(QStringLiteral("logos"));
    QLogo->SetKeyFields(QStringLiteral("Ident"));

    PLogo = new QWidget(this);
    PLogo->setObjectName(QStringLiteral("PLogo"));
    Image1 = new QLabel(PLogo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    auto* pl = new QVBoxLayout(PLogo);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->addWidget(Image1);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Qt from making a button the dialog's default merely because it has the focus.
        b->setAutoDefault(false);
        return b;
    };
    BOK = button("BOK", QStringLiteral("Accepteren"));
    BOpen = button("BOpen", QStringLiteral("Open"));
    BDelete = button("BDelete", QStringLiteral("Verwijderen"));
    BNOK = button("BNOK", QStringLiteral("Annuleren"));
    connect(BOpen, &QPushButton::clicked, this, &TFEditLogo::OpenClick);
    connect(BDelete, &QPushButton::clicked, this, &TFEditLogo::DeleteClick);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BOK, BOpen, BDelete, BNOK}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PLogo, 1, Qt::AlignCenter);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
}

// Stretched into the area, keeping its proportions.
void TFEditLogo::ShowPicture(const QByteArray& bytes) {
    QImage picture;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Content below the minimum size is not decoded at all. It ends up, like undecodable content,
    // with a null image and therefore the placeholder from ImgLeeg.
    if (bytes.size() >= TFCvsComProc::MinPictureBytes) picture = reader.read();
    if (picture.isNull()) picture = TFCvsComProc::ImgLeeg();
    // The 4 pixels are the layout margins of 2 on each side, which Edit adds to the panel. For
    // Breedte 200 and Hoogte 100 the panel is 204 by 104 and the area 200 by 100; a picture of 400
    // by 100 is then shown as 200 by 50.
    const QSize area = PLogo->size() - QSize(4, 4);
    Image1->setPixmap(QPixmap::fromImage(picture).scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TFEditLogo::Edit(const QString& Field, const QString& Titel, int Hoogte, int Breedte) {
    Accept = false;
    // The form is reused between calls, so a choice left from an earlier run must be dropped
    // before the dialog opens.
    change_ = Change::None;
    newPicture_.clear();
    PLogo->setFixedSize(Breedte + 4, Hoogte + 4);
    setWindowTitle(Titel);
    if (!FData) return false;
    QLogo->Close();
    QLogo->SetConnection(&FData->DBConnection);
    QLogo->Open();
    // Without the row the editor still opens; an accepted picture then makes the row.
    if (QLogo->IsEmpty()) QLogo->Append();
    else QLogo->Edit();
    ShowPicture(QLogo->FieldByName(Field).AsBytes());
    ShowModal();
    bool stored = false;
    if (Accept) {
        db::Field& f = QLogo->FieldByName(Field);
        // With Change::None neither line applies and the column keeps its value, though the row is
        // still posted and the result is true.
        if (change_ == Change::Replaced) f.SetAsBytes(newPicture_);
        if (change_ == Change::Deleted) f.Clear();
        try {
            QLogo->Post();
        } catch (...) {
            // The form outlives the failure, so the pending row is dropped and the query closed
            // before the error goes on to the caller.
            QLogo->Cancel();
            QLogo->Close();
            throw;
        }
        stored = true;
    } else {
        QLogo->Cancel();
    }
    QLogo->Close();
    return stored;
}

void TFEditLogo::OpenClick() {
    const QString file = TSettingsServices::ChooseOpenFile(this, windowTitle(), FileFilter);
    if (file.isEmpty()) return;
    QFile in(file);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Asked before read(), while the reader is still at the start of the data. It comes from the
    // content, so a PNG file named .jpg is reported as png.
    const QByteArray format = reader.format().toLower();
    // The whole picture is decoded, not just its header. A file that could not be opened leaves
    // bytes empty and gets the same message; an earlier choice then stays in place.
    if (bytes.isEmpty() || reader.read().isNull() ||
        !(format == "png" || format == "jpeg" || format == "jpg" || format == "bmp" || format == "gif")) {
        FMess->Message(QStringLiteral("Het bestand \"") + file + QStringLiteral("\" is geen leesbare afbeelding."), 1);
        return;
    }
    // The file's own bytes are kept, not the decoded image, so nothing is lost by encoding it
    // again.
    newPicture_ = bytes;
    change_ = Change::Replaced;
    ShowPicture(newPicture_);
}

void TFEditLogo::DeleteClick() {
    if (FMess->Message(QStringLiteral("Logo verwijderen?"), 3, 1) != 6) return;
    // The last action counts: deleting discards a picture chosen before, and opening a file
    // afterwards replaces the deletion.
    newPicture_.clear();
    change_ = Change::Deleted;
    ShowPicture({});
}
