/*
 * Turns documented example questions into forms with input slots, and fills a form's inputs from a
 * later question that matches it. Indexing tokenizes the example, proposes every token or list
 * item that states an input's value, and keeps only proposals that are unambiguous. When the form
 * has checks, it further keeps only proposals that some check confirms. Inputs without a slot are
 * stored as fixed values. Matching needs the same number of tokens: positions without a slot must
 * compare equal, and slots are read by their kind. Confirming a check runs matching on a one-input
 * form, so indexing depends on `match_documented_form`. `values_agree` and `tokens_agree` compare
 * stated values within tolerances.
 */
#include "ask/question_forms.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "ask/value_readers.h"
#include "num/decimal_literal.h"
#include "py/json_bridge.h"
#include "text/utf8.h"
#include "units/unit.h"

namespace qor::ask {

namespace {

using json::JsonValue;

// x ~ y for the readings of a question.
constexpr double read_tolerance = 1e-9;
// Stated values of documented questions and their checks are compared more loosely.
constexpr double check_tolerance = 1e-6;
// Larger whole numbers are not read as Int: beyond 2^53 a double no longer holds every integer.
constexpr double integer_read_limit = 9e15;

// Uses a relative comparison at `read_tolerance`.
bool near(double x, double y) { return close_relative(x, y, read_tolerance); }

// Gives nullopt for non-numbers, for text that does not parse, and for infinities or NaN.
std::optional<double> finite_json_number(const JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    const std::optional<double> x = num::read_float_literal(value.number_text());
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return x;
}

// A number written as a signed or unsigned 64-bit integer: digits only, with an optional sign.
bool has_integral_text(const JsonValue& value) {
    if (!value.is_number()) return false;
    std::string_view text = value.number_text();
    // A leading '+' is dropped first. Negative texts must then fit int64 and all others uint64.
    // Because `from_chars` stops at '.', 'e' or an overflow, "3" passes while "3.0", "1e3" and
    // "18446744073709551616" fail.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* const end = text.data() + text.size();
    if (text.starts_with('-')) {
        std::int64_t parsed = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
        return ec == std::errc() && ptr == end;
    }
    std::uint64_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    return ec == std::errc() && ptr == end;
}

bool is_symbol(const QuestionToken& token, std::string_view text) {
    return token.kind == TokenKind::symbol && token.text == text;
}

// An exponent ("10^3") is never a value, and a token after "^" never counts as a repeat
// of a value.
bool follows_caret(std::span<const QuestionToken> tokens, std::size_t position) {
    // Position 0 has no token before it, so it never follows a caret.
    return position > 0 && is_symbol(tokens[position - 1], "^");
}

// Tokenizes the question and keeps only the tokens inside the range `strip_courtesy` returns;
// forms and checks are both compared on these.
std::vector<QuestionToken> stripped_tokens(std::string_view question) {
    const std::vector<QuestionToken> tokens = tokenize_question(question);
    const TokenRange range = strip_courtesy(tokens);
    return copy_tokens(tokens, range.start, range.end);
}

// A string read as a number list, or as the items of one: "[1, 2]" and "1, 2" both read.
std::optional<JsonValue> loose_number_list(std::string_view text) {
    // "[1, 2]" parses directly. "1, 2" fails first and then parses once it is wrapped in brackets.
    if (std::optional<JsonValue> list = parse_number_list(text)) return list;
    return parse_number_list("[" + std::string(text) + "]");
}

JsonValue json_number(double x) {
    // A number with no JSON text becomes null.
    std::optional<std::string> text = py::json_number_text(x);
    return text ? JsonValue::number_text(std::move(*text)) : JsonValue();
}

// What indexing knows about the capability a documented question names.
struct FormContext {
    const pack::ModelPack& pack;
    const pack::Relation* relation = nullptr;  // set when the key names a relation capability

