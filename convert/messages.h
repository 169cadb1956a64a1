#pragma once
// The converter's own texts, UTF-8, byte for byte as the user sees them.

#include <string_view>

namespace tomrel32::msg {

inline constexpr std::string_view processing = "処理中";
inline constexpr std::string_view count_suffix = "件";
inline constexpr std::string_view finished = "処理が終了しました";
inline constexpr std::string_view no_data = "データが１件もありません";
// Three lines joined by CR LF; the first ends in the half-width "｡".
inline constexpr std::string_view item_limit = "項目数が最大の２５６を越えました｡\r\n"
                                               "最大を超えた項目は出力しません。\r\n"
                                               "このまま処理を続けますか？";

} // namespace tomrel32::msg
