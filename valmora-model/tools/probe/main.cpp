// A test driver for the engine, not part of the program: it answers one request through
// the same calls the program makes and prints the answer as JSON on one line.
//
//   qor-probe solve [--pack FILE]
//                       reads a request {"key", "inputs", "target"} on standard input and
//                       prints its answer object.
//   qor-probe search "words" [limit]
//                       prints the capability search's answer for the words: an array of
//                       {"key", "name", "kind", "topic", "score", "snippet"}, best first (at
//                       most 60, as the search box asks, unless a limit is given).
//   qor-probe ask [--pack FILE] "question"
//                       prints the question reader's outcome object for the question.
//   --pack answers from the model pack in FILE (read as the engine reads a pack, with no
//   native solver) instead of the embedded model; a pack that does not load gives its
//   message on standard error and exit status 2.
//   qor-probe describe [KEY] [--example] [--document FILE]
//                       prints a procedure's model descriptor record with its templates and
//                       the check of its layout trees; --example adds the worked example's
//                       answer and explanation. Without KEY, the descriptor's summary.
//   qor-probe index [--document FILE]
//                       prints the family index entries the desktop keeps.
//   --document reads the document from a file instead of the embedded one.
//   qor-probe chart     reads a chart description on standard input and prints the chart's
//                       body and the figure document made of it (see chart.cpp).
//   qor-probe figures [--fixture] [--frozen-clock] [--out DIR]
//                       reads a figure request on standard input, solves it as the compute
//                       worker does and prints the planned figures (see figures.cpp).
//   qor-probe sym       reads a symbolic term on standard input, evaluates it with the
//                       runtime's operations and prints the value's forms (see sym.cpp).
//   qor-probe flags     reads one solve request per line on standard input and prints, per
//                       line, the range exceptions its solve raised and its answer object
//                       (see flags.cpp).
//   qor-probe parse "TEXT"
//                       reads formula text with the symbolic module's reader and prints
//                       {"expr", "tree"} or {"message"} (see parse.cpp).

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/read_question.h"
#include "chart.h"
#include "documents.h"
#include "figures.h"
#include "flags.h"
#include "parse.h"
#include "standard_input.h"
#include "sym.h"
#include "ask/search.h"
#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"
#include "pack_option.h"

namespace {

int probe_solve(const qor::pack::ModelPack& pack) {
    auto request = qor::json::parse_json(probe::read_standard_input());
    if (!request) {
        std::cout << qor::json::write_json(qor::engine::unrecognized_request_object(request.error().message)) << '\n';
        return 0;
    }
    qor::engine::SolveRequest read = qor::engine::read_solve_request(std::move(*request));
    const qor::engine::SolveAnswer answer = qor::engine::solve(pack, read.key, std::move(read.inputs), read.target);
    std::cout << qor::json::write_json(qor::engine::answer_object(answer)) << '\n';
    return 0;
}

int probe_search(std::string_view words, std::string_view limit_text) {
    std::size_t limit = 60;
    if (!limit_text.empty()) {
        const auto [end, error] = std::from_chars(limit_text.data(), limit_text.data() + limit_text.size(), limit);
        if (error != std::errc{} || end != limit_text.data() + limit_text.size() || limit == 0) {
            std::cerr << "qor-probe search: the limit must be a positive whole number\n";
            return 2;
        }
    }
    std::cout << qor::ask::search_capabilities(valmora::pack_model(), words, limit) << '\n';
    return 0;
}

int probe_ask(const qor::pack::ModelPack& pack, std::string_view question) {
    std::cout << qor::json::write_json(qor::ask::read_question(pack, question)) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    const std::vector<std::string_view> rest(argv + std::min(argc, 2), argv + argc);
    if (command == "solve" || command == "ask") {
        const auto read = probe::read_pack_arguments(command, rest);
        if (!read) return 2;
        const qor::pack::ModelPack& pack = read->loaded ? *read->loaded : valmora::pack_model();
        if (command == "solve" && read->rest.empty()) return probe_solve(pack);
        if (command == "ask" && read->rest.size() == 1) return probe_ask(pack, read->rest.front());
    }
    if (command == "search" && (argc == 3 || argc == 4)) return probe_search(argv[2], argc == 4 ? argv[3] : "");
    if (command == "describe") return probe::describe(rest);
    if (command == "index") return probe::index(rest);
    if (command == "chart" && argc == 2) return probe::chart();
    if (command == "figures") return probe::figures(rest);
    if (command == "sym" && argc == 2) return probe::sym();
    if (command == "flags" && argc == 2) return probe::flags();
    if (command == "parse" && argc == 3) return probe::parse(argv[2]);
    std::cerr << "usage: qor-probe solve [--pack FILE] < request.json\n       qor-probe search \"words\" [limit]\n"
                 "       qor-probe ask [--pack FILE] \"question\"\n       qor-probe describe [KEY] [--example] [--document FILE]\n"
                 "       qor-probe index [--document FILE]\n       qor-probe chart < description.json\n"
                 "       qor-probe figures [--fixture] [--frozen-clock] [--out DIR] < request.json\n"
                 "       qor-probe sym < term.json\n       qor-probe flags < requests.jsonl\n       qor-probe parse \"TEXT\"\n";
    return 2;
}