    // The first relation symbol with this name decides the result. A missing relation, symbol or
    // kind entry gives nullptr.
    const pack::Kind* relation_kind(std::string_view input) const {
        if (!relation) return nullptr;
        for (const pack::RelationSymbol& symbol : relation->symbols) {
            if (symbol.name != input) continue;
            const auto kind = pack.kinds.find(symbol.kind);
            return kind == pack.kinds.end() ? nullptr : &kind->second;
        }
        return nullptr;
    }
};

// One proposal that input `name` is written at token `position`, either as the whole token or as
// item `item` of a written list.
struct SlotCandidate {
    std::string name;
    std::size_t position = 0;
    std::ptrdiff_t item = -1;  // the list item, or -1 for the whole token
    SlotKind kind;
};

// Slots by input name; names are unique.
using SlotMap = std::vector<std::pair<std::string, FormSlot>>;

// A relation's quantity written as a number with an optional unit.
std::optional<SlotKind> relation_candidate(const FormContext& context, std::span<const QuestionToken> tokens,
                                           std::size_t position, std::string_view name, const JsonValue& value) {
    // The stated value must be an object with a finite "si" member, and the name must be a symbol
    // of the relation with a known kind.
    const pack::Kind* kind = context.relation_kind(name);
    if (!kind || !value.is_object()) return std::nullopt;
    const JsonValue* si = value.find("si");
    const std::optional<double> x = si ? finite_json_number(*si) : std::nullopt;
    if (!x) return std::nullopt;
    const double t = tokens[position].number;
    const std::optional<UnitReading> unit = read_unit_tokens(tokens, position);
    double v = t;
    std::string suffix;
    // A bare number fits only a dimensionless kind. A unit of the kind's dimension converts the
    // number to SI and is remembered as the suffix. A unit of another dimension is tolerated only
    // for a dimensionless kind, and then the raw number is used with no suffix.
    if (!unit) {
        if (!is_dimensionless(kind->dim)) return std::nullopt;
    } else if (same_dimension(unit->unit.dim, kind->dim)) {
        v = units::value_in_si(t, unit->unit, kind->difference);
        suffix = unit->text;
    } else if (!is_dimensionless(kind->dim)) {
        return std::nullopt;
    }
    // When the question writes the magnitude but the stated SI value is its negative (for example
    // 5 against si -5), the slot records `negate` so that reading puts the sign back.
    if (near(v, *x)) return QuantityTextSlot{suffix, false};
    if (near(-v, *x)) return QuantityTextSlot{suffix, true};
    return std::nullopt;
}

// The main kinds of slot, in the order they are tried, for a procedure's input.
std::optional<SlotKind> procedure_candidate(std::span<const QuestionToken> tokens, std::size_t position,
                                            const JsonValue& value) {
    const QuestionToken& token = tokens[position];
    // Number tokens try percentage, then plain number, then number with unit; string values are
    // tried as quantity texts. Bracketed tokens are tried as lists.
    if (token.kind == TokenKind::number) {
        const double t = token.number;
        if (value.is_number()) {
            const std::optional<double> x = finite_json_number(value);
            if (!x) return std::nullopt;
            // A number written before "%" is a percentage first. Only a zero can agree both
            // ways, and "0%" read as the plain number 0 would make the slot read "1%" as 1.0,
            // so that the check varying it contradicts the slot it should confirm.
            if (position + 1 < tokens.size() && tokens[position + 1].text == "%" && near(t / 100, *x)) {
                return PercentSlot{};
            }
            // Whether the slot reads an integer comes from the stated JSON text: "3" gives an
            // integer slot and "3.0" a float one.
            if (near(t, *x)) return NumberSlot{has_integral_text(value)};
            if (std::optional<UnitReading> unit = read_unit_tokens(tokens, position)) {
                if (near(units::value_in_si(t, unit->unit, false), *x)) return UnitSlot{unit->text};
            }
            return std::nullopt;
        }
        if (value.is_string()) {
            // A string value such as "5 km" must begin with the question's number. What follows it
            // must equal the unit text read after that number in the question.
            const std::string_view stated = text::trim_white_space(value.as_string());
            const std::vector<QuestionToken> parts = tokenize_question(stated);
            if (parts.empty() || parts.front().kind != TokenKind::number || !near(parts.front().number, t)) {
                return std::nullopt;
            }
            // The typographic mapping may have rewritten the number ("−5"); then the rest
            // cannot be told apart, and the value is no quantity of this question.
            if (!stated.starts_with(parts.front().text)) return std::nullopt;
            const std::string_view rest = text::trim_white_space(stated.substr(parts.front().text.size()));
            // A string holding only the number is not a quantity text, so no slot is made for it.
            if (rest.empty()) return std::nullopt;
            const std::optional<UnitReading> unit = read_unit_tokens(tokens, position);
            if (unit && unit->text == rest) return QuantityTextSlot{std::string(rest), false};
        }
        return std::nullopt;
    }
    if (token.kind != TokenKind::bracketed) return std::nullopt;
    if (value.is_string()) {
        const std::optional<JsonValue> written = parse_number_list(token.text);
        if (!written) return std::nullopt;
        const std::string_view stated = text::trim_white_space(value.as_string());
        // Records whether the stated string had brackets, so a later read writes the list back the
        // same way.
        const bool brackets = stated.starts_with('[');
        const std::optional<JsonValue> list =
            parse_number_list(brackets ? std::string(stated) : "[" + std::string(stated) + "]");
        if (list && numbers_agree(*written, *list)) return ListTextSlot{brackets};
        return std::nullopt;
    }
    if (value.is_array()) {
        const std::optional<JsonValue> written = parse_number_list(token.text);
        if (written && numbers_agree(*written, value)) return ListSlot{};
    }
    return std::nullopt;
}

std::vector<SlotCandidate> slot_candidates(const FormContext& context, std::span<const QuestionToken> tokens,
                                           const json::JsonObject& inputs) {
    // Every pairing of a number or bracketed token with an input is tried, so one token can
    // propose several inputs and one input several tokens. `unambiguous_slots` resolves those
    // clashes afterwards.
    std::vector<SlotCandidate> candidates;
    for (std::size_t position = 0; position < tokens.size(); ++position) {
        const QuestionToken& token = tokens[position];
        if (follows_caret(tokens, position)) continue;
        if (token.kind != TokenKind::number && token.kind != TokenKind::bracketed) continue;
        for (const auto& [name, value] : inputs) {
            // For a relation only number tokens and `relation_candidate` are tried; list tokens
            // and procedure slot kinds are never considered.
            if (context.relation) {
                if (token.kind != TokenKind::number) continue;
                if (std::optional<SlotKind> kind = relation_candidate(context, tokens, position, name, value)) {
                    candidates.push_back({name, position, -1, std::move(*kind)});
                }
                continue;
            }
            if (std::optional<SlotKind> kind = procedure_candidate(tokens, position, value)) {
                candidates.push_back({name, position, -1, std::move(*kind)});
                // A whole-token match for this input and token skips the item search below, so the
                // pair never gets both kinds of candidate.
                continue;
            }
            // One item of a written list may state a number input.
            if (token.kind != TokenKind::bracketed) continue;
            const std::optional<double> x = finite_json_number(value);
            if (!x) continue;
            const std::optional<JsonValue> list = parse_number_list(token.text);
            if (!list) continue;
            const json::JsonArray& items = list->items();
            // Every agreeing item is proposed. For input 2 and the list [2, 2], two candidates
            // name the same input, and both are then dropped by the name count.
            for (std::size_t i = 0; i < items.size(); ++i) {
                const std::optional<double> item = finite_json_number(items[i]);
                if (item && near(*item, *x)) {
                    candidates.push_back(
                        {name, position, static_cast<std::ptrdiff_t>(i), ListElementSlot{i, has_integral_text(value)}});
                }
            }
        }
    }
    return candidates;
}

// A candidate is kept when it alone claims its token (or its list item), it alone claims its
// input, and its value is written nowhere else in the question.
SlotMap unambiguous_slots(std::span<const QuestionToken> tokens, const std::vector<SlotCandidate>& candidates) {
    SlotMap slots;
    for (const SlotCandidate& c : candidates) {
        // The counts include `c` itself, so 1 means it stands alone. A whole-token candidate
        // clashes with every item candidate at its position. Item candidates clash only with the
        // same item, so [1, 2] can slot a=1 and b=2 together.
        const auto same_place = std::ranges::count_if(candidates, [&](const SlotCandidate& d) {
            return d.position == c.position && (d.item == c.item || d.item == -1 || c.item == -1);
        });
        const auto same_name =
            std::ranges::count_if(candidates, [&](const SlotCandidate& d) { return d.name == c.name; });
        if (same_place != 1 || same_name != 1) continue;
        const QuestionToken& value = tokens[c.position];
        bool repeated = false;
        if (value.kind != TokenKind::symbol) {
            // A slot is also dropped when the same token, compared lowercased, appears elsewhere
            // outside an exponent. In "3 apples and 3 pears", for example, neither 3 becomes a
            // slot.
            for (std::size_t q = 0; q < tokens.size() && !repeated; ++q) {
                repeated = q != c.position && !follows_caret(tokens, q) && tokens[q].kind == value.kind &&
                           tokens[q].lower == value.lower;
            }
        }
        if (!repeated) slots.emplace_back(c.name, FormSlot{c.kind, c.position});
    }
    return slots;
}

// Compares only up to the shorter span; the caller has already required equal lengths.
std::vector<std::size_t> differing_positions(std::span<const QuestionToken> a, std::span<const QuestionToken> b) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].text != b[i].text) positions.push_back(i);
    }
    return positions;
}

