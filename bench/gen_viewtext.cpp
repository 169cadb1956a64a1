// gen_viewtext: writes a realistic view text file of a given size for the
// benchmark. Documents of about forty "Name: value" lines with CR LF line
// ends, closed by form-feed separator lines, with Shift-JIS (CP932) Japanese
// text, plain ASCII, numbers of every shape the numeric test knows, dates,
// times, quotes and empty values. The same seed always gives the same bytes.
//
// With --short-items every value is one short word or a number below 1000:
// the same names, about a third of the bytes per line, so the per-line work
// weighs more than the per-byte work.
//
// Usage: gen_viewtext SIZE_BYTES OUT_FILE [--seed N] [--short-items]
//        (SIZE like 1G, 100M)

#include <iconv.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// xorshift64*: fast, and fixed by its seed on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    std::uint64_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, n).
    std::uint32_t below(std::uint32_t n)
    {
        return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
    }
    // True with the given chance in percent.
    bool chance(std::uint32_t percent) { return below(100) < percent; }

    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) { return items[below(N)]; }
    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[below(static_cast<std::uint32_t>(items.size()))];
    }

private:
    std::uint64_t state_;
};

// Converts UTF-8 source text to the CP932 bytes the view text file holds.
class Cp932Encoder {
public:
    Cp932Encoder() : cd_(iconv_open("CP932", "UTF-8"))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no CP932 converter");
    }
    ~Cp932Encoder() { iconv_close(cd_); }
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    std::string encode(std::string_view utf8) const
    {
        std::string in(utf8);
        std::string out(in.size() * 2 + 4, '\0');
        char* in_ptr = in.data();
        char* out_ptr = out.data();
        std::size_t in_left = in.size();
        std::size_t out_left = out.size();
        if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1))
            throw std::runtime_error("cannot encode in CP932: " + in);
        out.resize(out.size() - out_left);
        return out;
    }

    std::vector<std::string> encode_all(const std::vector<std::string_view>& texts) const
    {
        std::vector<std::string> encoded;
        for (std::string_view text : texts)
            encoded.push_back(encode(text));
        return encoded;
    }

private:
    iconv_t cd_;
};

// Output buffer: documents are assembled in memory and written in large
// blocks, so the generator runs at the speed of the disk.
class OutputBuffer {
public:
    static constexpr std::size_t kCapacity = 16u << 20;
    // No single document comes near this; it is flushed before one starts.
    static constexpr std::size_t kDocumentRoom = 1u << 20;

    explicit OutputBuffer(std::FILE* file) : file_(file), data_(kCapacity) {}

