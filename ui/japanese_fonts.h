#pragma once
// The Japanese system font names the windows ask for, and where they are
// missing, the installed Japanese Gothic faces that stand in for them.

#include <QString>

namespace tomrel32::fonts {

inline const QString ms_gothic = QStringLiteral("ＭＳ ゴシック");
inline const QString ms_gothic_halfwidth = QStringLiteral("MS ｺﾞｼｯｸ");
inline const QString ms_pgothic = QStringLiteral("ＭＳ Ｐゴシック");

// Maps the three names above onto IPA Gothic (fixed or proportional), then
// Noto Sans CJK JP, so Japanese text never falls back to a face without it.
void install_substitutions();

// Pixel height of a point size on a 96 dots-per-inch screen, rounded.
int pixels_at_96_dpi(int points);

} // namespace tomrel32::fonts
