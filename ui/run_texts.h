#pragma once
// What the window shows of a conversion run, UTF-8, byte for byte; the texts
// it shares with the command line are in shared_texts.h.

#include <string_view>

namespace tomrel32::run_text {

inline constexpr std::string_view processing = "処理中";
inline constexpr std::string_view count_suffix = "件";
inline constexpr std::string_view finished = "処理が終了しました";
// Three lines joined by CR LF; the first ends in the half-width "｡".
inline constexpr std::string_view item_limit = "項目数が最大の２５６を越えました｡\r\n"
                                               "最大を超えた項目は出力しません。\r\n"
                                               "このまま処理を続けますか？";

} // namespace tomrel32::run_text
