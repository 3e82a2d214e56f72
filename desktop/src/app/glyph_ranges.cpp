#include "app/glyph_ranges.h"

namespace torvik::app {

namespace {

constexpr ImWchar ranges[] = {
    0x0020, 0x007E,  // ASCII
    0x00A0, 0x00FF,  // Latin-1: currency, ±, ×, ÷, °, ², accented letters
    0x0304, 0x0304,  // combining macron: the bar of a mean written as R̄ in an equation's text
    0x0391, 0x03A9,  // Greek capitals
    0x03B1, 0x03C9,  // Greek small letters
    0x03D1, 0x03D1,  // ϑ
    0x03D5, 0x03D5,  // ϕ
    0x03F5, 0x03F5,  // ϵ
    0x2010, 0x2027,  // dashes, quotation marks, bullets, ellipsis
    0x2030, 0x203A,  // per mille, primes, single guillemets
    0x203E, 0x203E,  // overline: a mean's bar set before its letters in an equation's text
    0x2044, 0x2044,  // fraction slash
    0x20AC, 0x20AC,  // euro sign
    0x2113, 0x2113,  // script l
    0x2190, 0x2195,  // arrows
    0x21D0, 0x21D4,  // double arrows
    0x2200, 0x2230,  // logic, sets, sums, products, roots, integrals
    0x223C, 0x223C,  // tilde operator
    0x2243, 0x2243,  // asymptotically equal
    0x2245, 0x2245,  // approximately equal
    0x2248, 0x2248,  // almost equal
    0x2260, 0x2265,  // not equal, identical, less and greater or equal
    0x226A, 0x226B,  // much less, much greater
    0x2282, 0x2287,  // subsets and supersets
    0x2294, 0x2299,  // square cup, circled operators
    0x22A4, 0x22A5,  // down and up tack
    0x22C5, 0x22C5,  // dot operator
    0x2308, 0x230B,  // ceiling and floor
    0x2600, 0x2600,  // sun (theme switch)
    0x263E, 0x263E,  // moon (theme switch)
    0x27E8, 0x27E9,  // angle brackets
    0xFFFD, 0xFFFD,  // replacement character: what a glyph outside these ranges is drawn as
    0,
};

}  // namespace

const ImWchar* glyph_ranges() noexcept { return ranges; }

}  // namespace torvik::app
