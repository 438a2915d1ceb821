// Windows colour numbers ($00BBGGRR, as stored in settings and written in forms) and their QColor.
#pragma once

#include <QColor>

namespace ui {

// A colour number as Windows writes it: $00BBGGRR for a fixed colour, $FF0000nn for system colour nn,
// clNone/clDefault for "no colour". System colours map to the application palette.
QColor WinColor(int color);
// The colour number of a fixed colour (alpha ignored).
int ToWinColor(const QColor& color);

// Fixed colours.
constexpr int clBlack = 0x000000;
constexpr int clMaroon = 0x000080;
constexpr int clGreen = 0x008000;
constexpr int clOlive = 0x008080;
constexpr int clNavy = 0x800000;
constexpr int clPurple = 0x800080;
constexpr int clTeal = 0x808000;
constexpr int clGray = 0x808080;
constexpr int clSilver = 0xC0C0C0;
constexpr int clRed = 0x0000FF;
constexpr int clLime = 0x00FF00;
constexpr int clYellow = 0x00FFFF;
constexpr int clBlue = 0xFF0000;
constexpr int clFuchsia = 0xFF00FF;
constexpr int clAqua = 0xFFFF00;
constexpr int clWhite = 0xFFFFFF;
constexpr int clMoneyGreen = 0xC0DCC0;
constexpr int clSkyBlue = 0xF0CAA6;
constexpr int clCream = 0xF0FBFF;
constexpr int clMedGray = 0xA4A0A0;

// System colours: $FF000000 plus the Windows system colour index.
constexpr int clSystemColor = static_cast<int>(0xFF000000u);
constexpr int clScrollBar = clSystemColor | 0;
constexpr int clBackground = clSystemColor | 1;
constexpr int clActiveCaption = clSystemColor | 2;
constexpr int clInactiveCaption = clSystemColor | 3;
constexpr int clMenu = clSystemColor | 4;
constexpr int clWindow = clSystemColor | 5;
constexpr int clWindowFrame = clSystemColor | 6;
constexpr int clMenuText = clSystemColor | 7;
constexpr int clWindowText = clSystemColor | 8;
constexpr int clCaptionText = clSystemColor | 9;
constexpr int clHighlight = clSystemColor | 13;
constexpr int clHighlightText = clSystemColor | 14;
constexpr int clBtnFace = clSystemColor | 15;
constexpr int clBtnShadow = clSystemColor | 16;
constexpr int clGrayText = clSystemColor | 17;
constexpr int clBtnText = clSystemColor | 18;
constexpr int clInactiveCaptionText = clSystemColor | 19;
constexpr int clBtnHighlight = clSystemColor | 20;
constexpr int cl3DDkShadow = clSystemColor | 21;
constexpr int cl3DLight = clSystemColor | 22;
constexpr int clInfoText = clSystemColor | 23;
constexpr int clInfoBk = clSystemColor | 24;

// No colour: WinColor gives an invalid QColor, so callers keep their default.
constexpr int clNone = 0x1FFFFFFF;
constexpr int clDefault = 0x20000000;

}  // namespace ui