std::vector<const SlotMap::value_type*> slots_at_position(const SlotMap& slots, std::size_t position) {
    std::vector<const SlotMap::value_type*> found;
    for (const auto& entry : slots) {
        if (entry.second.position == position) found.push_back(&entry);
    }
    return found;
}

// The inputs stated by only one of the two, and those stated by both with values that do
// not agree.
StringSet differing_input_names(const json::JsonObject& form_inputs, const JsonValue& check_inputs, bool relation) {
    StringSet names;
    // With `relation` set, values compare by their "si" members.
    for (const auto& [name, value] : form_inputs) {
        const JsonValue* other = check_inputs.find(name);
        if (!other || !values_agree(value, *other, relation)) names.insert(name);
    }
    for (const auto& [name, value] : check_inputs.members()) {
        const bool stated = std::ranges::any_of(form_inputs, [&](const auto& member) { return member.first == name; });
        if (!stated) names.insert(name);
    }
    return names;
}

// The value that the check's slot reads, as the check states it: a relation's quantity text
// becomes {"si": value in SI}.
std::optional<JsonValue> read_check_value(const FormContext& context, std::string_view name,
                                          const coerce::InputValue& read) {
    // Only a relation's text value is rewritten, into {"si": …}, so that it compares like the
    // check's stated value. Other values convert directly.
    if (!context.relation || read.kind() != coerce::InputValue::Kind::text) return input_value_to_json(read);
    const std::vector<QuestionToken> parts = tokenize_question(read.as_text());
    // A text that does not start with a number gives nullopt, which counts as disagreement.
    if (parts.empty() || parts.front().kind != TokenKind::number) return std::nullopt;
    double v = parts.front().number;
    if (const std::optional<UnitReading> unit = read_unit_tokens(parts, 0)) {
        const pack::Kind* kind = context.relation_kind(name);
        // Without a known kind the conversion treats the value as absolute, not as a difference.
        v = units::value_in_si(v, unit->unit, kind && kind->difference);
    }
    JsonValue object = JsonValue::object();
    object.set("si", json_number(v));
    return object;
}

