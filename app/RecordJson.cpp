/*
 * Turns records into indented JSON by walking their compile-time field tables, and sets single
 * fields of the player record from text. Printing to a file and building a string share one
 * recursive writer: AppendObject visits the fields, AppendValue picks the form by field type and
 * calls AppendObject again for list elements. Both write into a JsonOut, which differs between the
 * two uses only in having a file to drain into. Edits walk the same field table, match by name and
 * parse strictly, so a bad value throws before the field is assigned.
 */
#include "RecordJson.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>
#include <type_traits>

namespace kh::app {

namespace {

// Output flushed to a file whenever it has grown past a chunk, or collected whole.
class JsonOut {
public:
    // With a null file Flush does nothing, so the whole text stays in text_ for the caller to
    // take.
    explicit JsonOut(std::FILE* file) : file_(file) {}
    // Writes the tail that never reached a full chunk, including the final newline that Print
    // adds.
    ~JsonOut() { Flush(); }
    std::string& text() { return text_; }
    void Indent(int depth) {
        text_ += '\n';
        text_.append(static_cast<std::size_t>(2 * depth), ' ');
        // The size is tested only at line breaks, so the buffer can pass 64 KiB by the text of one
        // value. A flush empties text_, so an offset into it must not be kept across a call of
        // Indent.
        if (file_ && text_.size() > kChunk) Flush();
    }
    void Flush() {
        if (!file_ || text_.empty()) return;
        std::fwrite(text_.data(), 1, text_.size(), file_);
        text_.clear();
    }

private:
    static constexpr std::size_t kChunk = 64 << 10;
    std::FILE* file_;
    std::string text_;
};

// Floats as their shortest text, so 0.45f shows as 0.45 and not 0.449999988; whole values
// keep a ".0" to read as numbers of their type. Non-finite values have no JSON number.
void AppendFloat(std::string& out, float f) {
    // Infinities and NaN are written as quoted strings such as "inf", which keeps the document
    // parseable.
    if (!std::isfinite(f)) {
        AppendJsonString(out, fmt::format("{}", f));
        return;
    }
    const std::size_t start = out.size();
    fmt::format_to(std::back_inserter(out), "{}", f);
    // The search begins at this number's own first character, since the buffer already holds
    // earlier text with dots in it. 3 becomes 3.0, while 0.5 and 1e+20 stay as they are.
    if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

template <class Record>
void AppendObject(JsonOut& out, const Record& r, int depth);

// The branch is chosen at compile time by exact type. Whatever is not one of the four named types
// is treated as a list of records, so a new scalar type needs a branch of its own.
template <class V>
void AppendValue(JsonOut& out, const V& v, int depth) {
    std::string& t = out.text();
    if constexpr (std::is_same_v<V, bool>) t += v ? "true" : "false";
    else if constexpr (std::is_same_v<V, std::int32_t>) fmt::format_to(std::back_inserter(t), "{}", v);
    else if constexpr (std::is_same_v<V, float>) AppendFloat(t, v);
    else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
        if (v) AppendJsonString(t, *v);
        else t += "null";
    } else {
        if (v.empty()) {
            t += "[]";
            return;
        }
        t += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out.text() += ',';
            out.Indent(depth + 1);
            AppendObject(out, v[i], depth + 1);
        }
        out.Indent(depth);
        out.text() += ']';
    }
}

template <class Record>
void AppendObject(JsonOut& out, const Record& r, int depth) {
    out.text() += '{';
    bool first = true;
    kh::nrbf::ForEachField<Record>([&](const auto& f) {
        if (!first) out.text() += ',';
        first = false;
        out.Indent(depth + 1);
        AppendJsonString(out.text(), f.name);
        out.text() += ": ";
        // The member pointer is a static part of the field descriptor's type, so it is read from
        // the decayed type of f and not from f itself.
        AppendValue(out, r.*(std::decay_t<decltype(f)>::member), depth + 1);
    });
    out.Indent(depth);
    out.text() += '}';
}

template <class Record>
void Print(std::FILE* file, const Record& r) {
    JsonOut out(file);
    AppendObject(out, r, 0);
    out.text() += '\n';
}

template <class Record>
std::string Text(const Record& r) {
    JsonOut out(nullptr);
    AppendObject(out, r, 0);
    // text() returns a reference to a member, so without the move the whole text would be copied.
    return std::move(out.text());
}

std::int32_t ParseInt(const std::string& field, const std::string& text) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range)
        throw std::invalid_argument(field + ": " + text + " is out of range for a 32-bit whole number");
    // The end test refuses trailing characters: "12abc" parses as 12 but stops at the "a". Empty
    // text, a leading space and a leading "+" fail in from_chars itself.
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(field + ": expected a whole number, got \"" + text + "\"");
    return v;
}

float ParseFloat(const std::string& field, const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan", hence the extra finiteness test. A value too large for a
    // float sets ec and gets the same message.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        throw std::invalid_argument(field + ": expected a finite number, got \"" + text + "\"");
    return v;
}

bool ParseBool(const std::string& field, const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw std::invalid_argument(field + ": expected true or false, got \"" + text + "\"");
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 (overlong forms, surrogates and
// values past U+10FFFF are not well formed).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    // Bounds for the second byte, narrowed below for four lead bytes: E0 and F0 would otherwise
    // allow overlong forms, ED surrogates, and F4 values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would run past the end on a sequence cut short.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = Utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for each byte that starts no valid sequence
            // Moving on by one byte lets the scan pick up again at the next valid character: E2 82
            // followed by a quote gives two U+FFFD and then an escaped quote.
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s.substr(i, n));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default: fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
            }
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    out += '"';
}

void PrintJson(std::FILE* out, const PlayerDataSerializeable& p) { Print(out, p); }
void PrintJson(std::FILE* out, const PromoDataSrialized& p) { Print(out, p); }
std::string ToJson(const PlayerDataSerializeable& p) { return Text(p); }
std::string ToJson(const PromoDataSrialized& p) { return Text(p); }

std::vector<std::string> EditableProfileFields() {
    std::vector<std::string> out;
    kh::nrbf::ForEachField<PlayerDataSerializeable>([&](const auto& f) {
        // Selects by kIsScalar, while SetProfileField refuses by IsList; a new field type has to
        // be classified consistently by both.
        if constexpr (kh::nrbf::kIsScalar<typename std::decay_t<decltype(f)>::Value>) out.emplace_back(f.name);
    });
    return out;
}

void SetProfileField(PlayerDataSerializeable& p, const std::string& field, const std::string& value) {
    bool found = false;
    kh::nrbf::ForEachField<PlayerDataSerializeable>([&](const auto& f) {
        // The return ends only this field's visit, so found also makes the remaining visits do
        // nothing.
        if (found || f.name != field) return;
        found = true;
        auto& target = p.*(std::decay_t<decltype(f)>::member);
        using T = std::decay_t<decltype(target)>;
        // The name is matched at run time but the parser is fixed per field type at compile time.
        // Types left over take the text unchanged, so "null" is stored as that word and does not
        // clear an optional string.
        if constexpr (std::is_same_v<T, bool>) target = ParseBool(field, value);
        else if constexpr (std::is_same_v<T, float>) target = ParseFloat(field, value);
        else if constexpr (std::is_same_v<T, std::int32_t>) target = ParseInt(field, value);
        else if constexpr (kh::nrbf::IsList<T>::value) throw std::invalid_argument(field + " is a list and cannot be set from the command line");
        else target = value;
    });
    if (!found) throw std::invalid_argument("unknown field \"" + field + "\"");
}

}  // namespace kh::app
