/*
 * Builds both confirmation texts in one go from the same three names, without looking at the disk.
 */
#include "conversion_request.h"

namespace tomrel32 {

ConfirmationTexts confirmation_texts(const QString& folder, const QString& input_name, const QString& output_name)
{
    const QString line_break = QStringLiteral("\r\n");
    const QString gap = line_break + line_break;
    // Filled by position, start first and then overwrite; both are QString, so a swapped order
    // would still compile and ask the wrong question.
    return {
        QStringLiteral("作業フォルダ   ：") + folder + gap + QStringLiteral("入力ファイル    ：") + input_name + gap +
            QStringLiteral("出力ファイル    ：") + output_name + gap + QStringLiteral("上記の条件で処理を始めます｡") +
            line_break + QStringLiteral("よろしいですか？"),
        QStringLiteral("出力ファイル：") + output_name + gap + QStringLiteral("上記のファイルは既に存在します。") +
            line_break + QStringLiteral("上書きしてよろしいですか？"),
    };
}

} // namespace tomrel32