bool check_confirms_slots(const FormContext& context, const std::vector<const SlotMap::value_type*>& slots,
                          const StringSet& differing, const std::vector<QuestionToken>& check_tokens,
                          const std::string& key, const JsonValue& check_inputs) {
    for (const SlotMap::value_type* slot : slots) {
        const std::string& name = slot->first;
        // Every slot at the varied position must name an input whose value changed, or the check
        // does not confirm.
        if (!differing.contains(name)) return false;
        IndexedForm single;
        // The one-input form is built from the check's own tokens, so every position outside the
        // slot matches trivially. Only the reading of the slot's kind is tested.
        single.tokens = check_tokens;
        single.exact_marks.assign(check_tokens.size(), 0);
        single.outcome = "SOLVED";
        single.key = key;
        single.inputs.push_back(FormInput{name, slot->second});
        const std::optional<std::vector<coerce::InputEntry>> entries = match_documented_form(single, check_tokens);
        // Failing to match, or yielding anything other than one entry, means the check does not
        // confirm.
        if (!entries || entries->size() != 1) return false;
        const std::optional<JsonValue> read = read_check_value(context, name, entries->front().value);
        const JsonValue* stated = check_inputs.find(name);
        if (!read || !stated || !values_agree(*read, *stated, context.relation != nullptr)) return false;
    }
    return true;
}

