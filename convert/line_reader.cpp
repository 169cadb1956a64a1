#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace tomrel32 {

namespace {
constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char ctrl_z = '\x1a';
} // namespace

LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source), buffer_((buffer_size > 0 ? buffer_size : 1) + line_padding)
{
}

void LineReader::restart()
{
    source_.rewind();
    pos_ = end_ = 0;
    input_ended_ = false;
    pending_lf_check_ = false;
}

bool LineReader::fill()
{
    if (input_ended_)
        return false;
    pos_ = 0;
    end_ = source_.read(buffer_.data(), buffer_.size() - line_padding);
    if (end_ == 0) {
        input_ended_ = true;
        return false;
    }
    // Nothing after a Ctrl-Z is input; cutting the buffer there keeps the
    // line scan to a single memchr for CR.
    if (const void* z = std::memchr(buffer_.data(), ctrl_z, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.data());
        input_ended_ = true;
    }
    return end_ > 0;
}

void LineReader::append_to_spanning(const char* bytes, std::size_t size)
{
    const std::size_t needed = spanning_size_ + size + line_padding;
    if (needed > spanning_line_.size())
        spanning_line_.resize(std::max(needed, 2 * spanning_line_.size()));
    std::memcpy(spanning_line_.data() + spanning_size_, bytes, size);
    spanning_size_ += size;
}

void LineReader::skip_lf_after_cr()
{
    if (pos_ == end_) {
        pending_lf_check_ = true;
        return;
    }
    if (buffer_[pos_] == lf)
        ++pos_;
}

bool LineReader::next_across_fills(std::string_view& line)
{
    if (pending_lf_check_) {
        pending_lf_check_ = false;
        if (pos_ == end_ && !fill())
            return false;
        if (buffer_[pos_] == lf)
            ++pos_;
    }

    bool spanning = false;
    for (;;) {
        if (pos_ == end_ && !fill()) {
            // The last line needs no line break.
            if (!spanning)
                return false;
            line = std::string_view(spanning_line_.data(), spanning_size_);
            return true;
        }
        const char* start = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const std::size_t length = find_in_padded(std::string_view(start, available), cr);
        if (length == std::string_view::npos) {
            if (!spanning)
                spanning_size_ = 0;
            append_to_spanning(start, available);
            spanning = true;
            pos_ = end_;
            continue;
        }
        pos_ += length + 1;
        skip_lf_after_cr();
        if (!spanning) {
            line = std::string_view(start, length);
        } else {
            append_to_spanning(start, length);
            line = std::string_view(spanning_line_.data(), spanning_size_);
        }
        return true;
    }
}

} // namespace tomrel32
