// TFIcons: the shared pictures other windows borrow: message icons, product logo, organisation logos.
#pragma once

#include "platform/ui/messages.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QVector>

class QMenu;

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

// The positional image list of the popup menus: 39 pictures of 16 by 16 pixels that menus name by
// position from 0 (0 page_plus_16 ... 38 arrow_up_16; 33 is a check mark, 34 the program icon).
// The pictures are our own drawings, made on first use.
class TImageList {
public:
    static constexpr int Count = 39;
    static constexpr int Size = 16;
    // The names of the positions, in order.
    static const char* const Names[Count];
    // The position of a name; -1 when it is not in the list.
    static int IndexOf(const QString& name);

    // A null picture or icon outside 0..Count-1.
    QPixmap Pixmap(int index) const;
    QIcon Icon(int index) const;

    static QPixmap Draw(int index);

private:
    mutable QVector<QPixmap> images_;
};

// A popup-menu style: font, background colour (the icon bar shares it) and the colour of the
// selected item. Colours are Windows colour values (0x00BBGGRR), as the settings of the original
// menus were stored.
struct TMenuStyler {
    QString FontName;
    int FontSize = 9;
    int Color = 0;
    int IconBarColor = 0;
    int SelectedColor = 0;

    static QColor ToColor(int windowsColor);
    QString StyleSheet() const;
    // Gives the menu (and its submenus) this style.
    void Apply(QMenu* menu) const;

    // The two styles of the data module.
    static TMenuStyler Blue();
    static TMenuStyler Green();
};