// Keeps the slots that some check confirms and none contradicts. An empty list of checks
// confirms nothing.
SlotMap keep_confirmed_slots(const FormContext& context, SlotMap slots, const std::vector<QuestionToken>& tokens,
                             const std::string& key, const json::JsonObject& inputs, const JsonValue& checks) {
    const bool relation = context.relation != nullptr;
    StringSet confirmed;
    StringSet contradicted;
    const json::JsonArray& items = checks.items();
    // Only the first `form_check_limit` checks are looked at. A check counts only when it has a
    // string "q" and object "inputs", has the same token count, and differs in exactly one token
    // that holds a slot.
    for (std::size_t c = 0; c < items.size() && c < form_check_limit; ++c) {
        const JsonValue& check = items[c];
        if (!check.is_object()) continue;
        const JsonValue* question = check.find("q");
        const JsonValue* check_inputs = check.find("inputs");
        if (!question || !question->is_string() || !check_inputs || !check_inputs->is_object()) continue;
        const std::vector<QuestionToken> check_tokens = stripped_tokens(question->as_string());
        if (check_tokens.size() != tokens.size()) continue;
        const std::vector<std::size_t> positions = differing_positions(tokens, check_tokens);
        if (positions.size() != 1) continue;
        const std::vector<const SlotMap::value_type*> at = slots_at_position(slots, positions.front());
        if (at.empty()) continue;
        const StringSet differing = differing_input_names(inputs, *check_inputs, relation);
        // A check confirms when the number of changed inputs equals the number of slots at the
        // varied token and each slot reads its new value. Otherwise every slot at that token is
        // marked contradicted.
        const bool confirms = at.size() == differing.size() &&
                              check_confirms_slots(context, at, differing, check_tokens, key, *check_inputs);
        for (const SlotMap::value_type* slot : at) (confirms ? confirmed : contradicted).insert(slot->first);
    }
    // Once checks exist, a slot at a token that no check varies is dropped too, because it was
    // never confirmed. An empty checks array drops every slot.
    std::erase_if(slots, [&](const auto& entry) {
        return !confirmed.contains(entry.first) || contradicted.contains(entry.first);
    });
    return slots;
}

// The depth of the number list a token writes; 0 when it writes none.
int written_list_depth(const QuestionToken& token) {
    const std::optional<JsonValue> list = parse_number_list(token.text);
    return list ? number_list_depth(*list) : 0;
}

// An integer read needs a whole value no larger than `integer_read_limit` in size: 4.0 gives 4,
// while 3.5 and 1e16 give nullopt. A float read accepts any finite value.
std::optional<coerce::InputValue> read_whole_number(double t, bool integer) {
    if (!std::isfinite(t)) return std::nullopt;
    if (!integer) return coerce::InputValue::floating(t);
    if (t != std::trunc(t) || std::fabs(t) > integer_read_limit) return std::nullopt;
    return coerce::InputValue::integer(static_cast<std::int64_t>(t));
}

std::optional<coerce::InputValue> read_slot(const FormSlot& slot, const QuestionToken& token, const QuestionToken& form_token) {
    const double t = token.number;
    return std::visit(
        [&](const auto& kind) -> std::optional<coerce::InputValue> {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, NumberSlot>) {
                return read_whole_number(t, kind.integer);
            } else if constexpr (std::is_same_v<Kind, PercentSlot>) {
                return coerce::InputValue::floating(t / 100);
            } else if constexpr (std::is_same_v<Kind, QuantityTextSlot>) {
                std::string text = token.text;
                // With `negate`, leading '+' signs are dropped and a '-' is prefixed. Then each
                // "--" is erased, so "5" becomes "-5" and "-5" becomes "--5" and then "5".
                if (kind.negate) text = "-" + text.substr(std::min(text.find_first_not_of('+'), text.size()));
                for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) {
                    text.erase(at, 2);
                }
                // The remembered unit follows after one space, as in "-5 km".
                if (!kind.suffix.empty()) text += " " + kind.suffix;
                return coerce::InputValue::text(std::move(text));
            } else if constexpr (std::is_same_v<Kind, UnitSlot>) {
                // The unit is parsed again from its text on every read; if that parse fails, the
                // slot gives no value.
                const units::UnitResult unit = units::parse_unit(kind.unit);
                if (!unit) return std::nullopt;
                return coerce::InputValue::floating(units::value_in_si(t, *unit, false));
            } else if constexpr (std::is_same_v<Kind, ListElementSlot>) {
                const std::optional<JsonValue> list = parse_number_list(token.text);
                // The item index comes from the form. A question list with fewer items gives no
                // value.
                if (!list || kind.item >= list->items().size()) return std::nullopt;
                const std::optional<double> item = finite_json_number(list->items()[kind.item]);
                if (!item) return std::nullopt;
                return read_whole_number(*item, kind.integer);
            } else {
                std::optional<JsonValue> list = parse_number_list(token.text);
                // A list slot takes only a list nested as deeply as the form's token, so [[1, 2]]
                // does not fill a slot written as [1, 2].
                if (!list || number_list_depth(*list) != written_list_depth(form_token)) return std::nullopt;
                if constexpr (std::is_same_v<Kind, ListSlot>) {
                    return coerce::InputValue::json(std::move(*list));
                } else {
                    const std::string_view written = text::trim_white_space(token.text);
                    // The first and last characters of the trimmed token are removed as its
                    // brackets, so "[1, 2]" gives "1, 2". The brackets are restored only when the
                    // form stated them.
                    std::string inner(written.substr(1, written.size() - 2));
                    return coerce::InputValue::text(kind.brackets ? "[" + inner + "]" : inner);
                }
            }
        },
        slot.kind);
}

