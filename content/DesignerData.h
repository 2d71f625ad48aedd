#pragma once
// Reading designer values from JSON under content/, with errors that name the file and the
// field ("content/data/levels.json: Levels[2].time: expected a number").
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace kh::content {

class DesignerDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A view of one JSON object (or array element) together with where it came from.
class Field {
public:
    Field(const nlohmann::json& value, std::string file, std::string where)
        : value_(&value), file_(std::move(file)), where_(std::move(where)) {}

    // Members of an object; throw DesignerDataError when missing or of the wrong kind.
    Field At(const std::string& key) const;
    bool Has(const std::string& key) const;
    int Int(const std::string& key) const;
    int IntOr(const std::string& key, int fallback) const { return Has(key) ? Int(key) : fallback; }
    float Float(const std::string& key) const;
    float FloatOr(const std::string& key, float fallback) const { return Has(key) ? Float(key) : fallback; }
    bool Bool(const std::string& key) const;
    bool BoolOr(const std::string& key, bool fallback) const { return Has(key) ? Bool(key) : fallback; }
    std::string String(const std::string& key) const;
    std::string StringOr(const std::string& key, const std::string& fallback) const {
        return Has(key) ? String(key) : fallback;
    }

    // This field's own value (an element of a list, say), checked as Int and Float check members.
    int IntValue() const;
    float FloatValue() const;
    // What this field's own value is; its text when it is a string (else "expected text").
    bool IsInteger() const;
    bool IsString() const;
    bool IsObject() const;
    bool IsList() const;
    std::string Text() const;
    // The member names of an object, in order (none for another value).
    std::vector<std::string> Keys() const;

    // Elements of an array member.
    std::size_t Size() const;
    Field operator[](std::size_t i) const;
    Field Array(const std::string& key) const;  // the member, checked to be an array

    [[noreturn]] void Fail(const std::string& key, const std::string& what) const;
    const std::string& where() const { return where_; }

private:
    std::string Path(const std::string& key) const { return where_.empty() ? key : where_ + "." + key; }
    const nlohmann::json* value_;
    std::string file_;
    std::string where_;
};

// A parsed designer file. Keeps the document alive for the Fields taken from it.
class DesignerFile {
public:
    // `relative` is under the content folder, e.g. "data/player_defaults.json".
    explicit DesignerFile(const std::string& relative);
    ~DesignerFile();
    DesignerFile(const DesignerFile&) = delete;
    DesignerFile& operator=(const DesignerFile&) = delete;
    Field root() const { return Field(*doc_, name_, ""); }

private:
    std::string name_;
    std::unique_ptr<nlohmann::json> doc_;  // the parser stays out of this header
};

// An [x, y, z] list of finite numbers, as a field's own value or as the member `key`.
Vector3 VecOf(const Field& a);
Vector3 Vec(const Field& f, const std::string& key);

}  // namespace kh::content
