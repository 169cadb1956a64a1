#include "line_reader.h"

#include <cstring>

#include "byte_text.h"

namespace tomrel32 {

namespace {
constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char ctrl_z = '\x1a';
} // namespace

LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source), buffer_(buffer_size > 0 ? buffer_size : 1)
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
    end_ = source_.read(buffer_.data(), buffer_.size());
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

void LineReader::skip_lf_after_cr()
{
    if (pos_ == end_) {
        pending_lf_check_ = true;
        return;
    }
    if (buffer_[pos_] == lf)
        ++pos_;
}

bool LineReader::next(std::string_view& line)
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
            line = spanning_line_;
            return true;
        }
        const char* start = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const std::size_t length = find_byte(std::string_view(start, available), cr);
        if (length == std::string_view::npos) {
            if (!spanning)
                spanning_line_.clear();
            spanning_line_.append(start, available);
            spanning = true;
            pos_ = end_;
            continue;
        }
        pos_ += length + 1;
        skip_lf_after_cr();
        if (!spanning) {
            line = std::string_view(start, length);
        } else {
            spanning_line_.append(start, length);
            line = spanning_line_;
        }
        return true;
    }
}

} // namespace tomrel32