// A list token at a position with ListElement slots: the same number of items, all numbers,
// and the items that are not slots as the form writes them.
bool list_elements_fit(const QuestionToken& question, const QuestionToken& form, const std::vector<std::size_t>& items) {
    // Items that hold a slot may differ from the form; every other item must agree with the form's
    // number.
    const std::optional<JsonValue> asked = parse_number_list(question.text);
    const std::optional<JsonValue> written = parse_number_list(form.text);
    if (!asked || !written || asked->items().size() != written->items().size()) return false;
    for (std::size_t i = 0; i < asked->items().size(); ++i) {
        if (!asked->items()[i].is_number()) return false;
        if (std::ranges::find(items, i) != items.end()) continue;
        if (!numbers_agree(asked->items()[i], written->items()[i])) return false;
    }
    return true;
}

bool tokens_match(const QuestionToken& question, const QuestionToken& form, bool exact) {
    // Marked positions and exact words compare byte for byte, so "Pa" does not match "pa". All
    // other tokens compare by kind and lowercase text.
    const bool equal = (exact || is_exact_word(question) || is_exact_word(form))
                           ? question.text == form.text
                           : question.kind == form.kind && question.lower == form.lower;
    if (equal) return true;
    // A list written with or without blanks after its commas is the same list.
    return question.kind == TokenKind::bracketed && form.kind == TokenKind::bracketed &&
           remove_white_space(question.lower) == remove_white_space(form.lower);
}

}  // namespace

