#pragma once

// One procedure input after the solving engine has coerced it to its declared type.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qor::coerce {

// One edge of a graph input: from and to name nodes; the weight is absent for an
// unweighted edge.
struct Edge {
    std::string from;
    std::string to;
    std::optional<double> weight;

    friend bool operator==(const Edge&, const Edge&) = default;
};

using Matrix = std::vector<std::vector<double>>;

// An input coerced to its declared type, or the reason the coercion failed. The forms
// are a tagged record: exactly one is held, and kind() says which. Choice inputs arrive
// as text.
class CoercedValue {
public:
    // Alternative order of the stored variant; kind() relies on it.
    enum class Kind : std::uint8_t { number, integer, text, boolean, vector, matrix, edges, error };

    static CoercedValue number(double value) { return CoercedValue(Data(std::in_place_index<0>, value)); }
    static CoercedValue integer(std::int64_t value) { return CoercedValue(Data(std::in_place_index<1>, value)); }
    static CoercedValue text(std::string value) { return CoercedValue(Data(std::in_place_index<2>, std::move(value))); }
    static CoercedValue boolean(bool value) { return CoercedValue(Data(std::in_place_index<3>, value)); }
    static CoercedValue vector(std::vector<double> values) {
        return CoercedValue(Data(std::in_place_index<4>, std::move(values)));
    }
    static CoercedValue matrix(Matrix rows) { return CoercedValue(Data(std::in_place_index<5>, std::move(rows))); }
    static CoercedValue edges(std::vector<Edge> edges) {
        return CoercedValue(Data(std::in_place_index<6>, std::move(edges)));
    }
    static CoercedValue error(std::string message) {
        return CoercedValue(Data(std::in_place_index<7>, Failure{std::move(message)}));
    }

    // Defined out of line: inlined std::variant copies and moves draw false
    // -Wmaybe-uninitialized warnings from g++ 12 in every file that moves a value.
    CoercedValue(const CoercedValue& other);
    CoercedValue(CoercedValue&& other) noexcept;
    CoercedValue& operator=(const CoercedValue& other);
    CoercedValue& operator=(CoercedValue&& other) noexcept;
    ~CoercedValue();

    Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    bool is_error() const noexcept { return kind() == Kind::error; }

    // Each accessor requires its form and throws std::bad_variant_access for another.
    double as_number() const { return std::get<0>(data_); }
    std::int64_t as_integer() const { return std::get<1>(data_); }
    const std::string& as_text() const { return std::get<2>(data_); }
    bool as_boolean() const { return std::get<3>(data_); }
    const std::vector<double>& as_vector() const { return std::get<4>(data_); }
    const Matrix& as_matrix() const { return std::get<5>(data_); }
    const std::vector<Edge>& as_edges() const { return std::get<6>(data_); }
    const std::string& error_message() const { return std::get<7>(data_).message; }

    friend bool operator==(const CoercedValue&, const CoercedValue&) = default;

private:
    // Keeps the error's message apart from the text form, which is also a string.
    struct Failure {
        std::string message;
        friend bool operator==(const Failure&, const Failure&) = default;
    };
    using Data = std::variant<double, std::int64_t, std::string, bool, std::vector<double>, Matrix, std::vector<Edge>,
                              Failure>;

    explicit CoercedValue(Data data);

    Data data_;
};

}  // namespace qor::coerce