    void append(std::string_view text)
    {
        std::memcpy(data_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void append(char c) { data_[used_++] = c; }
    void append_number(std::int64_t value, int min_digits = 1)
    {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;
        for (auto n = end - digits; n < min_digits; ++n)
            append('0');
        append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    void make_room_for_document()
    {
        if (used_ + kDocumentRoom > kCapacity)
            flush();
    }
    void flush()
    {
        if (used_ && std::fwrite(data_.data(), 1, used_, file_) != used_)
            throw std::runtime_error("write failed");
        written_ += used_;
        used_ = 0;
    }
    std::uint64_t total() const { return written_ + used_; }

private:
    std::FILE* file_;
    std::vector<char> data_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
};

enum class ValueKind {
    Word,          // one ASCII word: Memo, Open, ...
    Person,        // hierarchical Notes name: Taro Yamada/Tokyo/ACME
    AsciiText,     // several English words
    JapaneseText,  // one to three CP932 phrases
    JapaneseName,  // a CP932 person or company name
    Integer,
    Decimal,
    Negative,
    Exponent,
    Date,          // 2026/12/15
    Time,          // 10:30:00, holds colons of its own
    DateTime,      // 2026/12/15 10:30:00
    Quoted,        // text with double quotes inside
    NearNumber,    // looks numeric but is not: 1,200, full-width digits, 0x1F
    Mixed,         // any of the above, chosen per value
    SmallInteger,  // below 1000, for --short-items only
};

struct ItemSpec {
    std::string_view name;  // UTF-8; encoded to CP932 at start-up
    ValueKind kind;
    std::uint32_t presence_percent;
};

// Some forty item names, ASCII and Japanese, as a Notes view would export.
constexpr std::array<ItemSpec, 44> kItems{{
    {"Form", ValueKind::Word, 100},
    {"Subject", ValueKind::JapaneseText, 98},
    {"From", ValueKind::Person, 97},
    {"SendTo", ValueKind::Person, 92},
    {"CopyTo", ValueKind::Person, 60},
    {"PostedDate", ValueKind::DateTime, 95},
    {"DueDate", ValueKind::Date, 80},
    {"StartTime", ValueKind::Time, 85},
    {"EndTime", ValueKind::Time, 80},
    {"Categories", ValueKind::JapaneseText, 85},
    {"Status", ValueKind::Word, 95},
    {"Priority", ValueKind::Integer, 90},
    {"OrderNo", ValueKind::NearNumber, 85},
    {"CustomerCode", ValueKind::Integer, 90},
    {"Amount", ValueKind::Decimal, 95},
    {"Quantity", ValueKind::Integer, 95},
    {"UnitPrice", ValueKind::Decimal, 92},
    {"TaxRate", ValueKind::Decimal, 90},
    {"Discount", ValueKind::Negative, 80},
    {"Balance", ValueKind::Negative, 85},
    {"Ratio", ValueKind::Exponent, 80},
    {"Measurement", ValueKind::Exponent, 80},
    {"Latitude", ValueKind::Negative, 75},
    {"Score", ValueKind::Mixed, 85},
    {"Remarks", ValueKind::Quoted, 85},
    {"Body", ValueKind::JapaneseText, 97},
    {"Keywords", ValueKind::AsciiText, 80},
    {"Comment", ValueKind::NearNumber, 80},
    {"Version", ValueKind::Decimal, 90},
    {"Location", ValueKind::JapaneseText, 85},
    {"Phone", ValueKind::NearNumber, 85},
    {"Rating", ValueKind::Decimal, 85},
    {"$UpdatedBy", ValueKind::Person, 99},
    {"$Revisions", ValueKind::DateTime, 90},
    {"件名", ValueKind::JapaneseText, 95},
    {"担当者", ValueKind::JapaneseName, 95},
    {"部署名", ValueKind::JapaneseText, 90},
    {"顧客名", ValueKind::JapaneseName, 90},
    {"住所", ValueKind::JapaneseText, 85},
    {"表示区分", ValueKind::Word, 80},
    {"備考", ValueKind::Mixed, 80},
    {"金額", ValueKind::Integer, 95},
    {"数量", ValueKind::Integer, 90},
    {"承認日", ValueKind::Date, 85},
}};

// Japanese phrases; several hold a character whose second CP932 byte is
// 0x5C ('\'): 表, 予, ソ, 能, 申, 構, 十.
const std::vector<std::string_view> kJapanesePhrases{
    "会議の議事録", "予定表を更新しました", "ソフトウェア開発部", "申請書の確認をお願いします",
    "見積書", "東京都千代田区丸の内一丁目", "大阪支店", "お客様からの問い合わせ",
    "至急対応してください", "出張報告", "能力開発研修", "システム構成図",
    "十分に検討した結果", "承認済み", "差し戻し", "第３四半期売上報告",
    "① 要件定義", "ﾃｽﾄ環境", "～ 参考資料 ～", "名古屋市中区栄三丁目",
    "新製品発表会のご案内", "㈱サンプル商事 御中", "請求書を送付します", "来週の打ち合わせ",
};

const std::vector<std::string_view> kJapaneseNames{
    "山田太郎", "鈴木花子", "佐藤一郎", "高橋美咲", "田中健二", "株式会社サンプル商事",
    "有限会社テスト工業", "ソニー表示機器㈱", "渡辺 洋子", "伊藤　誠",
};

constexpr std::array<std::string_view, 12> kWords{
    "Memo", "Reply", "Order", "Report", "Open", "Closed", "Pending", "Approved",
    "Draft", "A", "B-2", "Normal",
};

constexpr std::array<std::string_view, 16> kEnglish{
    "meeting", "budget", "review", "the", "quarterly", "sales", "report", "for",
    "project", "status", "update", "customer", "order", "shipping", "invoice", "draft",
};

constexpr std::array<std::string_view, 8> kPeople{
    "Taro Yamada", "Hanako Suzuki", "Ichiro Sato", "John Smith",
    "Maria Garcia", "Ken Tanaka", "Yoko Watanabe", "Admin",
};

constexpr std::array<std::string_view, 6> kOrgs{
    "/Tokyo/ACME", "/Osaka/ACME", "/Sales/ACME", "/IT/ACME", "/ACME", "",
};

constexpr std::array<std::string_view, 12> kNearNumbers{
    "1,200", "１２３", "0x1F", "12 kg", "N/A", "-", "1.2.3", "ORD-000123", "+-5", "e5",
    "03-1234-5678", "\\1,500",
};

// Writes one value of the given kind.
class ValueWriter {
public:
    ValueWriter(Random& random, OutputBuffer& out, const Cp932Encoder& encoder)
        : random_(random), out_(out),
          phrases_(encoder.encode_all(kJapanesePhrases)),
          japanese_names_(encoder.encode_all(kJapaneseNames))
    {
    }

    void write(ValueKind kind)
    {
        switch (kind) {
        case ValueKind::Word: out_.append(random_.pick(kWords)); break;
        case ValueKind::Person: write_person(); break;
        case ValueKind::AsciiText: write_english(1 + random_.below(6)); break;
        case ValueKind::JapaneseText: write_japanese(); break;
        case ValueKind::JapaneseName: out_.append(random_.pick(japanese_names_)); break;
        case ValueKind::Integer: out_.append_number(random_.below(random_.chance(50) ? 100 : 10000000)); break;
        case ValueKind::Decimal: write_decimal(); break;
        case ValueKind::Negative: write_negative(); break;
        case ValueKind::Exponent: write_exponent(); break;
        case ValueKind::Date: write_date(); break;
        case ValueKind::Time: write_time(); break;
        case ValueKind::DateTime: write_date(); out_.append(' '); write_time(); break;
        case ValueKind::Quoted: write_quoted(); break;
        case ValueKind::NearNumber: out_.append(random_.pick(kNearNumbers)); break;
        case ValueKind::SmallInteger: out_.append_number(random_.below(1000)); break;
        case ValueKind::Mixed: write(static_cast<ValueKind>(random_.below(static_cast<std::uint32_t>(ValueKind::Mixed)))); break;
        }
    }

private:
    void write_person()
    {
        out_.append(random_.pick(kPeople));
        out_.append(random_.pick(kOrgs));
    }
    void write_english(std::uint32_t words)
    {
        for (std::uint32_t i = 0; i < words; ++i) {
            if (i)
                out_.append(' ');
            out_.append(random_.pick(kEnglish));
        }
    }
    void write_japanese()
    {
        const std::uint32_t phrases = 1 + random_.below(3);
        for (std::uint32_t i = 0; i < phrases; ++i) {
            if (i)
                out_.append(random_.chance(50) ? "\x81\x40" : "\x81\x41");  // 「　」 or 「、」
            out_.append(random_.pick(phrases_));
        }
    }
    void write_decimal()
    {
        out_.append_number(random_.below(random_.chance(30) ? 10 : 1000000));
        out_.append('.');
        out_.append_number(random_.below(100), 2);
    }
    void write_negative()
    {
        out_.append('-');
        if (random_.chance(50))
            out_.append_number(random_.below(100000));
        else
            write_decimal();
    }
    void write_exponent()
    {
        if (random_.chance(20))
            out_.append('-');
        out_.append_number(1 + random_.below(9));
        out_.append('.');
        out_.append_number(random_.below(1000), 3);
        out_.append(random_.chance(50) ? 'E' : 'e');
        if (random_.chance(70))
            out_.append(random_.chance(50) ? '+' : '-');
        const int width = random_.chance(50) ? 2 : 1;
        out_.append_number(random_.below(40), width);
    }
    void write_date()
    {
        out_.append_number(2000 + random_.below(31));
        out_.append('/');
        out_.append_number(1 + random_.below(12), 2);
        out_.append('/');
        out_.append_number(1 + random_.below(28), 2);
    }
    void write_time()
    {
        out_.append_number(random_.below(24), 2);
        out_.append(':');
        out_.append_number(random_.below(60), 2);
        out_.append(':');
        out_.append_number(random_.below(60), 2);
    }
    void write_quoted()
    {
        switch (random_.below(4)) {
        case 0: out_.append("Re: \""); write_english(2); out_.append("\" review"); break;
        case 1: out_.append("\"quoted\""); break;
        case 2: out_.append("\x81\x75"); out_.append(random_.pick(phrases_)); out_.append("\x81\x76 \"memo\""); break;  // 「...」
        default: out_.append("5\" disk, 3.5\" disk"); break;
        }
    }

    Random& random_;
    OutputBuffer& out_;
    std::vector<std::string> phrases_;
    std::vector<std::string> japanese_names_;
};

// Writes whole documents: item lines, then the separator line.
class DocumentWriter {
public:
    DocumentWriter(Random& random, OutputBuffer& out, const Cp932Encoder& encoder, bool short_items)
        : random_(random), out_(out), values_(random, out, encoder), short_items_(short_items)
    {
        for (const ItemSpec& item : kItems)
            names_.push_back(encoder.encode(item.name));
    }

    void write_document()
    {
        out_.make_room_for_document();
        for (std::size_t i = 0; i < kItems.size(); ++i)
            if (random_.chance(kItems[i].presence_percent))
                write_item(i);
        // A few items come again later in the document; the later value wins.
        if (random_.chance(40))
            for (std::uint32_t n = 1 + random_.below(2); n > 0; --n)
                write_item(random_.below(static_cast<std::uint32_t>(kItems.size())));
        out_.append("\f\r\n");
    }

private:
    void write_item(std::size_t index)
    {
        write_name(names_[index]);
        const std::uint32_t roll = random_.below(100);
        if (roll < 2) {  // empty value, sometimes with trailing spaces
            if (roll == 1)
                out_.append("   ");
        } else {
            out_.append(' ');
            values_.write(short_items_ ? short_kind(kItems[index].kind) : kItems[index].kind);
            if (random_.chance(1))
                out_.append("  ");
        }
        out_.append("\r\n");
    }
    // A word in place of text, a small integer in place of a number.
    static ValueKind short_kind(ValueKind kind)
    {
        switch (kind) {
        case ValueKind::Integer:
        case ValueKind::Decimal:
        case ValueKind::Negative:
        case ValueKind::Exponent: return ValueKind::SmallInteger;
        default: return ValueKind::Word;
        }
    }
    void write_name(std::string_view name)
    {
        switch (random_.below(40)) {
        case 0: out_.append(' '); out_.append(name); out_.append(" :"); break;
        case 1: out_.append(name); out_.append("\t:"); break;
        default: out_.append(name); out_.append(':'); break;
        }
    }

    Random& random_;
    OutputBuffer& out_;
    ValueWriter values_;
    const bool short_items_;
    std::vector<std::string> names_;
};

// Parses sizes such as 1048576, 100M, 1G or 512k (binary multiples).
std::optional<std::uint64_t> parse_size(std::string_view text)
{
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data())
        return std::nullopt;
    std::string_view suffix(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (!suffix.empty() && (suffix.back() == 'B' || suffix.back() == 'b'))
        suffix.remove_suffix(1);
    if (suffix.empty())
        return value;
    if (suffix.size() != 1)
        return std::nullopt;
    switch (suffix[0]) {
    case 'k': case 'K': return value << 10;
    case 'm': case 'M': return value << 20;
    case 'g': case 'G': return value << 30;
    default: return std::nullopt;
    }
}

struct Options {
    std::uint64_t size = 0;
    std::string out_path;
    std::uint64_t seed = 1;
    bool short_items = false;
};

std::optional<Options> parse_options(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    Options options;
    std::vector<std::string_view> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--seed" && i + 1 < args.size()) {
            std::string_view seed = args[++i];
            auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), options.seed);
            if (ec != std::errc() || end != seed.data() + seed.size())
                return std::nullopt;
        } else if (args[i] == "--short-items") {
            options.short_items = true;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        return std::nullopt;
    auto size = parse_size(positional[0]);
    if (!size)
        return std::nullopt;
    options.size = *size;
    options.out_path = positional[1];
    return options;
}

// Writes whole documents until the file holds at least options.size bytes.
void generate(const Options& options)
{
    std::FILE* file = std::fopen(options.out_path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + options.out_path);
    try {
        Cp932Encoder encoder;
        Random random(options.seed);
        OutputBuffer out(file);
        DocumentWriter documents(random, out, encoder, options.short_items);
        while (out.total() < options.size)
            documents.write_document();
        out.flush();
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot close " + options.out_path);
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: gen_viewtext SIZE_BYTES OUT_FILE [--seed N] [--short-items]   (SIZE like 1G, 100M, 64K)\n");
        return 2;
    }
    try {
        generate(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gen_viewtext: %s\n", error.what());
        return 1;
    }
    return 0;
}