std::vector<QuestionToken> copy_tokens(std::span<const QuestionToken> tokens, std::size_t start, std::size_t end) {
    // Bounds are clamped rather than rejected: an end past the size is cut back, and a start past
    // the end gives an empty copy.
    end = std::min(end, tokens.size());
    start = std::min(start, end);
    return {tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::optional<IndexedForm> index_documented_forms(const pack::ModelPack& pack, const json::JsonValue& form) {
    if (!form.is_object()) return std::nullopt;
    const JsonValue* question = form.find("q");
    if (!question || !question->is_string()) return std::nullopt;
    IndexedForm indexed;
    indexed.tokens = stripped_tokens(question->as_string());
    indexed.exact_marks.assign(indexed.tokens.size(), 0);
    const JsonValue* outcome = form.find("outcome");
    indexed.outcome = outcome && outcome->is_string() ? std::string(outcome->as_string()) : std::string();
    // A form whose outcome is not "SOLVED" is kept with its tokens and outcome only. It needs no
    // key or inputs, and it has no slots.
    if (indexed.outcome != "SOLVED") return indexed;

    const JsonValue* key = form.find("key");
    const JsonValue* inputs = form.find("inputs");
    // A "SOLVED" form without a non-empty string key and object inputs is rejected as a whole.
    if (!key || !key->is_string() || key->as_string().empty() || !inputs || !inputs->is_object()) return std::nullopt;
    indexed.key = key->as_string();
    // `relation` stays null when the key names no relation, and procedure slot rules apply then.
    const FormContext context{pack, pack::find_capability(pack.relations, indexed.key)};

    SlotMap slots = unambiguous_slots(indexed.tokens, slot_candidates(context, indexed.tokens, inputs->members()));
    if (const JsonValue* checks = form.find("checks"); checks && checks->is_array()) {
        slots = keep_confirmed_slots(context, std::move(slots), indexed.tokens, indexed.key, inputs->members(), *checks);
    }

    for (const auto& [name, value] : inputs->members()) {
        const auto slot = std::ranges::find_if(slots, [&](const auto& entry) { return entry.first == name; });
        if (slot != slots.end()) {
            const FormSlot& found = slot->second;
            // After a unit or quantity slot, the unit's tokens are marked exact. A matching
            // question must then spell the unit as the form does, for example "mm" and not "MM".
            // Marks stop at the token count.
            const std::string* unit_text = nullptr;
            if (const auto* quantity = std::get_if<QuantityTextSlot>(&found.kind)) unit_text = &quantity->suffix;
            if (const auto* unit = std::get_if<UnitSlot>(&found.kind)) unit_text = &unit->unit;
            if (unit_text && !unit_text->empty()) {
                if (const std::optional<UnitReading> unit = read_unit_tokens(indexed.tokens, found.position)) {
                    for (std::size_t i = 1; i <= unit->tokens_used && found.position + i < indexed.tokens.size(); ++i) {
                        indexed.exact_marks[found.position + i] = 1;
                    }
                }
            }
            indexed.inputs.push_back(FormInput{name, found});
            continue;
        }
        if (context.relation) {
            // A relation input without a slot is fixed at its bare SI number. A missing or
            // non-finite "si" rejects the whole form.
            const JsonValue* si = value.is_object() ? value.find("si") : nullptr;
            const std::optional<double> x = si ? finite_json_number(*si) : std::nullopt;
            if (!x) return std::nullopt;
            indexed.inputs.push_back(FormInput{name, json_number(*x)});
            continue;
        }
        // A procedure input without a slot is fixed at the JSON value the form states.
        indexed.inputs.push_back(FormInput{name, value});
    }
    if (const JsonValue* target = form.find("target"); target && target->is_string()) {
        indexed.target = target->as_string();
    }
    return indexed;
}

std::optional<std::vector<coerce::InputEntry>> match_documented_form(const IndexedForm& form,
                                                                 std::span<const QuestionToken> question) {
    const std::size_t n = form.tokens.size();
    // Questions with a different token count never match, because slots are addressed by position.
    if (question.size() != n) return std::nullopt;

    // The slots by position: whether a position holds one, and its list items if any.
    std::vector<std::uint8_t> holds_slot(n, 0);
    std::vector<std::vector<std::size_t>> list_items(n);
    std::vector<std::uint8_t> holds_list_element(n, 0);
    for (const FormInput& input : form.inputs) {
        const auto* slot = std::get_if<FormSlot>(&input.value);
        // Slots whose position is out of range mark nothing here, and they make the match fail
        // when read below.
        if (!slot || slot->position >= n) continue;
        holds_slot[slot->position] = 1;
        if (const auto* element = std::get_if<ListElementSlot>(&slot->kind)) {
            holds_list_element[slot->position] = 1;
            list_items[slot->position].push_back(element->item);
        }
    }

    for (std::size_t p = 0; p < n; ++p) {
        const QuestionToken& asked = question[p];
        const QuestionToken& written = form.tokens[p];
        // At a slot only the token kind must agree, plus the fixed list items at list-element
        // slots. The value itself is checked when the slot is read.
        if (holds_slot[p]) {
            if (asked.kind != written.kind) return std::nullopt;
            if (holds_list_element[p] && !list_elements_fit(asked, written, list_items[p])) return std::nullopt;
            continue;
        }
        const bool exact = p < form.exact_marks.size() && form.exact_marks[p] != 0;
        if (!tokens_match(asked, written, exact)) return std::nullopt;
    }

    std::vector<coerce::InputEntry> entries;
    entries.reserve(form.inputs.size());
    for (const FormInput& input : form.inputs) {
        // Fixed values are converted anew on each match, in the form's input order.
        if (const auto* fixed = std::get_if<JsonValue>(&input.value)) {
            entries.push_back({input.name, coerce::json_to_input(*fixed)});
            continue;
        }
        // Any input that is not a fixed value holds a slot, so this `get` reads the other
        // alternative.
        const FormSlot& slot = std::get<FormSlot>(input.value);
        if (slot.position >= n) return std::nullopt;
        std::optional<coerce::InputValue> value = read_slot(slot, question[slot.position], form.tokens[slot.position]);
        if (!value) return std::nullopt;
        entries.push_back({input.name, std::move(*value)});
    }
    return entries;
}

bool values_agree(const json::JsonValue& a, const json::JsonValue& b, bool relation) {
    if (relation) {
        // Relation values agree only when both have a finite "si" member and these are within
        // `check_tolerance`; all other members are ignored.
        const JsonValue* x = a.is_object() ? a.find("si") : nullptr;
        const JsonValue* y = b.is_object() ? b.find("si") : nullptr;
        const std::optional<double> left = x ? finite_json_number(*x) : std::nullopt;
        const std::optional<double> right = y ? finite_json_number(*y) : std::nullopt;
        return left && right && close_relative(*left, *right, check_tolerance);
    }
    if (a.is_number() && b.is_number()) {
        const std::optional<double> x = finite_json_number(a);
        const std::optional<double> y = finite_json_number(b);
        return x && y && close_relative(*x, *y, check_tolerance);
    }
    if (a.is_string() && b.is_string()) {
        // Two strings agree as number lists when both parse as lists, in either written style.
        // Otherwise they agree token by token.
        const std::optional<JsonValue> left = loose_number_list(a.as_string());
        const std::optional<JsonValue> right = loose_number_list(b.as_string());
        if (left && right) return values_agree(*left, *right, false);
        return tokens_agree(tokenize_question(a.as_string()), tokenize_question(b.as_string()));
    }
    if (a.is_string() && b.is_array()) {
        const std::optional<JsonValue> list = loose_number_list(a.as_string());
        return list && values_agree(*list, b, false);
    }
    // Swaps the operands so the case above handles it.
    if (a.is_array() && b.is_string()) return values_agree(b, a, false);
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t i = 0; i < a.items().size(); ++i) {
            if (!values_agree(a.items()[i], b.items()[i], false)) return false;
        }
        return true;
    }
    // Remaining pairs, such as booleans, objects or a number against a string, fall to exact JSON
    // equality.
    return json_values_equal(a, b);
}

