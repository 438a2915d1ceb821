// TFIcons: the shared pictures other windows borrow: message icons, product logo, organisation logos.
#pragma once

#include "platform/ui/messages.h"

#include <QObject>
#include <QPixmap>

namespace db {
class Connection;
class Query;
}  // namespace db

// Never shown. The message icons and the product logo are drawn here (40 by 40); the three
// organisation logos come from the one row of the table logos.
class TFIcons : public QObject {
    Q_OBJECT
public:
    explicit TFIcons(QObject* parent = nullptr);

    QPixmap ImgError, ImgWarning, ImgQuestion, ImgInfo;
    QPixmap ImgLogo;  // the product logo, icon of a message of another kind
    QPixmap Img_TitleLogo, Img_FrontPageLogo, Img_FactuurBG;
    QPixmap ImgEmpty;  // the placeholder picture
    QPixmap ImgCheck;  // 17 by 17
    db::Query* QLogo;  // "Select * from logos"

    // After login: the invoice background becomes the placeholder, then LoadLogos.
    void Init();
    // Reads the row of logos over the data module's connection into the three images; a missing
    // or unreadable picture gives the placeholder. Database errors are caught and logged; the
    // images then keep what they held.
    void LoadLogos();
    // The same over a given connection.
    void LoadLogos(db::Connection& connection);

    void SetTitleLogo(QPixmap& Picture) const { Picture = Img_TitleLogo; }
    void SetFrontPageLogo(QPixmap& Picture) const { Picture = Img_FrontPageLogo; }
    void SetFactuurBG(QPixmap& Picture) const { Picture = Img_FactuurBG; }
    const QPixmap& GetEmptyImg() const { return ImgEmpty; }

    // The icon of a message kind (ImgLogo for another kind).
    const QPixmap& MessageIcon(ui::MessageKind kind) const;

    // The drawn artwork, also for windows that exist before FIcons (the message box, the splash).
    static QPixmap DrawMessageIcon(ui::MessageKind kind, int size = 40);
    static QPixmap DrawProductLogo(const QSize& size);
    // A picture stored as a blob (PNG, JPEG, BMP...); the placeholder when it cannot be read.
    QPixmap PictureOrEmpty(const QByteArray& data) const;
};

extern TFIcons* FIcons;
