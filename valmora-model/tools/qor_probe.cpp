// A test driver for the engine, not part of the program: it answers one request through
// the same calls the program makes and prints the answer as JSON on one line.
//
//   qor-probe solve     reads a request {"key", "inputs", "target"} on standard input and
//                       prints its answer object.

#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/answer_object.h"
#include "engine/solve.h"
#include "json/json.h"
#include "lib/model.h"

namespace {

int probe_solve() {
    const std::string text(std::istreambuf_iterator<char>(std::cin), {});
    const auto request = qor::json::parse_json(text);
    if (!request) {
        std::cout << qor::json::write_json(qor::engine::unrecognized_request_object(request.error().message)) << '\n';
        return 0;
    }
    const qor::engine::SolveRequest read = qor::engine::read_solve_request(*request);
    const qor::engine::SolveAnswer answer = qor::engine::solve(valmora::pack_model(), read.key, read.inputs, read.target);
    std::cout << qor::json::write_json(qor::engine::answer_object(answer)) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "solve") return probe_solve();
    std::cerr << "usage: qor-probe solve < request.json\n";
    return 2;
}
