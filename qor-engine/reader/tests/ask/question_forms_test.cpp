/*
 * Tests how a documented example question becomes a reusable question form. index_documented_forms
 * takes one JSON form (question text, outcome, key, inputs and optional checks) and a pack. It
 * tokenizes the question and decides, for each input, whether it becomes a slot of some kind or
 * stays a fixed value. match_documented_form then reads new questions against the form's tokens
 * and returns the input entries, or nothing. Helpers print an indexed form as "name:Kind" or
 * "name=json", and a reading as "name=json" entries or "none", so each expectation is one string.
 * Later tests cover relation quantities, loose value comparison, exact words and malformed input.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ask/question_forms.h"
#include "ask/tokens.h"
#include "ask/value_readers.h"
#include "json/json.h"
#include "pack/model_pack.h"

namespace {

using qor::ask::FormInput;
using qor::ask::FormSlot;
using qor::ask::IndexedForm;
using qor::ask::QuestionToken;
using qor::json::JsonValue;

// A parse failure is reported and yields a default JsonValue, so the test goes on with an empty
// value.
JsonValue json(std::string_view text) {
    auto parsed = qor::json::parse_json(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : JsonValue();
}

// An empty pack, shared by every test that does not need a relation.
const qor::pack::ModelPack& procedure_pack() {
    static const qor::pack::ModelPack pack;
    return pack;
}

// A form that is left out is reported and replaced by an empty IndexedForm, so later expectations
// fail instead of crashing.
IndexedForm index_form(std::string_view form_json, const qor::pack::ModelPack& pack = procedure_pack()) {
    std::optional<IndexedForm> form = qor::ask::index_documented_forms(pack, json(form_json));
    EXPECT_TRUE(form) << form_json;
    return form ? std::move(*form) : IndexedForm{};
}

std::string slot_name(const qor::ask::SlotKind& kind) {
    // Indexed by kind.index(), so the names must follow the order of the SlotKind alternatives.
    // Reordering or adding alternatives needs this table changed too.
    static const char* const names[] = {"Number", "Percent", "QuantityText", "Unit", "ListElement", "List", "ListText"};
    return names[kind.index()];
}

// "payment:Number rate:Percent periods=10.0": each input as a slot kind or a fixed value.
std::string describe_inputs(const IndexedForm& form) {
    std::string out;
    for (const FormInput& input : form.inputs) {
        if (!out.empty()) out += ' ';
        out += input.name;
        // An input holds either a FormSlot, printed with its kind, or a fixed JsonValue, printed
        // as JSON.
        if (const auto* slot = std::get_if<FormSlot>(&input.value)) {
            out += ":" + slot_name(slot->kind);
        } else {
            out += "=" + qor::json::write_json(std::get<JsonValue>(input.value));
        }
    }
    return out;
}

// The inputs a question reads, as "name=json ...", or "none" when it does not match.
std::string read(const IndexedForm& form, std::string_view question) {
    const std::vector<QuestionToken> tokens = qor::ask::tokenize_question(question);
    // The question is cut to the token range left after strip_courtesy, and only that range is
    // matched against the form.
    const qor::ask::TokenRange range = qor::ask::strip_courtesy(tokens);
    const auto entries = qor::ask::match_documented_form(form, qor::ask::copy_tokens(tokens, range.start, range.end));
    if (!entries) return "none";
    std::string out;
    for (const qor::coerce::InputEntry& entry : *entries) {
        if (!out.empty()) out += ' ';
        // Values go through input_value_to_json, so integers (4), floating values (4.0) and texts
        // ("8") print distinctly.
        out += entry.name + "=" + qor::json::write_json(qor::ask::input_value_to_json(entry.value));
    }
    return out;
}

struct Reading {
    std::string_view question;
    std::string_view inputs;
};

void expect_readings(const IndexedForm& form, std::initializer_list<Reading> readings) {
    // Each question is its own expectation, tagged with its text so a failure names it.
    for (const Reading& r : readings) EXPECT_EQ(read(form, r.question), r.inputs) << r.question;
}

TEST(DocumentedForms, ChecksConfirmTheSlotsTheyVary) {
    const IndexedForm form = index_form(R"({
        "q": "Find the future value of an annuity with payment = 100, rate = 5%, periods = 10.",
        "outcome": "SOLVED", "key": "future_value_annuity", "target": "future_value",
        "inputs": {"payment": 100.0, "rate": 0.05, "periods": 10.0},
        "checks": [
          {"q": "Find the future value of an annuity with payment = 101, rate = 5%, periods = 10.",
           "inputs": {"payment": 101.0, "rate": 0.05, "periods": 10.0}},
          {"q": "Find the future value of an annuity with payment = 100, rate = 6%, periods = 10.",
           "inputs": {"payment": 100.0, "rate": 0.06, "periods": 10.0}}
        ]})");
    // Each check changes one stated value. A changed token that reads back as the check's value
    // confirms that input as a slot. No check changes periods, so it stays fixed at 10.0. rate is
    // read as a percentage because 5% states 0.05.
    EXPECT_EQ(describe_inputs(form), "payment:Number rate:Percent periods=10.0");
    EXPECT_EQ(form.key, "future_value_annuity");
    EXPECT_EQ(form.target, "future_value");
    // Case, a leading verb or none, and final punctuation may differ. A different periods value, a
    // missing "%", a word for a number, an extra word or a dropped "an" read none.
    expect_readings(form, {
        {"Compute the future value of an annuity with payment = 250, rate = 4%, periods = 10?",
         "payment=250.0 rate=0.04 periods=10.0"},
        {"future value of an annuity with payment = -2.5e3, rate = 12.5%, periods = 10",
         "payment=-2500.0 rate=0.125 periods=10.0"},
        {"Future Value of an Annuity with payment = 1, rate = 0%, periods = 10", "payment=1.0 rate=0.0 periods=10.0"},
        {"Find the future value of an annuity with payment = 250, rate = 4%, periods = 12.", "none"},
        {"Find the future value of an annuity with payment = 250, rate = 4, periods = 10.", "none"},
        {"Find the future value of an annuity with payment = x, rate = 4%, periods = 10.", "none"},
        {"Find the future value of an annuity with payment = 250, rate = 4%, periods = 10 now.", "none"},
        {"Find the future value of annuity with payment = 250, rate = 4%, periods = 10.", "none"},
    });
}

TEST(DocumentedForms, ZeroPercentIsAPercentageAndWrongChecksContradict) {
    // "0" agrees with the rate 0.0 both as a plain number and as a percentage; it is read as a
    // percentage, so the check writing "1%" for 0.01 confirms the slot.
    const IndexedForm npv = index_form(R"({
        "q": "What is the NPV with discount rate = 0%, cash flows = [-100, 50, 60]?",
        "outcome": "SOLVED", "key": "npv",
        "inputs": {"rate": 0.0, "cash_flows": "[-100, 50, 60]"},
        "checks": [
          {"q": "What is the NPV with discount rate = 1%, cash flows = [-100, 50, 60]?",
           "inputs": {"rate": 0.01, "cash_flows": "[-100, 50, 60]"}},
          {"q": "What is the NPV with discount rate = 0%, cash flows = [-101, 50, 60]?",
           "inputs": {"rate": 0.0, "cash_flows": "[-101, 50, 60]"}}
        ]})");
    // cash_flows is stated as list text, so it becomes a ListText slot. A slot reads "(-1, 2)"
    // back as "[-1, 2]" and rejects nested lists and words. Lowercase "npv" reads none because
    // "NPV" is an exact word.
    EXPECT_EQ(describe_inputs(npv), "rate:Percent cash_flows:ListText");
    expect_readings(npv, {
        {"What is the NPV with discount rate = 5%, cash flows = [-1, 2.5, 3]?", "rate=0.05 cash_flows=\"[-1, 2.5, 3]\""},
        {"What is the NPV with discount rate = 0%, cash flows = (-1, 2)?", "rate=0.0 cash_flows=\"[-1, 2]\""},
        {"what is the npv with discount rate = 0%, cash flows = [-100, 50, 60]?", "none"},
        {"What is the NPV with discount rate = 0%, cash flows = [[1, 2], [3]]?", "none"},
        {"What is the NPV with discount rate = 0%, cash flows = [a, b]?", "none"},
    });

    // A check whose stated value the changed token does not give, or that states more than
    // one changed input for one token, contradicts the slot, whatever other checks confirm.
    const std::string form = R"({"q": "Find x with a = 2, b = 3, c = 4.", "outcome": "SOLVED", "key": "x",
        "inputs": {"a": 2.0, "b": 3.0, "c": 4.0}, "checks": [
          {"q": "Find x with a = 5, b = 3, c = 4.", "inputs": {"a": 5.0, "b": 3.0, "c": 4.0}},
          {"q": "Find x with a = 6, b = 3, c = 4.", "inputs": {"a": 7.0, "b": 3.0, "c": 4.0}},
          {"q": "Find x with a = 2, b = 6, c = 4.", "inputs": {"a": 2.0, "b": 6.0, "c": 4.0}},
          {"q": "Find x with a = 2, b = 5, c = 4.", "inputs": {"a": 2.0, "b": 5.0, "c": 5.0}},
          {"q": "Find x with a = 2, b = 3, c = 5.", "inputs": {"a": 2.0, "b": 3.0, "c": 5.0}},
          {"q": "Find x with a = 2, b = 3, c = 6 .", "inputs": {"a": 2.0, "b": 3.0, "c": 6.0}},
          {"q": "Find x with a = 2, b = 3, c = 7, d = 1.", "inputs": {"a": 2.0, "b": 3.0, "c": 7.0}},
          {"q": "Find x with a = 3, b = 4, c = 4.", "inputs": {"a": 3.0, "b": 4.0, "c": 4.0}},
          "not a check", {"q": "Find x with a = 2, b = 3, c = 8."}
        ]})";
    // Trace: a is confirmed by 5 but contradicted by the check that writes 6 and states 7, so a
    // stays fixed. b is confirmed by 6 but contradicted by the check that changes b alone yet
    // states both b and c, so b stays fixed. c is confirmed by 5 and contradicted by none. The
    // checks with a stray blank, an extra input, two changed tokens, no inputs or no object at all
    // leave it a slot.
    EXPECT_EQ(describe_inputs(index_form(form)), "a=2.0 b=3.0 c:Number");
}

TEST(DocumentedForms, OnlyUnambiguousValuesBecomeSlots) {
    // The value 10 is written twice, so neither price can tell which token is its own.
    const IndexedForm prices = index_form(R"({
        "q": "Find the cross elasticity with p1 = 10, q1 = 100, p2 = 10, q2 = 80.",
        "outcome": "SOLVED", "key": "arc_elasticity",
        "inputs": {"price_1": 10.0, "quantity_1": 100.0, "price_2": 10.0, "quantity_2": 80.0}})");
    // Both prices stay fixed at 10.0, so p1 = 11 reads none. The quantities have distinct values
    // and become slots.
    EXPECT_EQ(describe_inputs(prices), "price_1=10.0 quantity_1:Number price_2=10.0 quantity_2:Number");
    expect_readings(prices, {
        {"Find the cross elasticity with p1 = 10, q1 = 120, p2 = 10, q2 = 90.",
         "price_1=10.0 quantity_1=120.0 price_2=10.0 quantity_2=90.0"},
        {"Find the cross elasticity with p1 = 11, q1 = 120, p2 = 10, q2 = 90.", "none"},
        // Short words are matched case-sensitively.
        {"Find the cross elasticity with P1 = 10, q1 = 120, p2 = 10, q2 = 90.", "none"},
    });

    // An exponent is never a value and never a repeat of one.
    const IndexedForm power = index_form(R"({
        "q": "Scale x with base = 10^3 and y = 3.", "outcome": "SOLVED", "key": "scale",
        "inputs": {"base": 10.0, "y": 3.0}})");
    // The 3 in 10^3 is an exponent, so y = 3 is still unambiguous, and base is read from the "10"
    // before the caret.
    EXPECT_EQ(describe_inputs(power), "base:Number y:Number");
    // The exponent stays fixed text, so 10^4 reads none even with base and y unchanged.
    expect_readings(power, {{"Scale x with base = 2^3 and y = 4.", "base=2.0 y=4.0"},
                            {"Scale x with base = 10^4 and y = 3.", "none"}});

    // Words and choices are never slots; a form without checks keeps every unambiguous slot,
    // one with an empty list of checks none.
    const std::string due_form = R"({
        "q": "Find the present value of an annuity with payment = 100, rate = 5%, periods = 10, timing = due.",
        "outcome": "SOLVED", "key": "present_value_annuity",
        "inputs": {"payment": 100.0, "rate": 0.05, "periods": 10.0, "timing": "due"})";
    // due_form lacks its closing brace, so one variant just closes it and the other appends a
    // checks member first.
    const IndexedForm due = index_form(due_form + "}");
    EXPECT_EQ(describe_inputs(due), "payment:Number rate:Percent periods:Number timing=\"due\"");
    expect_readings(due, {
        {"present value of an annuity with payment = 1, rate = 2%, periods = 3, timing = due",
         "payment=1.0 rate=0.02 periods=3.0 timing=\"due\""},
        {"present value of an annuity with payment = 1, rate = 2%, periods = 3, timing = beginning", "none"},
    });
    // An empty checks list confirms no slot, so every input stays fixed, unlike the same form with
    // no checks member.
    const IndexedForm unchecked = index_form(due_form + R"(, "checks": []})");
    EXPECT_EQ(describe_inputs(unchecked), "payment=100.0 rate=0.05 periods=10.0 timing=\"due\"");
}

TEST(DocumentedForms, IntegerUnitQuantityAndListItemSlots) {
    // A stated value with integral text reads back as an Int, only from a whole number.
    const IndexedForm count = index_form(R"({
        "q": "How many ways to choose k = 3 of n = 10?", "outcome": "SOLVED", "key": "combinations",
        "inputs": {"k": 3, "n": 10}})");
    EXPECT_EQ(describe_inputs(count), "k:Number n:Number");
    // k and n were stated as integers, so readings come back as Ints: 4.0 gives 4 and 1e3 gives
    // 1000. 4.5 and 1e16 read none.
    expect_readings(count, {{"How many ways to choose k = 4 of n = 12?", "k=4 n=12"},
                            {"How many ways to choose k = 4.0 of n = 1e3?", "k=4 n=1000"},
                            {"How many ways to choose k = 4.5 of n = 12?", "none"},
                            {"How many ways to choose k = 4 of n = 1e16?", "none"}});

    // A unit read after the number converts it; the unit must then be written exactly.
    const IndexedForm speed = index_form(R"({
        "q": "Find the speed with distance = 5 km, time = 2 min.", "outcome": "SOLVED", "key": "speed",
        "inputs": {"distance": 5000.0, "time": 120.0, "mass": "3 kg"}})");
    // 5000 matches 5 km in metres and 120 matches 2 min in seconds, so both become Unit slots.
    // mass is not written in the question and stays fixed.
    EXPECT_EQ(describe_inputs(speed), "distance:Unit time:Unit mass=\"3 kg\"");
    expect_readings(speed, {{"Find the speed with distance = 7 km, time = 1.5 min.", "distance=7000.0 time=90.0 mass=\"3 kg\""},
                            {"Find the speed with distance = 7 km, time = 1.5 MIN.", "none"},
                            {"Find the speed with distance = 7 m, time = 1.5 min.", "none"}});
    // exact_marks has one flag per token. Only the two unit tokens are marked, which is why "MIN"
    // and "m" read none.
    ASSERT_EQ(speed.exact_marks.size(), speed.tokens.size());
    std::string marked;
    for (std::size_t i = 0; i < speed.tokens.size(); ++i) {
        if (speed.exact_marks[i]) marked += speed.tokens[i].text + " ";
    }
    EXPECT_EQ(marked, "km min ");

    const IndexedForm mass = index_form(R"({
        "q": "Weigh m = 3 kg of flour.", "outcome": "SOLVED", "key": "weigh", "inputs": {"mass": "3 kg"}})");
    // The stated value is text with a unit, so it becomes a QuantityText slot. The reading returns
    // the written number and unit as text, sign included; a different unit reads none.
    EXPECT_EQ(describe_inputs(mass), "mass:QuantityText");
    expect_readings(mass, {{"Weigh m = -4.5 kg of flour.", "mass=\"-4.5 kg\""}, {"Weigh m = 4.5 g of flour.", "none"}});

    // Number inputs stated only as items of a written list.
    const IndexedForm system = index_form(R"({
        "q": "Solve the pair [2, 7] with total [1, 5].", "outcome": "SOLVED", "key": "pair",
        "inputs": {"a": 2.0, "b": 7.0, "weights": [1.0, 5.0]}})");
    // a and b are the items of the first written list and weights is the whole second list. Item
    // count and nesting must match the form, and parentheses are accepted as list brackets.
    EXPECT_EQ(describe_inputs(system), "a:ListElement b:ListElement weights:List");
    expect_readings(system, {{"Solve the pair [3,9] with total (5, 6).", "a=3.0 b=9.0 weights=[5,6]"},
                             {"Solve the pair [3, 9, 1] with total [1, 2].", "none"},
                             {"Solve the pair [3, [9]] with total [1, 2].", "none"},
                             {"Solve the pair [3, 9] with total [[1, 2]].", "none"}});

    // A list that is not a slot matches itself with or without blanks, never another list.
    const IndexedForm fixed_list = index_form(R"({
        "q": "Find the IRR with cash flows = [-1000, 300, 900].", "outcome": "SOLVED", "key": "irr",
        "inputs": {"cash_flows": "[-1000, 300, 900]"}, "checks": []})");
    EXPECT_EQ(describe_inputs(fixed_list), "cash_flows=\"[-1000, 300, 900]\"");
    // Extra or missing blanks inside the list still match, and the text read back is the form's
    // own. A changed item reads none.
    expect_readings(fixed_list, {{"Find the IRR with cash flows = [-1000,300,  900].", "cash_flows=\"[-1000, 300, 900]\""},
                                 {"Find the IRR with cash flows = [-1000, 300, 901].", "none"}});
}

TEST(DocumentedForms, KeylessFormsAndTokenCounts) {
    const IndexedForm invalid = index_form(R"({"q": "What is the NPV of nothing?", "outcome": "INVALID_INPUT",
                                               "key": "npv", "inputs": {"rate": 1.0}})");
    // An outcome other than SOLVED drops the key, inputs and target.
    EXPECT_EQ(invalid.outcome, "INVALID_INPUT");
    EXPECT_EQ(invalid.key, "");
    EXPECT_TRUE(invalid.inputs.empty());
    EXPECT_FALSE(invalid.target);
    // A match then returns no entries, printed as "", which differs from none. Courtesy words,
    // punctuation and the case of ordinary words may change. "npv" in lowercase, an extra "at all"
    // or a missing "of nothing" read none.
    expect_readings(invalid, {{"please what is the NPV of nothing!!", ""},
                              {"NPV of Nothing", ""},
                              {"What is the npv of nothing?", "none"},
                              {"What is the NPV of nothing at all?", "none"},
                              {"What is the NPV?", "none"}});

    // Each is left out: no question, a question that is not text, a SOLVED form with no key, one
    // with an empty key, one whose inputs are not an object, and a form that is not an object.
    const JsonValue left_out[] = {
        json(R"({"outcome": "SOLVED", "key": "npv", "inputs": {}})"),
        json(R"({"q": 5, "outcome": "INVALID_INPUT"})"),
        json(R"({"q": "NPV?", "outcome": "SOLVED", "inputs": {}})"),
        json(R"({"q": "NPV?", "outcome": "SOLVED", "key": "", "inputs": {}})"),
        json(R"({"q": "NPV?", "outcome": "SOLVED", "key": "npv", "inputs": [1]})"),
        json(R"(["q", "NPV?"])"),
    };
    for (const JsonValue& form : left_out) {
        EXPECT_FALSE(qor::ask::index_documented_forms(procedure_pack(), form)) << qor::json::write_json(form);
    }
    // Without an outcome the form is kept as a keyless one with an empty outcome.
    const auto bare = qor::ask::index_documented_forms(procedure_pack(), json(R"({"q": "Hello there"})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->outcome, "");
    EXPECT_EQ(read(*bare, "Hello there."), "");
}

// A pack with one relation whose quantities have a length, a temperature difference and a
// plain number as kinds.
qor::pack::ModelPack relation_pack() {
    using qor::units::BaseQuantity;
    qor::pack::ModelPack pack;
    qor::pack::Kind length{"length", "m", {}, false};
    length.dim[BaseQuantity::length] = {1, 1};
    qor::pack::Kind warming{"warming", "K", {}, true};
    warming.dim[BaseQuantity::temperature] = {1, 1};
    pack.kinds.emplace("length", length);
    pack.kinds.emplace("warming", warming);
    pack.kinds.emplace("number", qor::pack::Kind{"number", "1", {}, false});
    qor::pack::Relation relation;
    relation.key = "expansion";
    for (const auto& [name, kind] : {std::pair{"L", "length"}, {"dT", "warming"}, {"k", "number"}}) {
        qor::pack::RelationSymbol symbol;
        symbol.name = name;
        symbol.kind = kind;
        relation.symbols.push_back(symbol);
    }
    pack.relations.push_back(relation);
    return pack;
}

TEST(DocumentedForms, RelationQuantitiesAreReadAsTextWithTheirUnits) {
    // The relation's symbols give L, dT and k kinds, which makes them quantity-text inputs.
    const qor::pack::ModelPack pack = relation_pack();
    const IndexedForm form = index_form(R"({
        "q": "How much does a rod of L = 5 km grow when dT = 3 °C with k = -2 and n = 4?",
        "outcome": "SOLVED", "key": "expansion",
        "inputs": {"L": {"si": 5000.0}, "dT": {"si": 3.0}, "k": {"si": 2.0}, "n": {"si": 4}},
        "checks": [
          {"q": "How much does a rod of L = 6 km grow when dT = 3 °C with k = -2 and n = 4?",
           "inputs": {"L": {"si": 6000.0}, "dT": {"si": 3.0}, "k": {"si": 2.0}, "n": {"si": 4}}},
          {"q": "How much does a rod of L = 5 km grow when dT = 4 °C with k = -2 and n = 4?",
           "inputs": {"L": {"si": 5000.0}, "dT": {"si": 4.0}, "k": {"si": 2.0}, "n": {"si": 4}}},
          {"q": "How much does a rod of L = 5 km grow when dT = 3 °C with k = -3 and n = 4?",
           "inputs": {"L": {"si": 5000.0}, "dT": {"si": 3.0}, "k": {"si": 3.0}, "n": {"si": 4}}}
        ]})",
                                        pack);
    // "n" names no quantity of the relation, so it is fixed at its SI number.
    EXPECT_EQ(describe_inputs(form), "L:QuantityText dT:QuantityText k:QuantityText n=4.0");
    // k is stated as 2.0 while the question writes -2. The reading flips the written sign, so "-5"
    // gives "5" and "5" gives "-5". L and dT come back as text with the unit written in the
    // question, and a different length unit reads none.
    expect_readings(form, {
        {"How much does a rod of L = 7.5 km grow when dT = 10 °C with k = -5 and n = 4?",
         "L=\"7.5 km\" dT=\"10 °C\" k=\"5\" n=4.0"},
        {"How much does a rod of L = 7.5 km grow when dT = 10 °C with k = 5 and n = 4?",
         "L=\"7.5 km\" dT=\"10 °C\" k=\"-5\" n=4.0"},
        {"How much does a rod of L = 7.5 m grow when dT = 10 °C with k = 5 and n = 4?", "none"},
    });

    // A fixed input of a relation needs a finite "si" number; the form is left out otherwise.
    EXPECT_FALSE(qor::ask::index_documented_forms(
        pack, json(R"({"q": "Rod with L = 5 km", "outcome": "SOLVED", "key": "expansion", "inputs": {"L": 5000.0}})")));
}

TEST(DocumentedForms, LooseAndExactComparisons) {
    struct Case {
        std::string_view a, b;
        bool relation, agree;
    };
    // Each case runs both ways. Numbers agree when 1e-7 apart but not 1e-5 apart. 1e400, beyond
    // the double range, does not agree even with itself. List text with or without brackets, JSON
    // arrays and parenthesised text compare by their numbers, nested lists included. Quantity text
    // compares number and unit. Words compare exactly, case included. With the relation flag, an
    // {"si": ...} object compares by its si number, ignoring other members, but never agrees with
    // a bare number.
    const Case cases[] = {
        {"1.0", "1.0000001", false, true},
        {"1.0", "1.00001", false, false},
        {"1e400", "1e400", false, false},
        {"\"[1, 2]\"", "\"1, 2.0000001\"", false, true},
        {"\"[1, 2]\"", "[1, 2]", false, true},
        {"[1, 2]", "\"(1, 2)\"", false, true},
        {"\"[1, 2]\"", "\"[1, 3]\"", false, false},
        {"\"5 kg\"", "\"5.0000000000001 kg\"", false, true},
        {"\"5 kg\"", "\"5 g\"", false, false},
        {"\"due\"", "\"due\"", false, true},
        {"\"due\"", "\"Due\"", false, false},
        {"[1, [2]]", "[1, [2.0000001]]", false, true},
        {"true", "true", false, true},
        {"{\"si\": 1.0}", "{\"si\": 1.0000001, \"unit\": \"m\"}", true, true},
        {"{\"si\": 1.0}", "1.0", true, false},
        {"{\"si\": 1.0}", "{\"si\": 1.0}", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qor::ask::values_agree(json(c.a), json(c.b), c.relation), c.agree) << c.a << " ~ " << c.b;
        EXPECT_EQ(qor::ask::values_agree(json(c.b), json(c.a), c.relation), c.agree) << c.b << " ~ " << c.a;
    }

    // In these cases single letters, letter-digit names, uppercase abbreviations and a
    // Greek-letter name are exact words. Ordinary words in any case ("IT" included), numbers and
    // signs are not.
    const std::pair<std::string_view, bool> exact[] = {
        {"r", true}, {"p1", true}, {"S", true}, {"NPV", true}, {"VaR", true}, {"ΔP", true}, {"rate", false},
        {"Rate", false}, {"of", false}, {"it", false}, {"IT", false}, {"10", false}, {"%", false},
    };
    for (const auto& [text, expected] : exact) {
        const std::vector<QuestionToken> tokens = qor::ask::tokenize_question(text);
        ASSERT_EQ(tokens.size(), 1u) << text;
        EXPECT_EQ(qor::ask::is_exact_word(tokens[0]), expected) << text;
    }

    // Strips ASCII blanks and tabs as well as the no-break and ideographic spaces.
    EXPECT_EQ(qor::ask::remove_white_space(" [1,\t2,\u00a0\u3000 3] "), "[1,2,3]");
    qor::ask::StringSet set{"a"};
    const std::vector<std::string> more{"b", "a", "b"};
    // Texts already present are skipped, so "a" and two copies of "b" leave two members.
    qor::ask::string_set_extend(set, more);
    EXPECT_EQ(set.size(), 2u);
}

TEST(DocumentedForms, HostileQuestionsNeverMatchOrCrash) {
    const IndexedForm form = index_form(R"({
        "q": "Find the NPV with rate = 10%, cash flows = [-1000, 300, 400, 500].",
        "outcome": "SOLVED", "key": "npv", "inputs": {"rate": 0.1, "cash_flows": "[-1000, 300, 400, 500]"}})");
    EXPECT_EQ(describe_inputs(form), "rate:Percent cash_flows:ListText");
    // 900 nested brackets must read none. A flat list of 901 items still fits the ListText slot.
    std::string deep = "Find the NPV with rate = 10%, cash flows = ";
    deep += std::string(900, '[') + std::string(900, ']') + ".";
    std::string wide = "Find the NPV with rate = 10%, cash flows = [";
    for (int i = 0; i < 900; ++i) wide += "1,";
    wide += "1].";
    EXPECT_EQ(read(form, deep), "none");
    EXPECT_NE(read(form, wide), "none");
    // 3000 copies of one high byte, not valid text, must read none.
    EXPECT_EQ(read(form, std::string(3000, '\xff')), "none");

    // The question with one token replaced by hostile text, and forms stating odd values:
    // every result is a reading or none.
    const std::string_view replacements[] = {
        "[[[[1]]]]", "[1e999]", "(1e999, 2)", "1e999", "-0", "[]", "[[]]", "\xff\xfe", "\x01", "(1,,2)", "[\"a\"]",
        "1e-400", "9e15", "[-1000, 300, 400, 500, 600]", "%", "^",
    };
    // Each token is replaced in turn by each text and the result is ignored. The loop only has to
    // finish without crashing.
    const std::vector<QuestionToken> original = form.tokens;
    for (std::size_t position = 0; position < original.size(); ++position) {
        for (std::string_view replacement : replacements) {
            std::string question;
            for (std::size_t i = 0; i < original.size(); ++i) {
                question += " ";
                question += i == position ? std::string(replacement) : original[i].text;
            }
            read(form, question);
        }
    }
    // Each odd form must still be indexed and must match its own question. The third form's checks
    // include ones that are not objects and one with a number for its question.
    const std::string odd_forms[] = {
        R"({"q": "x = [[[1]]] and y = 1e999", "outcome": "SOLVED", "key": "k", "inputs": {"x": [[[1]]], "y": 1e999}})",
        R"({"q": "x = (1, 2) and y = 3", "outcome": "SOLVED", "key": "k", "inputs": {"x": "1, 2", "y": "3"}})",
        R"({"q": "x = 5", "outcome": "SOLVED", "key": "k", "inputs": {"x": null, "y": {"si": 5}},
            "checks": [{"q": "x = 6", "inputs": {"x": [6]}}, {"q": 6, "inputs": 6}, 7]})",
        R"({"q": "", "outcome": "SOLVED", "key": "k", "inputs": {}, "checks": {}})",
    };
    for (const std::string& odd : odd_forms) {
        const std::optional<IndexedForm> indexed = qor::ask::index_documented_forms(procedure_pack(), json(odd));
        ASSERT_TRUE(indexed) << odd;
        EXPECT_NE(read(*indexed, json(odd).find("q")->as_string()), "none") << odd;
    }
}

}  // namespace
