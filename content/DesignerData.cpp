/*
 * Parses a JSON file from the content folder and hands out Field views whose value reads check
 * type and range. Each step down, by key or by index, returns a new Field with a longer path, so
 * an error deep in the document can name its place. A Field only points into the parsed document,
 * so it must not be used after its DesignerFile is gone.
 */
#include "content/DesignerData.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "content/ContentDir.h"

namespace kh::content {

DesignerFile::DesignerFile(const std::string& relative)
    : name_("content/" + relative), doc_(std::make_unique<nlohmann::json>()) {
    const std::string path = ContentDir() + "/" + relative;
    std::ifstream in(path);
    if (!in) throw DesignerDataError(name_ + ": cannot be opened (" + path + ")");
    try {
        in >> *doc_;
    } catch (const nlohmann::json::exception& e) {
        throw DesignerDataError(name_ + ": not valid JSON: " + e.what());
    }
}

// Defined here because deleting the document needs the complete JSON type, which the header only
// forward-declares.
DesignerFile::~DesignerFile() = default;

void Field::Fail(const std::string& key, const std::string& what) const {
    // An empty key blames this field itself, any other key the member below it. At the root the
    // path is empty, so only the file and the message remain.
    std::string at = key.empty() ? where_ : Path(key);
    throw DesignerDataError(file_ + ": " + (at.empty() ? "" : at + ": ") + what);
}

Field Field::At(const std::string& key) const {
    if (!value_->is_object()) Fail("", "expected an object");
    auto it = value_->find(key);
    if (it == value_->end()) Fail(key, "missing");
    return Field(*it, file_, Path(key));
}

int Field::Int(const std::string& key) const { return At(key).IntValue(); }

float Field::Float(const std::string& key) const { return At(key).FloatValue(); }

int Field::IntValue() const {
    // A number written as 5.0 is parsed as a float and fails here, while FloatValue takes both 5
    // and 5.0.
    if (!value_->is_number_integer()) Fail("", "expected a whole number");
    // Above the signed 64-bit range the signed read would wrap, so big unsigned values go first.
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<int>::max());
    // Without this test 18446744073709551615 would read as -1 and pass the range check below.
    if (value_->is_number_unsigned() && value_->get<unsigned long long>() > kMax) Fail("", "out of range");
    auto n = value_->get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) Fail("", "out of range");
    return static_cast<int>(n);
}

float Field::FloatValue() const {
    if (!value_->is_number()) Fail("", "expected a number");
    const double d = value_->get<double>();
    // Checked before narrowing: a value past the float range would become infinity (and the
    // conversion itself is undefined).
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail("", "expected a finite number (a float reaches about 3.4e38)");
    return static_cast<float>(d);
}

// A member set to null still counts as present, so the readers with a fallback fail on it and do
// not use the fallback.
bool Field::Has(const std::string& key) const { return value_->is_object() && value_->contains(key); }

bool Field::IsInteger() const { return value_->is_number_integer(); }
bool Field::IsString() const { return value_->is_string(); }
bool Field::IsObject() const { return value_->is_object(); }
bool Field::IsList() const { return value_->is_array(); }

std::vector<std::string> Field::Keys() const {
    std::vector<std::string> keys;
    if (value_->is_object())
        for (const auto& [key, value] : value_->items()) keys.push_back(key);
    return keys;
}

std::string Field::Text() const {
    if (!value_->is_string()) Fail("", "expected text");
    return value_->get<std::string>();
}

bool Field::Bool(const std::string& key) const {
    const auto& v = *At(key).value_;
    if (!v.is_boolean()) Fail(key, "expected true or false");
    return v.get<bool>();
}

std::string Field::String(const std::string& key) const {
    const auto& v = *At(key).value_;
    if (!v.is_string()) Fail(key, "expected text");
    return v.get<std::string>();
}

std::size_t Field::Size() const {
    if (!value_->is_array()) Fail("", "expected a list");
    return value_->size();
}

Field Field::operator[](std::size_t i) const {
    if (!value_->is_array() || i >= value_->size()) Fail("", "no element " + std::to_string(i));
    // The index follows without a dot, giving trucks[1], and Path then adds the next member as
    // trucks[1].name.
    return Field((*value_)[i], file_, where_ + "[" + std::to_string(i) + "]");
}

Field Field::Array(const std::string& key) const {
    Field f = At(key);
    if (!f.value_->is_array()) Fail(key, "expected a list");
    return f;
}

Vector3 VecOf(const Field& a) {
    // The length must be exactly three; a bad element is reported under its own index, such as
    // position[1].
    if (!a.IsList() || a.Size() != 3) a.Fail("", "expected [x, y, z]");
    return {a[0].FloatValue(), a[1].FloatValue(), a[2].FloatValue()};
}

Vector3 Vec(const Field& f, const std::string& key) { return VecOf(f.Array(key)); }

}  // namespace kh::content