bool tokens_agree(std::span<const QuestionToken> a, std::span<const QuestionToken> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool numbers = a[i].kind == TokenKind::number && b[i].kind == TokenKind::number;
        // Numbers agree within `read_tolerance` even when written differently ("5" and "5.0");
        // every other token needs identical text.
        if (numbers && near(a[i].number, b[i].number)) continue;
        if (a[i].text != b[i].text) return false;
    }
    return true;
}

bool is_exact_word(const QuestionToken& token) {
    if (token.kind != TokenKind::word || is_stop_word(token.lower)) return false;
    std::size_t position = 0;
    std::size_t count = 0;
    bool upper_after_first = false;
    while (position < token.text.size()) {
        const char32_t c = text::next_code_point(token.text, position);
        // Uppercase is checked from the second code point on, either ASCII or any Unicode
        // uppercase, so "pH" and "kPa" count while "Newton" does not.
        if (count > 0 && ((c >= U'A' && c <= U'Z') || u_isupper(static_cast<UChar32>(c)))) upper_after_first = true;
        ++count;
    }
    // Any non-stop word shorter than three code points is exact too, as with "mm" or "Pa".
    return count < 3 || upper_after_first;
}

std::string remove_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        // Whitespace code points are skipped, and every other code point is copied byte for byte.
        if (!text::is_white_space(text::next_code_point(text, position))) out.append(text.substr(start, position - start));
    }
    return out;
}

bool same_dimension(const units::Dimension& a, const units::Dimension& b) noexcept { return a == b; }

bool is_dimensionless(const units::Dimension& dimension) noexcept { return dimension.is_dimensionless(); }

void string_set_extend(StringSet& set, std::span<const std::string> texts) {
    for (const std::string& text : texts) set.insert(text);
}

}  // namespace qor::ask
