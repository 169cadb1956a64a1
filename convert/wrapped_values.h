#pragma once
// Wrapped body text (the --join-wrapped rule): an export wraps a long rich
// text body onto the lines after its item line. Those lines hold no ':' and
// are dropped by the format's own rule, and one that does hold a ':' ("see
// below: ...") becomes an item of its own. Under this rule:
//
// - an item line is one whose first ':' (before any NUL) follows a name that,
//   trimmed, is not empty and holds no space or tab: field names of an export
//   never do;
// - every other line, not a separator line, continues the value of the item
//   line before it in the same document: the value is the text after that
//   item's ':' and its continuation lines joined by CR LF, trimmed as a
//   whole, then written as any value is;
// - continuation lines before a document's first item line, and after an
//   item whose name is past the item limit, are dropped.
//
// Everything else (line ends, Ctrl-Z, separator lines, the limit, quoting,
// an empty value never clearing an earlier one) is as without the rule.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "csv_writer.h"
#include "document_values.h"
#include "item_table.h"
#include "line_reader.h"

namespace tomrel32 {

// Pass 2 under the rule for one chunk, whose names items holds: one record
// per separator line, values joined from their continuation lines. What a
// value's lines add is kept as they are read, its trimmed bytes at either
// end never: memory follows the value the record keeps.
void write_joined_records(LineReader& lines, const ItemTable& items, DocumentValues& values, CsvWriter& csv,
                          std::int64_t& records);

} // namespace tomrel32
