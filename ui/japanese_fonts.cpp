#include "japanese_fonts.h"

#include <QFont>
#include <QStringList>

namespace tomrel32::fonts {

void install_substitutions()
{
    const QStringList fixed_pitch{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")};
    const QStringList proportional{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(ms_gothic, fixed_pitch);
    QFont::insertSubstitutions(ms_gothic_halfwidth, fixed_pitch);
    QFont::insertSubstitutions(ms_pgothic, proportional);
}

// Adding 36, half the divisor, rounds the integer division to nearest for sizes from 0 up: 11
// points give 1092 / 72 = 15, where plain division would give 14.
int pixels_at_96_dpi(int points) { return (points * 96 + 36) / 72; }

} // namespace tomrel32::fonts
