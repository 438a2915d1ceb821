// TFEditMedwHandtekening: the stored signature of an employee.
#include "hr/edit_medw_handtekening.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "documents/records/edit_sign.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/file_dialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the signature picture in an employee's dataset row and lets the user draw a new one, load
// one from a file or clear it. One shared window serves each call. Edit loads the picture into
// Image1, puts the row in edit state and runs the window modally; the three tool buttons change
// only Image1. The field is written and posted after the window closes with Accept set, and
// otherwise the edit is cancelled.
TFEditMedwHandtekening* FEditMedwHandtekening = nullptr;

// The window is created on first use, without a parent, and kept for later calls. State from an
// earlier employee is therefore still in it until Edit replaces the picture, the name and Accept.
TFEditMedwHandtekening& EditMedwHandtekening() {
    if (!FEditMedwHandtekening) FEditMedwHandtekening = new TFEditMedwHandtekening;
    return *FEditMedwHandtekening;
}

namespace {

QPushButton* EditMedwHandtekeningButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Qt makes push buttons in a dialog auto-default, so Enter could press whichever one has the
    // focus; this turns that off.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFEditMedwHandtekening::TFEditMedwHandtekening(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditMedwHandtekening"));
    setWindowTitle(QStringLiteral("Digitale handtekening"));
    setWindowFlag(Qt::Tool);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The pad's size; a picture from a file is fitted into it.
    Image1->setFixedSize(450, 150);
    // Scaling affects only the drawing on screen; the label keeps its pixmap at its own size.
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);
    BSign = EditMedwHandtekeningButton(this, "BSign", QStringLiteral("Ondertekenen"));
    BFile = EditMedwHandtekeningButton(this, "BFile", QStringLiteral("Uit bestand"));
    BDelete = EditMedwHandtekeningButton(this, "BDelete", QStringLiteral("Verwijderen"));
    BOK = EditMedwHandtekeningButton(this, "BOK", QStringLiteral("Accepteren"));
    BNOK = EditMedwHandtekeningButton(this, "BNOK", QStringLiteral("Annuleren"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(BSign);
    tools->addWidget(BFile);
    tools->addWidget(BDelete);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(tools);
    layout->addLayout(buttons);
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetEnterAccepts(false);
    connect(BSign, &QPushButton::clicked, this, [this] { RunGuarded(QStringLiteral("Ondertekenen"), [this] { Ondertekenen(); }); });
    connect(BFile, &QPushButton::clicked, this, [this] { RunGuarded(QStringLiteral("UitBestand"), [this] { UitBestand(); }); });
    connect(BDelete, &QPushButton::clicked, this, [this] { Verwijderen(); });
    // The file choice is a replaceable callable, so UitBestand can run without the real file
    // dialog. An empty path means nothing was chosen.
    ChooseFile = [this] {
        return ui::GetOpenFileName(this, QStringLiteral("Handtekening uit bestand"),
                                   QStringLiteral("Afbeeldingen (*.png *.jpg *.jpeg *.bmp *.gif);;Alle bestanden (*)"));
    };
}

// Q must stand on the employee's row. Returns true only when the row was posted; a closed or empty
// dataset, a cancelled window and a failed write all give false.
bool TFEditMedwHandtekening::Edit(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    // Reset because the shared window may still hold true from the previous call.
    Accept = false;
    // A blob that is present but shorter than MinPictureBytes is logged with its size, so an
    // unexpected blank picture can be traced. An empty blob is simply no signature and is not
    // logged.
    const QByteArray stored = Q.FieldByName(QStringLiteral("HandTekening")).AsBytes();
    if (!stored.isEmpty() && stored.size() < TFCvsComProc::MinPictureBytes && FData)
        FData->SysLog(1, QStringLiteral("<TFEditMedwHandtekening.Edit>: the stored signature of employee ") +
                             Q.FieldByName(QStringLiteral("Medw_Id")).AsString() + QStringLiteral(" has only ") +
                             QString::number(stored.size()) + QStringLiteral(" bytes; shown as none"));
    TFCvsComProc::SetQToImage(Q, QStringLiteral("HandTekening"), Image1);
    // Whatever was read is written back as PNG.
    Image1->setProperty("orvatPictureFormat", QVariant());
    Q.Edit();
    TFCvsComProc proc;
    clName = proc.GetMedwName(Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger());
    ShowModal();
    if (Accept) {
        // The key is read before posting, because Refresh may move the cursor; Locate then brings
        // the caller back to the same employee.
        const int id = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
        try {
            TFCvsComProc::SetImageToQ(Q, QStringLiteral("HandTekening"), Image1);
            if (Q.State() == db::DatasetState::Edit) Q.Post();
        } catch (const std::exception& e) {
            // Refused or the link lost: the stored signature stays as it was, and the user knows.
            if (Q.State() == db::DatasetState::Edit) Q.Cancel();
            if (FData) FData->SysLog(1, QStringLiteral("<TFEditMedwHandtekening.Edit>: ") + QString::fromUtf8(e.what()));
            FMess->Message(kNotSaved, 1);
            return false;
        }
        Q.Refresh();
        Q.Locate(QStringLiteral("Ident"), id);
    } else {
        Q.Cancel();
    }
    return Accept;
}

void TFEditMedwHandtekening::Ondertekenen() {
    if (!FEditSign) FEditSign = new TFEditSign;
    // Drawing goes to a temporary label, so leaving the pad without accepting keeps the picture in
    // Image1.
    QLabel drawn;
    bool empty = true;
    // A copy is handed over, so clName stays as Edit set it.
    QString name = clName;
    // The pad refuses to accept without a stroke; removing is "Verwijderen".
    if (!FEditSign->GetSign(&drawn, empty, name, true) || empty) return;
    TFEditSign::SetPicture(Image1, drawn.pixmap().toImage());
}

void TFEditMedwHandtekening::UitBestand() {
    const QString path = ChooseFile ? ChooseFile() : QString();
    if (path.isEmpty()) return;
    QImageReader reader(path);
    // Applies the orientation stored in the image's metadata, so a photo taken with the camera
    // turned is read upright.
    reader.setAutoTransform(true);
    // By content, so a picture with the wrong extension is still read.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    // A failed read gives a null image. The path and the reader's reason go to the log, the user
    // gets a message, and the picture shown stays.
    if (picture.isNull()) {
        if (FData)
            FData->SysLog(1, QStringLiteral("<TFEditMedwHandtekening.UitBestand>: ") + path + QStringLiteral(": ") +
                                 reader.errorString());
        FMess->Message(kUnreadable, 1);
        return;
    }
    // PNG, JPEG, BMP or GIF in, always PNG in the blob.
    TFEditSign::SetPicture(Image1, picture);
}

// Clears only the picture in the window; the stored signature remains until Edit posts the row, so
// Annuleren still keeps it. The placeholder property marks the blank image as not being a
// signature.
void TFEditMedwHandtekening::Verwijderen() {
    Image1->setPixmap(QPixmap::fromImage(TFCvsComProc::ImgLeeg()));
    Image1->setProperty("orvatPicturePlaceholder", true);
    Image1->setProperty("orvatPictureFormat", QVariant());
}
