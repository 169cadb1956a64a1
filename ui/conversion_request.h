#pragma once
// What the Open command asks before a conversion: the texts of its two
// confirmations.

#include <QString>

namespace tomrel32 {

struct ConfirmationTexts {
    QString start;     // asked before every conversion
    QString overwrite; // asked when the output file exists already
};

// The two confirmation texts for an input in folder (with its trailing
// delimiter) and the output name derived from it; lines end in CR LF.
ConfirmationTexts confirmation_texts(const QString& folder, const QString& input_name, const QString& output_name);

} // namespace tomrel32
