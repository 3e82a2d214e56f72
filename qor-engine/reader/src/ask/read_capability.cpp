/*
 * Builds one reading of the question against one procedure. The stated values are placed on the
 * procedure's inputs first; then one shared context feeds a series of checks that add doubts and
 * set the target and the base score.
 */
#include "ask/read_capability.h"

#include "ask/capability_words.h"
#include "ask/reading_checks.h"
#include "ask/stated_values.h"

namespace qor::ask {

Reading read_capability(const SearchIndex& index, const pack::ModelPack& pack, const pack::Procedure& procedure,
                        std::span<const QuestionToken> tokens) {
    Reading reading;
    reading.key = procedure.key;
    reading.procedure = &procedure;
    const AskedQuantity asked = asked_quantity(tokens);
    place_stated_values(index, pack, procedure, tokens, asked.words, reading);

    const StringSet question_words = question_word_set(tokens);
    const DistinctiveWords distinctive(index);
    const CheckContext context{index, pack, procedure, tokens, question_words, distinctive, asked};
    // Order matters here: this check needs the bindings placed above, and check_asked_quantity
    // needs the target that check_target sets.
    check_unread_optional_inputs(context, reading);
    check_target(context, reading);
    check_unmentioned_words(context, reading);
    check_siblings(context, reading);
    check_asked_quantity(context, reading);
    return reading;
}

}  // namespace qor::ask
